#include "web/UrlResolution.h"

#include <QStringList>

#include <algorithm>

namespace UrlResolution {

namespace {

bool isAsciiLetter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}

// The length of the scheme at the start of `url` (without its ":"), 0 when it has none.
qsizetype schemeLength(QStringView url)
{
    if (url.isEmpty() || !isAsciiLetter(url.at(0).unicode()))
        return 0;
    qsizetype i = 1;
    while (i < url.size()) {
        const char16_t c = url.at(i).unicode();
        if (!(isAsciiLetter(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.'))
            break;
        ++i;
    }
    return i < url.size() && url.at(i) == QLatin1Char(':') ? i : 0;
}

bool isSpecial(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")
           || scheme == QLatin1String("ws") || scheme == QLatin1String("wss") || scheme == QLatin1String("file");
}

QString defaultPort(const QString& scheme)
{
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws"))
        return QStringLiteral("80");
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss"))
        return QStringLiteral("443");
    if (scheme == QLatin1String("ftp"))
        return QStringLiteral("21");
    return {};
}

struct Parts {
    QString scheme;  // lower case; "" for a relative reference
    bool hasAuthority = false;
    QString authority;
    QString path;
    bool hasQuery = false;
    QString query;
    bool hasFragment = false;
    QString fragment;
};

bool isSlash(QChar c, bool special)
{
    return c == QLatin1Char('/') || (special && c == QLatin1Char('\\'));
}

// Reads `rest` (what follows the scheme and its ":", or a whole relative reference) into the
// authority, path, query and fragment of `parts`. `special`: the address is a web address,
// whose backslashes are slashes; `anySlashes`: its authority follows however many slashes
// there are (an absolute web address other than file).
void readRest(QStringView rest, bool special, bool anySlashes, Parts& parts)
{
    qsizetype i = 0;
    const qsizetype n = rest.size();
    const auto endOf = [&](qsizetype from, bool stopAtSlash, bool stopAtQuery) {
        qsizetype e = from;
        while (e < n) {
            const QChar c = rest.at(e);
            if (c == QLatin1Char('#') || (stopAtQuery && c == QLatin1Char('?')) || (stopAtSlash && isSlash(c, special)))
                break;
            ++e;
        }
        return e;
    };
    if (anySlashes) {
        while (i < n && isSlash(rest.at(i), special))
            ++i;
        parts.hasAuthority = true;
    } else if (n >= 2 && isSlash(rest.at(0), special) && isSlash(rest.at(1), special)) {
        i = 2;
        parts.hasAuthority = true;
    }
    if (parts.hasAuthority) {
        const qsizetype e = endOf(i, true, true);
        parts.authority = rest.sliced(i, e - i).toString();
        i = e;
    }
    qsizetype e = endOf(i, false, true);
    parts.path = rest.sliced(i, e - i).toString();
    if (special)
        parts.path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    i = e;
    if (i < n && rest.at(i) == QLatin1Char('?')) {
        e = endOf(i + 1, false, false);
        parts.hasQuery = true;
        parts.query = rest.sliced(i + 1, e - i - 1).toString();
        i = e;
    }
    if (i < n && rest.at(i) == QLatin1Char('#')) {
        parts.hasFragment = true;
        parts.fragment = rest.sliced(i + 1).toString();
    }
}

// An absolute address or a relative reference taken apart. A reference whose scheme is the
// web scheme `baseScheme` and that has no slashes after it ("http:page.html") is relative.
Parts parse(QStringView url, const QString& baseScheme)
{
    Parts parts;
    const qsizetype length = schemeLength(url);
    QStringView rest = url;
    bool special = isSpecial(baseScheme);
    if (length > 0) {
        const QString scheme = url.first(length).toString().toLower();
        const QStringView after = url.sliced(length + 1);
        const bool sameWebScheme = scheme == baseScheme && isSpecial(scheme)
                                   && !(after.size() >= 2 && isSlash(after.at(0), true) && isSlash(after.at(1), true));
        if (!sameWebScheme) {
            parts.scheme = scheme;
            special = isSpecial(scheme);
            readRest(after, special, special && scheme != QLatin1String("file"), parts);
            return parts;
        }
        rest = after;
    }
    readRest(rest, special, false, parts);
    return parts;
}

// RFC 3986 section 5.2.4; a web address's path keeps its leading "/".
QString removeDotSegments(const QString& path)
{
    if (!path.contains(QLatin1Char('.')) && !path.contains(QLatin1String("%2e"), Qt::CaseInsensitive))
        return path;
    const QStringList segments = path.split(QLatin1Char('/'));
    QStringList out;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    for (qsizetype k = absolute ? 1 : 0; k < segments.size(); ++k) {
        const QString& s = segments.at(k);
        const bool last = k + 1 == segments.size();
        const QString lower = s.toLower();
        const bool single = s == QLatin1String(".") || lower == QLatin1String("%2e");
        const bool dbl = s == QLatin1String("..") || lower == QLatin1String(".%2e") || lower == QLatin1String("%2e.")
                         || lower == QLatin1String("%2e%2e");
        if (single) {
            if (last)
                out.append(QString());
        } else if (dbl) {
            if (!out.isEmpty())
                out.removeLast();
            if (last)
                out.append(QString());
        } else {
            out.append(s);
        }
    }
    const QString joined = out.join(QLatin1Char('/'));
    return absolute ? QLatin1Char('/') + joined : joined;
}

// The authority as browsers write it: host in lower case, the scheme's default port left out.
QString normalAuthority(const QString& authority, const QString& scheme)
{
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    // An empty password or user name is no part of the address.
    QString user = at < 0 ? QString() : authority.left(at);
    if (user.endsWith(QLatin1Char(':')))
        user.chop(1);
    if (!user.isEmpty())
        user += QLatin1Char('@');
    QString host = authority.mid(at + 1);
    QString port;
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0 && !host.mid(colon).contains(QLatin1Char(']'))) {
        port = host.mid(colon + 1);
        host.truncate(colon);
    }
    host = host.toLower();
    // A port is a number: leading zeros go.
    if (!port.isEmpty() && std::all_of(port.cbegin(), port.cend(), [](QChar c) { return isAsciiDigit(c.unicode()); })) {
        while (port.size() > 1 && port.startsWith(QLatin1Char('0')))
            port.remove(0, 1);
    }
    if (!port.isEmpty() && port != defaultPort(scheme))
        host += QLatin1Char(':') + port;
    return user + host;
}

QString compose(const Parts& parts)
{
    const bool special = isSpecial(parts.scheme);
    QString out = parts.scheme + QLatin1Char(':');
    QString path = parts.path;
    if (parts.hasAuthority) {
        out += QLatin1String("//") + (special ? normalAuthority(parts.authority, parts.scheme) : parts.authority);
        if (special && path.isEmpty())
            path = QStringLiteral("/");
    }
    out += path;
    if (parts.hasQuery)
        out += QLatin1Char('?') + parts.query;
    if (parts.hasFragment)
        out += QLatin1Char('#') + parts.fragment;
    return out;
}

}  // namespace

QString StripBlanks(QStringView url)
{
    qsizetype b = 0;
    qsizetype e = url.size();
    while (b < e && url.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && url.at(e - 1).unicode() <= 0x20)
        --e;
    QString out;
    out.reserve(e - b);
    for (qsizetype i = b; i < e; ++i) {
        const char16_t c = url.at(i).unicode();
        if (c != '\t' && c != '\n' && c != '\r')
            out += QChar(c);
    }
    return out;
}

bool HasScheme(QStringView url)
{
    return schemeLength(url) > 0;
}

bool Resolve(const QString& base, const QString& ref, QString& resolved)
{
    const QString b = StripBlanks(base);
    const QString r = StripBlanks(ref);
    const Parts baseParts = parse(b, QString());
    const Parts refParts = parse(r, baseParts.scheme);
    Parts target;
    if (!refParts.scheme.isEmpty()) {
        target = refParts;
        target.path = removeDotSegments(refParts.path);
    } else {
        if (baseParts.scheme.isEmpty())
            return false;
        target.scheme = baseParts.scheme;
        if (refParts.hasAuthority) {
            target.hasAuthority = true;
            target.authority = refParts.authority;
            target.path = removeDotSegments(refParts.path);
            target.hasQuery = refParts.hasQuery;
            target.query = refParts.query;
        } else {
            target.hasAuthority = baseParts.hasAuthority;
            target.authority = baseParts.authority;
            if (refParts.path.isEmpty()) {
                target.path = baseParts.path;
                target.hasQuery = refParts.hasQuery || baseParts.hasQuery;
                target.query = refParts.hasQuery ? refParts.query : baseParts.query;
            } else {
                if (refParts.path.startsWith(QLatin1Char('/'))) {
                    target.path = removeDotSegments(refParts.path);
                } else {
                    QString merged;
                    if (baseParts.hasAuthority && baseParts.path.isEmpty())
                        merged = QLatin1Char('/') + refParts.path;
                    else
                        merged = baseParts.path.left(baseParts.path.lastIndexOf(QLatin1Char('/')) + 1) + refParts.path;
                    target.path = removeDotSegments(merged);
                }
                target.hasQuery = refParts.hasQuery;
                target.query = refParts.query;
            }
        }
        target.hasFragment = refParts.hasFragment;
        target.fragment = refParts.fragment;
    }
    resolved = compose(target);
    return true;
}

QString Normalize(const QString& url)
{
    const QString stripped = StripBlanks(url);
    if (!HasScheme(stripped))
        return stripped;
    QString out;
    Resolve(QString(), stripped, out);
    return out;
}

}  // namespace UrlResolution
