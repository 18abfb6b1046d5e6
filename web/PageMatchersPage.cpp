// Steps over a whole page that are matched by hand: the browser's searches for the title, the
// base and body tags and the leftover comments, its test whether a text is HTML, and the page
// document's base address, title line, link rows and line breaks after quotes. Each answers in
// one pass as its pattern does, however long the runs of "<", blanks or tag names without ">"
// a page holds.
#include "web/PageMatchers.h"

#include "core/LoadStop.h"
#include "core/TextBuffers.h"
#include "web/CharSet.h"
#include "web/PageTextMarkers.h"

#include <algorithm>

using PageMatchers::IsBreakTokenAt;
using PageMatchers::IsLoneSurrogateAt;
using TextBuffers::Spliced;

namespace {

bool isTagBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t');
}

// "\s" of the patterns: ASCII blanks, the vertical tab and the form feed included.
bool isSpace(QChar c)
{
    return isTagBlank(c) || c == QChar(0x0B) || c == QChar(0x0C);
}

// Whether `word` (ASCII) stands at i, case ignored as the patterns ignore it ("\u017F" reads as
// "s", the Kelvin sign as "k").
bool wordAt(QStringView text, qsizetype i, QStringView word)
{
    return i >= 0 && i + word.size() <= text.size() && text.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

qsizetype skipTagBlanks(QStringView text, qsizetype i)
{
    while (i < text.size() && isTagBlank(text.at(i)))
        ++i;
    return i;
}

// The first ">" at or after a position, or the first character no pattern matches (half of a
// surrogate pair alone) when that comes first: what ends "[^>]*>". The positions asked for
// never go back, so the page is read once over all questions.
class TagEnd {
public:
    explicit TagEnd(QStringView text) : m_text(text) {}
    // Where "[^>]*>" that starts at `from` ends (the ">"), or -1 when it cannot end there.
    qsizetype from(qsizetype from)
    {
        if (m_stop == -1 || m_stop >= from)
            return answer();
        qsizetype i = from;
        while (i < m_text.size() && m_text.at(i) != QLatin1Char('>') && !IsLoneSurrogateAt(m_text, i))
            ++i;
        m_stop = i < m_text.size() ? i : -1;
        return answer();
    }
    // No ">" is left at or after the last position asked for: no later question finds one.
    bool exhausted() const { return m_stop == -1; }

private:
    qsizetype answer() const { return m_stop >= 0 && m_text.at(m_stop) == QLatin1Char('>') ? m_stop : -1; }

    QStringView m_text;
    qsizetype m_stop = -2;  // -2 not searched yet, -1 none left
};

// "<" + name + "[^>]+>" (`blanksAfterOpen` false, at least one character before ">") or
// "<[ \r\n\t]*" + name + "[^>]*>" (true), case ignored: where a match that starts at s ends
// (its ">"), or -1.
qsizetype tagEndAt(QStringView text, qsizetype s, QStringView name, bool blanksAfterOpen, TagEnd& end)
{
    const qsizetype a = blanksAfterOpen ? skipTagBlanks(text, s + 1) : s + 1;
    if (!wordAt(text, a, name))
        return -1;
    const qsizetype g = end.from(a + name.size());
    if (!blanksAfterOpen && g == a + name.size())
        return -1;
    return g;
}

// The first match of the tag tagEndAt reads.
PageMatchers::MarkedSpan firstTag(QStringView text, QStringView name, bool blanksAfterOpen)
{
    TagEnd end(text);
    LoadStop::Watch stop("body");
    for (qsizetype s = text.indexOf(QLatin1Char('<')); s >= 0 && !stop.At(s); s = text.indexOf(QLatin1Char('<'), s + 1)) {
        if (const qsizetype g = tagEndAt(text, s, name, blanksAfterOpen, end); g >= 0)
            return {s, g + 1 - s};
        if (end.exhausted())
            break;
    }
    return {-1, 0};
}

// The last start of `needle` (its units compared case-folded) in `hay`, by the prefix table:
// one pass, whatever the two hold.
qsizetype lastOccurrence(QStringView hay, QStringView needle)
{
    const auto folded = [](QChar c) { return c.toCaseFolded().unicode(); };
    const qsizetype m = needle.size();
    if (m == 0)
        return hay.size();
    std::vector<qsizetype> border(static_cast<size_t>(m), 0);
    for (qsizetype i = 1, k = 0; i < m; ++i) {
        while (k > 0 && folded(needle.at(i)) != folded(needle.at(k)))
            k = border[static_cast<size_t>(k - 1)];
        if (folded(needle.at(i)) == folded(needle.at(k)))
            ++k;
        border[static_cast<size_t>(i)] = k;
    }
    qsizetype last = -1;
    for (qsizetype i = 0, k = 0; i < hay.size(); ++i) {
        while (k > 0 && folded(hay.at(i)) != folded(needle.at(k)))
            k = border[static_cast<size_t>(k - 1)];
        if (folded(hay.at(i)) == folded(needle.at(k)))
            ++k;
        if (k == m) {
            last = i + 1 - m;
            k = border[static_cast<size_t>(k - 1)];
        }
    }
    return last;
}

bool hasLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (IsLoneSurrogateAt(text, i))
            return true;
    return false;
}

// Where, in the run of blanks text[lo, hi) (text[hi] no blank, or the end), the title line's
// title can stand, trying the places from hi back to lo as the pattern's repeats give them
// back: the title there (case ignored), then at least one blank. -1 when none.
qsizetype titleInRun(QStringView text, qsizetype lo, qsizetype hi, QStringView title, QStringView blanks)
{
    const qsizetype n = text.size();
    const auto titleAt = [&](qsizetype p) {
        return p >= lo && p + title.size() < n && text.mid(p, title.size()).compare(title, Qt::CaseInsensitive) == 0
               && InSet(blanks, text.at(p + title.size()));
    };
    qsizetype k = 0;
    while (k < title.size() && InSet(blanks, title.at(k)))
        ++k;
    if (k < title.size())
        return titleAt(hi - k) ? hi - k : -1;  // its first other character can only stand at hi
    // A title of blanks alone stands inside the run, with a blank after it.
    if (hi - lo < k + 1)
        return -1;
    const qsizetype p = lastOccurrence(text.mid(lo, hi - 1 - lo), title);
    return p < 0 ? -1 : lo + p;
}

}  // namespace

namespace PageMatchers {

qsizetype TitleLineEnd(QStringView text, QStringView title, QStringView blanks, bool headline)
{
    if (hasLoneSurrogate(title))
        return -1;  // no pattern can be made of it
    const qsizetype n = text.size();
    qsizetype l = 0;
    while (l < n && InSet(blanks, text.at(l)))
        ++l;
    if (headline && wordAt(text, l, u"&_hl;&_rr;")) {
        const qsizetype m = l + 10;
        qsizetype l2 = m;
        while (l2 < n && InSet(blanks, text.at(l2)))
            ++l2;
        if (const qsizetype p = titleInRun(text, m, l2, title, blanks); p >= 0)
            return p + title.size();
    }
    const qsizetype p = titleInRun(text, 0, l, title, blanks);
    return p < 0 ? -1 : p + title.size();
}

QString WithoutTitleLine(const QString& text, QStringView title, QStringView blanks, bool headline)
{
    const qsizetype end = TitleLineEnd(text, title, blanks, headline);
    return end < 0 ? text : text.mid(end);
}

QString WithoutBracketedEnd(const QString& title)
{
    const qsizetype n = title.size();
    const auto isClose = [](QChar c) { return c == QLatin1Char(')') || c == QChar(0xFF09); };
    const auto isOpen = [](QChar c) { return c == QLatin1Char('(') || c == QChar(0xFF08); };
    if (n < 3 || !isClose(title.at(n - 1)))
        return title;
    // The text inside holds no closing bracket and no character the pattern cannot match.
    qsizetype p = n - 2;
    while (p >= 0 && !isClose(title.at(p)) && !IsLoneSurrogateAt(title, p))
        --p;
    for (qsizetype s = p + 1; s <= n - 3; ++s)
        if (isOpen(title.at(s)))
            return title.left(s);
    return title;
}

QString BaseHrefAtStart(QStringView text)
{
    if (!wordAt(text, 0, u"<base") || text.size() < 6 || text.at(5) != QLatin1Char(' '))
        return QString();
    qsizetype i = 5;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    if (!wordAt(text, i, u"href="))
        return QString();
    i += 5;
    while (i < text.size() && (text.at(i) == QLatin1Char('"') || text.at(i) == QLatin1Char('\'')))
        ++i;
    qsizetype j = i;
    while (j < text.size() && !QStringView(u"\"' >").contains(text.at(j)) && !IsLoneSurrogateAt(text, j))
        ++j;
    return text.mid(i, j - i).toString();
}

std::vector<MarkedSpan> FindLinkRows(QStringView text, QStringView closes, QStringView opens, QStringView marks,
                                     QChar m5, QStringView blanks)
{
    std::vector<MarkedSpan> rows;
    const CharSet isClose(closes), isOpen(opens), isMark(marks), isBlank(blanks);
    const qsizetype n = text.size();
    LoadStop::Watch stop("link rows");
    for (qsizetype i = 0; i < n && !stop.At(i); ++i) {
        if (!isClose.contains(text.at(i)) || !IsBreakTokenAt(text, i + 1))
            continue;
        qsizetype k = i + 6;
        while (k < n && isBlank.contains(text.at(k)))
            ++k;
        if (!IsBreakTokenAt(text, k))
            continue;
        const qsizetype c = k + 5;
        qsizetype end = -1;
        if (c < n && isOpen.contains(text.at(c))) {
            qsizetype r = c + 1;
            while (r < n && !isMark.contains(text.at(r)) && !IsLoneSurrogateAt(text, r))
                ++r;
            if (r > c + 1)
                end = r;
        } else if (c + 1 < n && text.at(c) == m5 && text.at(c + 1) == m5) {
            end = c + 2;
        }
        if (end < 0)
            continue;
        rows.push_back({i, end - i});
        i = end - 1;
    }
    return rows;
}

QString JoinedLinkRow(QStringView row, QStringView blanks)
{
    qsizetype k = 6;
    while (k < row.size() && InSet(blanks, row.at(k)))
        ++k;
    const QStringView next = row.mid(k);  // the line-break token and the link after it
    QString out;
    out.reserve(6 + 2 + next.size());
    out.append(row.left(6));
    out.append(next.size() - 5 < 10 ? QStringView(u" ") : QStringView(u"\r\n"));
    out.append(next);
    return out;
}

QString MoveBreaksAfterQuoteEnds(const QString& text)
{
    static const QString token = QStringLiteral("&_rr;");
    LoadStop::Watch stop("quote ends");
    Spliced out(text, text.size(), &stop);
    for (qsizetype i = text.indexOf(token, 0, Qt::CaseInsensitive); i >= 0 && !stop.At(i);
         i = text.indexOf(token, i + 1, Qt::CaseInsensitive)) {
        qsizetype j = i + 5;
        if (j >= text.size() || text.at(j) != QLatin1Char(';'))
            continue;
        ++j;
        qsizetype digits = 0;
        while (digits < 2 && j + digits < text.size() && text.at(j + digits).unicode() >= u'0'
               && text.at(j + digits).unicode() <= u'9')
            ++digits;
        if (digits == 0 || !wordAt(text, j + digits, u"quo&&>"))
            continue;
        const qsizetype end = j + digits + 6;
        out.Replace(i, end, {QStringView(text).sliced(i + 5, end - i - 5), token});
        i = end - 1;
    }
    return out.Finish();
}

bool FindPageTitle(QStringView page, QString& title)
{
    TagEnd openEnd(page), closeEnd(page);
    qsizetype failedAt = -1;  // the ">" of an opening tag from which no title followed
    LoadStop::Watch stop("title");
    for (qsizetype s = page.indexOf(QLatin1Char('<')); s >= 0 && !stop.At(s); s = page.indexOf(QLatin1Char('<'), s + 1)) {
        const qsizetype g = tagEndAt(page, s, u"title", true, openEnd);
        if (g < 0) {
            if (openEnd.exhausted())
                return false;
            continue;
        }
        // What follows the opening tag's ">" decides alone: tried once for each such ">".
        if (g == failedAt)
            continue;
        failedAt = g;
        qsizetype l = g + 1;
        while (l < page.size() && page.at(l) != QLatin1Char('<') && !IsLoneSurrogateAt(page, l))
            ++l;
        if (l == g + 1 || l >= page.size() || page.at(l) != QLatin1Char('<'))
            continue;
        const qsizetype slash = skipTagBlanks(page, l + 1);
        if (slash >= page.size() || page.at(slash) != QLatin1Char('/'))
            continue;
        const qsizetype name = skipTagBlanks(page, slash + 1);
        if (!wordAt(page, name, u"title") || closeEnd.from(name + 5) < 0)
            continue;
        title = page.mid(g + 1, l - g - 1).toString();
        return true;
    }
    return false;
}

bool LooksLikeHtml(QStringView text)
{
    const qsizetype n = text.size();
    // A declaration, an "html" or a "script" tag first.
    const qsizetype l = skipTagBlanks(text, 0);
    if (l < n && text.at(l) == QLatin1Char('<')) {
        TagEnd end(text);
        if (l + 1 < n && text.at(l + 1) == QLatin1Char('!')) {
            if (end.from(l + 2) > l + 2)
                return true;
        } else if (tagEndAt(text, l, u"html", true, end) >= 0 || tagEndAt(text, l, u"script", true, end) >= 0) {
            return true;
        }
    }
    // Or "/" and "html" in the last tag, with only blanks after it: the text before that
    // tag's ">" back to the ">" before it (or a character no pattern matches) holds them.
    qsizetype e = n;
    while (e > 0 && isTagBlank(text.at(e - 1)))
        --e;
    if (e == 0 || text.at(e - 1) != QLatin1Char('>'))
        return false;
    --e;
    qsizetype q = e - 1;
    while (q >= 0 && text.at(q) != QLatin1Char('>') && !IsLoneSurrogateAt(text, q))
        --q;
    for (qsizetype i = q + 1; i < e; ++i) {
        if (text.at(i) != QLatin1Char('/'))
            continue;
        const qsizetype a = skipTagBlanks(text, i + 1);
        if (a + 4 <= e && wordAt(text, a, u"html"))
            return true;
        i = a - 1;
    }
    return false;
}

bool StartsLikeMarkup(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype l = 0;
    while (l < n && isSpace(text.at(l)))
        ++l;
    if (l >= n)
        return false;
    if (text.at(l) == QLatin1Char('<'))
        return true;
    // One character before it, a whole surrogate pair counted as one.
    if (IsLoneSurrogateAt(text, l))
        return false;
    const qsizetype next = l + (text.at(l).isHighSurrogate() ? 2 : 1);
    return next < n && text.at(next) == QLatin1Char('<');
}

bool EndsLikeMarkup(QStringView text)
{
    qsizetype e = text.size();
    while (e > 0 && isSpace(text.at(e - 1)))
        --e;
    return e > 0 && text.at(e - 1) == QLatin1Char('>');
}

MarkedSpan FirstBaseTag(QStringView text)
{
    return firstTag(text, u"base", false);
}

MarkedSpan FirstBodyTag(QStringView text)
{
    return firstTag(text, u"body", true);
}

qsizetype LastBodyEndTag(QStringView text)
{
    TagEnd end(text);
    qsizetype last = -1;
    LoadStop::Watch stop("body");
    qsizetype s = text.indexOf(QLatin1Char('<'));
    while (s >= 0 && !stop.At(s)) {
        const qsizetype slash = skipTagBlanks(text, s + 1);
        if (slash < text.size() && text.at(slash) == QLatin1Char('/')) {
            const qsizetype g = tagEndAt(text, slash, u"body", true, end);
            if (g >= 0) {
                last = s;
                s = text.indexOf(QLatin1Char('<'), g + 1);
                continue;
            }
            if (end.exhausted())
                break;
        }
        s = text.indexOf(QLatin1Char('<'), s + 1);
    }
    return last;
}

QString WithoutShortComments(const QString& text)
{
    const qsizetype n = text.size();
    Spliced out(text, n);
    qsizetype from = 0;
    for (qsizetype i = PageTextMarkers::FindText(text, u"<!--"); i >= 0; i = PageTextMarkers::FindText(text, u"<!--", from)) {
        qsizetype r = i + 4;
        while (r < n && text.at(r) != QLatin1Char('-') && text.at(r) != QLatin1Char('>') && !IsLoneSurrogateAt(text, r))
            ++r;
        if (r > i + 4 && wordAt(text, r, u"-->")) {
            out.Replace(i, r + 3, {});
            from = r + 3;
        } else {
            from = i + 1;
        }
    }
    return out.Finish();
}

}  // namespace PageMatchers
