/*
 * Turns a link and the address of its page into one absolute address, in the way browsers read web
 * links. A text is stripped of blanks, parsed into Parts, merged with the base where it lacks a
 * scheme, freed of dot segments and written out again. The free Resolve parses both texts on each
 * call; PreparedBase parses the base once in its constructor and keeps its head and folder, so
 * that its Resolve handles just the link and can refuse a long result before building it.
 * Normalize is Resolve with an empty base.
 */
#include "web/UrlResolution.h"

#include <QStringList>

#include <algorithm>

namespace UrlResolution {

namespace {

// Compares code units rather than using QChar::isLetter, which would also accept letters outside
// ASCII and so let them into a scheme.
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
    // A scheme has to begin with a letter, so "1a:b" has none. The scan below stops at the first
    // character a scheme can't hold, and the result counts only if that is a ":". "mailto:x" gives
    // 6, while "a/b:c" gives 0 because the "/" comes first.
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

// Expects the scheme in lower case, as parse stores it. For these schemes backslashes count as
// slashes, the authority is normalized, and an empty path after an authority is written as "/".
bool isSpecial(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")
           || scheme == QLatin1String("ws") || scheme == QLatin1String("wss") || scheme == QLatin1String("file");
}

// The port that normalAuthority leaves out for a scheme. The result is empty for "file" and
// unknown schemes, so a port written there is kept.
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

// The has flags tell a part that is absent from one that is present but empty: "a?" has a query of
// no characters, and its "?" must be written again. The texts are stored without their delimiters
// ("//", "?", "#").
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
    // Gives the index of the first delimiter at or after `from`, or n when there is none. A "#"
    // ends whatever part is being read; "?" and slashes do so on request, which lets a query
    // contain both.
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
    // Just the path has its backslashes turned into slashes; a query or fragment keeps them as
    // written.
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
    // A relative reference has no scheme of its own, so the base's scheme decides whether its
    // backslashes are slashes. With an empty baseScheme they are ordinary characters.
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

// What a path segment does when dots are resolved: Plain stays, Single (".") vanishes, Double
// ("..") also takes away the segment before it.
enum class Segment { Plain, Single, Double };

Segment segmentKind(QStringView s)
{
    // The longest dot segment is "%2e%2e" with six characters, so longer ones are passed over
    // without making a lower-case copy. An empty segment is Plain, which preserves doubled slashes
    // in a path.
    if (s.size() > 6 || s.isEmpty())
        return Segment::Plain;
    const QString lower = s.toString().toLower();
    if (lower == QLatin1String(".") || lower == QLatin1String("%2e"))
        return Segment::Single;
    if (lower == QLatin1String("..") || lower == QLatin1String(".%2e") || lower == QLatin1String("%2e.")
        || lower == QLatin1String("%2e%2e"))
        return Segment::Double;
    return Segment::Plain;
}

// RFC 3986 section 5.2.4; a web address's path keeps its leading "/".
QString removeDotSegments(const QString& path)
{
    // A path with neither a dot nor an encoded one can't hold a dot segment and is returned
    // without being split.
    if (!path.contains(QLatin1Char('.')) && !path.contains(QLatin1String("%2e"), Qt::CaseInsensitive))
        return path;
    const QStringList segments = path.split(QLatin1Char('/'));
    QStringList out;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    // The split of an absolute path begins with an empty piece before the first "/". It is skipped
    // here, so that a ".." can't remove it, and the "/" is put back at the end.
    for (qsizetype k = absolute ? 1 : 0; k < segments.size(); ++k) {
        const QString& s = segments.at(k);
        const bool last = k + 1 == segments.size();
        const Segment kind = segmentKind(s);
        const bool single = kind == Segment::Single;
        const bool dbl = kind == Segment::Double;
        if (single) {
            // A dot segment at the end names a folder, so an empty segment is added to keep the
            // closing slash: "/a/b/.." becomes "/a/" and "/a/." becomes "/a/".
            if (last)
                out.append(QString());
        } else if (dbl) {
            // A ".." with nothing left to remove is dropped, so "/../x" becomes "/x".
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
    // The last "@" separates user and host, so an earlier one stays in the user part. Without an
    // "@" the index is -1, and mid(at + 1) below takes the whole authority as the host.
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
    // A "]" after the last colon means that the colon lies inside a bracketed IPv6 host: "[::1]"
    // has no port, "[::1]:8080" has 8080.
    if (colon >= 0 && !host.mid(colon).contains(QLatin1Char(']'))) {
        port = host.mid(colon + 1);
        host.truncate(colon);
    }
    host = host.toLower();
    // A port is a number: leading zeros go.
    if (!port.isEmpty() && std::all_of(port.cbegin(), port.cend(), [](QChar c) { return isAsciiDigit(c.unicode()); })) {
        // One digit is kept, so "000" becomes "0" and not an empty port.
        while (port.size() > 1 && port.startsWith(QLatin1Char('0')))
            port.remove(0, 1);
    }
    if (!port.isEmpty() && port != defaultPort(scheme))
        host += QLatin1Char(':') + port;
    return user + host;
}

// The scheme, ":" and the authority of an address as Resolve writes them.
QString composeHead(const Parts& parts)
{
    QString out = parts.scheme + QLatin1Char(':');
    if (parts.hasAuthority)
        out += QLatin1String("//")
               + (isSpecial(parts.scheme) ? normalAuthority(parts.authority, parts.scheme) : parts.authority);
    return out;
}

// The length of what follows the head.
qsizetype tailLength(const Parts& parts)
{
    qsizetype n = parts.path.size();
    if (parts.hasAuthority && isSpecial(parts.scheme) && parts.path.isEmpty())
        n = 1;
    if (parts.hasQuery)
        n += 1 + parts.query.size();
    if (parts.hasFragment)
        n += 1 + parts.fragment.size();
    return n;
}

// Takes the head ready-made so that PreparedBase can reuse one for many links. The scheme and
// authority in `parts` merely decide here whether an empty path becomes "/".
QString composeWithHead(const QString& head, const Parts& parts)
{
    QString out;
    out.reserve(head.size() + tailLength(parts));
    out += head;
    if (parts.hasAuthority && isSpecial(parts.scheme) && parts.path.isEmpty())
        out += QLatin1Char('/');
    else
        out += parts.path;
    if (parts.hasQuery)
        out += QLatin1Char('?') + parts.query;
    if (parts.hasFragment)
        out += QLatin1Char('#') + parts.fragment;
    return out;
}

QString compose(const Parts& parts)
{
    return composeWithHead(composeHead(parts), parts);
}

}  // namespace

// Blanks and control characters up to U+0020 go at both ends, but inside just TAB, LF and CR are
// removed: " a b\nc " becomes "a bc". Links broken over several lines in a page are joined this
// way.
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

// Returns false, leaving `resolved` untouched, when neither the reference nor the base has a
// scheme. An absolute reference needs no base.
bool Resolve(const QString& base, const QString& ref, QString& resolved)
{
    const QString b = StripBlanks(base);
    const QString r = StripBlanks(ref);
    const Parts baseParts = parse(b, QString());
    // The base has to be parsed first, because its scheme decides how the reference is read.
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
            // A reference without a path, such as "?q" or "#f", stays on the base's document. The
            // base's query is kept unless the reference brings its own, even an empty one.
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
        // The fragment comes from the reference alone; one in the base is dropped.
        target.hasFragment = refParts.hasFragment;
        target.fragment = refParts.fragment;
    }
    resolved = compose(target);
    return true;
}

PreparedBase::PreparedBase(const QString& base)
{
    const Parts parts = parse(StripBlanks(base), QString());
    m_scheme = parts.scheme;
    m_hasAuthority = parts.hasAuthority;
    m_authority = parts.authority;
    // Dot segments are removed once here, so the folder's parts can be counted off one by one in
    // Resolve.
    m_path = removeDotSegments(parts.path);
    m_hasQuery = parts.hasQuery;
    m_query = parts.query;
    // Without a scheme the head and folder stay empty, and Resolve answers NoBase to relative
    // links.
    if (m_scheme.isEmpty())
        return;
    m_head = composeHead(parts);
    // The folder the relative links of the page go into, as the merge of Resolve makes it.
    m_folder = m_hasAuthority && m_path.isEmpty() ? QStringLiteral("/")
                                                  : m_path.left(m_path.lastIndexOf(QLatin1Char('/')) + 1);
    if (!m_folder.startsWith(QLatin1Char('/')))
        return;
    // Stores the length of the folder up to and including each slash: "/a/b/" gives 1, 3 and 5.
    // Going up one folder is then a step back in this list.
    for (qsizetype i = 0; i < m_folder.size(); ++i)
        if (m_folder.at(i) == QLatin1Char('/'))
            m_folderEnds.push_back(i + 1);
}

// `resolved` is written just for the outcome Resolved, and a result of exactly maxLength
// characters still fits.
PreparedBase::Outcome PreparedBase::Resolve(const QString& ref, qsizetype maxLength, QString& resolved) const
{
    const Parts refParts = parse(StripBlanks(ref), m_scheme);
    Parts target;
    QString head = m_head;
    if (!refParts.scheme.isEmpty()) {
        target = refParts;
        target.path = removeDotSegments(refParts.path);
        head = composeHead(target);
    } else if (m_scheme.isEmpty()) {
        return Outcome::NoBase;
    } else if (refParts.hasAuthority) {
        target.scheme = m_scheme;
        target.hasAuthority = true;
        target.authority = refParts.authority;
        target.path = removeDotSegments(refParts.path);
        target.hasQuery = refParts.hasQuery;
        target.query = refParts.query;
        head = composeHead(target);
    } else {
        target.scheme = m_scheme;
        target.hasAuthority = m_hasAuthority;
        target.hasFragment = refParts.hasFragment;
        target.fragment = refParts.fragment;
        if (refParts.path.isEmpty()) {
            target.hasQuery = refParts.hasQuery || m_hasQuery;
            // Stops early when the head, base path and query alone exceed the limit. The fragment,
            // and the "/" for an empty path, are counted by the check at the end.
            if (head.size() + m_path.size() + (target.hasQuery ? 1 + (refParts.hasQuery ? refParts.query : m_query).size() : 0)
                > maxLength)
                return Outcome::TooLong;
            target.path = m_path;
            target.query = refParts.hasQuery ? refParts.query : m_query;
        } else if (refParts.path.startsWith(QLatin1Char('/'))) {
            target.path = removeDotSegments(refParts.path);
            target.hasQuery = refParts.hasQuery;
            target.query = refParts.query;
        } else if (m_folderEnds.empty()) {
            // A base whose path does not start with "/" ("mailto:a@b"): the link goes after
            // its folder as written.
            target.path = removeDotSegments(m_folder + refParts.path);
            target.hasQuery = refParts.hasQuery;
            target.query = refParts.query;
        } else {
            // The link's segments go onto the base's folder, whose own have no dot segments: a
            // ".." takes off the link's last segment, or else one of the folder's.
            const QStringList segments = refParts.path.split(QLatin1Char('/'));
            std::vector<qsizetype> kept;  // indices into segments
            // An index into m_folderEnds, not a count: 0 stands for the root "/", which a ".."
            // can't go above.
            qsizetype folderParts = static_cast<qsizetype>(m_folderEnds.size()) - 1;
            bool trailing = false;
            for (qsizetype k = 0; k < segments.size(); ++k) {
                const bool last = k + 1 == segments.size();
                const Segment kind = segmentKind(segments.at(k));
                if (kind == Segment::Plain) {
                    kept.push_back(k);
                    continue;
                }
                if (kind == Segment::Double) {
                    if (!kept.empty())
                        kept.pop_back();
                    else if (folderParts > 0)
                        --folderParts;
                }
                // Set when the link ends in a dot segment, so the result must end in a slash.
                trailing = trailing || last;
            }
            // Works out the path length before any text is joined. With the folder "/a/b/" and the
            // link "../x/y/..", the folder shrinks to "/a/" (3), "x" is kept and adds 2, and the
            // closing slash stays: 5, for "/a/x/".
            qsizetype length = m_folderEnds[static_cast<size_t>(folderParts)];
            for (qsizetype k : kept)
                length += segments.at(k).size() + 1;
            // The sum above counted a slash after each kept segment; a link ending in a plain
            // segment has none after its last.
            if (!kept.empty() && !trailing)
                --length;
            target.hasQuery = refParts.hasQuery;
            target.query = refParts.query;
            const qsizetype after = (target.hasQuery ? 1 + target.query.size() : 0)
                                    + (target.hasFragment ? 1 + target.fragment.size() : 0);
            if (head.size() + length + after > maxLength)
                return Outcome::TooLong;
            QString path;
            path.reserve(length);
            path += QStringView(m_folder).first(m_folderEnds[static_cast<size_t>(folderParts)]);
            for (size_t i = 0; i < kept.size(); ++i) {
                path += segments.at(kept[i]);
                if (i + 1 < kept.size() || trailing)
                    path += QLatin1Char('/');
            }
            target.path = path;
        }
    }
    // Covers the branches without a check of their own, and the fragment where the early check
    // left it out.
    if (head.size() + tailLength(target) > maxLength)
        return Outcome::TooLong;
    resolved = composeWithHead(head, target);
    return Outcome::Resolved;
}

QString Normalize(const QString& url)
{
    const QString stripped = StripBlanks(url);
    if (!HasScheme(stripped))
        return stripped;
    QString out;
    // The result can be ignored: with a scheme present and no base scheme to match it, the text is
    // parsed as absolute, and Resolve then returns true.
    Resolve(QString(), stripped, out);
    return out;
}

}  // namespace UrlResolution
