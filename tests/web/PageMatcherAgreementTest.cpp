// The page document's whole-text steps are matched by hand in one pass each. These tests run
// the patterns they stand for through VbRegExp and compare the results on tricky and on random
// texts. Where a step keeps one blank between words on purpose (a removed line break, tab or
// table cell between two characters that are no CJK characters), the texts hold no blank of
// their own and the comparison is made with our blanks taken out. A "<" that starts no tag
// (not followed by a letter, "/", "!" or "?") is text: the tag patterns say "<[a-z/!?][^>]*>".
#include "core/VbRegExp.h"
#include "web/PageMatchers.h"
#include "web/PageTextMarkers.h"
#include "WebTestUtil.h"

#include <gtest/gtest.h>

using namespace PageMatchers;
using PageTextMarkers::Mark;

namespace {

// Gives the reference result for the comparisons below. The first true makes the pattern ignore
// case, so "&_hl;" also finds "&_HL;". A pattern that does not compile is reported here, but the
// test goes on.
QString replaceAll(const QString& text, const QString& pattern, const QString& replacement)
{
    VbRegExp re(pattern, true, true);
    EXPECT_TRUE(re.isValid()) << qPrintable(pattern);
    return re.Replace(text, replacement);
}

// The escaped form is for building patterns, inside brackets as well as outside. Texts and the
// matchers' arguments take the plain Mark(k).
QString m(int k)
{
    return VbRegExp::escape(Mark(k));
}


// Works on its own copy and takes out U+0020 only; tabs, U+3000 and U+00A0 stay and still have to
// agree.
QString withoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' '));
}


}  // namespace

TEST(PageMatcherAgreement, HtmlLineBreaksAndTagRemoval)
{
    // Attributes must be set off by a blank, tab or line break. "<br\t/>" therefore counts as a
    // line break, while "<br/>" does not match here and is left to the general tag pattern, which
    // removes it without a break.
    const QString brs = QStringLiteral(
        "(<[ \\r\\n\\t]*br([ \\r\\n\\t]+[^>]*){0,}>|<[ \\r\\n\\t]*/[ \\r\\n\\t]*p([ \\r\\n\\t]+[^>]*){0,}>|<[ \\r\\n\\t]*tr([ "
        "\\r\\n\\t]+[^>]*){0,}>)");
    const QStringList all = texts(
        {QStringLiteral("a<br>b</p>c<tr><td>d<dd>e<p>f"), QStringLiteral("<br\t/>x</P\r\nclass=q>y<TR\n>"),
         QStringLiteral("a<x\t<br>>b\tc<"), QStringLiteral("<<<br\t<</p\t<"), QStringLiteral("<DD><Dt><dd\t>"),
         QStringLiteral("x<td>y</td>z\t\u65E5<td>\u672C")},
        {QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("/"), QStringLiteral("\t"), QStringLiteral("\r\n"),
         QStringLiteral("br"), QStringLiteral("BR"), QStringLiteral("p"), QStringLiteral("tr"), QStringLiteral("td"),
         QStringLiteral("dd"), QStringLiteral("dt"), QStringLiteral("x"), QStringLiteral("\u65E5"), QStringLiteral("="),
         QStringLiteral("<br"), QStringLiteral("</p"), QStringLiteral("<td>")},
        1301);
    for (const QString& text : all) {
        // The order matters: the general tag pattern has to come last, or it would remove the tags
        // before they could turn into breaks. "a<br>b</p>c<tr><td>d<dd>e<p>f" becomes
        // "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n\r\nf". The first pattern takes "<dd>" only in its bare
        // form, so "<dd\t>" vanishes without a break.
        QString expected = replaceAll(text, QStringLiteral("(<dd>|<dt>)"), QStringLiteral("\r\n\r\n"));
        expected = replaceAll(expected, QStringLiteral("<[ \\r\\n\\t]*p([ \\r\\n\\t]+[^>]*){0,}>"), QStringLiteral("\r\n\r\n"));
        expected = replaceAll(expected, brs, QStringLiteral("\r\n"));
        expected = replaceAll(expected, QStringLiteral("(<[a-z/!?][^>]*>|\\t)"), QString());
        // ASSERT ends the test at the first text that differs and prints that text, since one
        // difference tends to repeat in many random texts.
        ASSERT_EQ(withoutBlanks(HtmlBreaksAndTags(text)), expected) << qPrintable(text);
    }
}

TEST(PageMatcherAgreement, LinkTextTagsBreaksAndTokens)
{
    // The removal is a single pass that does not look again at what it joins. In "&_rr&_hl;;" the
    // inner "&_hl;" goes and the "&_rr;" formed by the rest stays. In "<<x>>" only "<x>" is a tag,
    // which leaves "<>".
    const QStringList all = texts(
        {QStringLiteral("Kernel\r\nHandbook"), QStringLiteral("a<b>c</b>\t&_HL;&_rr;d"), QStringLiteral("<<x>>"),
         QStringLiteral("&_rr&_hl;;"), QStringLiteral("x<br>y<td>z")},
        {QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("\t"), QStringLiteral("\r"), QStringLiteral("\n"),
         QStringLiteral("&_rr;"), QStringLiteral("&_HL;"), QStringLiteral("&_"), QStringLiteral("br"), QStringLiteral("td"),
         QStringLiteral("a"), QStringLiteral("\u65E5"), QStringLiteral(";")},
        1302);
    for (const QString& text : all)
        ASSERT_EQ(withoutBlanks(RemoveTags(text, true)),
                  replaceAll(text, QStringLiteral("(<[a-z/!?][^>]*>|[\\t\\r\\n]|&_hl;|&_rr;)"), QString()))
            << qPrintable(text);
}

TEST(PageMatcherAgreement, LinkBlanksAndLineJoins)
{
    // The plain characters go to the matcher, while BlankClass() is the form that fits between the
    // brackets of a pattern.
    const QString e12 = PageTextMarkers::BlankChars();
    const QStringList all = texts(
        {QStringLiteral("RFC 3526"), QStringLiteral("\u65E5 \u672C"), QStringLiteral(" a\u3000\u3000b ")},
        {QStringLiteral(" "), QStringLiteral("\u3000"), QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("\u65E5"),
         QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\uFF21")},
        1303);
    for (const QString& text : all) {
        // JoinLines gets a text with no blank in it, so each blank in its result is one it put in,
        // and taking those out loses nothing of the text.
        const QString stripped = withoutBlanks(text);
        // Here the text does hold blanks. The pattern drops each of them, and the ones
        // RemoveCjkBlanks keeps are taken out afterwards, so the comparison covers the characters
        // that are not blanks.
        ASSERT_EQ(withoutBlanks(RemoveCjkBlanks(text, e12)),
                  replaceAll(text, QStringLiteral("([") + PageTextMarkers::BlankClass() + QStringLiteral("])"), QString()))
            << qPrintable(text);
        // Only the pair CR LF is a line break to be joined; a lone CR has to come through
        // unchanged.
        ASSERT_EQ(withoutBlanks(JoinLines(stripped)), QString(stripped).remove(QStringLiteral("\r\n"))) << qPrintable(text);
    }
}

TEST(PageMatcherAgreement, LineMarkup)
{
    // Odd marks open and even marks close. Pairs 1/2 and 3/4 enclose links, 5/6 anchors and 7/8
    // attachments. The matchers take each mark as one character, hence at(0).
    const QString o1 = Mark(1), c2 = Mark(2), o3 = Mark(3), c4 = Mark(4), o5 = Mark(5), c6 = Mark(6), o7 = Mark(7),
                  c8 = Mark(8);
    const QStringList all = texts({o1 + QStringLiteral("a") + o1 + QStringLiteral("t") + c2, o1 + o1 + c2,
                                   o5 + o5 + QStringLiteral("n") + c6, o7 + c8 + o7 + QStringLiteral("x") + c8},
                                  {o1, c2, o3, c4, o5, c6, o7, c8, QStringLiteral("a"), QStringLiteral("b")}, 1304, 2000, 12);
    for (const QString& text : all) {
        for (const auto& [open, close] : {std::pair{o1, c2}, std::pair{o3, c4}}) {
            const QString o = VbRegExp::escape(open), c = VbRegExp::escape(close);
            // An optional first part, $2, sits between two opening marks, and the link text, $3,
            // runs from the last of them to the closing mark. $3 shuts out only the closing mark:
            // in open, open, close the first part is missing and the second opening mark is itself
            // the link text.
            const QString pattern = QStringLiteral("(") + o + QStringLiteral("([^") + o + c + QStringLiteral("]+)){0,1}") + o
                                    + QStringLiteral("([^") + c + QStringLiteral("]+)") + c;
            QString display = text, reading = text;
            // ReplaceLinks changes its argument in place, so each form starts from a fresh copy.
            // For open, "a", open, "t", close, the display form is open, "a", close and the
            // reading form is "t".
            ReplaceLinks(display, open.at(0), close.at(0), true);
            ReplaceLinks(reading, open.at(0), close.at(0), false);
            ASSERT_EQ(display, replaceAll(text, pattern, open + QStringLiteral("$2") + close)) << qPrintable(text);
            ASSERT_EQ(reading, replaceAll(text, pattern, QStringLiteral("$3"))) << qPrintable(text);
        }
        // The text must hold at least one character, so an opening mark directly before its
        // closing mark stays. The sequence 7, 8, 7, "x", 8 becomes 7, 8, "x".
        QString attachment = text;
        ReplaceAttachments(attachment, o7.at(0), c8.at(0));
        ASSERT_EQ(attachment, replaceAll(text, m(7) + QStringLiteral("([^") + m(8) + QStringLiteral("]+)") + m(8), QStringLiteral("$1")))
            << qPrintable(text);
        // Unlike a link, an anchor needs both opening marks. The part between them may be empty
        // but the part after them may not, and neither may hold mark 5 or 6. For 5, 5, "n", 6 the
        // display form is empty and the reading form is "n".
        const QString anchor = m(5) + QStringLiteral("([^") + m(5) + m(6) + QStringLiteral("]*)") + m(5) + QStringLiteral("([^")
                               + m(5) + m(6) + QStringLiteral("]+)") + m(6);
        QString display = text, reading = text;
        ReplaceAnchors(display, o5.at(0), c6.at(0), true);
        ReplaceAnchors(reading, o5.at(0), c6.at(0), false);
        ASSERT_EQ(display, replaceAll(text, anchor, QStringLiteral("$1"))) << qPrintable(text);
        ASSERT_EQ(reading, replaceAll(text, anchor, QStringLiteral("$2"))) << qPrintable(text);
    }
}

TEST(PageMatcherAgreement, MarkupRemovalAndTheLanguageTest)
{
    const QString marks = Mark(1) + Mark(2) + Mark(3) + Mark(4) + Mark(5) + Mark(6);
    // The bare "&_" is there to build tokens that break off early, which must stay in the text.
    QStringList pieces = {QStringLiteral("&_rr;"), QStringLiteral("&_HL;"), QStringLiteral("&_"), QStringLiteral(" "),
                          QStringLiteral("\r\n"),  QStringLiteral("\t"),    QStringLiteral("a"),  QStringLiteral("\u65E5")};
    for (int k = 1; k <= 6; ++k)
        pieces.append(Mark(k));
    const QStringList all = texts({Mark(1) + QStringLiteral("ab") + Mark(2) + QStringLiteral("&_rr;x")}, pieces, 1305);
    // This removes the marks and tokens but keeps the text between the marks: mark 1, "ab", mark
    // 2, "&_rr;x" becomes "abx".
    const QString anyMark = QStringLiteral("[") + m(1) + m(2) + m(3) + m(4) + m(5) + m(6) + QStringLiteral("]");
    // This removes a marked span together with its text, so the same example becomes "x". Outside
    // a whole span it still removes marks 1 to 4, blanks, line breaks and tokens. A mark 5 or 6
    // that belongs to no span stays, because the second bracket leaves those two out.
    const QString english = QStringLiteral("([") + m(1) + m(3) + m(5) + QStringLiteral("][^") + m(1) + m(2) + m(3) + m(4) + m(5)
                            + m(6) + QStringLiteral("]+[") + m(2) + m(4) + m(6) + QStringLiteral("]|[") + m(1) + m(2) + m(3)
                            + m(4) + QStringLiteral(" \\r\\n\\t]|&_rr;|&_hl;)");
    for (const QString& text : all) {
        ASSERT_EQ(WithoutMarkup(text, marks), replaceAll(text, QStringLiteral("(&_rr;|&_hl;|") + anyMark + QStringLiteral(")"), QString()))
            << qPrintable(text);
        ASSERT_EQ(WithoutMarkedText(text, marks), replaceAll(text, english, QString())) << qPrintable(text);
    }
}

TEST(PageMatcherAgreement, ParagraphsQuoteRunsAndHeadlineRuns)
{
    const QString e12 = PageTextMarkers::BlankChars();
    const QString e12Class = PageTextMarkers::BlankClass();
    const QString e13 = PageTextMarkers::QuoteChars();
    const QString e13Class = PageTextMarkers::QuoteClass();
    // The quote tokens come with one digit, with two, and in broken halves, so that the random
    // texts also form tokens that are almost right.
    QStringList pieces = {QStringLiteral("\r\n"),     QStringLiteral(" "),         QStringLiteral("\t"),
                          QStringLiteral("\u00A0"),   QStringLiteral("x"),         QStringLiteral("&_hl;&_rr;"),
                          QStringLiteral("&_HL;"),    QStringLiteral("<&&quo1;"),  QStringLiteral(";12quo&&>"),
                          QStringLiteral("<&&quo"),   QStringLiteral(";3"),        QStringLiteral("\r")};
    pieces.append(e12);
    pieces.append(e13.left(1));
    const QStringList all = texts({QStringLiteral("a \r\n \r\nb"), QStringLiteral("> \r\n<&&quo1;>\r\n;1quo&&>\r\nx")}, pieces,
                                  1306, 2000, 16);
    const QString lineBlanks = PageTextMarkers::LineBlankChars();
    // Two line breaks make a paragraph, and the blanks around them go too: "a\r\n\r\nb" and "a
    // \r\n \r\nb" both become "a\r\n\r\n&_rr;b". A single break does not match and keeps its
    // blanks.
    const QString paragraph = QStringLiteral("([") + e12Class + QStringLiteral("\\t\\u00A0]*\\r\\n[") + e12Class
                              + QStringLiteral("\\t\\u00A0]*){2,}");
    const QString q = QStringLiteral("(<&&quo[0-9]{1,2};|;[0-9]{1,2}quo&&>)");
    // Matches two or more line ends in a row with nothing before each but quote tokens, quote
    // characters and blanks. $1 keeps the run as it is and the token goes behind it. Nothing ties
    // the start to the start of a line, so the tail of a line counts: in "x>\r\n>\r\n" the run
    // begins at the first ">".
    const QString quoteRun = QStringLiteral("((([") + e12Class + QStringLiteral("\\t]*<&&quo[0-9]{1,2};|;[0-9]{1,2}quo&&>){0,}[")
                             + e13Class + e12Class + QStringLiteral("\\t]*") + q + QStringLiteral("*\\r\\n){2,})");
    // Headline tokens in a row, with blanks or breaks between them, shrink to one. "a
    // &_hl;&_rr;\r\n&_hl;&_rr; b" becomes "a\r\n\r\n&_hl;&_rr;b".
    const QString headlines = QStringLiteral("([") + e12Class + QStringLiteral("\\t\\r\\n]*&_hl;&_rr;[") + e12Class
                              + QStringLiteral("\\t\\r\\n]*){1,}");
    for (const QString& text : all) {
        ASSERT_EQ(BreakParagraphs(text, lineBlanks), replaceAll(text, paragraph, QStringLiteral("\r\n\r\n&_rr;"))) << qPrintable(text);
        ASSERT_EQ(EndQuoteBlankRuns(text, e12, e13), replaceAll(text, quoteRun, QStringLiteral("$1&_rr;"))) << qPrintable(text);
        // This matcher takes all the characters it may skip in one string, so tab, CR and LF are
        // added to the blanks here as they are in the pattern's brackets.
        ASSERT_EQ(JoinHeadlineRuns(text, e12 + QStringLiteral("\t\r\n")),
                  replaceAll(text, headlines, QStringLiteral("\r\n\r\n&_hl;&_rr;")))
            << qPrintable(text);
    }
}

TEST(PageMatcherAgreement, MarkedSpansAcrossLines)
{
    const QString o1 = Mark(1), c2 = Mark(2), o3 = Mark(3), c4 = Mark(4), o5 = Mark(5), c6 = Mark(6);
    // The kinds are not paired up: any of the three opening marks may be closed by any of the
    // three closing marks, in the pattern as in the matcher.
    const QString opens = o1 + o3 + o5, closes = c2 + c4 + c6, marks = o1 + c2 + o3 + c4 + o5 + c6;
    // A span has one opening mark with text before its closing mark, or two, each with text behind
    // it. With three, the first is left out: in "x", 1, "a", 1, "b", 1, "c", 2 the match starts at
    // offset 3, the second opening mark, and has length 5.
    const QString pattern = QStringLiteral("([") + m(1) + m(3) + m(5) + QStringLiteral("][^") + m(1) + m(2) + m(3)
                            + m(4) + m(5) + m(6) + QStringLiteral("]+){0,1}[") + m(1) + m(3) + m(5)
                            + QStringLiteral("][^") + m(1) + m(2) + m(3) + m(4) + m(5) + m(6) + QStringLiteral("]+[")
                            + m(2) + m(4) + m(6) + QStringLiteral("]");
    // Two opens before a close, an open with nothing after it, a close right after an open,
    // spans that end the text, and runs that reach the end without a close.
    const QStringList all = texts(
        {o1 + QStringLiteral("a\r\nb") + o1 + QStringLiteral("t") + c2, o1 + o1 + QStringLiteral("x") + c2,
         o5 + o5 + QStringLiteral("n") + c6, o1 + c2 + o3 + QStringLiteral("m") + c4, o1 + QStringLiteral("a") + o3,
         QStringLiteral("x") + o1 + QStringLiteral("a") + o1 + QStringLiteral("b") + o1 + QStringLiteral("c") + c2,
         o1 + QStringLiteral("abc"), QString()},
        {o1, c2, o3, c4, o5, c6, Mark(7), QStringLiteral("a"), QStringLiteral("\r\n"), QStringLiteral("&_rr;")}, 1307,
        3000, 14);
    VbRegExp re(pattern, true, true);
    for (const QString& text : all) {
        // Positions and lengths are compared and not a replaced text, because two different
        // divisions into spans could still give the same text.
        QList<QPair<qsizetype, qsizetype>> expected, found;
        for (const VbMatch& match : re.Execute(text))
            expected.append({match.FirstIndex, match.Length});
        for (const MarkedSpan& span : FindMarkedSpans(text, opens, marks, closes))
            found.append({span.start, span.length});
        ASSERT_EQ(found, expected) << qPrintable(text);
    }
}

namespace {

// The quote levels as the patterns mark them: the text behind CR LF, split into its lines;
// per level, each line's content taken by "^[Q]([Q E12 \t]*)(.*)" -> "$2", and every line's
// prefix "\r\n[Q] {0,1}" -> "\r\n" taken off before the next level.
QString quoteLevelsByPatterns(const QString& text, const QString& e12, const QString& e13)
{
    const QString e12Class = PageTextMarkers::BlankClass();
    const QString e13Class = PageTextMarkers::QuoteClass();
    const QString crlf = QStringLiteral("\r\n");
    // Noted before the text is changed, because it decides whether the line end added to the last
    // line is taken off again.
    const bool endsWithBreak = text.endsWith(crlf);
    // The leading CR LF gives the first line a break in front, which the prefix pattern needs. It
    // also makes element 0 of the split an empty piece, so the real lines start at index 1.
    QString w = crlf + text;
    // Takes one quote character and at most one plain blank off each line that starts with one:
    // ">> c" becomes "> c", which is quoted again at the next level.
    VbRegExp prefix(QStringLiteral("\\r\\n[") + e13Class + QStringLiteral("] {0,1}"), true, true);
    VbRegExp quoted(QStringLiteral("^[") + e13Class + QStringLiteral("]([") + e13Class + e12Class
                        + QStringLiteral("\\t]*)(.*)"),
                    true, true);
    QStringList lines = w.split(crlf);
    // Taking off prefixes neither adds nor removes a CR LF, so this last index and the two lists
    // below fit the lines at each level.
    const qsizetype k = lines.size() - 1;
    QStringList open(k + 1), close(k + 1);
    // Pass n sees the lines with n - 1 prefixes already taken off. It ends when no line starts
    // with a quote character any more, or after level 95.
    for (int n = 1; n <= 95 && prefix.Test(w); ++n) {
        bool inRun = false;
        for (qsizetype j = 0; j <= k; ++j) {
            const QString& line = lines.at(j);
            const bool isQuoted = !line.isEmpty() && e13.contains(line.at(0));
            // Used only to tell whether anything is left behind the quote characters and blanks;
            // the text that goes into the result comes from w.
            const QString content = isQuoted ? quoted.Replace(line, QStringLiteral("$2")) : line;
            // A quoted line with no content does not open a run, but inside a run it does not end
            // it either.
            if (!content.isEmpty() && isQuoted && !inRun) {
                // Levels come in rising order, so appending puts the outer opening token first.
                open[j] += QStringLiteral("<&&quo%1;").arg(n);
                inRun = true;
            } else if (inRun && !line.isEmpty() && !isQuoted) {
                // The run closes on the line before the first unquoted line that is not empty,
                // even if that line is blank. Putting the new token in front lets the inner level
                // close first, as in ";2quo&&>;1quo&&>". A run that reaches the end of the text
                // gets no closing token.
                close[j - 1] = QStringLiteral(";%1quo&&>").arg(n) + close[j - 1];
                inRun = false;
            }
        }
        w = prefix.Replace(w, crlf);
        lines = w.split(crlf);
    }
    Q_UNUSED(e12);
    QString result;
    // For "a\r\n> b\r\n>> c\r\n> d\r\ne" the lines come out as "a", "<&&quo1;b",
    // "<&&quo2;c;2quo&&>", "d;1quo&&>" and "e".
    for (qsizetype j = 1; j <= k; ++j)
        result += open[j] + lines.value(j) + close[j] + crlf;
    // A text that ends with CR LF splits into one more, empty line, whose line end would be a
    // second one. Other texts keep the added line end, so the result ends with CR LF either way.
    if (endsWithBreak)
        result.chop(2);
    return result;
}

}  // namespace

TEST(PageMatcherAgreement, QuoteLevels)
{
    const QString e12 = PageTextMarkers::BlankChars();
    const QString e13 = PageTextMarkers::QuoteChars();
    // Runs at several depths, quoted lines with nothing but prefixes and blanks, empty lines
    // inside a run, a run that reaches the end, lone CR and LF inside lines, a blank after a
    // prefix and a text that ends with CR LF.
    const QStringList all = texts(
        {QStringLiteral("a\r\n> b\r\n>> c\r\n> d\r\ne"), QStringLiteral("> \r\n>x\r\n\r\n>y\r\nz\r\n"),
         QStringLiteral(">>>> deep\r\n>\t\r\nend"), QStringLiteral("> a\nb\r\n>\r c\r\nx"),
         QStringLiteral("\u3000> a\r\n\uFF1E\uFF1E b"), QStringLiteral("> a\r\n> b"), QStringLiteral(">"),
         QStringLiteral("x\r\n")},
        {QStringLiteral("\r\n"), QStringLiteral(">"), QStringLiteral("> "), QStringLiteral("\uFF1E"), QStringLiteral(" "),
         QStringLiteral("\u3000"), QStringLiteral("\t"), QStringLiteral("x"), QStringLiteral("\r"), QStringLiteral("\n"),
         QStringLiteral("\u65E5")},
        1309, 3000, 18);
    for (const QString& text : all) {
        // For an empty text the patterns give a lone CR LF, so it takes no part in this
        // comparison.
        if (text.isEmpty())
            continue;
        // The two functions take the quote characters and the blanks in opposite order.
        ASSERT_EQ(MarkQuoteLevels(text, e13, e12), quoteLevelsByPatterns(text, e12, e13)) << qPrintable(text);
    }
}

TEST(PageMatcherAgreement, QuoteLevelsStopAtTheDeepestLevelALineTypeCanTell)
{
    // Of the 120 prefixes, 95 turn into levels and the other 25 stay in the text in front of the
    // "x", which the last check looks for.
    const QString deep = QString(120, QLatin1Char('>')) + QStringLiteral("x\r\ny");
    const QString marked = MarkQuoteLevels(deep, PageTextMarkers::QuoteChars(), PageTextMarkers::BlankChars());
    EXPECT_EQ(marked, quoteLevelsByPatterns(deep, PageTextMarkers::BlankChars(), PageTextMarkers::QuoteChars()));
    EXPECT_TRUE(marked.contains(QStringLiteral("<&&quo95;")));
    EXPECT_FALSE(marked.contains(QStringLiteral("<&&quo96;")));
    EXPECT_TRUE(marked.contains(QString(25, QLatin1Char('>')) + QStringLiteral("x")));
}

TEST(PageMatcherAgreement, BlankLineRuns)
{
    const QString blanks = PageTextMarkers::BlankChars() + QStringLiteral("\t\u00A0");
    // Three or more breaks become two, along with the blanks behind each: "a\r\n \r\n\t\r\n  b"
    // becomes "a\r\n\r\nb", while "\r\n\r\n" stays. Blanks before the first break are not part of
    // the match. A lone CR parts two runs, so "a\r\n\r\r\n\r\n\r\nb" becomes "a\r\n\r\r\n\r\nb".
    const QString pattern = QStringLiteral("((\\r\\n[") + PageTextMarkers::BlankClass() + QStringLiteral("\\t\\u00A0]*){3,})");
    const QStringList all = texts(
        {QStringLiteral("a\r\n\r\n\r\nb"), QStringLiteral("a\r\n \r\n\t\r\n  b"), QStringLiteral("\r\n\r\n"),
         QStringLiteral("\r\n\r\n\r\n"), QStringLiteral("a\r\n\r\r\n\r\n\r\nb"), QStringLiteral("x\r\n\u00A0\r\n\u3000\r\n\r\n")},
        {QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral(" "), QStringLiteral("\t"),
         QStringLiteral("\u00A0"), QStringLiteral("\u3000"), QStringLiteral("x")},
        1310, 3000, 16);
    for (const QString& text : all)
        ASSERT_EQ(CollapseBlankLines(text, blanks), replaceAll(text, pattern, QStringLiteral("\r\n\r\n"))) << qPrintable(text);
}

TEST(PageMatcherAgreement, BreaksAroundQuotedLines)
{
    const QString q = PageTextMarkers::QuoteChars();
    const QString qc = PageTextMarkers::QuoteClass();
    // An unquoted line followed by a quoted one gets an empty line between them: "a\r\n> b\r\nc"
    // becomes "a\r\n\r\n> b\r\nc". The last group takes only the quote character that follows, and
    // $4 puts it back.
    const QString before = QStringLiteral("(^|\\r\\n)([^") + qc + QStringLiteral("].*)(\\r\\n)([") + qc + QStringLiteral("])");
    // The {1,} belongs to the LF alone, so a CR with several LF counts as one break: ">\r\n\nx"
    // becomes ">\r\n\r\nx". The character after the break may itself be a CR, so a quoted line
    // that already has an empty line behind it gets another one: "> b\r\n\r\nc" becomes ">
    // b\r\n\r\n\r\nc".
    const QString after = QStringLiteral("(^|\\r\\n)([") + qc + QStringLiteral("].*)(\\r\\n{1,})([^") + qc + QStringLiteral("])");
    // Quoted and unquoted lines in turn, a text that starts with CR LF, runs of LF after a CR,
    // lone CR and LF inside lines, one-character lines and quoted lines at the end.
    const QStringList all = texts(
        {QStringLiteral("a\r\n> b\r\nc"), QStringLiteral("\r\n> b\r\n\r\nc"), QStringLiteral("> a\r\n\n\n> b"),
         QStringLiteral(">\r\n\nx"), QStringLiteral("x\r\n>"), QStringLiteral("\r\n\r\n>\r\n"), QStringLiteral("a\r\r\n>"),
         QStringLiteral("\n\r\n>a\r\n\n")},
        {QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral(">"), QStringLiteral("\uFF1E"),
         QStringLiteral("x"), QStringLiteral(" ")},
        1311, 4000, 14);
    for (const QString& text : all) {
        ASSERT_EQ(BreakBeforeQuotes(text, q), replaceAll(text, before, QStringLiteral("$1$2\r\n$3$4"))) << qPrintable(text);
        ASSERT_EQ(BreakAfterQuotes(text, q), replaceAll(text, after, QStringLiteral("$1$2\r\n\r\n$4"))) << qPrintable(text);
        // A quote character counts only at the start of the text or directly behind CR LF, not
        // after a lone CR or LF.
        VbRegExp quoted(QStringLiteral("(^|\\r\\n)([") + qc + QStringLiteral("].*)"), true, true);
        ASSERT_EQ(HasQuotedLine(text, q), quoted.Test(text)) << qPrintable(text);
    }
}

TEST(PageMatcherAgreement, AnchorsBetweenLineBreaks)
{
    const QString m5 = Mark(5), m6 = Mark(6);
    const QString blanks = PageTextMarkers::BlankChars() + QStringLiteral("\t\r\n");
    // An anchor needs a token on both sides, and the surplus tokens, blanks and breaks around it
    // go. The match uses up the token behind the anchor, so of two anchors that share a token only
    // the first gets a line break in front. With no text between the marks nothing matches, since
    // [^...]+ wants a character other than mark 6.
    const QString pattern = QStringLiteral("([") + PageTextMarkers::BlankClass() + QStringLiteral("\\t\\r\\n]*&_rr;){1,}(")
                            + m(5) + m(5) + QStringLiteral("[^") + m(6) + QStringLiteral("]+") + m(6)
                            + QStringLiteral(")(&_rr;[") + PageTextMarkers::BlankClass() + QStringLiteral("\\t\\r\\n]*){1,}");
    // Anchors with and without tokens around them, tokens shared by two anchors, anchors
    // inside anchors, an empty anchor text and tokens in any case.
    const QStringList all = texts(
        {QStringLiteral("x &_rr;") + m5 + m5 + QStringLiteral("a") + m6 + QStringLiteral("&_rr; y"),
         QStringLiteral("&_rr;") + m5 + m5 + QStringLiteral("a") + m6 + QStringLiteral("&_rr;") + m5 + m5 + QStringLiteral("b") + m6
             + QStringLiteral("&_rr;"),
         QStringLiteral("&_RR; \r\n&_rr;") + m5 + m5 + m5 + m5 + QStringLiteral("z") + m6 + QStringLiteral("&_rr;\t&_Rr;  q"),
         QStringLiteral("&_rr;") + m5 + m5 + m6 + QStringLiteral("&_rr;"), m5 + m5 + QStringLiteral("a") + m6},
        {m5, m6, QStringLiteral("&_rr;"), QStringLiteral("&_RR;"), QStringLiteral(" "), QStringLiteral("\r\n"),
         QStringLiteral("\t"), QStringLiteral("a"), QStringLiteral("&_r"), QStringLiteral("\u3000")},
        1312, 5000, 16);
    for (const QString& text : all)
        ASSERT_EQ(AnchorsOnLinesOfTheirOwn(text, m5.at(0), m6.at(0), blanks),
                  replaceAll(text, pattern, QStringLiteral("\r\n&_rr;$2&_rr;")))
            << qPrintable(text);
}

TEST(PageMatcherAgreement, HeadingAndTableHeaderTags)
{
    // A heading needs its digits, so "<h>", "<head>" and "<hr>" stay, and so does "<h1x>", because
    // a blank or ">" has to follow the number. An attribute may hold a "<": in "<h3 <h4>e>" the
    // match is "<h3 <h4>" and "e>" stays.
    const QString opening = QStringLiteral(
        "(<[ \\r\\n\\t]*h([0-9]+)([ \\r\\n\\t]+[^>]*){0,1}>|<[ \\r\\n\\t]*th([ \\r\\n\\t]+[^>]*){0,1}>)");
    // A closing tag takes no attributes. Only blanks, tabs and breaks may stand around the slash
    // and before the ">", so "</ h2 >" counts.
    const QString closing = QStringLiteral("(<[ \\r\\n\\t]*/[ \\r\\n\\t]*h([0-9]+)[ \\r\\n\\t]*>|<[ \\r\\n\\t]*/[ \\r\\n\\t]*th[ \\r\\n\\t]*>)");
    // Digits or none, attributes with and without a ">", tags inside attributes, a head that is
    // no heading, and both cases.
    const QStringList all = texts(
        {QStringLiteral("<h1>a</h1>"), QStringLiteral("< H2 class=x>b</ h2 >"), QStringLiteral("<th>c</TH>"),
         QStringLiteral("<h>d<head><hr><h1x>"), QStringLiteral("<h3 <h4>e>"), QStringLiteral("<h5 \r\n"),
         QStringLiteral("</th\t><th\n><th2>")},
        {QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("/"), QStringLiteral(" "), QStringLiteral("\r\n"),
         QStringLiteral("\t"), QStringLiteral("h"), QStringLiteral("H"), QStringLiteral("t"), QStringLiteral("th"),
         QStringLiteral("1"), QStringLiteral("23"), QStringLiteral("x"), QStringLiteral("=")},
        1313, 5000, 14);
    for (const QString& text : all) {
        // The flag chooses between opening tags, with false, and closing tags, with true.
        ASSERT_EQ(ReplaceHeadingTags(text, false, u"\r\n\r\n&_hl;&_rr;"),
                  replaceAll(text, opening, QStringLiteral("\r\n\r\n&_hl;&_rr;")))
            << qPrintable(text);
        ASSERT_EQ(ReplaceHeadingTags(text, true, u"\r\n\r\n"), replaceAll(text, closing, QStringLiteral("\r\n\r\n")))
            << qPrintable(text);
    }
}

TEST(PageMatcherAgreement, SentenceEndsAndBreakRunsBeforeTokens)
{
    const QStringList all = texts(
        {QStringLiteral("One. Two, three! Four?\r\nFive.."), QStringLiteral("a.b. C. d .\t\tE"), QStringLiteral("end. "),
         QStringLiteral("x.\r\n\r\n\r\n&_rr;y"), QStringLiteral("\r\r\n\r\n\r\n\r\n&_RR;"), QStringLiteral("\r\n\r\n&_rr;")},
        {QStringLiteral("."), QStringLiteral(","), QStringLiteral("!"), QStringLiteral("?"), QStringLiteral(" "),
         QStringLiteral("\t"), QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("A"), QStringLiteral("z"),
         QStringLiteral("&_rr;"), QStringLiteral("&_Rr;")},
        1314, 5000, 16);
    for (const QString& text : all) {
        // Case has to count here, or [A-Z] would also take small letters and the second check
        // would mark ends before them. It reads the text of the current round through its
        // reference capture.
        const auto caseKept = [&](const QString& pattern) {
            VbRegExp re(pattern, false, true);
            return re.Replace(text, QStringLiteral("$1&_rr;$2"));
        };
        // The token goes between the marks and the blanks behind them, as in "One.&_rr; Two,&_rr;
        // three!". Marks with no blank after them, such as the ".." at the end of the text, get
        // none.
        ASSERT_EQ(MarkSentenceEnds(text, u".,!?", false), caseKept(QStringLiteral("([.,!?]+)([ \\t\\r\\n]+)")))
            << qPrintable(text);
        // With true, a capital letter or the end of the text must follow the blanks. "a.b. C. d
        // .\t\tE" becomes "a.b.&_rr; C. d .&_rr;\t\tE": the point after "C" is passed over because
        // a small letter follows. "end. " is marked because of the $.
        ASSERT_EQ(MarkSentenceEnds(text, u".!?", true), caseKept(QStringLiteral("([.!?]+)([ \\t\\r\\n]+([A-Z]|$))")))
            << qPrintable(text);
        // Three or more breaks before a token become two, and two stay as they are. The token
        // itself is written anew, so "&_RR;" behind such a run comes out in small letters.
        ASSERT_EQ(ShortenBreakRunsBeforeTokens(text),
                  replaceAll(text, QStringLiteral("(\\r\\n){3,}&_rr;"), QStringLiteral("\r\n\r\n&_rr;")))
            << qPrintable(text);
    }
}

TEST(PageMatcherAgreement, JapaneseSentenceEnds)
{
    // Numbers with either width of digits are among the texts because a point or comma behind a
    // digit is no sentence end. Halves of surrogate pairs check that both sides count characters
    // alike in malformed text.
    const QStringList all = texts(
        {QStringLiteral("日本語の文。次の文！　質問？"), QStringLiteral("3．14と１，０００、そして、"),
         QStringLiteral("。。、、．．,,"), QStringLiteral("a,b，c．d"), QStringLiteral("\U0001F600．x\U0001F600,"),
         QStringLiteral("\xD800．\xDC00，"), QStringLiteral("０．５。")},
        {QStringLiteral("。"), QStringLiteral("、"), QStringLiteral("！"), QStringLiteral("？"), QStringLiteral("．"),
         QStringLiteral("，"), QStringLiteral(","), QStringLiteral("."), QStringLiteral("1"), QStringLiteral("９"),
         QStringLiteral("あ"), QStringLiteral("x"), QStringLiteral("\r\n"), QStringLiteral(" "),
         QStringLiteral("\U0001F600"), QString(QChar(0xD800)), QString(QChar(0xDC00))},
        1315, 5000, 16);
    for (const QString& text : all) {
        // With true, commas and "、" end a part as well. The first branch takes the character
        // before the mark too, so "3．14" is left alone and "a,b" becomes "a,&_rr;b". That
        // character may be a mark itself: in "１，，" the first comma is the one that is no digit,
        // and the token follows the second.
        ASSERT_EQ(MarkJapaneseSentenceEnds(text, true),
                  replaceAll(text, QStringLiteral("([^0-9０-９][,，．]+|[。！？、]+)"), QStringLiteral("$1&_rr;")))
            << qPrintable(text);
        // With false, only "．" and "。！？" count, so a comma or "、" gets no token.
        ASSERT_EQ(MarkJapaneseSentenceEnds(text, false),
                  replaceAll(text, QStringLiteral("([^0-9０-９][．]+|[。！？]+)"), QStringLiteral("$1&_rr;")))
            << qPrintable(text);
    }
}

TEST(PageMatcherAgreement, AnchorsAfterElementsWithAnId)
{
    // $3 is the id without its quotes. The attributes before it are taken greedily, so the last id
    // wins: "<p title=a id=b id=c>" gives "c". One blank is allowed before each attribute, so "<p
    // id=x>" and "<p id=x  y>" do not match, while "<p id=x  />" does, since blanks may pile up
    // before the end. A tag whose name starts with "a" is left out.
    const QString pattern = QStringLiteral("(<[^a][a-z]*( [^ <>]+)* id=[\"']?([^\"' <>]+)[\"']?( [^ >]+)* */?>)");
    // The tag stays and an empty anchor follows it: "<div id=x>t" becomes "<div id=x><a
    // id=\"x\"></a>t".
    const QString replacement = QStringLiteral("$1<a id=\"$3\"></a>");
    const QStringList all = texts(
        {QStringLiteral("<div id=x>t</div>"), QStringLiteral("<DIV Id='y' class=z>"), QStringLiteral("<a id=x>"),
         QStringLiteral("<p  id=x>"), QStringLiteral("<p id=x  y>"), QStringLiteral("<p id=x  />"),
         QStringLiteral("<p id=x />"), QStringLiteral("<p id=\"x\">"), QStringLiteral("<p id=x\"y>"),
         QStringLiteral("<p title=a id=b id=c>"), QStringLiteral("<p id=b title=\" id=c\">"),
         QStringLiteral("<<p id=x>"), QStringLiteral("< p id=x>"), QStringLiteral("<p id=x <b>"),
         QStringLiteral("<\u212Aey id=x>"), QStringLiteral("<p\u017F id=x>"), QStringLiteral("<\U0001F600 id=x>"),
         QStringLiteral("<p id=x/>"), QStringLiteral("<p id=x/ >"), QStringLiteral("<p id=x y  />"),
         QStringLiteral("<p id=x y  //>"), QStringLiteral("<p id=x\r\ny>"), QStringLiteral("<p id=x y=\"<\">"),
         QStringLiteral("<p id=\xD800>"), QStringLiteral("<p id=x \xDC00>"), QStringLiteral("<\xD800 id=x>"),
         QStringLiteral("<\u0130 id=x>"), QStringLiteral("<p \u0131d=x>"), QStringLiteral("<p id=x"),
         QStringLiteral("<p id=x id=y  z>")},
        {QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(" "), QStringLiteral("  "), QStringLiteral("id="),
         QStringLiteral(" id="), QStringLiteral(" ID="), QStringLiteral("a"), QStringLiteral("p"), QStringLiteral("x"),
         QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("/"), QStringLiteral("\u212A"),
         QStringLiteral("\u017F"), QStringLiteral("\r\n"), QStringLiteral("\U0001F600"), QString(QChar(0xD800)),
         QString(QChar(0xDC00)), QStringLiteral("="), QStringLiteral("<a"), QStringLiteral("<p")},
        3607, 6000, 14);
    for (const QString& text : all)
        ASSERT_EQ(AnchorElementIds(text), replaceAll(text, pattern, replacement)) << qPrintable(text);
}



// The part between the "@" and the first point needs at least one character and cannot hold a
// point, while the part behind that point can. A full stop at the end of a sentence therefore
// belongs to the match, and two points in a row are accepted.
const QString kMailPattern =
    QStringLiteral("([-_.!~*'a-zA-Z0-9?&=+$%#]+@[-_!~*'a-zA-Z0-9?&=+$%#]+\\.[-_.!~*'a-zA-Z0-9?&=+$%#]+)");

TEST(PageMatcherAgreement, MailAddresses)
{
    // U+212A and U+017F fold to "k" and "s" when case is ignored, so the patterns take them as
    // letters and the matcher has to do the same. The texts with two "@" check where the search
    // picks up again after a failed start.
    const QStringList all = texts(
        {QStringLiteral("mail me: a.b@example.com."), QStringLiteral("x@y@z.com"), QStringLiteral("a@b.c@d.e"),
         QStringLiteral("@b.c a@.c a@b. a@b.c"), QStringLiteral("A+B@EXAMPLE.ORG"), QStringLiteral("\u212A@\u017F.x"),
         QStringLiteral("a@b..c"), QStringLiteral("..@b.c"), QStringLiteral("a@b\U0001F600.c"), QStringLiteral("a@") + QChar(0xD800) + QStringLiteral("b.c")},
        {QStringLiteral("a"), QStringLiteral("Z"), QStringLiteral("9"), QStringLiteral("@"), QStringLiteral("."),
         QStringLiteral("-"), QStringLiteral("#"), QStringLiteral(" "), QStringLiteral("\u3042"), QStringLiteral("\u212A"),
         QStringLiteral("\u017F"), QStringLiteral("<"), QString(QChar(0xD800)), QStringLiteral("\r\n")},
        4817, 6000, 14);
    VbRegExp mail(kMailPattern, true, true);
    for (const QString& text : all)
        ASSERT_EQ(renderSpans(text, FindMailAddresses(text)), renderMatches(mail.Execute(text))) << qPrintable(text);
}

TEST(PageMatcherAgreement, OptionTexts)
{
    // The pattern wants at least one character between "<option" and ">", so a bare "<option>"
    // keeps its text. The first text becomes "<select><option>Two</select>". An option's text ends
    // at the next "<" of any kind, or at the end of the page.
    const QStringList all = texts(
        {QStringLiteral("<select><option value=1>One<option>Two</select>"), QStringLiteral("<OPTION selected>x"),
         QStringLiteral("<option"), QStringLiteral("<option x"), QStringLiteral("<option x\xD800>y"),
         QStringLiteral("<option x>y\xDC00z<"), QStringLiteral("<<option a>b<option c>d")},
        {QStringLiteral("<option"), QStringLiteral("<OPTION"), QStringLiteral("<"), QStringLiteral(">"),
         QStringLiteral(" "), QStringLiteral("x"), QStringLiteral("\r\n"), QStringLiteral("\U0001F600"),
         QString(QChar(0xD800)), QString(QChar(0xDC00))},
        2203, 4000, 12);
    for (const QString& text : all)
        ASSERT_EQ(RemoveOptionTexts(text), replaceAll(text, QStringLiteral("<option[^>]+>[^<]*"), QString()))
            << qPrintable(text);
}

// No word boundary is asked for, so a match may start in the middle of a word. The characters
// behind the slashes include ":" and "/", which has two effects: three slashes with nothing after
// them are already a match, and two addresses run together count as one. A comma is also taken in.
const QString kWebPattern = QStringLiteral("((s?https?|ftp):/{2,}[-_.!~*'()a-zA-Z0-9;/?:@&=+$,%#]+)");
// This one lists the characters that end the address, so letters of other scripts belong to it.
// Unlike in the web pattern, a comma ends it.
const QString kFilePattern = QStringLiteral("(file:/{2,}[^,;*?\"<>| \\r\\n\\t]+)");

TEST(PageMatcherAgreement, WebAndFileAddresses)
{
    const QStringList all = texts(
        {QStringLiteral("see https://example.com/a?b=c#d, and ftp://x"), QStringLiteral("http:// http:/// http://a"),
         QStringLiteral("SHTTPS://A shttp://b sshttp://c \u017Fhttp://d"), QStringLiteral("xhttp://a:b@c"),
         QStringLiteral("file:///tmp/x y FILE://a,b file://"), QStringLiteral("file:///a") + QChar(0xD800) + QStringLiteral("b"),
         QStringLiteral("http://a\U0001F600 file://\U0001F600x"), QStringLiteral("ftp://ftp://x")},
        {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("s"), QStringLiteral("ftp"),
         QStringLiteral("file"), QStringLiteral(":"), QStringLiteral("/"), QStringLiteral("://"), QStringLiteral("a"),
         QStringLiteral(" "), QStringLiteral(","), QStringLiteral("\u017F"), QStringLiteral("\u3042"),
         QStringLiteral("\U0001F600"), QString(QChar(0xD800)), QStringLiteral("\t")},
        2207, 6000, 12);
    for (const QString& text : all) {
        // Plain brackets serve as the marks, which makes the start and end of each match show in
        // the compared text.
        ASSERT_EQ(MarkWebAddresses(text, u"[", u"]"), replaceAll(text, kWebPattern, QStringLiteral("[$1]")))
            << qPrintable(text);
        ASSERT_EQ(MarkFileAddresses(text, u"[", u"]"), replaceAll(text, kFilePattern, QStringLiteral("[$1]")))
            << qPrintable(text);
    }
}

// Real pages, on which the patterns get through whole, agree with the steps that stand for
// them: the anchors after elements with an id, the sentence ends of text that is not English,
// and the mail addresses.
TEST(PageMatcherAgreement, RealPages)
{
    // With too few pages the comparisons would say little, so fewer than 20 end the test.
    const QStringList pages = realPages(60, 400 * 1024);
    ASSERT_GE(pages.size(), 20);
    const QString idPattern = QStringLiteral("(<[^a][a-z]*( [^ <>]+)* id=[\"']?([^\"' <>]+)[\"']?( [^ >]+)* */?>)");
    // These count the pages that give a step something to do; the checks at the end keep the test
    // from passing on pages where nothing matched.
    int withIds = 0;
    int withJapaneseEnds = 0;
    int withMails = 0;
    for (const QString& page : pages) {
        VbRegExp ids(idPattern, true, true);
        const QString anchored = ids.Replace(page, QStringLiteral("$1<a id=\"$3\"></a>"));
        // After hitting its limit the engine may have left matches out, so its result could not
        // serve as the reference. This has to be ruled out before the comparison, here and for
        // each pattern below.
        ASSERT_FALSE(ids.hitLimit());
        ASSERT_EQ(AnchorElementIds(page), anchored);
        // The comparison gives true or false, which adds 1 or 0: a page counts when at least one
        // anchor was put in.
        withIds += anchored != page;
        VbRegExp ends(QStringLiteral("([^0-9０-９][,，．]+|[。！？、]+)"), true, true);
        const QString marked = ends.Replace(page, QStringLiteral("$1&_rr;"));
        ASSERT_FALSE(ends.hitLimit());
        ASSERT_EQ(MarkJapaneseSentenceEnds(page, true), marked);
        VbRegExp mail(kMailPattern, true, true);
        const QList<VbMatch> mails = mail.Execute(page);
        ASSERT_FALSE(mail.hitLimit());
        ASSERT_EQ(renderSpans(page, FindMailAddresses(page)), renderMatches(mails));
        withMails += !mails.isEmpty();
        VbRegExp web(kWebPattern, true, true);
        const QString webMarked = web.Replace(page, QStringLiteral("[$1]"));
        ASSERT_FALSE(web.hitLimit());
        ASSERT_EQ(MarkWebAddresses(page, u"[", u"]"), webMarked);
        VbRegExp options(QStringLiteral("<option[^>]+>[^<]*"), true, true);
        const QString withoutOptions = options.Replace(page, QString());
        ASSERT_FALSE(options.hitLimit());
        ASSERT_EQ(RemoveOptionTexts(page), withoutOptions);
        // Counts pages that hold a "。", a character the pattern marks wherever it stands.
        withJapaneseEnds += page.contains(u'。');
    }
    EXPECT_GE(withIds, 5);
    EXPECT_GE(withJapaneseEnds, 1);
    EXPECT_GE(withMails, 5);
}
