// The addresses of a text, matched by hand: mail addresses, web and file addresses.
#include "web/PageMatchers.h"

#include "core/LoadStop.h"
#include "core/TextBuffers.h"

namespace {

// "[-_.!~*'a-zA-Z0-9?&=+$%#]" with case ignored (the Kelvin sign and the long s fold to "k"
// and "s"); without the "." when `dot` is false.
bool isAddressChar(QChar c, bool dot)
{
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == 0x212A
        || u == 0x017F)
        return true;
    switch (u) {
    case u'-': case u'_': case u'!': case u'~': case u'*': case u'\'': case u'?': case u'&': case u'=':
    case u'+': case u'$': case u'%': case u'#':
        return true;
    case u'.':
        return dot;
    default:
        return false;
    }
}

// "[-_.!~*'()a-zA-Z0-9;/?:@&=+$,%#]" with case ignored.
bool isWebChar(QChar c)
{
    switch (c.unicode()) {
    case u'(': case u')': case u';': case u'/': case u':': case u'@': case u',':
        return true;
    default:
        return isAddressChar(c, true);
    }
}

// "[^,;*?\"<>| \r\n\t]": anything but those and a lone surrogate.
bool isFileChar(QStringView text, qsizetype i)
{
    return !QStringView(u",;*?\"<>| \r\n\t").contains(text.at(i)) && !PageMatchers::IsLoneSurrogateAt(text, i);
}

// Whether text[from, from + word.size()) spells `word` (lower-case ASCII), case ignored; an
// "s" also as the long s, which folds to it.
bool spells(QStringView text, qsizetype from, QLatin1String word)
{
    if (from < 0 || from + word.size() > text.size())
        return false;
    for (qsizetype k = 0; k < word.size(); ++k) {
        const char16_t c = text.at(from + k).unicode();
        if ((c | 0x20) != char16_t(word.at(k).unicode()) && !(word.at(k) == QLatin1Char('s') && c == 0x017F))
            return false;
        if (c >= 0x80 && c != 0x017F)
            return false;
    }
    return true;
}

// Marks the addresses whose ":" is followed by two "/" at least and that match from `start`
// to `colon`: the address goes on over `isChar` characters, of which it needs three after the
// ":" (two "/" and one more).
template <typename StartAt, typename IsChar>
QString markAddresses(const QString& text, QStringView before, QStringView after, StartAt startAt, IsChar isChar)
{
    const qsizetype n = text.size();
    LoadStop::Watch stop("addresses");
    TextBuffers::Spliced out(text, n + n / 8, &stop);
    qsizetype from = 0;
    for (qsizetype colon = text.indexOf(QLatin1String("://")); colon >= 0 && !stop.At(colon);
         colon = text.indexOf(QLatin1String("://"), colon + 1)) {
        const qsizetype start = startAt(colon, from);
        if (start < 0)
            continue;
        qsizetype end = colon + 1;
        while (end < n && isChar(end))
            ++end;
        if (end - colon - 1 < 3)
            continue;
        out.Replace(start, end, {before, QStringView(text).sliced(start, end - start), after});
        from = end;
        colon = end - 1;
    }
    return out.Finish();
}

qsizetype runEnd(QStringView text, qsizetype i, bool dot)
{
    while (i < text.size() && isAddressChar(text.at(i), dot))
        ++i;
    return i;
}

}  // namespace

namespace PageMatchers {

// Every repeat of the pattern is followed by a character it cannot take ("@", ".", or the end
// of the address), so each takes its whole run and never gives any back: an address starts
// where a run of address characters starts, and when it does not, no place inside that run
// can start one either.
std::vector<MarkedSpan> FindMailAddresses(QStringView text)
{
    std::vector<MarkedSpan> found;
    const qsizetype n = text.size();
    LoadStop::Watch stop("mail addresses");
    qsizetype i = 0;
    while (i < n && !stop.At(i)) {
        if (!isAddressChar(text.at(i), true)) {
            ++i;
            continue;
        }
        const qsizetype at = runEnd(text, i, true);
        if (at < n && text.at(at) == QLatin1Char('@')) {
            const qsizetype dot = runEnd(text, at + 1, false);
            if (dot > at + 1 && dot < n && text.at(dot) == QLatin1Char('.')) {
                const qsizetype end = runEnd(text, dot + 1, true);
                if (end > dot + 1) {
                    found.push_back({i, end - i});
                    i = end;
                    continue;
                }
            }
        }
        i = at + 1;
    }
    return found;
}

// The scheme before "://" is the leftmost of "shttps", "shttp", "https", "http" and "ftp" that
// ends there and starts at or after where the text is still open; what follows ":" is "/" two
// times or more and then the address characters, which are "/" too, so the address runs over
// every address character after the ":" and needs three of them.
QString MarkWebAddresses(const QString& text, QStringView before, QStringView after)
{
    const QStringView view(text);
    return markAddresses(
        text, before, after,
        [&](qsizetype colon, qsizetype from) -> qsizetype {
            const struct {
                qsizetype length;
                QLatin1String scheme;
            } schemes[] = {{6, QLatin1String("shttps")}, {5, QLatin1String("shttp")}, {5, QLatin1String("https")},
                           {4, QLatin1String("http")},   {3, QLatin1String("ftp")}};
            for (const auto& s : schemes) {
                if (colon - s.length >= from && spells(view, colon - s.length, s.scheme))
                    return colon - s.length;
            }
            return -1;
        },
        [&](qsizetype i) { return isWebChar(view.at(i)); });
}

QString MarkFileAddresses(const QString& text, QStringView before, QStringView after)
{
    const QStringView view(text);
    return markAddresses(
        text, before, after,
        [&](qsizetype colon, qsizetype from) -> qsizetype {
            return colon - 4 >= from && spells(view, colon - 4, QLatin1String("file")) ? colon - 4 : -1;
        },
        [&](qsizetype i) { return isFileChar(view, i); });
}

}  // namespace PageMatchers
