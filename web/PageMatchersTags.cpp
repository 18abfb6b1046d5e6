// Steps of the page document that are matched by hand: the anchor after every element with an
// id, the removal of option texts, and the test for quoted lines.
#include "web/PageMatchers.h"

#include "core/LoadStop.h"
#include "core/TextBuffers.h"
#include "web/CharSet.h"

namespace {

using PageMatchers::IsLoneSurrogateAt;

// "[a-z]" with case ignored: the ASCII letters, and the Kelvin sign and the long s, which fold
// to "k" and "s".
bool isTagLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == 0x212A || u == 0x017F;
}

// The first place at or after `from` that `is` picks, for searches whose starting points never
// go back: a text full of starts without an end is searched once, not once per start.
template <typename Is>
class NextPlace {
public:
    NextPlace(QStringView text, Is is) : text_(text), is_(is) {}
    qsizetype from(qsizetype from)
    {
        if (found_ == -2 || (found_ != -1 && found_ < from)) {
            found_ = -1;
            for (qsizetype i = from; i < text_.size(); ++i) {
                if (is_(i)) {
                    found_ = i;
                    break;
                }
            }
        }
        return found_;
    }

private:
    QStringView text_;
    Is is_;
    qsizetype found_ = -2;  // -2 not searched yet, -1 none left
};

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// The end of the run from `i` of characters that are none of `stops` and no lone surrogate.
qsizetype runEnd(QStringView text, qsizetype i, QStringView stops)
{
    const qsizetype n = text.size();
    while (i < n && !stops.contains(text.at(i)) && !IsLoneSurrogateAt(text, i))
        ++i;
    return i;
}

// Whether text[s, gt) is what "( [^ >]+)* */?" takes whole before the tag's ">": empty, "/",
// or words each after one blank, then blanks and a "/". The places that spoil it are kept for
// the stretch before `gt` as it grows, so that each character is looked at once, however many
// tags and ids ask: two blanks followed by anything but the last "/" spoil every start up to
// the first of them, a lone surrogate every start up to itself.
class TagTail {
public:
    explicit TagTail(QStringView text) : text_(text) {}

    bool fits(qsizetype s, qsizetype gt)
    {
        if (s == gt || (s + 1 == gt && text_.at(s) == QLatin1Char('/')))
            return true;
        if (text_.at(s) != QLatin1Char(' '))
            return false;
        // Everything before the last character, which is judged apart: a "/" there is the
        // pattern's "/?".
        for (; seen_ < gt - 1; ++seen_) {
            if (IsLoneSurrogateAt(text_, seen_))
                spoiledUpTo_ = qMax(spoiledUpTo_, seen_);
            else if (twoBlanksBefore(seen_))
                spoiledUpTo_ = qMax(spoiledUpTo_, seen_ - 2);
        }
        const qsizetype last = gt - 1;
        if (IsLoneSurrogateAt(text_, last))
            return false;
        if (twoBlanksBefore(last) && text_.at(last) != QLatin1Char('/') && s <= last - 2)
            return false;
        return s > spoiledUpTo_;
    }

private:
    bool twoBlanksBefore(qsizetype j) const
    {
        return j >= 2 && text_.at(j) != QLatin1Char(' ') && text_.at(j - 1) == QLatin1Char(' ')
               && text_.at(j - 2) == QLatin1Char(' ');
    }

    QStringView text_;
    qsizetype seen_ = 0;
    qsizetype spoiledUpTo_ = -1;  // no start at or before it fits
};

}  // namespace

namespace PageMatchers {

bool IsLoneSurrogateAt(QStringView text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    if (QChar::isHighSurrogate(c))
        return i + 1 >= text.size() || !QChar::isLowSurrogate(text.at(i + 1).unicode());
    if (QChar::isLowSurrogate(c))
        return i == 0 || !QChar::isHighSurrogate(text.at(i - 1).unicode());
    return false;
}

// The pattern, with case ignored and every match taken:
// "(<[^a][a-z]*( [^ <>]+)* id=["']?([^"' <>]+)["']?( [^ >]+)* */?>)" -> "$1<a id="$3"></a>".
// Its words after one blank each can only be whole words, so the places the id may start are
// the blanks between them, of which the pattern takes the last one that leads to a match;
// what follows an id is fixed by it, and what follows it up to the first ">" must fit the
// tag's tail.
QString AnchorElementIds(const QString& text)
{
    const QStringView view(text);
    const qsizetype n = text.size();
    const QStringView wordStops(u" <>");
    const QStringView idStops(u"\"' <>");
    TagTail tail(view);
    qsizetype gt = -2;  // the first ">" at or after the current tag's words; -1 none
    std::vector<qsizetype> blanks;
    LoadStop::Watch stop("element ids");
    TextBuffers::Spliced out(text, n + n / 8, &stop);
    for (qsizetype lt = text.indexOf(QLatin1Char('<')); lt >= 0 && lt + 1 < n && !stop.At(lt);
         lt = text.indexOf(QLatin1Char('<'), lt + 1)) {
        // "<", one character but "a", the letters.
        qsizetype q = lt + 1;
        const char16_t first = text.at(q).unicode();
        if (first == u'a' || first == u'A' || IsLoneSurrogateAt(view, q))
            continue;
        q += QChar::isHighSurrogate(first) ? 2 : 1;
        while (q < n && isTagLetter(text.at(q)))
            ++q;
        // The blanks that start a word: each may start " id=".
        blanks.clear();
        while (q + 1 < n && text.at(q) == QLatin1Char(' ')) {
            const qsizetype end = runEnd(view, q + 1, wordStops);
            if (end == q + 1)
                break;
            blanks.push_back(q);
            q = end;
        }
        if (blanks.empty())
            continue;
        if (gt != -1 && gt < q)
            gt = text.indexOf(QLatin1Char('>'), q);
        if (gt < 0)
            break;
        qsizetype matchEnd = -1;
        QStringView id;
        for (auto it = blanks.rbegin(); it != blanks.rend(); ++it) {
            const qsizetype b = *it;
            if (b + 4 > n || (text.at(b + 1).unicode() | 0x20) != u'i' || (text.at(b + 2).unicode() | 0x20) != u'd'
                || text.at(b + 3) != QLatin1Char('='))
                continue;
            qsizetype v = b + 4;
            if (v < n && isQuote(text.at(v)))
                ++v;
            const qsizetype vEnd = runEnd(view, v, idStops);
            if (vEnd == v)
                continue;
            const qsizetype s = vEnd < n && isQuote(text.at(vEnd)) ? vEnd + 1 : vEnd;
            if (!tail.fits(s, gt))
                continue;
            matchEnd = gt + 1;
            id = QStringView(text).sliced(v, vEnd - v);
            break;
        }
        if (matchEnd < 0)
            continue;
        out.Replace(matchEnd, matchEnd, {u"<a id=\"", id, u"\"></a>"});
        lt = matchEnd - 1;
    }
    return out.Finish();
}

// The pattern, with case ignored and every match removed: "<option[^>]+>[^<]*". The first
// repeat reaches the next ">" unless a lone surrogate comes first, and the second takes
// everything up to the next "<".
QString RemoveOptionTexts(const QString& text)
{
    const QStringView view(text);
    const qsizetype n = text.size();
    NextPlace greater(view, [&](qsizetype i) { return view.at(i) == QLatin1Char('>'); });
    NextPlace lone(view, [&](qsizetype i) { return IsLoneSurrogateAt(view, i); });
    LoadStop::Watch stop("option texts");
    TextBuffers::Spliced out(text, n, &stop);
    const QLatin1String option("<option");
    for (qsizetype lt = text.indexOf(option, 0, Qt::CaseInsensitive); lt >= 0 && !stop.At(lt);
         lt = text.indexOf(option, lt + 1, Qt::CaseInsensitive)) {
        const qsizetype from = lt + option.size();
        const qsizetype gt = greater.from(from);
        if (gt < 0)
            break;
        const qsizetype barrier = lone.from(from);
        if (gt == from || (barrier >= 0 && barrier < gt))
            continue;
        qsizetype end = gt + 1;
        while (end < n && text.at(end) != QLatin1Char('<') && !IsLoneSurrogateAt(view, end))
            ++end;
        out.Replace(lt, end, {});
        lt = end - 1;
    }
    return out.Finish();
}

bool HasQuotedLine(QStringView text, QStringView quotes)
{
    const auto quoted = [&](qsizetype i) { return i < text.size() && InSet(quotes, text.at(i)); };
    if (quoted(0))
        return true;
    LoadStop::Watch stop("quote test");
    for (qsizetype i = text.indexOf(u"\r\n"); i >= 0 && !stop.At(i); i = text.indexOf(u"\r\n", i + 1)) {
        if (quoted(i + 2))
            return true;
    }
    return false;
}

}  // namespace PageMatchers
