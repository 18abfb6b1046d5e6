#include "web/PageMatchers.h"

#include "core/LoadStop.h"
#include "core/TextBuffers.h"
#include "web/CharSet.h"
#include "web/PageTextMarkers.h"

using PageTextMarkers::FindText;
using PageTextMarkers::WordsNeedBlank;

using TextBuffers::Spliced;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kRr = QStringLiteral("&_rr;");
const QString kHl = QStringLiteral("&_hl;");

bool isTagBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t');
}

bool letterIs(const QString& text, qsizetype i, char lower)
{
    return i < text.size() && text.at(i).toLatin1() != 0
           && (text.at(i).unicode() | 0x20) == static_cast<ushort>(lower) && text.at(i).unicode() < 128;
}

// The first ">" at or after `from`, for searches whose starting points never go back: a page
// full of "<" without ">" is searched once, not once per "<".
class NextGreater {
public:
    explicit NextGreater(const QString& text) : text_(text) {}
    qsizetype from(qsizetype from)
    {
        if (found_ != -1 && found_ < from)
            found_ = text_.indexOf(QLatin1Char('>'), from);
        return found_;
    }

private:
    const QString& text_;
    qsizetype found_ = -2;  // -2 not searched yet, -1 none left
};

// Where the tag whose name ends at `nameEnd` ends (its ">"): right there, or after blanks and
// anything up to the first ">"; -1 when the name goes on or no ">" follows.
qsizetype tagEndAfterName(const QString& text, qsizetype nameEnd, NextGreater& greater)
{
    if (nameEnd >= text.size())
        return -1;
    if (text.at(nameEnd) == QLatin1Char('>'))
        return nameEnd;
    return isTagBlank(text.at(nameEnd)) ? greater.from(nameEnd) : -1;
}

// Whether a tag (from its "<" to before its ">") keeps the words around it apart: a table
// cell's opening or closing tag, or a line break.
bool separatesWords(QStringView tag)
{
    qsizetype j = 1;
    if (j < tag.size() && tag.at(j) == QLatin1Char('/'))
        ++j;
    if (j + 2 > tag.size() || (j + 2 < tag.size() && tag.at(j + 2).isLetterOrNumber()))
        return false;
    const char16_t a = tag.at(j).unicode() | 0x20;
    const char16_t b = tag.at(j + 1).unicode() | 0x20;
    return (a == u't' && b == u'd') || (a == u'b' && b == u'r');
}

// One piece of a hand-matched pattern: where the match ends (its last character) and what
// replaces it; end < 0 when nothing matches at that position.
struct Span {
    qsizetype end = -1;
    QStringView keep;        // replacement: open + keep + close when `wrap`, else keep
    bool wrap = false;
};

// Rebuilds the text with every match replaced, leftmost first, as a global regular-expression
// replacement does; `match` is asked at each position holding `open`.
template <typename Match>
bool rewriteSpans(QString& text, QChar open, QChar close, Match match)
{
    const qsizetype n = text.size();
    QString out;
    qsizetype from = 0;
    bool any = false;
    for (qsizetype i = text.indexOf(open); i >= 0 && i < n; i = text.indexOf(open, i + 1)) {
        const Span span = match(i);
        if (span.end < 0)
            continue;
        any = true;
        if (out.isNull())
            out = TextBuffers::Take(n);
        out.append(QStringView(text).mid(from, i - from));
        if (span.wrap)
            out.append(open);
        out.append(span.keep);
        if (span.wrap)
            out.append(close);
        from = span.end + 1;
        i = span.end;
    }
    if (!any)
        return false;
    out.append(QStringView(text).mid(from));
    TextBuffers::Advance(text, std::move(out));
    return true;
}

// The quote marker at i: 1 for an opening one ("<&&quo" + one or two digits + ";"), 2 for a
// closing one (";" + one or two digits + "quo&&>"), 0 for none; `length` receives its length.
int quoteMarkerAt(QStringView text, qsizetype i, qsizetype& length)
{
    const qsizetype n = text.size();
    const auto digitsAt = [&](qsizetype k) {
        qsizetype d = 0;
        while (k + d < n && d < 3 && text.at(k + d).unicode() >= u'0' && text.at(k + d).unicode() <= u'9')
            ++d;
        return d;
    };
    if (text.mid(i, 6).compare(u"<&&quo", Qt::CaseInsensitive) == 0) {
        const qsizetype d = digitsAt(i + 6);
        if (d >= 1 && d <= 2 && i + 6 + d < n && text.at(i + 6 + d) == QLatin1Char(';')) {
            length = 7 + d;
            return 1;
        }
    } else if (text.at(i) == QLatin1Char(';')) {
        const qsizetype d = digitsAt(i + 1);
        if (d >= 1 && d <= 2 && text.mid(i + 1 + d, 6).compare(u"quo&&>", Qt::CaseInsensitive) == 0) {
            length = 7 + d;
            return 2;
        }
    }
    return 0;
}

// Whether a line (without its CR LF) matches
// "([" + E12 + "\t]*O|C){0,}[" + E13 + E12 + "\t]*(O|C)*" (O, C the opening and closing quote
// markers): the pattern's states followed together, in one pass.
bool isQuoteBlankLine(QStringView line, QStringView blanks, QStringView prefixes)
{
    enum : unsigned { Markers = 1, BlanksBeforeOpen = 2, Prefixes = 4, Tail = 8 };
    unsigned states = Markers;
    for (qsizetype i = 0; i < line.size() && states;) {
        const QChar c = line.at(i);
        qsizetype length = 1;
        const int marker = quoteMarkerAt(line, i, length);
        unsigned next = 0;
        if (marker) {
            if (states & Markers)
                next |= Markers | Tail;
            if ((states & BlanksBeforeOpen) && marker == 1)
                next |= Markers | Tail;
            if (states & (Prefixes | Tail))
                next |= Tail;
        } else if (InSet(blanks, c) || c == QLatin1Char('\t')) {
            if (states & (Markers | BlanksBeforeOpen))
                next |= BlanksBeforeOpen | Prefixes;
            if (states & Prefixes)
                next |= Prefixes;
        } else if (InSet(prefixes, c)) {
            if (states & (Markers | BlanksBeforeOpen | Prefixes))
                next |= Prefixes;
        }
        states = next;
        i += length;
    }
    return (states & (Markers | Prefixes | Tail)) != 0;
}

}  // namespace

namespace PageMatchers {

// Whether the line-break or headline token starts at i; case is ignored, as the patterns
// that remove the tokens ignore it.
bool IsTokenAt(QStringView text, qsizetype i)
{
    return IsBreakTokenAt(text, i) || text.mid(i, 5).compare(kHl, Qt::CaseInsensitive) == 0;
}

bool IsBreakTokenAt(QStringView text, qsizetype i)
{
    return i >= 0 && text.mid(i, 5).compare(kRr, Qt::CaseInsensitive) == 0;
}

QString ReplaceHeadingTags(const QString& text, bool closing, QStringView replacement)
{
    const qsizetype n = text.size();
    NextGreater greater(text);
    const auto skipBlanks = [&](qsizetype j) {
        while (j < n && isTagBlank(text.at(j)))
            ++j;
        return j;
    };
    // Where the tag that starts at `lt` ends (after its ">"), or -1.
    const auto tagEnd = [&](qsizetype lt) -> qsizetype {
        qsizetype j = skipBlanks(lt + 1);
        if (closing) {
            if (j >= n || text.at(j) != QLatin1Char('/'))
                return -1;
            j = skipBlanks(j + 1);
        }
        // "h" and digits, or "th".
        qsizetype k;
        if (letterIs(text, j, 'h')) {
            k = j + 1;
            while (k < n && text.at(k).unicode() >= u'0' && text.at(k).unicode() <= u'9')
                ++k;
            if (k == j + 1)
                return -1;
        } else if (letterIs(text, j, 't') && letterIs(text, j + 1, 'h')) {
            k = j + 2;
        } else {
            return -1;
        }
        if (closing) {
            k = skipBlanks(k);
            return k < n && text.at(k) == QLatin1Char('>') ? k + 1 : -1;
        }
        if (k < n && text.at(k) == QLatin1Char('>'))
            return k + 1;
        if (k < n && isTagBlank(text.at(k))) {
            const qsizetype gt = greater.from(k);
            return gt >= 0 ? gt + 1 : -1;
        }
        return -1;
    };
    LoadStop::Watch stop("heading tags");
    Spliced out(text, n + n / 16, &stop);
    for (qsizetype lt = text.indexOf(QLatin1Char('<')); lt >= 0; lt = text.indexOf(QLatin1Char('<'), lt + 1)) {
        if (stop.At(lt))
            break;  // the load was stopped: the build drops the text
        const qsizetype end = tagEnd(lt);
        if (end < 0)
            continue;
        out.Replace(lt, end, {replacement});
        lt = end - 1;
    }
    return out.Finish();
}

QString HtmlBreaksAndTags(const QString& input)
{
    const QLatin1String crlf("\r\n");
    // 1. <dd> and <dt>.
    QString text;
    LoadStop::Watch stop("html breaks");
    {
        const qsizetype n = input.size();
        qsizetype from = 0;
        for (qsizetype i = input.indexOf(QLatin1Char('<')); i >= 0 && i < n;
             i = input.indexOf(QLatin1Char('<'), i + 1)) {
            if (stop.At(i))
                return input;  // the load was stopped: the build drops the text
            if (letterIs(input, i + 1, 'd') && (letterIs(input, i + 2, 'd') || letterIs(input, i + 2, 't'))
                && i + 3 < n && input.at(i + 3) == QLatin1Char('>')) {
                if (text.isNull())
                    text = TextBuffers::Take(n + n / 16);
                text.append(QStringView(input).mid(from, i - from));
                text.append(crlf);
                text.append(crlf);
                from = i + 4;
                i += 3;
            }
        }
        if (from == 0)
            text = input;
        else
            text.append(QStringView(input).mid(from));
    }
    // 2. <p ...> starts a paragraph.
    {
        const qsizetype n = text.size();
        NextGreater greater(text);
        Spliced out(text, n + n / 16, &stop);
        for (qsizetype i = text.indexOf(QLatin1Char('<')); i >= 0 && i < n;
             i = text.indexOf(QLatin1Char('<'), i + 1)) {
            if (stop.At(i))
                return text;  // the load was stopped: the build drops the text
            qsizetype j = i + 1;
            while (j < n && isTagBlank(text.at(j)))
                ++j;
            const qsizetype end = letterIs(text, j, 'p') ? tagEndAfterName(text, j + 1, greater) : -1;
            if (end < 0)
                continue;
            out.Replace(i, end + 1, {u"\r\n\r\n"});
            i = end;
        }
        TextBuffers::Advance(text, out.Finish());
    }
    // 3. <br ...>, </p ...>, <tr ...>.
    QString broken;
    {
        const qsizetype n = text.size();
        NextGreater greater(text);
        qsizetype from = 0;
        for (qsizetype i = text.indexOf(QLatin1Char('<')); i >= 0 && i < n;
             i = text.indexOf(QLatin1Char('<'), i + 1)) {
            if (stop.At(i))
                return text;  // the load was stopped: the build drops the text
            qsizetype j = i + 1;
            while (j < n && isTagBlank(text.at(j)))
                ++j;
            qsizetype nameEnd = -1;
            if (letterIs(text, j, 'b') && letterIs(text, j + 1, 'r')) {
                nameEnd = j + 2;
            } else if (letterIs(text, j, 't') && letterIs(text, j + 1, 'r')) {
                nameEnd = j + 2;
            } else if (j < n && text.at(j) == QLatin1Char('/')) {
                qsizetype k = j + 1;
                while (k < n && isTagBlank(text.at(k)))
                    ++k;
                if (letterIs(text, k, 'p'))
                    nameEnd = k + 1;
            }
            const qsizetype end = nameEnd < 0 ? -1 : tagEndAfterName(text, nameEnd, greater);
            if (end < 0)
                continue;
            if (broken.isNull())
                broken = TextBuffers::Take(n + n / 16);
            broken.append(QStringView(text).mid(from, i - from));
            broken.append(crlf);
            from = end + 1;
            i = end;
        }
        if (from == 0)
            broken = text;
        else
            broken.append(QStringView(text).mid(from));
    }
    // 4. Every other tag and every tab.
    text = QString();
    QString out = RemoveTags(broken, false);
    TextBuffers::Recycle(broken);
    return out;
}

QString RemoveTags(const QString& broken, bool lineBreaks)
{
    QString out = TextBuffers::Take(broken.size());
    const qsizetype n = broken.size();
    NextGreater greater(broken);
    qsizetype from = 0;
    bool separated = false;  // a break or a cell's tag went since the last text kept
    const auto keep = [&](qsizetype to) {
        if (to <= from)
            return;
        if (separated && !out.isEmpty() && WordsNeedBlank(out.back(), broken.at(from)))
            out.append(QLatin1Char(' '));
        separated = false;
        out.append(QStringView(broken).mid(from, to - from));
    };
    LoadStop::Watch stop("tag removal");
    for (qsizetype i = 0; i < n; ++i) {
        if (stop.At(i))
            return broken;  // the load was stopped: the build drops the text
        const QChar c = broken.at(i);
        qsizetype next = -1;
        bool separator = false;
        if (c == QLatin1Char('\t') || (lineBreaks && (c == QLatin1Char('\r') || c == QLatin1Char('\n')))) {
            next = i + 1;
            separator = true;
        } else if (c == QLatin1Char('<') && IsTagStartAt(broken, i)) {
            const qsizetype end = greater.from(i + 1);
            if (end < 0)
                continue;
            next = end + 1;
            separator = separatesWords(QStringView(broken).mid(i, end - i));
        } else if (lineBreaks && c == QLatin1Char('&') && IsTokenAt(broken, i)) {
            next = i + 5;
            separator = true;
        } else {
            continue;
        }
        keep(i);
        separated = separated || separator;
        from = next;
        i = next - 1;
    }
    if (from == 0)
        return broken;
    keep(n);
    return out;
}

// The link and mail forms of a line, matched by hand exactly as
// "(" + O + "([^" + O + C + "]+)){0,1}" + O + "([^" + C + "]+)" + C would match: each match
// becomes O + text + C (display) or the target (reading).
bool ReplaceLinks(QString& text, QChar open, QChar close, bool display)
{
    const QStringView view(text);
    return rewriteSpans(text, open, close, [&](qsizetype i) {
        const qsizetype n = view.size();
        qsizetype j = i + 1;
        while (j < n && view.at(j) != open && view.at(j) != close)
            ++j;
        if (j > i + 1 && j < n && view.at(j) == open) {
            const qsizetype m = view.indexOf(close, j + 1);
            if (m > j + 1)
                return display ? Span{m, view.mid(i + 1, j - i - 1), true} : Span{m, view.mid(j + 1, m - j - 1), false};
        }
        const qsizetype m = view.indexOf(close, i + 1);
        if (m > i + 1)
            return display ? Span{m, QStringView(), true} : Span{m, view.mid(i + 1, m - i - 1), false};
        return Span();
    });
}

// "M7([^M8]+)M8" replaced by "$1".
bool ReplaceAttachments(QString& text, QChar open, QChar close)
{
    const QStringView view(text);
    return rewriteSpans(text, open, close, [&](qsizetype i) {
        const qsizetype m = view.indexOf(close, i + 1);
        return m > i + 1 ? Span{m, view.mid(i + 1, m - i - 1), false} : Span();
    });
}

// "M5([^M5M6]*)M5([^M5M6]+)M6" replaced by "$1" (display) or "$2" (reading).
bool ReplaceAnchors(QString& text, QChar open, QChar close, bool display)
{
    const QStringView view(text);
    return rewriteSpans(text, open, close, [&](qsizetype i) {
        const qsizetype n = view.size();
        const auto plain = [&](qsizetype k) { return view.at(k) != open && view.at(k) != close; };
        qsizetype j = i + 1;
        while (j < n && plain(j))
            ++j;
        if (j >= n || view.at(j) != open)
            return Span();
        qsizetype k = j + 1;
        while (k < n && plain(k))
            ++k;
        if (k == j + 1 || k >= n || view.at(k) != close)
            return Span();
        return display ? Span{k, view.mid(i + 1, j - i - 1), false} : Span{k, view.mid(j + 1, k - j - 1), false};
    });
}

// Every occurrence of a key of `cleaned` replaced by its value, in one pass (one replace per
// key would be quadratic on pages with many links). Keys are marked spans: an open marker, at
// most one more open marker, then the close marker, with no other marker between.
QString ReplaceMarkedSpans(const QString& text, const QHash<QString, QString>& cleaned,
                           QStringView opens, QStringView closes, QStringView marks)
{
    if (cleaned.isEmpty())
        return text;
    const qsizetype n = text.size();
    const CharSet isOpen(opens), isClose(closes), isMark(marks);
    const auto nextMark = [&](qsizetype from) {
        while (from < n && !isMark.contains(text.at(from)))
            ++from;
        return from;
    };
    LoadStop::Watch stop("marked spans");
    Spliced out(text, n, &stop);
    for (qsizetype i = 0; i < n;) {
        if (stop.At(i))
            break;  // the load was stopped: the build drops the text
        if (!isOpen.contains(text.at(i))) {
            ++i;
            continue;
        }
        qsizetype j = nextMark(i + 1);
        if (j < n && isOpen.contains(text.at(j)))
            j = nextMark(j + 1);
        const auto it = j < n && isClose.contains(text.at(j))
                            ? cleaned.constFind(text.mid(i, j - i + 1))
                            : cleaned.constEnd();
        if (it == cleaned.constEnd()) {
            ++i;
            continue;
        }
        out.Replace(i, j + 1, {it.value()});
        i = j + 1;
    }
    return out.Finish();
}

QString WithoutMarkedText(const QString& text, QStringView marks)
{
    const QChar m1 = marks.at(0), m2 = marks.at(1), m3 = marks.at(2), m4 = marks.at(3), m5 = marks.at(4),
                m6 = marks.at(5);
    QString left = TextBuffers::Take(text.size());
    const qsizetype n = text.size();
    const CharSet isMark(marks);
    qsizetype kept = 0;  // start of the run of kept characters before i
    const auto skip = [&](qsizetype from, qsizetype to) {
        left.append(QStringView(text).sliced(kept, from - kept));
        kept = to;
    };
    LoadStop::Watch stop("language");
    for (qsizetype i = 0; i < n;) {
        if (stop.At(i))
            return left;  // the load was stopped: the build drops the text
        const QChar c = text.at(i);
        if (c == m1 || c == m3 || c == m5) {
            qsizetype j = i + 1;
            while (j < n && !isMark.contains(text.at(j)))
                ++j;
            if (j > i + 1 && j < n && (text.at(j) == m2 || text.at(j) == m4 || text.at(j) == m6)) {
                skip(i, j + 1);
                i = j + 1;
                continue;
            }
        }
        if (c == m1 || c == m2 || c == m3 || c == m4 || c == QLatin1Char(' ') || c == QLatin1Char('\r')
            || c == QLatin1Char('\n') || c == QLatin1Char('\t')) {
            skip(i, i + 1);
            ++i;
            continue;
        }
        if (c == QLatin1Char('&') && IsTokenAt(text, i)) {
            skip(i, i + 5);
            i += 5;
            continue;
        }
        ++i;
    }
    skip(n, n);
    return left;
}

std::vector<MarkedSpan> FindMarkedSpans(QStringView text, QStringView opens, QStringView marks, QStringView closes)
{
    // Each run between markers is read at most three times: as the run after a candidate's
    // first open marker, as the run after its second, and as the first run of the next.
    std::vector<MarkedSpan> spans;
    const CharSet isOpen(opens), isClose(closes), isMark(marks);
    const qsizetype n = text.size();
    const auto runEnd = [&](qsizetype from) {
        while (from < n && !isMark.contains(text.at(from)))
            ++from;
        return from;
    };
    LoadStop::Watch stop("marked spans");
    qsizetype i = 0;
    while (i < n) {
        if (stop.At(i))
            break;  // the load was stopped: the build drops the spans
        if (!isOpen.contains(text.at(i))) {
            ++i;
            continue;
        }
        const qsizetype j = runEnd(i + 1);
        if (j == i + 1 || j >= n) {
            i = j > i + 1 ? j : i + 1;
            continue;
        }
        // With the optional first part: a second open marker, a run, a close marker.
        if (isOpen.contains(text.at(j))) {
            const qsizetype k = runEnd(j + 1);
            if (k > j + 1 && k < n && isClose.contains(text.at(k))) {
                spans.push_back({i, k + 1 - i});
                i = k + 1;
                continue;
            }
        }
        if (isClose.contains(text.at(j))) {
            spans.push_back({i, j + 1 - i});
            i = j + 1;
            continue;
        }
        // No span starts at i or anywhere in its run; the marker that ends the run may start one.
        i = j;
    }
    return spans;
}

QString WithoutMarkup(const QString& text, QStringView marks)
{
    QString out = TextBuffers::Take(text.size());
    const qsizetype n = text.size();
    const CharSet isMark(marks);
    qsizetype from = 0;
    LoadStop::Watch stop("raw text");
    for (qsizetype i = 0; i < n;) {
        if (stop.At(i))
            return out;  // the load was stopped: the build drops the text
        const QChar c = text.at(i);
        qsizetype skip = 0;
        if (c == QLatin1Char('&')
            && IsTokenAt(text, i))
            skip = 5;
        else
            skip = isMark.contains(c) ? 1 : 0;
        if (skip) {
            out.append(QStringView(text).mid(from, i - from));
            i += skip;
            from = i;
        } else {
            ++i;
        }
    }
    out.append(QStringView(text).mid(from));
    // Kept as the document's raw text: no room to spare.
    out.squeeze();
    return out;
}

QString BreakParagraphs(const QString& text, QStringView blanks)
{
    // Every blank line ends a document line: two or more line breaks with only blanks and
    // tabs around them become CR LF CR LF and a line-break token (as the pattern
    // "([" + E12 + "\t]*" + CRLF + "[" + E12 + "\t]*){2,}" would replace them, but in linear time
    // also over long runs of blanks).
    const auto isBlank = [&blanks](QChar c) { return InSet(blanks, c); };
    const QString replacement = QStringLiteral("\r\n\r\n&_rr;");
    const qsizetype n = text.size();
    LoadStop::Watch stop("paragraphs");
    Spliced out(text, n + n / 16, &stop);
    qsizetype searchFrom = 0;
    for (;;) {
        const qsizetype c = FindText(text, kCrLf, searchFrom);
        if (c < 0 || stop.At(c))
            break;
        qsizetype l = c;
        while (l > searchFrom && isBlank(text.at(l - 1)))
            --l;
        int breaks = 1;
        qsizetype r = c + 2;
        for (;;) {
            qsizetype j = r;
            while (j < n && isBlank(text.at(j)))
                ++j;
            if (j + 1 < n && text.at(j) == QLatin1Char('\r') && text.at(j + 1) == QLatin1Char('\n')) {
                ++breaks;
                r = j + 2;
                continue;
            }
            r = j;
            break;
        }
        if (breaks < 2) {
            searchFrom = c + 2;
            continue;
        }
        out.Replace(l, r, {replacement});
        searchFrom = r;
    }
    return out.Finish();
}

QString EndQuoteBlankRuns(const QString& text, QStringView blanks, QStringView prefixes)
{
    // Two or more line ends with nothing but blanks, quote prefixes and quote markers in the
    // lines between them end a document line: a line-break token goes after the run, as
    // "((([" + E12 + "\t]*Q){0,}[" + E13 + E12 + "\t]*(Q)*" + CRLF + "){2,})" replaced by
    // "$1&_rr;" (Q a quote marker) would put it, but in linear time over long lines.
    LoadStop::Watch stop("quote blank lines");
    Spliced out(text, text.size() + text.size() / 16, &stop);
    qsizetype lineStart = 0;
    int run = 0;  // line ends that can belong to the current run
    for (;;) {
        if (stop.At(lineStart))
            break;  // the load was stopped: the build drops the text
        const qsizetype end = FindText(text, kCrLf, lineStart);
        const bool qualifies =
            end >= 0 && isQuoteBlankLine(QStringView(text).mid(lineStart, end - lineStart), blanks, prefixes);
        if (qualifies) {
            ++run;
        } else {
            if (run >= 2) {
                // lineStart is just after the run's last CR LF.
                out.Replace(lineStart, lineStart, {kRr});
            }
            // The end of a line that does not qualify can still open a run.
            run = end >= 0 ? 1 : 0;
        }
        if (end < 0)
            break;
        lineStart = end + 2;
    }
    return out.Finish();
}

QString CollapseBlankLines(const QString& text, QStringView blanks)
{
    const qsizetype n = text.size();
    const auto isBreak = [&](qsizetype i) {
        return i + 1 < n && text.at(i) == QLatin1Char('\r') && text.at(i + 1) == QLatin1Char('\n');
    };
    LoadStop::Watch stop("blank lines");
    Spliced out(text, n, &stop);
    for (qsizetype at = FindText(text, kCrLf); at >= 0 && !stop.At(at);) {
        // The run of line breaks from here, each with the blanks after it.
        int breaks = 0;
        qsizetype end = at;
        while (isBreak(end)) {
            ++breaks;
            end += 2;
            while (end < n && InSet(blanks, text.at(end)))
                ++end;
        }
        if (breaks >= 3)
            out.Replace(at, end, {kCrLf, kCrLf});
        at = FindText(text, kCrLf, end);
    }
    return out.Finish();
}

QString JoinHeadlineRuns(const QString& text, QStringView blanks)
{
    // A run of headline tokens with only blanks around and between them becomes one
    // paragraph start with one headline token.
    const QString token = QStringLiteral("&_hl;&_rr;");
    const auto isBlank = [&blanks](QChar c) { return InSet(blanks, c); };
    const QString replacement = kCrLf + kCrLf + token;
    const qsizetype n = text.size();
    LoadStop::Watch stop("headline runs");
    Spliced out(text, n + n / 16, &stop);
    qsizetype i = 0;
    for (;;) {
        const qsizetype t = text.indexOf(token, i, Qt::CaseInsensitive);
        if (t < 0 || stop.At(t))
            break;
        qsizetype l = t;
        while (l > i && isBlank(text.at(l - 1)))
            --l;
        qsizetype r = t + token.size();
        for (;;) {
            qsizetype j = r;
            while (j < n && isBlank(text.at(j)))
                ++j;
            if (QStringView(text).mid(j, token.size()).compare(token, Qt::CaseInsensitive) == 0) {
                r = j + token.size();
                continue;
            }
            r = j;
            break;
        }
        out.Replace(l, r, {replacement});
        i = r;
    }
    return out.Finish();
}

QString JoinLines(const QString& text)
{
    qsizetype at = FindText(text, kCrLf);
    if (at < 0)
        return text;
    QString out = TextBuffers::Take(text.size());
    qsizetype from = 0;
    for (; at >= 0; at = FindText(text, kCrLf, from)) {
        out.append(QStringView(text).mid(from, at - from));
        from = at + 2;
        if (!out.isEmpty() && from < text.size() && WordsNeedBlank(out.back(), text.at(from)))
            out.append(QLatin1Char(' '));
    }
    out.append(QStringView(text).mid(from));
    return out;
}

QString RemoveCjkBlanks(const QString& text, QStringView blanks)
{
    QString out = TextBuffers::Take(text.size());
    const qsizetype n = text.size();
    LoadStop::Watch stop("blanks");
    for (qsizetype i = 0; i < n && !stop.At(i);) {
        if (!InSet(blanks, text.at(i))) {
            out.append(text.at(i++));
            continue;
        }
        qsizetype j = i;
        while (j < n && InSet(blanks, text.at(j)))
            ++j;
        if (i > 0 && j < n && WordsNeedBlank(text.at(i - 1), text.at(j)))
            out.append(QLatin1Char(' '));
        i = j;
    }
    return out;
}

namespace {

// The matches of a pattern that starts with "(^|\r\n)", one line at a time: `tryLine` is
// given where the line after the start of a possible match begins and returns the end of the
// match found there (or -1), having made its replacement in `out`. A match is looked for at
// the start of the text ("^" first, then a CR LF there) and at every CR LF from the end of the
// last match on, as a global search goes.
template <typename TryLine>
QString replaceLineMatches(const QString& text, TryLine tryLine)
{
    LoadStop::Watch stop("quote breaks");
    Spliced out(text, text.size() + text.size() / 16, &stop);
    qsizetype from = 1;
    qsizetype end = tryLine(0, out);
    if (end < 0 && text.startsWith(kCrLf))
        end = tryLine(2, out);
    if (end >= 0)
        from = end;
    for (qsizetype c = FindText(text, kCrLf, from); c >= 0 && !stop.At(c); c = FindText(text, kCrLf, from)) {
        end = tryLine(c + 2, out);
        from = end >= 0 ? end : c + 1;
    }
    return out.Finish();
}

}  // namespace

QString AnchorsOnLinesOfTheirOwn(const QString& text, QChar m5, QChar m6, QStringView blanks)
{
    const qsizetype n = text.size();
    const auto isBlank = [&](qsizetype i) { return InSet(blanks, text.at(i)); };
    const QChar pair[2] = {m5, m5};
    const QStringView opening(pair, 2);
    LoadStop::Watch stop("anchor lines");
    Spliced out(text, n + n / 16, &stop);
    qsizetype m6At = -1;  // the first M6 from where the last anchor's text began
    for (qsizetype a = FindText(text, opening, 0); a >= 0 && !stop.At(a);
         a = FindText(text, opening, std::max(a + 1, out.Copied()))) {
        // The anchor: M5 M5, at least one character that is not M6, M6.
        if (m6At < a + 2)
            m6At = text.indexOf(m6, a + 2);
        if (m6At < 0)
            break;
        const qsizetype e = m6At;
        if (e == a + 2)
            continue;
        // Before it, from the end of the last match on: tokens, each after its blanks.
        const qsizetype copied = out.Copied();
        qsizetype start = a;
        while (start - 5 >= copied && IsBreakTokenAt(text, start - 5)) {
            start -= 5;
            while (start > copied && isBlank(start - 1))
                --start;
        }
        if (start == a || !IsBreakTokenAt(text, e + 1))
            continue;
        // After it: tokens, each with the blanks after it.
        qsizetype end = e + 1;
        while (IsBreakTokenAt(text, end)) {
            end += 5;
            while (end < n && isBlank(end))
                ++end;
        }
        out.Replace(start, end, {kCrLf, kRr, QStringView(text).sliced(a, e + 1 - a), kRr});
    }
    return out.Finish();
}

QString BreakBeforeQuotes(const QString& text, QStringView quotes)
{
    const qsizetype n = text.size();
    const auto isQuote = [&](qsizetype i) { return i < n && InSet(quotes, text.at(i)); };
    return replaceLineMatches(text, [&](qsizetype line, Spliced& out) -> qsizetype {
        // An unquoted first character, the rest of the line up to its LF (".*"), CR LF and a
        // quote character.
        if (line >= n || isQuote(line))
            return -1;
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), line + 1);
        if (lf < line + 2 || text.at(lf - 1) != QLatin1Char('\r') || !isQuote(lf + 1))
            return -1;
        out.Replace(lf - 1, lf - 1, {kCrLf});
        return lf + 2;
    });
}

QString BreakAfterQuotes(const QString& text, QStringView quotes)
{
    const qsizetype n = text.size();
    const auto isQuote = [&](qsizetype i) { return i < n && InSet(quotes, text.at(i)); };
    return replaceLineMatches(text, [&](qsizetype line, Spliced& out) -> qsizetype {
        // A quote character, the rest of the line up to its LF, CR and one or more LF, and an
        // unquoted character (which may be the last of those LF).
        if (!isQuote(line))
            return -1;
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), line + 1);
        if (lf < line + 2 || text.at(lf - 1) != QLatin1Char('\r'))
            return -1;
        qsizetype after = lf;
        while (after < n && text.at(after) == QLatin1Char('\n'))
            ++after;
        qsizetype end;
        if (after < n && !isQuote(after))
            end = after + 1;
        else if (after - lf >= 2)
            end = --after + 1;
        else
            return -1;
        out.Replace(lf - 1, after, {kCrLf, kCrLf});
        return end;
    });
}

QString MarkSentenceEnds(const QString& text, QStringView punctuation, bool capitalAfter)
{
    const qsizetype n = text.size();
    LoadStop::Watch stop("sentences");
    Spliced out(text, n + n / 16, &stop);
    for (qsizetype i = 0; i < n; ++i) {
        if (stop.At(i))
            break;  // the load was stopped: the build drops the text
        if (!InSet(punctuation, text.at(i)))
            continue;
        // The whole run of punctuation, then blanks and line ends (and a capital or the end).
        qsizetype end = i + 1;
        while (end < n && InSet(punctuation, text.at(end)))
            ++end;
        qsizetype after = end;
        while (after < n && isTagBlank(text.at(after)))
            ++after;
        const bool ends = after > end
                          && (!capitalAfter || after == n
                              || (text.at(after).unicode() >= u'A' && text.at(after).unicode() <= u'Z'));
        if (ends)
            out.Replace(end, end, {kRr});
        i = (ends && capitalAfter && after < n ? after + 1 : after) - 1;
    }
    return out.Finish();
}

QString MarkJapaneseSentenceEnds(const QString& text, bool commas)
{
    const QStringView afterCharacter = commas ? QStringView(u",\uFF0C\uFF0E") : QStringView(u"\uFF0E");
    const QStringView ends = commas ? QStringView(u"\u3002\uFF01\uFF1F\u3001") : QStringView(u"\u3002\uFF01\uFF1F");
    const qsizetype n = text.size();
    LoadStop::Watch stop("sentences");
    Spliced out(text, n + n / 8, &stop);
    const auto runEnd = [&](QStringView set, qsizetype from) {
        while (from < n && InSet(set, text.at(from)))
            ++from;
        return from;
    };
    qsizetype i = 0;
    while (i < n) {
        if (stop.At(i))
            break;  // the load was stopped: the build drops the text
        const char16_t c = text.at(i).unicode();
        // One character: a surrogate pair whole; a lone surrogate matches nothing.
        qsizetype width = 1;
        bool valid = !QChar::isSurrogate(c);
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            width = 2;
            valid = true;
        }
        const bool digit = (c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19);
        qsizetype end = -1;
        if (valid && !digit && i + width < n && InSet(afterCharacter, text.at(i + width)))
            end = runEnd(afterCharacter, i + width + 1);
        else if (InSet(ends, text.at(i)))
            end = runEnd(ends, i + 1);
        if (end < 0) {
            i += width;
            continue;
        }
        out.Replace(end, end, {kRr});
        i = end;
    }
    return out.Finish();
}

QString ShortenBreakRunsBeforeTokens(const QString& text)
{
    const qsizetype n = text.size();
    LoadStop::Watch stop("break runs");
    Spliced out(text, n, &stop);
    for (qsizetype at = FindText(text, kCrLf); at >= 0 && !stop.At(at);) {
        qsizetype end = at;
        while (end + 1 < n && text.at(end) == QLatin1Char('\r') && text.at(end + 1) == QLatin1Char('\n'))
            end += 2;
        if (end - at >= 6 && IsBreakTokenAt(text, end))
            out.Replace(at, end + 5, {kCrLf, kCrLf, kRr});
        at = FindText(text, kCrLf, end);
    }
    return out.Finish();
}

QString MarkQuoteLevels(const QString& text, QStringView quotes, QStringView blanks, void (*tick)())
{
    const auto isQuote = [&quotes](QChar c) { return InSet(quotes, c); };
    const auto isFiller = [&](QChar c) { return isQuote(c) || InSet(blanks, c) || c == QLatin1Char('\t'); };
    const auto pause = [tick](size_t j) {
        if (tick && (j & 4095) == 0)
            tick();
    };
    // Each pass over the lines counts the text's length once more.
    LoadStop::Watch stop("quote levels");
    const qsizetype n = text.size();
    // Line j is text[start[j], end[j]); start[j] moves past the quote characters taken off.
    std::vector<qsizetype> start{0};
    std::vector<qsizetype> end;
    for (qsizetype at = FindText(text, kCrLf); at >= 0; at = FindText(text, kCrLf, at + 2)) {
        if (stop.At(at))
            return text;  // the load was stopped: the build drops the text
        end.push_back(at);
        start.push_back(at + 2);
    }
    end.push_back(text.size());
    const size_t lines = start.size();
    const auto quoted = [&](size_t j) { return start[j] < end[j] && isQuote(text.at(start[j])); };
    const auto hasContent = [&](size_t j) {
        for (qsizetype i = start[j] + 1; i < end[j]; ++i)
            if (!isFiller(text.at(i)))
                return true;
        return false;
    };
    bool any = false;
    for (size_t j = 0; j < lines && !any; ++j)
        any = quoted(j);
    const bool endsWithBreak = text.endsWith(kCrLf);
    if (!any)
        return endsWithBreak ? text : text + kCrLf;

    struct Marker {
        size_t line;
        int level;
    };
    std::vector<Marker> opens, closes;
    for (int level = 1; level <= 95 && any; ++level) {
        bool inRun = false;
        for (size_t j = 0; j < lines; ++j) {
            if (stop.At(level * n + end[j]))
                return text;  // the load was stopped: the build drops the text
            const bool isQuoted = quoted(j);
            if (isQuoted && !inRun && hasContent(j)) {
                opens.push_back({j, level});
                inRun = true;
            } else if (inRun && !isQuoted && start[j] < end[j]) {
                closes.push_back({j - 1, level});
                inRun = false;
            }
            pause(j);
        }
        any = false;
        for (size_t j = 0; j < lines; ++j) {
            if (!quoted(j))
                continue;
            ++start[j];
            if (start[j] < end[j] && text.at(start[j]) == QLatin1Char(' '))
                ++start[j];
            any = any || quoted(j);
        }
    }
    // Per line: its open markers from the outermost, its close markers from the deepest.
    const auto byLine = [](const Marker& a, const Marker& b) { return a.line < b.line; };
    std::stable_sort(opens.begin(), opens.end(), byLine);
    std::stable_sort(closes.begin(), closes.end(), byLine);
    QString out = TextBuffers::Take(text.size() + 2 + 12 * qsizetype(opens.size() + closes.size()));
    size_t o = 0, c = 0;
    for (size_t j = 0; j < lines; ++j) {
        if (stop.At(96 * n + end[j]))
            break;  // the load was stopped: the build drops the text
        for (; o < opens.size() && opens[o].line == j; ++o)
            out += QStringLiteral("<&&quo%1;").arg(opens[o].level);
        out += QStringView(text).sliced(start[j], end[j] - start[j]);
        size_t last = c;
        while (last < closes.size() && closes[last].line == j)
            ++last;
        for (size_t k = last; k > c; --k)
            out += QStringLiteral(";%1quo&&>").arg(closes[k - 1].level);
        c = last;
        if (j + 1 < lines || !endsWithBreak)
            out += kCrLf;
        pause(j);
    }
    return out;
}

}  // namespace PageMatchers
