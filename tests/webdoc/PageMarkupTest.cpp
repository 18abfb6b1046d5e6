// The in-band markup of page text: escapes, line types and what display and reading forms
// make of links, mail addresses, anchors and attachments.
#include "WebdocTestSupport.h"

#include "core/GlobalDef.h"
#include "data/names/OptionIndex.h"
#include "web/PageTextMarkers.h"

#include <gtest/gtest.h>

TEST(PageMarkup, PageOwnMarkerCharactersAreEscapedAndComeBackByLanguage)
{
    const QString text = QStringLiteral("記号〈山〉と［注］の文");
    {
        // The inner block ends this environment before the one for the other language is made.
        PageEnvironment env(QStringLiteral("ja"));
        CMessageData doc;
        const auto lines = buildLines(doc, QStringLiteral("T"), text, false);
        // Three entries come before the body, so a size of 4 means the text stayed one line.
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[3].display, text);
        EXPECT_EQ(lines[3].type, 0);
        // The build marks links and attachments with these same brackets; a count of 0 shows that
        // the page's own were not taken for such marks.
        EXPECT_EQ(doc.Get_LinkNum(), 0);
        EXPECT_EQ(doc.Get_AttachNum(), 0);
    }
    {
        PageEnvironment env(QStringLiteral("en"));
        CMessageData doc;
        const auto lines = buildLines(doc, QStringLiteral("T"), text, false);
        EXPECT_EQ(lines[3].display, QStringLiteral("記号<山>と[注]の文"));
        EXPECT_EQ(lines[3].type, 100);  // Japanese text under an English interface
    }
}

TEST(PageMarkup, LineBreakTokenInPageTextSplitsTheLine)
{
    PageEnvironment env;
    CMessageData doc;
    const auto lines = buildLines(doc, QStringLiteral("T"), QStringLiteral("前&_rr;後"), false);
    // Two body lines, and the token itself is gone from both.
    EXPECT_EQ(bodyOf(lines), QStringLiteral("|前|後"));
}

TEST(PageMarkup, LinksAndMailByInterfaceLanguage)
{
    struct Case {
        const char* lang;
        const char* link;
        const char* mail;
    } cases[] = {{"ja", "〈次へ〉", "《係》"}, {"en", "<次へ>", "<<係>>"}};
    for (const Case& c : cases) {
        PageEnvironment env(QString::fromLatin1(c.lang));
        // With layout 1 a link shows its text in brackets, which is what the expected strings
        // contain.
        env.setSetting(Option::LinkLayout, QStringLiteral("1"));
        CMessageData doc;
        const auto lines = buildLines(
            doc, QStringLiteral("T"),
            QStringLiteral("<a href=\"n.html\">次へ</a><br><a href=\"mailto:k@example.com\">係</a>"), true);
        QStringList got;
        // Keeps just web links (1) and mail links (2), in either language. Trimming removes line
        // breaks that may be part of a form.
        for (qsizetype i = 3; i < lines.size(); ++i)
            if (lines[i].type % 100 == 1 || lines[i].type % 100 == 2)
                got.append(lines[i].display.trimmed() + QLatin1Char('=') + lines[i].reading.trimmed());
        EXPECT_EQ(got, (QStringList{QString::fromUtf8(c.link) + QStringLiteral("=http://example.test/dir/n.html"),
                                    QString::fromUtf8(c.mail) + QStringLiteral("=k@example.com")}))
            << c.lang;
        // The mail link counts as a link too.
        EXPECT_EQ(doc.Get_LinkNum(), 2);
    }
}

TEST(PageMarkup, LinkWithoutTextShowsItsTarget)
{
    PageEnvironment env;
    CMessageData doc;
    const auto lines = buildLines(doc, QStringLiteral("T"), QStringLiteral("見て http://example.test/a.html です"), false);
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[4].display, QStringLiteral("http://example.test/a.html"));
    EXPECT_EQ(lines[4].reading, QStringLiteral("http://example.test/a.html"));
    EXPECT_EQ(lines[4].type, 1);
}

TEST(PageMarkup, TitleWithAttachmentMarkersMakesAnAttachmentLine)
{
    PageEnvironment env;
    CMessageData doc;
    // Unlike brackets in the body, those in the title are not escaped: they work as attachment
    // marks, are dropped from both forms and give the line type 200.
    const auto lines = buildLines(doc, QStringLiteral("Report ［file.pdf］"), QStringLiteral("本文"), false);
    EXPECT_EQ(lines[1].type, 200);
    EXPECT_EQ(lines[1].display, QStringLiteral("Report file.pdf"));
    EXPECT_EQ(lines[1].reading, QStringLiteral("Report file.pdf"));
    EXPECT_EQ(doc.Get_AttachNum(), 1);
}

TEST(PageMarkup, PlainTextTitleLineKeepsFirstLanguageTypes)
{
    // An English text under a Japanese interface: links below the title get 101, a link in
    // the title line (line 1, before the header) keeps 1.
    PageEnvironment env;
    CMessageData doc;
    const auto lines = buildLines(doc, QStringLiteral("see 〈http://example.test/t.html〉"),
                                  QStringLiteral("Some English words first, then http://example.test/b.html here."), false);
    EXPECT_EQ(lines[1].type, 1);
    // One such line is enough, since its position depends on how the sentences are split.
    bool second = false;
    for (qsizetype i = 3; i < lines.size(); ++i)
        second = second || lines[i].type == 101;
    EXPECT_TRUE(second);
}

TEST(PageMarkup, NestedQuotesClosingOnOneLineReturnToLevelZero)
{
    PageEnvironment env;
    CMessageData doc;
    const auto lines =
        buildLines(doc, QStringLiteral("T"), QStringLiteral("> 一\r\n> > 二\r\n\r\n本文"), false);
    // Comparing the complete list also fixes the number of body lines.
    QList<int> types;
    for (qsizetype i = 3; i < lines.size(); ++i)
        types.append(lines[i].type);
    // The close markers of both levels end the blank line after the quote: it takes level 1.
    EXPECT_EQ(types, (QList<int>{5, 6, 5, 0, 0})) << bodyOf(lines).toStdString();
}

TEST(PageMarkup, EscapesAndBrackets)
{
    // The first six escapes start with two backslashes and an underscore; number 7 has the form of
    // a character reference instead.
    for (int k = 1; k <= 6; ++k)
        EXPECT_TRUE(PageTextMarkers::Escape(k).startsWith(QStringLiteral("\\\\_"))) << k;
    EXPECT_EQ(PageTextMarkers::Escape(7), QStringLiteral("&_lat;"));
    EXPECT_EQ(PageTextMarkers::BracketText(3), QStringLiteral("<<"));
    // A lone CR, a lone LF and a CR LF pair each become one CR LF; the pair is not doubled.
    EXPECT_EQ(PageTextMarkers::NormalizeLineEnds(QStringLiteral("a\rb\nc\r\nd")),
              QStringLiteral("a\r\nb\r\nc\r\nd"));
    // An opening without an end is left in the text.
    EXPECT_EQ(PageTextMarkers::RemoveComments(QStringLiteral("a<!-- x -->b<!-- open")),
              QStringLiteral("ab<!-- open"));
    // A cut that joins a new comment opening from both sides is looked at again.
    EXPECT_EQ(PageTextMarkers::RemoveComments(QStringLiteral("<!<!--x-->-- y -->z")), QStringLiteral("z"));
}

TEST(PageMarkup, CommentsAreCutAsIfLookingAgainFromTheStart)
{
    // The plain rule: cut the first "<!--" through the first "-->" at or after it, then look
    // again from the beginning.
    const auto reference = [](QString s) {
        // Ends for every input, because each cut removes at least the five characters of "<!-->".
        for (;;) {
            const qsizetype i = s.indexOf(QLatin1String("<!--"));
            // Searches from the opening itself, so the two marks may share their dashes: in
            // "<!-->x" the end is found at 2, five characters go and "x" is left.
            const qsizetype j = i < 0 ? -1 : s.indexOf(QLatin1String("-->"), i);
            // Also covers a text without an opening, where j was set to -1.
            if (j < 0)
                return s;
            s.remove(i, j + 3 - i);
        }
    };
    // Several cases make a new opening by a cut: "<<!--a-->!--b-->c" becomes "<!--b-->c" and then
    // "c". The long case appended below does this 200 times in a row and must leave "end".
    QStringList cases = {QStringLiteral("<!-->x"), QStringLiteral("a<!--->b"), QStringLiteral("<<!--a-->!--b-->c"),
                         QStringLiteral("<!<!--a-->--b-->c"), QStringLiteral("<!-<!--a-->-b-->c-->d"),
                         QStringLiteral("<!--a--><!--b"), QStringLiteral("x<!-- -- >y-->z"), QString()};
    // Nested joins, and a fixed set of random mixes of the pieces.
    cases.append(QString(200, QLatin1Char('<')) + QStringLiteral("<!--a-->")
                 + QStringLiteral("!--b-->").repeated(200) + QStringLiteral("end"));
    // Single characters next to whole marks, so that the mixes also contain marks that are broken
    // or joined from parts.
    const QStringList pieces = {QStringLiteral("<"), QStringLiteral("!"), QStringLiteral("-"), QStringLiteral(">"),
                                QStringLiteral("<!--"), QStringLiteral("-->"), QStringLiteral("x")};
    // A fixed start value gives the same mixes on each run, so a failure can be repeated.
    unsigned seed = 12345;
    for (int c = 0; c < 300; ++c) {
        QString s;
        for (int k = 0; k < 20; ++k) {
            // Unsigned arithmetic wraps around on overflow, which is well defined. The upper bits
            // are used for the choice because the low bits of such a generator repeat after a
            // short time.
            seed = seed * 1103515245u + 12345u;
            s += pieces.at((seed >> 16) % pieces.size());
        }
        cases.append(s);
    }
    for (const QString& s : cases)
        EXPECT_EQ(PageTextMarkers::RemoveComments(s), reference(s)) << s.toStdString();
}
