#include "web/CUrl.h"

#include "web/UrlResolution.h"

namespace {

// "[a-z]" with case ignored (the Kelvin sign and the long s fold into it too).
bool isSchemeLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == 0x212A || u == 0x017F;
}

// The head "[a-z]+:///?[^/]+" matched at `start`: the end of the scheme letters (the ":") and
// of the host; false when it does not match there.
bool matchHead(const QString& s, qsizetype start, qsizetype& colon, qsizetype& hostBegin, qsizetype& hostEnd)
{
    const qsizetype n = s.size();
    qsizetype i = start;
    while (i < n && isSchemeLetter(s.at(i)))
        ++i;
    if (i == start || i + 2 >= n || s.at(i) != QLatin1Char(':') || s.at(i + 1) != QLatin1Char('/')
        || s.at(i + 2) != QLatin1Char('/'))
        return false;
    colon = i;
    qsizetype h = i + 3;
    // "/?" is greedy but gives its slash back only to a host that could not start otherwise,
    // which never helps: a host cannot begin with "/".
    if (h < n && s.at(h) == QLatin1Char('/'))
        ++h;
    qsizetype e = h;
    while (e < n && s.at(e) != QLatin1Char('/'))
        ++e;
    if (e == h)
        return false;
    hostBegin = h;
    hostEnd = e;
    return true;
}

// Where ".*" starting at `from` stops: the first LF, or the end.
qsizetype lineEnd(const QString& s, qsizetype from)
{
    const qsizetype lf = s.indexOf(QLatin1Char('\n'), from);
    return lf < 0 ? s.size() : lf;
}

}  // namespace

void CUrl::Get_Parts(const QString& url, QString& protocol, QString& host, QString& object,
                     QString& anchor) const
{
    qsizetype colon = 0, hostBegin = 0, hostEnd = 0;
    qsizetype start = -1;
    for (qsizetype s = 0; s < url.size(); ++s) {
        if (!isSchemeLetter(url.at(s)))
            continue;
        if (matchHead(url, s, colon, hostBegin, hostEnd)) {
            start = s;
            break;
        }
        // Every later start in the same run of letters meets the same ":" test and fails too.
        while (s + 1 < url.size() && isSchemeLetter(url.at(s + 1)))
            ++s;
    }
    if (start < 0) {
        protocol = host = object = anchor = url;
        return;
    }
    // (/?[^#]*) then (#?.*)
    const qsizetype objBegin = hostEnd;
    qsizetype objEnd = url.indexOf(QLatin1Char('#'), objBegin);
    if (objEnd < 0)
        objEnd = url.size();
    const qsizetype anchorBegin = objEnd;
    const qsizetype anchorEnd = anchorBegin < url.size() ? lineEnd(url, anchorBegin + 1) : anchorBegin;
    const QString before = url.left(start);
    const QString after = url.mid(anchorEnd);
    protocol = before + url.mid(start, colon - start) + after;
    host = before + url.mid(hostBegin, hostEnd - hostBegin) + after;
    object = before + url.mid(objBegin, objEnd - objBegin) + after;
    anchor = before + url.mid(anchorBegin, anchorEnd - anchorBegin) + after;
}

QString CUrl::Get_HomeURL(const QString& url) const
{
    qsizetype colon = 0, hostBegin = 0, hostEnd = 0;
    if (!matchHead(url, 0, colon, hostBegin, hostEnd))
        return {};
    return url.left(hostEnd) + QLatin1Char('/');
}

QString CUrl::Get_BaseURL(const QString& url) const
{
    const qsizetype slash = url.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : url.left(slash + 1);
}

QString CUrl::Get_RefererURL(const QString& url) const
{
    const qsizetype q = url.lastIndexOf(QLatin1Char('?'));
    return q < 0 ? url : url.left(q);
}

QString CUrl::Get_Protocol(const QString& url) const
{
    qsizetype i = 0;
    while (i < url.size() && isSchemeLetter(url.at(i)))
        ++i;
    if (i == 0 || i >= url.size() || url.at(i) != QLatin1Char(':'))
        return {};
    return url.left(i);
}

QString CUrl::Get_AbsoluteURL(const QString& child_url, const QString& parent_url) const
{
    QString resolved;
    if (UrlResolution::Resolve(parent_url, child_url, resolved))
        return resolved;
    // A parent that is no address itself: its folder, host or text before the link.
    qsizetype colon = 0, hostBegin = 0, hostEnd = 0;
    if (matchHead(child_url, 0, colon, hostBegin, hostEnd))
        return child_url;
    if (child_url.startsWith(QLatin1String("//")) || child_url.startsWith(QLatin1Char('/'))) {
        // The parent's match (head and the rest of its line) gives way to scheme or home;
        // a parent that does not match stays whole.
        if (!matchHead(parent_url, 0, colon, hostBegin, hostEnd))
            return parent_url + child_url;
        const qsizetype end = lineEnd(parent_url, hostEnd);
        const QString kept = child_url.startsWith(QLatin1String("//")) ? parent_url.left(colon + 1)
                                                                       : parent_url.left(hostEnd);
        return kept + parent_url.mid(end) + child_url;
    }
    if (!child_url.startsWith(QLatin1Char('#')))
        return Get_BaseURL(parent_url) + child_url;
    const qsizetype hash = parent_url.lastIndexOf(QLatin1Char('#'));
    return (hash < 0 ? parent_url : parent_url.left(hash)) + child_url;
}
