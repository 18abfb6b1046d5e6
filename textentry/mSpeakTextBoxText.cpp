// Text helpers for spoken editing: the pieces of text that the speaking window procedure
// speaks or builds.
#include "textentry/mSpeakTextBox.h"

#include "data/names/CaptionEntries.h"
#include "textentry/SpeakTextBoxState.h"

namespace {

// Line ends are recognised only as this pair, so the text handed to the helpers must use CRLF; a
// lone \n ends no line here.
const QString kBreak = QStringLiteral("\r\n");
const QString kSeparator = QStringLiteral("\r\n\r\n");
// These characters and kBlanks are pasted unescaped between square brackets in the sentence
// patterns. A "]", "^", "\" or "-" added here could change what those classes match.
const QString kTerminators = QStringLiteral("。．？！?!");
const QString kBlanks = QStringLiteral("\r\n\t 　");

bool isBlank(QChar c)
{
    return kBlanks.contains(c);
}

// 1-based position of the last `needle` lying wholly within the first `count` characters; 0 if none.
int lastWithin(const QString& text, const QString& needle, int count)
{
    if (count < needle.size())
        return 0;
    return static_cast<int>(text.left(count).lastIndexOf(needle)) + 1;
}

}  // namespace

namespace TextHelpers {

// Modes: 0 gives the whole line, 1 the part before the caret, 2 the part after it, anything else
// an empty string; the line break is not included. In "ab\r\ncd" with caret 5, the break found
// before the caret is at 3, so the line starts at 5 and the modes give "cd", "c" and "d". A caret
// outside the text is clamped.
QString Get_LineText(const QString& text, int caret, int mode)
{
    caret = qBound(0, caret, static_cast<int>(text.size()));
    const int prev = caret > 0 ? lastWithin(text, kBreak, caret) : 0;
    const qsizetype brk = text.indexOf(kBreak, caret);
    // With no further break, next is one past the end, as if a break followed the text, so the
    // last line needs no case of its own.
    const int next = brk < 0 ? static_cast<int>(text.size()) + 1 : static_cast<int>(brk) + 1;
    const int lineStart = prev > 0 ? prev + 2 : 1;
    switch (mode) {
    case 0:
        return text.mid(lineStart - 1, qMax(0, next - lineStart));
    case 1:
        return text.mid(lineStart - 1, qMax(0, caret - lineStart + 1));
    case 2:
        return text.mid(caret, qMax(0, next - 1 - caret));
    default:
        return QString();
    }
}

// Walks back from the caret to the nearest comma, space, \r or full stop and returns what lies
// between. In "one two" with caret 7 it stops at the space and gives "two"; directly after such a
// character the result is empty.
QString Get_LastWord(const QString& text, int caret)
{
    caret = qBound(0, caret, static_cast<int>(text.size()));
    int p = caret;
    while (p >= 1) {
        const QChar c = text.at(p - 1);
        if (c == QLatin1Char(',') || c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('.'))
            break;
        --p;
    }
    return text.mid(p, caret - p);
}

// Forwards finds the next paragraph; backwards finds the start of the current one, or the previous
// one when position is already at the start. Only the paragraph's first line is returned. When
// nothing is found, found is position and the text is empty.
QString Get_Paragraph(const QString& text, int position, bool backwards, int& found)
{
    const int len = static_cast<int>(text.size());
    if (position < 1 || position > len) {
        found = position;
        return QString();
    }
    int s = 0;
    if (!backwards) {
        const qsizetype sep = text.indexOf(kSeparator, position - 1);
        if (sep >= 0) {
            s = static_cast<int>(sep) + 1;
            int t = s;
            while (t <= len && isBlank(text.at(t - 1)))
                ++t;
            // When nothing but blanks follows, s stays on the separator itself.
            if (t <= len)
                s = t;
        }
    } else {
        int e = lastWithin(text, kSeparator, position);
        if (e == 0) {
            s = 1;
        } else {
            // Moves e back to the first blank of the gap, so that blanks standing before the
            // separator count as part of it.
            for (int q = e; q >= 1; --q) {
                if (!isBlank(text.at(q - 1))) {
                    e = q + 1;
                    break;
                }
            }
            bool allBlank = true;
            for (int q = e; q <= position - 1; ++q) {
                if (!isBlank(text.at(q - 1))) {
                    allBlank = false;
                    break;
                }
            }
            // Only blanks between the gap's start and position mean that position is at the
            // paragraph's beginning, so the search goes one paragraph further back. In
            // "ab\r\n\r\ncd", position 8 leads to 7, the start of "cd", while position 7 leads to
            // 1.
            if (allBlank) {
                s = lastWithin(text, kSeparator, e);
                if (s == 0)
                    s = 1;
            } else {
                s = e + 4;
            }
        }
        for (int t = s; t <= position && t <= len; ++t) {
            if (!isBlank(text.at(t - 1))) {
                s = t;
                break;
            }
        }
    }
    if (s > 0) {
        const qsizetype brk = text.indexOf(kBreak, s - 1);
        // The end is the position of the break's \r, so a line followed by a break is returned
        // with that \r.
        const int end = brk < 0 ? len : static_cast<int>(brk) + 1;
        if (s <= end) {
            found = s;
            return text.mid(s - 1, end - s + 1);
        }
    }
    found = position;
    return QString();
}

// Forwards finds the sentence after the next terminator; backwards finds the current sentence's
// start, or the previous sentence from its first character. st stays 0 when no pattern matches,
// which yields found = position and an empty text.
QString Get_Sentence(const QString& text, int position, bool backwards, int& found)
{
    const int len = static_cast<int>(text.size());
    if (position < 1 || position > len) {
        found = position;
        return QString();
    }
    const QString& T = kTerminators;
    const QString& W = kBlanks;
    VbRegExp regexp;
    int st = 0;
    int e = 0;
    if (!backwards) {
        // Matches the rest of this sentence, its terminators and blanks, then captures the next
        // sentence. In "Hi. Go on!" from position 1 the match is 9 long, so e is 10 and st is 5;
        // the result "Go on!" includes the character at e, the terminator.
        regexp.setPattern(QStringLiteral("^[^") + T + QStringLiteral("]*[") + T + QStringLiteral("]+[") + W
                          + QStringLiteral("]*([^") + T + QStringLiteral("]+)"));
        const QList<VbMatch> matches = regexp.Execute(text.mid(position - 1));
        if (!matches.isEmpty()) {
            const VbMatch& m = matches.first();
            e = position + m.FirstIndex + m.Length;
            st = e - static_cast<int>(m.SubMatches.value(0).size());
        }
    } else {
        // The text is cut at position, and the optional single character before the end lets a
        // position on a sentence's first letter reach the sentence before. In "Hi. Go on!",
        // position 5 leaves "Hi. G" and finds "Hi."; position 6 finds the start of "Go on".
        regexp.setPattern(QStringLiteral("([^") + T + QStringLiteral("]+)($|[") + T + QStringLiteral("]+[") + W
                          + QStringLiteral("]*([^") + T + W + QStringLiteral("]){0,1}$)"));
        const QList<VbMatch> matches = regexp.Execute(text.left(position));
        if (!matches.isEmpty()) {
            const VbMatch& m = matches.first();
            st = m.FirstIndex + 1;
            e = st + static_cast<int>(m.SubMatches.value(0).size());
            if (e > st) {
                // The captured sentence still has its leading blanks; st moves past them so that
                // found is the first readable character.
                VbRegExp skip(QStringLiteral("^[") + W + QStringLiteral("]*([^") + T + QStringLiteral("]*)"));
                const QList<VbMatch> blanks = skip.Execute(text.mid(st - 1));
                if (!blanks.isEmpty())
                    st += blanks.first().Length - static_cast<int>(blanks.first().SubMatches.value(0).size());
            }
        }
    }
    if (st > 0 && st <= e) {
        found = st;
        return text.mid(st - 1, e - st + 1);
    }
    found = position;
    return QString();
}

}  // namespace TextHelpers

namespace mSpeakTextBox {

using namespace detail;

// Strips the common beginning and the common end; what remains of each text is the added and the
// removed part. "abXd" against "abcd" has i = 3 and one equal character at the end, giving "X" and
// "c". Equal texts give two empty strings.
void Diff_String(const QString& new_text, const QString& old_text, QString& added, QString& removed)
{
    added.clear();
    removed.clear();
    const int a = static_cast<int>(new_text.size());
    const int b = static_cast<int>(old_text.size());
    const int shorter = qMin(a, b);
    int i = 1;
    while (i <= shorter && new_text.at(i - 1) == old_text.at(i - 1))
        ++i;
    int same = 0;
    while (same < shorter && new_text.at(a - 1 - same) == old_text.at(b - 1 - same))
        ++same;
    int ea = a;
    int eb = b;
    if (same < shorter || a != b) {
        const int k = same + 1;
        ea = a - k + 1;
        eb = b - k + 1;
    }
    // With repeated characters the common beginning and end overlap. For "aaa" against "aa", i is
    // 3 but ea only 1; raising ea to i still reports one added "a".
    if (i > ea && ea > eb)
        ea = i;
    if (i > eb && eb > ea)
        eb = i;
    if (i <= ea)
        added = new_text.mid(i - 1, ea - i + 1);
    if (i <= eb)
        removed = old_text.mid(i - 1, eb - i + 1);
}

QString Get_LineText(int caret, int mode)
{
    return TextHelpers::Get_LineText(boxText(), caret, mode);
}

QString Get_LastWord(int caret)
{
    return TextHelpers::Get_LastWord(boxText(), caret);
}

QString Get_Paragraph(int position, bool backwards, int& found)
{
    return TextHelpers::Get_Paragraph(boxText(), position, backwards, found);
}

QString Get_Sentence(int position, bool backwards, int& found)
{
    return TextHelpers::Get_Sentence(boxText(), position, backwards, found);
}

int Get_ByteLength(const QString& text)
{
    return CTextBoxCtrl::Get_ByteLength(text);
}

// Puts "> " before each line of the text. If the box's line already has a quote mark, its prefix
// goes before the text first, so the first line comes out one level deeper.
QString Make_QuotedText(const QString& text)
{
    if (text.isEmpty())
        return QString();
    State& st = state();
    const QString line = st.tbc.Box() ? st.tbc.Get_LineString(-1, 0) : QString();
    st.regexp.setPattern(QStringLiteral("(>[") + entry(Caption::BlankCharacters) + QStringLiteral("\t>]*).*"));
    QString t;
    if (st.regexp.Test(line))
        t = kBreak + st.regexp.Replace(line, QStringLiteral("$1")) + text;
    else
        t = kBreak + text;
    // The break put in front lets the first line be handled like the others, and mid(2) drops it
    // at the end. The second replacement closes up nested marks: "hi\r\n> old" becomes "> hi\r\n>>
    // old" when the box's line has no mark.
    t.replace(kBreak, QStringLiteral("\r\n> "));
    t.replace(QStringLiteral("\r\n> >"), QStringLiteral("\r\n>>"));
    return t.mid(2);
}

}  // namespace mSpeakTextBox
