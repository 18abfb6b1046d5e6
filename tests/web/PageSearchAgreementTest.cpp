// The browser's searches of a whole page and the page document's title line, base address,
// link rows and quote-end breaks are matched by hand. These tests run the patterns they stand
// for through VbRegExp and compare the answers on tricky texts, on random ones and on the HTML
// documentation that scripts/install-deps installs (HostilePageTest reads 10 MB hostile pages
// with them).
#include "core/VbRegExp.h"
#include "web/PageMatchers.h"
#include "web/PageTextMarkers.h"
#include "WebTestUtil.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace PageMatchers;
using PageTextMarkers::Mark;

namespace {

// A high surrogate with no low half after it, so texts holding it are not valid UTF-16. It shows
// whether a hand matcher and its pattern step over a broken pair in the same way.
const QString kLone(QChar(0xD800));

// The pieces a page's tags are made of, with the letters that read as others when case is
// ignored, a surrogate pair and half of one.
const QStringList kTagPieces{
    QStringLiteral("<"),     QStringLiteral(">"),     QStringLiteral("/"),      QStringLiteral(" "),
    QStringLiteral("\r\n"),  QStringLiteral("\t"),    QStringLiteral("title"),  QStringLiteral("TiTle"),
    QStringLiteral("html"),  QStringLiteral("HTML"),  QStringLiteral("script"), QStringLiteral("body"),
    QStringLiteral("BODY"),  QStringLiteral("base"),  QStringLiteral("ba\u017Fe"), QStringLiteral("!"),
    QStringLiteral("<!--"),  QStringLiteral("-->"),   QStringLiteral("-"),      QStringLiteral("x"),
    QStringLiteral("\u65E5"), QStringLiteral("\U0001F600"), kLone,              QStringLiteral("\x0B"),
    QStringLiteral("\f"),    QStringLiteral("<title>"), QStringLiteral("</title>"), QStringLiteral("<body>"),
    QStringLiteral("</body>"), QStringLiteral("<base href=x>")};

// Gives the first match as "index:value", the form spanText uses, so position and text are
// compared at once. With kBase, "x<base a>" gives "1:<base a>". The word "none" keeps a missing
// match apart from an empty one.
QString firstMatch(const QString& pattern, const QString& text, bool global = false)
{
    VbRegExp re(pattern, true, global);
    const QList<VbMatch> m = re.Execute(text);
    // A search stopped at its limit has no answer worth comparing. This is EXPECT because gtest's
    // ASSERT macros return without a value and so need a void function.
    EXPECT_FALSE(re.hitLimit()) << qPrintable(pattern);
    return m.isEmpty() ? QStringLiteral("none") : QStringLiteral("%1:%2").arg(m.first().FirstIndex).arg(m.first().Value);
}

// A negative start is the matchers' sign for no match. The test comes before mid(), which would
// otherwise cut a piece from a position that does not exist.
QString spanText(const QString& text, MarkedSpan span)
{
    return span.start < 0 ? QStringLiteral("none") : QStringLiteral("%1:%2").arg(span.start).arg(text.mid(span.start, span.length));
}

bool test(const QString& pattern, const QString& text)
{
    VbRegExp re(pattern, true, false);
    const bool found = re.Test(text);
    EXPECT_FALSE(re.hitLimit()) << qPrintable(pattern);
    return found;
}

// Group 1 is the title and needs at least one character. In "<title></title><title>b</title>" the
// first pair therefore fails and the search goes on to give "b". An opening tag runs to the first
// ">", so "<title<title>t</title>" is one match with the title "t".
const QString kTitle = QStringLiteral("<[ \\r\\n\\t]*title[^>]*>([^<]+)<[ \\r\\n\\t]*/[ \\r\\n\\t]*title[^>]*>");
// Three alternatives are tied to the start of the text and the last one to its end. That last one
// needs a slash but no "<", so "x/ html >" matches. "a/html>b>" does not, because [^>]* cannot
// pass the first ">" and "b>" is left before the end. "<!>x" fails for want of a character after
// "<!".
const QString kHtml = QStringLiteral(
    "(^[ \\r\\n\\t]*<![^>]+>|^[ \\r\\n\\t]*<[ \\r\\n\\t]*html[^>]*>|^[ \\r\\n\\t]*<[ \\r\\n\\t]*script[^>]*>|"
    "[ \\r\\n\\t]*/[ \\r\\n\\t]*html[^>]*>[ \\r\\n\\t]*$)");
// The + asks for at least one character between the name and ">", so "<base>" is no match while
// "<basex>" is one.
const QString kBase = QStringLiteral("(<base[^>]+>)");
const QString kBodyOpen = QStringLiteral("<[ \\r\\n\\t]*body[^>]*>");
const QString kBodyClose = QStringLiteral("<[ \\r\\n\\t]*/[ \\r\\n\\t]*body[^>]*>");
// The class shuts out both "-" and ">", so a comment with either inside stays. "<!-- a
// --><!---><!--b-->c<!--d->-->" becomes "<!--->c<!--d->-->". In "<!--<!--x-->" the match starts at
// the inner opening and leaves "<!--".
const QString kComment = QStringLiteral("<!--[^->]+-->");

// Every browser search of one text, by hand and by its pattern.
void expectBrowserSearchesAgree(const QString& text)
{
    QString title;
    const bool found = FindPageTitle(text, title);
    VbRegExp titles(kTitle, true, false);
    const QList<VbMatch> m = titles.Execute(text);
    ASSERT_FALSE(titles.hitLimit());
    ASSERT_EQ(found, !m.isEmpty()) << qPrintable(text);
    // The titles are compared only after both sides agree that there is one, so what the matcher
    // leaves in title on a miss is not part of the check.
    if (found) {
        ASSERT_EQ(title, m.first().SubMatches.value(0)) << qPrintable(text);
    }
    ASSERT_EQ(LooksLikeHtml(text), test(kHtml, text)) << qPrintable(text);
    // The optional dot lets one more character stand between the leading blanks and "<", as in "
    // x<". The surrogate pair and the lone half before "<" ask what counts as that one character.
    ASSERT_EQ(StartsLikeMarkup(text), test(QStringLiteral("^\\s*.?<"), text)) << qPrintable(text);
    ASSERT_EQ(EndsLikeMarkup(text), test(QStringLiteral(">\\s*$"), text)) << qPrintable(text);
    ASSERT_EQ(spanText(text, FirstBaseTag(text)), firstMatch(kBase, text)) << qPrintable(text);
    ASSERT_EQ(spanText(text, FirstBodyTag(text)), firstMatch(kBodyOpen, text)) << qPrintable(text);
    // Global, so that the last match can be taken. Matches are found from the left and do not
    // overlap: in "</body </body>" the first tag runs on to the only ">", so the answer is 0 and
    // not 7. A matcher that looked backwards from the end has to keep to this.
    VbRegExp closes(kBodyClose, true, true);
    const QList<VbMatch> c = closes.Execute(text);
    ASSERT_FALSE(closes.hitLimit());
    ASSERT_EQ(LastBodyEndTag(text), c.isEmpty() ? -1 : c.last().FirstIndex) << qPrintable(text);
    VbRegExp comments(kComment, true, true);
    ASSERT_EQ(WithoutShortComments(text), comments.Replace(text, QString())) << qPrintable(text);
    ASSERT_FALSE(comments.hitLimit());
}

// The title line's patterns as the page document made them from a title.
QString escapedTitle(const QString& title)
{
    // Puts a backslash before each character with a meaning in a pattern, so the title is matched
    // letter by letter: "a.b(c)" becomes "a\.b\(c\)". A hyphen is left alone, which is enough
    // because the title is placed outside the character classes.
    VbRegExp special(QStringLiteral("([\\(\\)\\[\\]\\{\\}\\\\\\|\\.\\+\\?\\/\\$\\^\\*])"), true, true);
    return special.Replace(title, QStringLiteral("\\$1"));
}

// The expected answer for WithoutTitleLine: the text without its leading blanks, token and title,
// or the unchanged text when they are not at its start. The blanks after the title stay, so "Page
// title\r\nText" gives "\r\nText".
QString titleLineByPattern(const QString& text, const QString& title, const QString& blankClass, bool headline)
{
    // blankClass is the inside of a character class without its brackets, so the line break
    // characters can be added before it is closed.
    const QString b = QStringLiteral("[") + blankClass + QStringLiteral("\\r\\n]");
    // A headline may have blanks and one token before the title, and the blanks after it are group
    // 2. Otherwise just line breaks may stand on either side and those after it are group 1. The
    // replacement below must name the group that belongs to the form chosen here.
    const QString pattern = headline ? QStringLiteral("^") + b + QStringLiteral("*(&_hl;&_rr;){0,1}") + b
                                           + QStringLiteral("*") + escapedTitle(title) + QStringLiteral("(") + b
                                           + QStringLiteral("+)")
                                     : QStringLiteral("^[\\r\\n]*") + escapedTitle(title) + QStringLiteral("([\\r\\n]+)");
    VbRegExp re(pattern, true, true);
    if (!re.Test(text)) {
        // Without this check a search that gave up would pass for a text that does not start with
        // the title.
        EXPECT_FALSE(re.hitLimit()) << qPrintable(text);
        return text;
    }
    return re.Replace(text, headline ? QStringLiteral("$2") : QStringLiteral("$1"));
}

}  // namespace

// The browser's searches on tricky texts (a title with no text, tags that never close, ">" in
// a comment, blanks and vertical tabs at the ends, a surrogate pair before "<", half of one in
// a tag) and on random ones.
TEST(PageSearchAgreement, BrowserSearches)
{
    const QStringList all = texts(
        {QStringLiteral("<html><head><title>A page</title><base href=\"/x/\"></head><body class=a>x</body></html>"),
         QStringLiteral("<title></title><title>\r\nTwo\tlines\r\n</title >"), QStringLiteral("<title>a<b>c</title>"),
         QStringLiteral("< title x>t< / TITLE y>"), QStringLiteral("<title<title>t</title>"),
         QStringLiteral("<title>a") + kLone + QStringLiteral("</title><title>b</title>"),
         QStringLiteral("<!doctype html>"), QStringLiteral("<!>x"), QStringLiteral(" \r\n<script src=a>"),
         QStringLiteral("text</html>\r\n "), QStringLiteral("x/ html >"), QStringLiteral("a/html>b>"),
         QStringLiteral("/html") + kLone + QStringLiteral(">"), QStringLiteral("\x0B\f<"), QStringLiteral(" x<"),
         QStringLiteral("\U0001F600<"), kLone + QStringLiteral("<"), QStringLiteral("\n<"), QStringLiteral("a>\x0B"),
         QStringLiteral("<base>"), QStringLiteral("<basex>"), QStringLiteral("<BA\u017FE x>"),
         QStringLiteral("<body><body x></body></body ></body"), QStringLiteral("</body </body>"),
         QStringLiteral("<!-- a --><!---><!--b-->c<!--d->-->"), QStringLiteral("<!--<!--x-->")},
        kTagPieces, 3607, 6000, 16);
    int titles = 0, html = 0, bases = 0, bodies = 0, comments = 0;
    for (const QString& text : all) {
        // A failed ASSERT in the helper returns from the helper alone, so the loop still goes on
        // to the next text.
        expectBrowserSearchesAgree(text);
        QString title;
        titles += FindPageTitle(text, title);
        html += LooksLikeHtml(text);
        bases += FirstBaseTag(text).start >= 0;
        // Counts texts that have both an opening and a closing body tag, so one check covers the
        // two searches.
        bodies += FirstBodyTag(text).start >= 0 && LastBodyEndTag(text) >= 0;
        comments += WithoutShortComments(text) != text;
    }
    // The random texts reach every kind of match, not only misses.
    for (const int found : {titles, html, bases, bodies, comments})
        EXPECT_GE(found, 30);
}

// The title line: blanks and line breaks before the title, the headline token, a title that
// starts with an ideographic space or is made of blanks alone, case, and the title not followed
// by a blank.
TEST(PageSearchAgreement, TitleLine)
{
    // The same set of blanks in two forms, the plain characters for the hand matcher and the
    // inside of a class for the pattern. The two must stay in step or the comparisons fail.
    const QString blanks = PageTextMarkers::BlankChars();
    const QString blankClass = PageTextMarkers::BlankClass();
    const struct {
        const char16_t* text;
        const char16_t* title;
    } cases[] = {
        {u"Page title\r\nText", u"Page title"},
        {u"  \r\n&_hl;&_rr;  PAGE TITLE  text", u"page title"},
        {u"&_HL;&_RR;\u3000Title\u3000x", u"\u3000Title"},
        {u"\u3000\u3000 Title x", u"\u3000Title"},
        {u"   \r\nfoo", u""},
        {u" \u3000 \u3000 x", u"\u3000 "},
        {u"Title", u"Title"},
        {u"Titlex y", u"Title"},
        {u"a.b(c) d", u"a.b(c)"},
        {u"\\$^* x", u"\\$^*"},
        {u"&_hl;&_rr;Title&_hl;&_rr; Title x", u"Title"},
        {u"\u212Aelvin x", u"kelvin"},
    };
    QStringList tricky;
    QStringList titles;
    for (const auto& c : cases) {
        tricky.append(QString::fromUtf16(c.text));
        titles.append(QString::fromUtf16(c.title));
    }
    const QStringList pieces{QStringLiteral(" "),      QStringLiteral("\u3000"),   QStringLiteral("\r\n"),
                             QStringLiteral("\n"),     QStringLiteral("&_hl;&_rr;"), QStringLiteral("&_HL;&_rr;"),
                             QStringLiteral("Page"),   QStringLiteral("page"),     QStringLiteral("x"),
                             QStringLiteral("(1)"),    QStringLiteral("\uFF08a\uFF09"), QStringLiteral("\U0001F600")};
    const QStringList all = texts(tricky, pieces, 4409, 4000, 10);
    // A fixed seed gives the same titles in each run, so a failure can be repeated.
    std::mt19937 rng(4410);
    int removed = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString& text = all[i];
        // The first entries of all must be the tricky texts in their order, because they are
        // paired with their titles by index. Later texts get a random title from the same pieces,
        // which makes a fit at the start likely enough to be tested.
        const QString title = i < titles.size() ? titles[i] : randomText(rng, pieces, 3);
        const QString without = WithoutTitleLine(text, title, blanks + QStringLiteral("\r\n"), true);
        ASSERT_EQ(without, titleLineByPattern(text, title, blankClass, true))
            << qPrintable(text) << " / " << qPrintable(title);
        removed += without != text;
        // The other form gets line breaks as its only blanks, so a space before the title is
        // enough to keep the text unchanged.
        ASSERT_EQ(WithoutTitleLine(text, title, u"\r\n", false), titleLineByPattern(text, title, blankClass, false))
            << qPrintable(text) << " / " << qPrintable(title);
        ASSERT_EQ(WithoutBracketedEnd(text), [&] {
            VbRegExp bracket(QStringLiteral("[\uFF08(][^\uFF09)]+[\uFF09)]$"), true, true);
            return bracket.Replace(text, QString());
        }()) << qPrintable(text);
    }
    // Guards against random titles that hardly ever fit, which would leave the comparison with
    // nothing but unchanged texts.
    EXPECT_GE(removed, 100);
    for (const QString& title : {QStringLiteral("a(b)"), QStringLiteral("a\uFF08b)"), QStringLiteral("()"),
                                 QStringLiteral("a(b(c)"), QStringLiteral("(a)(b)"), QStringLiteral("a(") + kLone + QStringLiteral(")"),
                                 QStringLiteral("(\U0001F600)")}) {
        VbRegExp bracket(QStringLiteral("[\uFF08(][^\uFF09)]+[\uFF09)]$"), true, true);
        ASSERT_EQ(WithoutBracketedEnd(title), bracket.Replace(title, QString())) << qPrintable(title);
    }
}

// The base address at the start, the link rows and the quote-end breaks.
TEST(PageSearchAgreement, BaseLinkRowsAndQuoteEnds)
{
    const QStringList bases = texts(
        {QStringLiteral("<base href=\"http://a/b/\">"), QStringLiteral("<BASE  HREF='x y'"), QStringLiteral("<base href=>"),
         QStringLiteral("<base\thref=x"), QStringLiteral(" <base href=x"), QStringLiteral("<ba\u017Fe href=\"\"x"),
         QStringLiteral("<base href=a") + kLone + QStringLiteral("b")},
        {QStringLiteral("<base "), QStringLiteral("<base href="), QStringLiteral(" "), QStringLiteral("href="), QStringLiteral("HREF="), QStringLiteral("\""),
         QStringLiteral("'"), QStringLiteral(">"), QStringLiteral("x"), QStringLiteral("\r\n"), kLone},
        5101, 3000, 6);
    // Needs real spaces after "<base", so a tab there fails. Any run of quotes before the address
    // is skipped, and the address ends at a quote, space or ">": "<BASE  HREF='x y'" gives "x".
    VbRegExp base(QStringLiteral("^<base +href=[\"']*([^\"' >]+)"), true, true);
    int found = 0;
    for (const QString& text : bases) {
        const QList<VbMatch> m = base.Execute(text);
        found += !m.isEmpty();
        // No match is expected as an empty string. This cannot be mistaken for a found address,
        // since the group needs at least one character.
        ASSERT_EQ(BaseHrefAtStart(text), m.isEmpty() ? QString() : m.first().SubMatches.value(0)) << qPrintable(text);
    }

    const QString m1 = Mark(1), m2 = Mark(2), m3 = Mark(3), m4 = Mark(4), m5 = Mark(5), m6 = Mark(6);
    const QString blanks = PageTextMarkers::BlankChars() + QStringLiteral("\t\r\n");
    // Group 1 is an end mark with its break, group 2 the next break with the start of the next
    // link, and group 3 that start without the break. A link's text is taken up to the next of
    // marks 1 to 4 but not including it, so an end mark there is still free to begin the following
    // match. That is how several links in a row are all found in one pass.
    const QString rowPattern = QStringLiteral("([") + m2 + m4 + m6 + QStringLiteral("]&_rr;)[") + PageTextMarkers::BlankClass()
                               + QStringLiteral("\\t\\r\\n]*(&_rr;([") + m1 + m3 + QStringLiteral("][^") + m1 + m2 + m3 + m4
                               + QStringLiteral("]+|") + m5 + m5 + QStringLiteral("))");
    const QStringList rows = texts(
        {m1 + QStringLiteral("a") + m2 + QStringLiteral("&_rr; \r\n&_rr;") + m1 + QStringLiteral("b") + m2,
         m2 + QStringLiteral("&_RR;&_rr;") + m3 + QStringLiteral("a long mail address") + m4,
         m6 + QStringLiteral("&_rr;\u3000&_rr;") + m5 + m5 + QStringLiteral("x") + m6,
         m2 + QStringLiteral("&_rr;&_rr;") + m1 + m2, m2 + QStringLiteral("&_rr;&_rr;") + m1 + kLone,
         m2 + QStringLiteral("&_rr;&_rr;") + m1 + QStringLiteral("\U0001F600") + m2},
        {m1, m2, m3, m4, m5, m6, m2 + QStringLiteral("&_rr;"), m6 + QStringLiteral("&_rr;"), QStringLiteral("&_rr;") + m1,
         QStringLiteral("&_RR;") + m3, QStringLiteral("&_rr;") + m5 + m5, QStringLiteral("&_rr;"), QStringLiteral(" "),
         QStringLiteral("\u3000"), QStringLiteral("\t"), QStringLiteral("\r\n"), QStringLiteral("x"),
         QStringLiteral("longer text"), kLone, QStringLiteral("\U0001F600")},
        5102, 6000, 14);
    VbRegExp row(rowPattern, true, true);
    // Checks the count from the base addresses, so it must come before found is reset for the link
    // rows.
    EXPECT_GE(found, 30);
    found = 0;
    for (const QString& text : rows) {
        const QList<VbMatch> m = row.Execute(text);
        found += !m.isEmpty();
        // The mark sets follow the order of the pattern's classes: end marks, start marks, marks
        // that end the text, then the doubled mark. This found hides the counter for the rest of
        // the loop body, so the count is taken above it.
        const std::vector<MarkedSpan> found = FindLinkRows(text, m2 + m4 + m6, m1 + m3, m1 + m2 + m3 + m4, m5.at(0), blanks);
        ASSERT_EQ(renderSpans(text, found), renderMatches(m)) << qPrintable(text);
        for (qsizetype k = 0; k < m.size(); ++k) {
            // The blanks between groups 1 and 2 give way to one space when group 3 is shorter than
            // 10 characters, else to a line break. Mark 1 with "b" is 2 characters long and gets
            // the space; mark 3 with "a long mail address" gets the line break.
            const QStringList& g = m[k].SubMatches;
            ASSERT_EQ(JoinedLinkRow(m[k].Value, blanks),
                      g.value(0) + (g.value(2).size() < 10 ? QStringLiteral(" ") : QStringLiteral("\r\n")) + g.value(1))
                << qPrintable(text);
        }
    }

    const QStringList quotes = texts(
        {QStringLiteral("&_rr;;1quo&&>"), QStringLiteral("&_RR;;12QUO&&>x"), QStringLiteral("&_rr;;123quo&&>"),
         QStringLiteral("&_rr;;quo&&>"), QStringLiteral("&_rr;&_rr;;9quo&&>")},
        {QStringLiteral("&_rr;"), QStringLiteral("&_rr;;"), QStringLiteral(";"), QStringLiteral("1"), QStringLiteral("23"), QStringLiteral("quo&&>"),
         QStringLiteral("QUO&&>"), QStringLiteral("x")},
        5103, 3000, 6);
    // One or two digits are needed, so "&_rr;;123quo&&>" stays. The text is gone through once:
    // "&_rr;&_rr;;9quo&&>" becomes "&_rr;;9quo&&>&_rr;", and the break now in front of the quote
    // end is not moved as well.
    VbRegExp quoteEnd(QStringLiteral("&_rr;(;[0-9]{1,2}quo&&>)"), true, true);
    EXPECT_GE(found, 30);
    found = 0;
    for (const QString& text : quotes) {
        const QString moved = MoveBreaksAfterQuoteEnds(text);
        ASSERT_EQ(moved, quoteEnd.Replace(text, QStringLiteral("$1&_rr;"))) << qPrintable(text);
        found += moved != text;
    }
    EXPECT_GE(found, 30);
}

// On the HTML pages of this machine, where the patterns get through whole: the browser's
// searches on each page, the base address from its base tag, the title line and the bracket
// at a title's end on the page's title and text, and the link rows on the page's links written
// as the page document writes them.
TEST(PageSearchAgreement, RealPages)
{
    const QStringList pages = realPages(80, 400 * 1024);
    // Stops the test on a machine with too few pages, where the loop would otherwise pass with
    // little or nothing compared.
    ASSERT_GE(pages.size(), 20);
    const QString m1 = Mark(1), m2 = Mark(2), m3 = Mark(3), m4 = Mark(4), m5 = Mark(5), m6 = Mark(6);
    const QString blanks = PageTextMarkers::BlankChars() + QStringLiteral("\t\r\n");
    const QString rowPattern = QStringLiteral("([") + m2 + m4 + m6 + QStringLiteral("]&_rr;)[") + PageTextMarkers::BlankClass()
                               + QStringLiteral("\\t\\r\\n]*(&_rr;([") + m1 + m3 + QStringLiteral("][^") + m1 + m2 + m3 + m4
                               + QStringLiteral("]+|") + m5 + m5 + QStringLiteral("))");
    // Group 1 is the address and group 2 the text. Links with a tag inside their text do not match
    // and later lose their tags like the rest of the page.
    static const QRegularExpression links(QStringLiteral("<a [^>]*href=\"([^\"]*)\"[^>]*>([^<]*)</a>"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    VbRegExp base(QStringLiteral("^<base +href=[\"']*([^\"' >]+)"), true, true);
    VbRegExp bracket(QStringLiteral("[\uFF08(][^\uFF09)]+[\uFF09)]$"), true, true);
    int titled = 0;
    int rowsFound = 0;
    for (const QString& page : pages) {
        expectBrowserSearchesAgree(page);
        // The base address as the page document reads it, from the page's first "<base" on.
        const qsizetype baseAt = page.indexOf(QStringLiteral("<base"), 0, Qt::CaseInsensitive);
        if (baseAt >= 0) {
            // The pattern is tied to the start, so the page is cut to begin at the tag.
            const QString fromBase = page.mid(baseAt);
            const QList<VbMatch> b = base.Execute(fromBase);
            ASSERT_EQ(BaseHrefAtStart(fromBase), b.isEmpty() ? QString() : b.first().SubMatches.value(0));
        }
        QString title;
        if (FindPageTitle(page, title)) {
            ++titled;
            ASSERT_EQ(WithoutBracketedEnd(title), bracket.Replace(title, QString()));
            // The bracket check above uses the title as found. Here its blank runs become single
            // spaces and its ends are trimmed, so that it fits on one line.
            title = title.simplified();
            QString text = page;
            text.replace(tags, QString());
            // Puts the title in front by hand, with a line break before and after, so that there
            // is a title line to remove whatever the page's own text starts with.
            text = QStringLiteral(" \r\n") + title + QStringLiteral("\r\n") + text;
            ASSERT_EQ(WithoutTitleLine(text, title, PageTextMarkers::BlankChars() + QStringLiteral("\r\n"), true),
                      titleLineByPattern(text, title, PageTextMarkers::BlankClass(), true));
        }
        QString linked = page;
        // Writes the text first and the address second, with a break on both sides. Two
        // neighbouring links then give an end mark, a break, perhaps blanks, a break and a start
        // mark, which is what the row pattern looks for.
        linked.replace(links, QStringLiteral("&_rr;") + m1 + QStringLiteral("\\2") + m1 + QStringLiteral("\\1") + m2 + QStringLiteral("&_rr;"));
        // Comes after the links are rewritten, since it would remove their tags too. Dropping the
        // other tags leaves links from separate list items with little but blanks between them.
        linked.replace(tags, QString());
        VbRegExp row(rowPattern, true, true);
        const QList<VbMatch> m = row.Execute(linked);
        ASSERT_FALSE(row.hitLimit());
        ASSERT_EQ(renderSpans(linked, FindLinkRows(linked, m2 + m4 + m6, m1 + m3, m1 + m2 + m3 + m4, m5.at(0), blanks)),
                  renderMatches(m));
        // Counts pages with at least one row, not the rows themselves.
        rowsFound += !m.isEmpty();
    }
    EXPECT_GE(titled, 10);
    EXPECT_GE(rowsFound, 5);
}
