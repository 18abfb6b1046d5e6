// Building a page document (sentences, paragraphs, title block, quotes, anchors) and walking
// its lines.
#include "WebdocTestSupport.h"

#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "core/LoadStop.h"
#include "core/VbRegExp.h"
#include "data/names/OptionIndex.h"
#include "platform/WindowsVersion.h"
#include "web/MessageDataSteps.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>

#include <tuple>

#include <gtest/gtest.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QList<int> typesOf(const QList<BuiltLine>& lines)
{
    QList<int> t;
    for (qsizetype i = 1; i < lines.size(); ++i)
        t.append(lines[i].type);
    return t;
}

}  // namespace

TEST(PageDocument, EmptyTextGivesTitleHeaderAndEmptyLineAndKeepsTheLanguage)
{
    PageEnvironment env;
    CMessageData doc;
    buildLines(doc, QStringLiteral("t"),
               QStringLiteral("This is a long English sentence for the language test."), false);
    ASSERT_TRUE(doc.IsEnglish(QString()));
    const auto lines = buildLines(doc, QStringLiteral("Empty"), QString(), false);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1].display, QStringLiteral("Empty"));
    EXPECT_EQ(lines[2].display, kCrLf + kCrLf);
    EXPECT_EQ(lines[3].display, QString());
    EXPECT_EQ(doc.Get_HeaderLine(), 2);
    EXPECT_TRUE(doc.IsEnglish(QString()));
}

TEST(PageDocument, StartsAndLengthsChainAndParagraphsFollowBlankLines)
{
    PageEnvironment env;
    CMessageData doc;
    const auto lines = buildLines(doc, QStringLiteral("題"),
                                  QStringLiteral("一行目\r\n二行目\r\n\r\n三行目"), false);
    // Not English and no "。": every line break ends a line (the break opens the next one).
    ASSERT_EQ(doc.Get_MessageMaxNum(), 6);
    EXPECT_EQ(lines[3].display, QStringLiteral("一行目"));
    EXPECT_EQ(lines[4].display, QStringLiteral("\r\n二行目"));
    EXPECT_EQ(lines[5].display, QStringLiteral("\r\n"));
    EXPECT_EQ(lines[6].display, QStringLiteral("\r\n三行目"));
    EXPECT_TRUE(lines[1].paragraph);
    EXPECT_TRUE(lines[2].paragraph);
    EXPECT_TRUE(lines[3].paragraph);
    EXPECT_FALSE(lines[4].paragraph);
    EXPECT_FALSE(lines[6].paragraph);
    int start = 0;
    for (int i = 1; i <= doc.Get_MessageMaxNum(); ++i) {
        const auto r = doc.Get_LineRecord(i);
        EXPECT_EQ(r.start, start) << i;
        EXPECT_EQ(r.length, lines[i].display.size()) << i;
        start += r.length;
    }
    EXPECT_EQ(doc.Get_OrgMessagesText(false).size(), start);
}

TEST(PageDocument, JapaneseSentencesBreakButNotAfterDigits)
{
    PageEnvironment env;
    CMessageData doc;
    const QString text = QStringLiteral("値は３．５です。次は1,000円、以上！終わり");
    env.setSetting(Option::EnglishLineBreaks, QStringLiteral("0"));
    auto lines = buildLines(doc, QString(), text, false);
    EXPECT_EQ(bodyOf(lines), QStringLiteral("|値は３．５です。|次は1,000円、以上！|終わり"));
    env.setSetting(Option::EnglishLineBreaks, QStringLiteral("1"));
    lines = buildLines(doc, QString(), text, false);
    EXPECT_EQ(bodyOf(lines), QStringLiteral("|値は３．５です。|次は1,000円、|以上！|終わり"));
}

TEST(PageDocument, EnglishSentencesFollowTheLineBreakSetting)
{
    PageEnvironment env;
    CMessageData doc;
    const QString text =
        QStringLiteral("The first one ends here. then lower case. And a capital, with a comma.");
    env.setSetting(Option::EnglishLineBreaks, QStringLiteral("0"));
    auto lines = buildLines(doc, QString(), text, false);
    EXPECT_EQ(bodyOf(lines),
              QStringLiteral("|The first one ends here. then lower case.| And a capital, with a comma."));
    env.setSetting(Option::EnglishLineBreaks, QStringLiteral("1"));
    lines = buildLines(doc, QString(), text, false);
    EXPECT_EQ(bodyOf(lines), QStringLiteral("|The first one ends here.| then lower case.| And a capital,| "
                                            "with a comma."));
}

TEST(PageDocument, EnglishPageOnJapaneseInterfaceIsSecondLanguageBelowTheTitle)
{
    PageEnvironment env;
    CMessageData doc;
    const auto lines = buildLines(
        doc, QStringLiteral("English title"),
        QStringLiteral("<p>Plenty of English words in this page text.</p><h2>Heading</h2><a href=x.html>link text</a>"),
        true);
    EXPECT_TRUE(doc.IsEnglish(QString()));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[1].type, 0);  // the title line never gets the second-language codes
    EXPECT_TRUE(typesOf(lines).contains(103));
    EXPECT_TRUE(typesOf(lines).contains(101));
    EXPECT_FALSE(typesOf(lines).contains(1));
}

TEST(PageDocument, FirstLineRepeatingTheTitleIsDropped)
{
    PageEnvironment env;
    CMessageData doc;
    struct Case {
        const char* html;
        const char* body;
    } cases[] = {
        {"<p>My Page</p><p>Body text</p>", "|Body text"},
        {"<h1>My Page</h1><p>Body text</p>", "|Body text"},
        {"<p>My Page (site)</p>", "|(site)"},  // the title goes from the start of the line
    };
    for (const Case& c : cases) {
        const auto lines = buildLines(doc, QStringLiteral("My Page"), QString::fromUtf8(c.html), true);
        EXPECT_EQ(bodyOf(lines), QString::fromUtf8(c.body)) << c.html;
    }
    // A first line holding the title less its final parenthesised part goes too.
    auto lines = buildLines(doc, QStringLiteral("ニュース（サイト）"),
                            QStringLiteral("<p>ニュース</p><p>記事</p>"), true);
    EXPECT_EQ(bodyOf(lines), QStringLiteral("|記事"));
    lines = buildLines(doc, QStringLiteral("ニュース（サイト）"), QStringLiteral("<p>ニュース速報</p>"), true);
    EXPECT_EQ(bodyOf(lines), QStringLiteral("|ニュース速報"));
}

TEST(PageDocument, ShortLinkRowsShareALine)
{
    PageEnvironment env;
    CMessageData doc;
    env.setSetting(Option::LinkLayout, QStringLiteral("1"));
    const auto lines = buildLines(
        doc, QString(),
        QStringLiteral("<a href=a.html>A</a> <a href=b.html>B</a><br><a href=c.html>A much longer link text</a>"),
        true);
    // "〈B" is short: the blank stays in the line between; the long one gets a line break.
    QStringList displays;
    for (qsizetype i = 3; i < lines.size(); ++i)
        displays.append(lines[i].display);
    EXPECT_EQ(displays, (QStringList{QString(), QStringLiteral("〈A〉"), QStringLiteral(" "), QStringLiteral("〈B〉"),
                                     kCrLf, QStringLiteral("〈A much longer link text〉"), QString()}));
}

TEST(PageDocument, QuotedMailKeepsPrefixesOnScreenAndLevelsInTypes)
{
    PageEnvironment env;
    CMessageData doc;
    const auto lines = buildLines(doc, QStringLiteral("Re: 件名"),
                                  QStringLiteral("こんにちは\r\n> 一段目\r\n> > 二段目\r\n> 戻り\r\nありがとう"), false);
    QStringList got;
    for (qsizetype i = 3; i < lines.size(); ++i)
        got.append(QString::number(lines[i].type) + QLatin1Char(':') + lines[i].display.trimmed() + QLatin1Char(':')
                   + lines[i].reading.trimmed());
    // A blank line is put before and after the quote; the one after closes it.
    EXPECT_EQ(got, (QStringList{QStringLiteral("0:こんにちは:こんにちは"), QStringLiteral("0::"),
                                QStringLiteral("5:> 一段目:一段目"), QStringLiteral("6:> > 二段目:二段目"),
                                QStringLiteral("5:> 戻り:戻り"), QStringLiteral("5::"),
                                QStringLiteral("0:ありがとう:ありがとう")}));
}

TEST(PageDocument, AVeryDeepQuoteNeverTakesASecondLanguageLineType)
{
    PageEnvironment env;
    CMessageData doc;
    QString deep;
    for (int level = 1; level <= 120; ++level)
        deep += QStringLiteral("> ").repeated(level) + QStringLiteral("日本語の段落です。\r\n");
    const auto lines = buildLines(doc, QStringLiteral("Re: 深い"), QStringLiteral("始めの文章です。\r\n") + deep + QStringLiteral("終わりの文章です。"), false);
    int deepest = 0;
    for (const auto& line : lines) {
        EXPECT_LT(line.type, 100) << qPrintable(line.display.left(40));
        deepest = qMax(deepest, line.type);
    }
    EXPECT_EQ(deepest, 4 + 95);
}

TEST(PageDocument, FragmentWithEscapedBlankOpensOnTheLineBeforeTheAnchor)
{
    PageEnvironment env;
    CMessageData doc;
    QString url = QStringLiteral("http://example.test/a.html#part%20two");
    doc.InitInstance(QStringLiteral("T"),
                     QStringLiteral("<p>one</p><p>two</p><a name=\"part two\">Here</a><p>three</p>"), url, true);
    int anchor = 0;
    for (int i = 1; i <= doc.Get_MessageMaxNum(); ++i)
        if (doc.Get_LineType(i) == 4)
            anchor = i;
    ASSERT_GT(anchor, 0);
    EXPECT_EQ(doc.Get_Index(), anchor - 1);
    EXPECT_EQ(doc.Jump_AnchorIndex(QStringLiteral("x#nothing")), 0);
    EXPECT_EQ(doc.Get_Index(), anchor - 1);
    EXPECT_EQ(doc.Jump_AnchorIndex(QStringLiteral("x")), 0);
}

TEST(PageDocument, NineXLineCutsTheDocumentAt65535Bytes)
{
    PageEnvironment env;
    platform::WindowsVersion v;
    v.platformId = 1;
    v.major = 4;
    v.minor = 10;
    platform::setWindowsVersionForTesting(v);
    CMessageData doc;
    QString text;
    for (int i = 0; i < 4000; ++i)
        text += QStringLiteral("行%1の文字列です\r\n").arg(i);
    QString url = QStringLiteral("http://x/");
    const int result = doc.InitInstance(QStringLiteral("T"), text, url, false);
    platform::setWindowsVersionForTesting(std::nullopt);
    EXPECT_EQ(result, 1);
    long long bytes = 0;
    for (int i = 1; i <= doc.Get_MessageMaxNum(); ++i) {
        int idx = i;
        bytes += Cp932::byteLength(doc.Get_OrgMessage(idx));
    }
    EXPECT_LE(bytes, 65535);
    EXPECT_GT(bytes, 65000);
    EXPECT_EQ(doc.Get_Progress(), 1.0f);
}

TEST(PageDocument, LongRunsOfBlanksStillEndParagraphs)
{
    PageEnvironment env;
    CMessageData doc;
    const QString text = QStringLiteral("This is an English sentence here") + QString(200000, QLatin1Char(' '))
                         + QStringLiteral("\r\n \r\nAnd another English sentence");
    const auto lines = buildLines(doc, QStringLiteral("T"), text, false);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.last().display, QStringLiteral("And another English sentence"));
    EXPECT_TRUE(lines.last().paragraph);
    EXPECT_EQ(lines[lines.size() - 2].display, QStringLiteral("This is an English sentence here\r\n\r\n"));
}

TEST(PageDocument, ProgressEndsAtOne)
{
    PageEnvironment env;
    CMessageData doc;
    buildLines(doc, QStringLiteral("T"), QStringLiteral("<p>x</p>"), true);
    EXPECT_EQ(doc.Get_Progress(), 1.0f);
}

// A page of thousands of links lets the event loop run when the reported hundredth changes or
// the pump's interval has passed, not once per link (each run of the loop costs more than
// converting a link).
TEST(PageDocument, ManyLinksLetTheEventLoopRunByTimeNotPerLink)
{
    PageEnvironment env;
    QString page;
    constexpr int kLinks = 4000;
    for (int i = 0; i < kLinks; ++i)
        page += QStringLiteral("<a href=\"/p/%1.html\">link %1</a> text<br>").arg(i);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    int runs = 0;
    const QMetaObject::Connection counting =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&runs] { ++runs; });
    QElapsedTimer timer;
    timer.start();
    CMessageData doc;
    buildLines(doc, QStringLiteral("T"), page, true);
    const qint64 elapsed = timer.elapsed();
    QObject::disconnect(counting);
    EXPECT_EQ(doc.Get_LinkNum(), kLinks);
    // Hundredths of the progress (each reported once) and one run per 20 ms at most.
    EXPECT_LE(runs, 2 * 100 + elapsed / 20 + 10) << "elapsed " << elapsed << " ms";
}

// ---- walking the lines ----------------------------------------------------------------

class DocumentWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<PageEnvironment>();
        // 1 title, 2 header, 3 headline, 4 heading text, 5 link, 6 text, 7 mail, 8 text
        lines = buildLines(doc, QStringLiteral("Title"),
                           QStringLiteral("<h2>見出し</h2><a href=\"l.html\">リンク</a><br>本文です<br>"
                                          "<a href=\"mailto:m@example.com\">メール</a><br>最後の行"),
                           true);
        CMessageData::Set_KeyStateQuery([this](bool& c, bool& s) {
            c = ctrl;
            s = shift;
        });
        CMessageData::Set_Beeper([this] { ++beeps; });
    }
    void TearDown() override
    {
        CMessageData::Set_KeyStateQuery({});
        CMessageData::Set_Beeper({});
    }
    int line(int type, int nth = 1)
    {
        for (int i = 1; i <= doc.Get_MessageMaxNum(); ++i)
            if (doc.Get_LineType(i) == type && --nth == 0)
                return i;
        return 0;
    }

    std::unique_ptr<PageEnvironment> env;
    CMessageData doc;
    QList<BuiltLine> lines;
    bool ctrl = false;
    bool shift = false;
    int beeps = 0;
};

TEST_F(DocumentWalk, StepsSkipBlankLinesAndStopAtTheEnd)
{
    int type = -1;
    EXPECT_EQ(doc.Get_Message(1, type, false, false, false), QStringLiteral("Title"));
    EXPECT_EQ(doc.Get_Index(), 1);
    // The header and headline lines are blank and are walked over.
    EXPECT_EQ(doc.Get_Message(1, type, false, false, false), QStringLiteral("見出し"));
    EXPECT_EQ(type, 0);
    const int n = doc.Get_MessageMaxNum();
    doc.Set_Index(n);
    type = -1;
    EXPECT_EQ(doc.Get_Message(1, type, false, false, false), QStringLiteral("文末です。"));
    EXPECT_EQ(type, -1);
    EXPECT_EQ(doc.Get_Index(), n);
    // Backward onto blank lines walks on back to the title.
    doc.Set_Index(line(3) + 1);
    EXPECT_EQ(doc.Get_Message(-1, type, false, false, false), QStringLiteral("Title"));
    // A fresh document read with step 0 lands on line 1.
    doc.Set_Index(0);
    EXPECT_EQ(doc.Get_Message(0, type, false, false, false), QStringLiteral("Title"));
}

TEST_F(DocumentWalk, LinkLinesGiveTargetOrTextAndCtrlSkipsThem)
{
    const int link = line(1);
    ASSERT_GT(link, 0);
    int type = 0;
    EXPECT_EQ(doc.Get_Message(link, type, true, false, false), QStringLiteral("http://example.test/dir/l.html"));
    EXPECT_EQ(type, 1);
    EXPECT_EQ(doc.Get_Message(link, type, true, true, false), QStringLiteral("〈リンク〉"));
    env->setSetting(Option::SkippedLinkBeep, QStringLiteral("1"));
    ctrl = true;
    doc.Set_Index(link - 1);
    EXPECT_EQ(doc.Get_Message(1, type, false, false, false), QStringLiteral("\r\n本文です"));
    EXPECT_EQ(beeps, 1);
    // Mail lines are not skipped; a step of 100 skips nothing.
    EXPECT_EQ(doc.Get_Message(1, type, false, false, false), QStringLiteral("m@example.com"));
    EXPECT_EQ(type, 2);
    doc.Set_Index(link - 1);
    doc.Get_Message(100, type, false, false, false);
    EXPECT_EQ(doc.Get_Index(), doc.Get_MessageMaxNum());
    shift = true;
    doc.Set_Index(link - 1);
    doc.Get_Message(1, type, false, false, false);
    EXPECT_EQ(doc.Get_Index(), link);
}

TEST_F(DocumentWalk, SearchesForLinksParagraphsAndHeadlines)
{
    doc.Set_Index(0);
    EXPECT_EQ(doc.Get_NextLink(false), line(1));
    doc.Set_Index(doc.Get_MessageMaxNum());
    EXPECT_EQ(doc.Get_NextLink(true), line(2));
    EXPECT_EQ(doc.Get_NextHeadline(true), line(3));
    // The headline just above the current line (only blanks between) is passed over.
    doc.Set_Index(line(3) + 1);
    EXPECT_EQ(doc.Get_NextHeadline(true), 0);
    doc.Set_Index(1);
    EXPECT_EQ(doc.Get_NextHeadline(false), line(3));
    EXPECT_EQ(doc.Get_NextParagraph(false), 2);
    // A jump onto the headline with hl_jump lands on the text after it, also going back.
    int type = 0;
    doc.Set_Index(doc.Get_MessageMaxNum());
    EXPECT_EQ(doc.Get_Message(line(3), type, true, false, true), QStringLiteral("見出し"));
}

TEST_F(DocumentWalk, CaretPositionsMapToLines)
{
    const int n = doc.Get_MessageMaxNum();
    EXPECT_EQ(doc.Get_Index_fromPos(doc.Get_LineRecord(5).start, true), 4);
    EXPECT_EQ(doc.Get_Index_fromPos(doc.Get_LineRecord(n).start + 1, true), n);
    // Without no_skip a blank line gives the next line with text.
    EXPECT_EQ(doc.Get_Index_fromPos(doc.Get_LineRecord(3).start, false), line(3) + 1);
}

TEST_F(DocumentWalk, CharacterReadingStopsAtBothEndsAndSkipsCarriageReturns)
{
    int pos = 0;
    doc.Set_Index(1);
    EXPECT_EQ(doc.Get_ShosaiYomi(1, pos), QStringLiteral("T"));
    EXPECT_EQ(pos, 2);
    pos = 0;
    EXPECT_EQ(doc.Get_ShosaiYomi(2, pos), QStringLiteral("T"));
    EXPECT_EQ(pos, 2);
    EXPECT_TRUE(doc.IsShosaiDisp());
    int start = 0, length = 0, idx = -1;
    doc.Get_OrgMessagePos(start, length, idx);
    EXPECT_EQ(length, 1);
    // The header line is CR LF CR LF: its LFs are read, never its CRs.
    for (int i = 0; i < 4; ++i)
        doc.Get_ShosaiYomi(1, pos);
    EXPECT_EQ(doc.Get_Index(), 1);
    EXPECT_EQ(doc.Get_ShosaiYomi(1, pos), QStringLiteral("\n"));
    EXPECT_EQ(doc.Get_Index(), 2);
    const int n = doc.Get_MessageMaxNum();
    doc.Set_Index(n);
    for (int i = 0; i < 20; ++i)
        doc.Get_ShosaiYomi(1, pos);
    pos = 0;
    EXPECT_EQ(doc.Get_ShosaiYomi(1, pos), QStringLiteral("行"));
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(doc.Get_ShosaiYomi(3, pos), QString());
    EXPECT_FALSE(doc.IsShosaiDisp());
}

TEST_F(DocumentWalk, JoinedTextsForTheViews)
{
    QStringList items;
    doc.Get_OrgMessages(items);
    ASSERT_EQ(items.size(), doc.Get_MessageMaxNum() + 1);
    EXPECT_EQ(items[0], QString());
    EXPECT_EQ(items[2], QString());  // the header line's CR LF CR LF removed
    const QString edit = doc.Get_OrgMessagesText(true);
    // Each line on a row of its own, two blanks for every line break it held.
    EXPECT_TRUE(edit.startsWith(QStringLiteral("Title\r\n    \r\n")));
    EXPECT_EQ(edit.count(QStringLiteral("\r\n")), doc.Get_MessageMaxNum());
}

TEST(DocumentAnchors, AnchorLinesReadTheirTextAndKeepTheirName)
{
    PageEnvironment env;
    CMessageData doc;
    buildLines(doc, QStringLiteral("T"), QStringLiteral("<p>前</p><a name=\"n1\">印</a><p>後</p>"), true);
    int anchor = 0;
    for (int i = 1; i <= doc.Get_MessageMaxNum(); ++i)
        if (doc.Get_LineType(i) == 4)
            anchor = i;
    ASSERT_GT(anchor, 0);
    int type = 0;
    EXPECT_EQ(doc.Get_Message(anchor, type, true, false, false), QStringLiteral("印"));
    int idx = anchor;
    EXPECT_EQ(doc.Get_ReadMessage(idx), QStringLiteral("n1"));
    EXPECT_EQ(doc.Jump_AnchorIndex(QStringLiteral("http://x/#n1")), anchor);
}

TEST_F(DocumentWalk, SnapshotRestoresLinesButNotTitleOrHeader)
{
    doc.Set_Index(5);
    QStringList d, r, l;
    int n = 0, idx = 0, lnum = 0;
    doc.Get_(d, r, l, n, idx, lnum);
    EXPECT_EQ(l.value(1), QStringLiteral("5,0,True,0"));
    CMessageData other;
    buildLines(other, QStringLiteral("Other"), QStringLiteral("別の文書"), false);
    other.Set_DataDisp(true);
    other.Set_(d, r, l, n, idx, lnum);
    EXPECT_EQ(linesOf(other).size(), lines.size());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(linesOf(other)[i].display, lines[i].display);
        EXPECT_EQ(other.Get_LineRecord(i).start, doc.Get_LineRecord(i).start);
        EXPECT_EQ(other.Get_LineRecord(i).paragraph, doc.Get_LineRecord(i).paragraph);
        EXPECT_EQ(other.Get_LineType(i), doc.Get_LineType(i));
    }
    EXPECT_EQ(other.Get_Index(), 5);
    EXPECT_EQ(other.Get_LinkNum(), 2);
    EXPECT_FALSE(other.IsDataDisp());
    EXPECT_EQ(other.Get_Title(), QStringLiteral("Other"));
}

TEST_F(DocumentWalk, SharedSnapshotIsTheSnapshotWrittenOutAndReadBack)
{
    doc.Set_Index(4);
    QStringList d, r, l;
    int n = 0, idx = 0, lnum = 0;
    doc.Get_(d, r, l, n, idx, lnum);
    CMessageData written, shared;
    for (CMessageData* other : {&written, &shared}) {
        buildLines(*other, QStringLiteral("Other"), QStringLiteral("<p>別の文書</p><p>二行目</p>"), true);
        other->Set_DataDisp(true);
    }
    written.Set_(d, r, l, n, idx, lnum);
    shared.Set_SnapshotOf(doc);
    ASSERT_EQ(shared.Get_MessageMaxNum(), written.Get_MessageMaxNum());
    for (int i = 0; i <= written.Get_MessageMaxNum() + 1; ++i) {
        int a = i, b = i;
        EXPECT_EQ(shared.Get_OrgMessage(a), written.Get_OrgMessage(b)) << i;
        a = b = i;
        EXPECT_EQ(shared.Get_ReadMessage(a), written.Get_ReadMessage(b)) << i;
        const CMessageData::LineRecord x = shared.Get_LineRecord(i), y = written.Get_LineRecord(i);
        EXPECT_EQ(std::tie(x.start, x.length, x.type, x.paragraph), std::tie(y.start, y.length, y.type, y.paragraph)) << i;
    }
    EXPECT_EQ(shared.Get_Index(), 4);
    EXPECT_EQ(shared.Get_LinkNum(), written.Get_LinkNum());
    EXPECT_FALSE(shared.IsDataDisp());
    EXPECT_EQ(shared.Get_Title(), written.Get_Title());
    // Moving in the copy leaves the document it came from where it was.
    shared.Set_Index(1);
    EXPECT_EQ(doc.Get_Index(), 4);
}

TEST_F(DocumentWalk, AStoppedLoadLeavesTheDocumentAsItWas)
{
    doc.Set_Index(4);
    const QString before = doc.Get_OrgMessagesText(false);
    const int count = doc.Get_MessageMaxNum();
    QString page;
    for (int k = 0; k < 3000; ++k)
        page += QStringLiteral("<p>Line %1 of the next page with <a href=\"/n%1.html\">a link</a>.</p>\n").arg(k);
    QString location = QStringLiteral("http://example.test/next.html");
    {
        const LoadStop::Scope loading;
        LoadStop::Request();
        EXPECT_EQ(doc.InitInstance(QStringLiteral("Next"), page, location, true), CMessageData::kStopped);
    }
    EXPECT_EQ(doc.Get_OrgMessagesText(false), before);
    EXPECT_EQ(doc.Get_MessageMaxNum(), count);
    EXPECT_EQ(doc.Get_Index(), 4);
    EXPECT_EQ(doc.Get_Title(), QStringLiteral("Title"));
    // A stop asked for outside a load is forgotten: the next build runs to its end.
    LoadStop::Request();
    EXPECT_EQ(doc.InitInstance(QStringLiteral("Next"), page, location, true), 0);
    EXPECT_GT(doc.Get_MessageMaxNum(), 3000);
}

TEST(PageDocument, LinkTextsWithSentenceBreaksStayOneLineAlsoInQuotedPages)
{
    PageEnvironment env;
    CMessageData doc;
    const QString html = QStringLiteral(
        "<p>An English page that quotes a mail and links twice to the same place.</p>\n"
        "> quoted line of the mail\n"
        "<p><a href=\"/a.html\">Read more. Now here</a></p>\n"
        "<p><a href=\"/b.html\">Read more. Now there</a> and <a href=\"/a.html\">Read more. Now here</a></p>\n");
    const auto lines = buildLines(doc, QStringLiteral("T"), html, true);
    QStringList links;
    for (const BuiltLine& line : lines)
        if (line.type % 100 == 1)
            links.append(line.display.trimmed() + QLatin1Char('=') + line.reading.trimmed());
    EXPECT_EQ(links, (QStringList{QStringLiteral("〈Read more. Now here〉=http://example.test/a.html"),
                                  QStringLiteral("〈Read more. Now there〉=http://example.test/b.html"),
                                  QStringLiteral("〈Read more. Now here〉=http://example.test/a.html")}));
}

TEST(PageDocument, BlankQuoteLinesEndDocumentLines)
{
    PageEnvironment env;
    CMessageData doc;
    // A run of lines holding only prefixes, blanks and quote levels ends a document line after
    // the run; a long line of blanks inside the quote counts as one of them.
    const QString blanks(5000, QLatin1Char(' '));
    const auto lines = buildLines(doc, QStringLiteral("件名"),
                                  QStringLiteral("本文です。\r\n> 一\r\n> 続き\r\n> \r\n>\r\n> 二\r\n") + blanks
                                      + QStringLiteral("\r\n\r\n> > 三\r\n> 四\r\n終わり"),
                                  false);
    QStringList got;
    for (qsizetype i = 3; i < lines.size(); ++i)
        got.append(QString::number(lines[i].type) + QLatin1Char(':') + lines[i].reading.simplified());
    EXPECT_EQ(got, (QStringList{QStringLiteral("0:本文です。"), QStringLiteral("0:"), QStringLiteral("5:一 続き"),
                                QStringLiteral("5:二"), QStringLiteral("5:三 四"), QStringLiteral("0:終わり")}));
}

TEST(PageDocument, TokensInAnyCaseAreNotCountedAsText)
{
    PageEnvironment env;
    CMessageData doc;
    // Fifteen letters and tokens: too short to decide English by, whatever the tokens' case.
    for (const QString& token : {QStringLiteral("&_rr;"), QStringLiteral("&_RR;"), QStringLiteral("&_Hl;")})
        EXPECT_FALSE(doc.IsEnglish(QStringLiteral("abcdefghijklmno") + token)) << token.toStdString();
    buildLines(doc, QStringLiteral("T"), QStringLiteral("<p>one&_HL;two&_Rr;three</p>"), true);
    EXPECT_EQ(doc.Get_RowMessage().trimmed(), QStringLiteral("onetwothree"));
}

// A line of no-break spaces is a blank line: the document comes out as with blanks there,
// with the same lines, paragraphs and steps.
TEST(PageDocument, LinesOfNoBreakSpacesAreBlank)
{
    PageEnvironment env;
    const auto build = [](QChar blank, bool html, CMessageData& doc) {
        const QString b(3, blank);
        const QString text = html ? QStringLiteral("<p>first</p>\r\n") + b + QStringLiteral("\r\n\r\n") + b
                                        + QStringLiteral("\r\n<p>second</p>")
                                  : QStringLiteral("one\r\n") + b + QStringLiteral("\r\ntwo");
        QList<BuiltLine> lines = buildLines(doc, QStringLiteral("T"), text, html);
        for (BuiltLine& line : lines)
            line.display.remove(blank);
        return lines;
    };
    for (const bool html : {true, false}) {
        CMessageData withBlanks, withNoBreak;
        const auto expected = build(QLatin1Char(' '), html, withBlanks);
        const auto lines = build(QChar(0x00A0), html, withNoBreak);
        ASSERT_EQ(lines.size(), expected.size()) << html;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].display, expected[i].display) << html << " line " << i;
            EXPECT_EQ(lines[i].paragraph, expected[i].paragraph) << html << " line " << i;
        }
        int type = -1;
        withBlanks.Set_Index(1);
        withNoBreak.Set_Index(1);
        for (int step = 0; step < 3; ++step)
            EXPECT_EQ(withNoBreak.Get_Message(1, type, false, false, false).remove(QChar(0x00A0)),
                      withBlanks.Get_Message(1, type, false, false, false).remove(QLatin1Char(' ')));
        EXPECT_EQ(withNoBreak.Get_Index(), withBlanks.Get_Index());
    }
}

// A page that starts with "<body>" and 150,000 blanks: the title line is looked for within
// the time limit, and the page keeps its text.
TEST(PageDocument, TitleLineStepEndsOnALongRunOfBlanks)
{
    PageEnvironment env;
    CMessageData doc;
    const auto lines = buildLines(doc, QStringLiteral("Page title"),
                                  QStringLiteral("<body>") + QString(150000, QLatin1Char(' ')) + QStringLiteral("text"), true);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().display.endsWith(QStringLiteral("text")));
}

TEST(PageDocument, AJapanesePageGivesTheSameDocumentHoweverSlowTheMachine)
{
    // Every pattern of a slow or loaded machine gets through less of a page in the same time;
    // a page's document must not depend on it. A millisecond for every pattern stands in for
    // a very slow machine.
    PageEnvironment env;
    QString text;
    for (int i = 0; text.size() < 1'000'000; ++i)
        text += QStringLiteral("第%1段落の文です、値は３．５と1,000です。次の文！\r\n").arg(i);
    CMessageData doc;
    const QList<BuiltLine> usual = buildLines(doc, QStringLiteral("題"), text, false);
    VbRegExp::setWorkLimitForTests(1000);
    const QList<BuiltLine> slow = buildLines(doc, QStringLiteral("題"), text, false);
    VbRegExp::setWorkLimitForTests(0);
    ASSERT_GT(usual.size(), 60000);
    ASSERT_EQ(usual.size(), slow.size());
    for (qsizetype i = 1; i < usual.size(); ++i)
        ASSERT_EQ(usual[i].display, slow[i].display) << "line " << i;
}

namespace {
QStringList g_stops;
void rememberStop(const QString& message) { g_stops.append(message); }

// A generated page in Japanese and English with the things the whole-page steps look for:
// elements with ids, links, web, file and mail addresses, options, quotes and headings.
QString mixedPage(qsizetype size)
{
    QString page = QStringLiteral("<html><head><title>Mixed</title></head><body>\r\n");
    for (int i = 0; page.size() < size; ++i) {
        page += QStringLiteral("<h2 id=\"h%1\">\u7B2C%1\u7AE0 Chapter %1</h2>\r\n"
                               "<p id=s%1 class=\"x\">\u3053\u308C\u306F\u6587\u3067\u3059\u3002"
                               "\u5024\u306F\uFF13\uFF0E\uFF15\u3001\u6B21\uFF01 This is a sentence. Another one? "
                               "Mail a%1@example.com or see https://example.org/p/%1?q=1 and file:///tmp/%1.</p>\r\n"
                               "<select><option value=%1>Choice %1</select>"
                               "<div><a href=\"/p/%1.html\">link %1</a> &gt; quoted text</div>\r\n")
                    .arg(i);
    }
    return page + QStringLiteral("</body></html>");
}
}  // namespace

// Nothing of a page's document depends on the machine: the same large page gives the same
// document twice, and again with a twentieth of the usual work budget for every pattern, under
// which none is stopped either: no step of the build comes near its limit.
TEST(PageDocument, ALargePageGivesOneDocumentWhateverTheWorkBudget)
{
    PageEnvironment env;
    const QString page = mixedPage(1'500'000);
    CMessageData doc;
    g_stops.clear();
    VbRegExp::setLimitReporter(rememberStop);
    const QList<BuiltLine> first = buildLines(doc, QStringLiteral("Mixed"), page, true);
    const QList<BuiltLine> second = buildLines(doc, QStringLiteral("Mixed"), page, true);
    VbRegExp::setWorkLimitForTests(VbRegExp::workLimit(page.size()) / 20);
    const QList<BuiltLine> small = buildLines(doc, QStringLiteral("Mixed"), page, true);
    VbRegExp::setWorkLimitForTests(0);
    VbRegExp::setLimitReporter(nullptr);
    EXPECT_TRUE(g_stops.isEmpty()) << qPrintable(g_stops.value(0));
    ASSERT_GT(first.size(), 1000);
    ASSERT_EQ(first.size(), second.size());
    ASSERT_EQ(first.size(), small.size());
    for (qsizetype i = 1; i < first.size(); ++i) {
        ASSERT_EQ(first[i].display, second[i].display) << "line " << i;
        ASSERT_EQ(first[i].display, small[i].display) << "line " << i;
        ASSERT_EQ(first[i].reading, small[i].reading) << "line " << i;
        ASSERT_EQ(first[i].type, small[i].type) << "line " << i;
    }
}

// The view's text in pieces: joined, the pieces are the whole text; each is whole lines, at
// least as long as asked (but the last), and a line break parted over two lines stays in one
// piece.
TEST(PageDocument, TextPiecesJoinToTheWholeTextAndNeverPartALineBreak)
{
    PageEnvironment env;
    CMessageData doc;
    // Line 2 ends with the CR and line 3 starts with the LF of one break.
    const QStringList lines{QString(), QStringLiteral("Title\r\n\r\n"), QStringLiteral("one\r"),
                            QStringLiteral("\ntwo\r\n"), QStringLiteral("three"), QStringLiteral("\r\nfour\r\n")};
    QStringList records;
    for (int i = 0; i < lines.size(); ++i)
        records.append(QStringLiteral("0,0,False,0"));
    doc.Set_(lines, lines, records, static_cast<int>(lines.size()) - 1, 1, 0);
    const QString whole = doc.Get_OrgMessagesText(false);
    const struct {
        qsizetype size;
        QStringList pieces;
    } cases[] = {
        {1, {lines[1], lines[2] + lines[3], lines[4], lines[5]}},
        {6, {lines[1], lines[2] + lines[3], lines[4] + lines[5]}},
        {12, {lines[1] + lines[2] + lines[3], lines[4] + lines[5]}},
        {1000, {whole}},
    };
    for (const auto& c : cases) {
        QStringList pieces;
        doc.Get_OrgMessagesPieces(c.size, [&](const QString& piece) { pieces.append(piece); });
        EXPECT_EQ(pieces, c.pieces) << "size " << c.size;
        EXPECT_EQ(pieces.join(QString()), whole) << "size " << c.size;
    }
    CMessageData empty;
    int calls = 0;
    empty.Get_OrgMessagesPieces(1, [&](const QString&) { ++calls; });
    EXPECT_EQ(calls, 0);
}
