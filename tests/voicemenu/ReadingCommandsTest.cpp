// The reading commands: jumps by paragraph, link and headline in a page, the next-unread jump
// over search results and scraps, the read mark, the text viewer, speaking a whole entry and
// following a mail line.
#include "ReadingTestSupport.h"

#include "collections/CScrapBook.h"
#include "core/GlobalDef.h"
#include "platform/ExternalProgram.h"
#include "platform/Sound.h"
#include "search/CSearchSites.h"
#include "tests/support/ScriptedInputDialog.h"
#include "tests/support/FixtureWebServer.h"
#include "web/CMessageData.h"
#include "web/CSimpleBrowser.h"

#include <gtest/gtest.h>

namespace {

// Captions are compared by number through the fixture caption, in which entry N reads "≪N≫", so
// the tests do not depend on the shipped wording.
QString S(int n)
{
    return fixtureString(n);
}

// Keeps the file names in the order played and makes no sound. It is installed by pointer, so it
// must be uninstalled before it goes out of scope.
class RecordingSounds final : public platform::SoundPlayer {
public:
    void PlaySync(const QString& fileName) override { played.append(fileName); }
    QStringList played;
};

// Runs each reading command on pages and search results from a fixture server. The helpers bring
// the session to a known line or entry and then empty the recorded speech, so a test's first
// said() holds just what its own command spoke.
class ReadingCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startOverFixtureSearch(s, host, web, dialog, QStringLiteral("allread/www")));
    }

    // A page of the fixture server open in the reading view, on its first line, not reading.
    void openPage(const QString& name)
    {
        // Loads straight through the browser, where a negative result means failure. The page has
        // to be there before the menu changes, because the reading view shows the browser's
        // document.
        ASSERT_GE(s.vm->Browser().Go(web.url(QStringLiteral("/pages/") + name), QStringLiteral("Page"), true), 0);
        s.vm->Change_Menu(Menu::WebPage);
        s.vm->Select_(1, true, true, false);
        s.settle();
        s.said();
        host.calls.clear();
    }
    // The four search results, none read, in the search results menu.
    void openResults() { ASSERT_TRUE(openFixtureResults(s, host, 4)); }
    // Opens result r and reads it to its end.
    void openResult(int r)
    {
        s.choose(r);
        ASSERT_EQ(s.vm->Get_MenuNo(), Menu::ResultText);
        s.said();
        host.calls.clear();
    }
    // Returns the first line that contains the text, or 0 when none does. Lines count from 1, so 0
    // is never a real line and a missing text shows up in the comparisons.
    int lineOf(const QString& text)
    {
        CMessageData& doc = s.vm->Document();
        for (int i = 1; i <= doc.Get_MessageMaxNum(); ++i) {
            // Passing a copy keeps the loop's own counter out of the call's reach.
            int k = i;
            if (doc.Get_OrgMessage(k).contains(text))
                return i;
        }
        return 0;
    }
    void goLine(int line)
    {
        s.vm->Select_(line, true, true, false);
        s.said();
    }

    // Members are destroyed in reverse order, so the server, declared first, outlives the session
    // that fetches from it.
    FixtureWebServer web;
    MenuSession s;
    ReadingHost host;
    ScriptedInputDialog dialog;
};

TEST_F(ReadingCommands, ParagraphJumpsSayHowManyLinesTheySkipped)
{
    openPage(QStringLiteral("page.html"));
    const int keeper = lineOf(QStringLiteral("灯台守は毎晩"));
    const int last = lineOf(QStringLiteral("船乗りは"));
    const int first = lineOf(QStringLiteral("最初の灯台"));
    ASSERT_GT(keeper, first);
    // Fixes the distance that the literal "2文" further down relies on.
    ASSERT_EQ(last, keeper + 2);

    goLine(first);
    s.vm->Jump_NextParagraph(false);
    EXPECT_EQ(s.vm->Document().Get_MessageCurrentNum(), keeper);
    EXPECT_EQ(s.said(), QStringList{line0(QString::number(keeper - first) + QStringLiteral("文スキップ、") +
                                          QStringLiteral("灯台守は毎晩火をともしました。"))});

    // Two lines back to the start of the paragraph, in a Japanese text.
    goLine(last);
    s.vm->Jump_NextParagraph(true);
    EXPECT_EQ(s.vm->Document().Get_MessageCurrentNum(), keeper);
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("2文戻って、灯台守は毎晩火をともしました。"))});

    // With the sentence count setting at "1" the jump says no count.
    s.settings.Set_(Option::SentenceCount, QStringLiteral("1"));
    // Back to the same start as the first jump, so that the setting is the only difference between
    // the two results.
    goLine(first);
    s.vm->Jump_NextParagraph(false);
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("灯台守は毎晩火をともしました。"))});
}

// Two things decide the wording: the language of the text and, on the title line, the language of
// the interface. Type 100 is plain text (0) plus 100 for the second language; the title is spoken
// as type 0 in both interfaces.
TEST_F(ReadingCommands, AnEnglishTextSkipsInEnglishExceptOntoTheTitleOfTheJapaneseInterface)
{
    openPage(QStringLiteral("english.html"));
    const int keeper = lineOf(QStringLiteral("The keeper"));
    const int today = lineOf(QStringLiteral("Today"));
    // Both jumps below cover this distance in opposite directions, hence "4 sentences" in each.
    ASSERT_EQ(today, keeper + 4);
    goLine(today);
    s.vm->Jump_NextParagraph(true);
    // English lines of the Japanese interface are spoken in the second language (type 100).
    EXPECT_EQ(s.said(), QStringList{QStringLiteral("100\tback 4 sentences, The keeper lit the lamp every night.")});
    goLine(keeper);
    s.vm->Jump_NextParagraph(false);
    EXPECT_EQ(s.said(), QStringList{QStringLiteral("100\tskipped 4 sentences, Today most lighthouses run without a keeper.")});
    // Onto line 1 (the title) the words are the Japanese ones.
    s.vm->Document().Set_Index(2);
    ASSERT_EQ(s.vm->Document().Get_NextParagraph(true), 1);
    s.vm->Jump_NextParagraph(true);
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("1文戻って、Lighthouses"))});
    // The English interface's voice reads the title: the words are English there.
    const QString lang = GlobalDef::g_Lang;
    GlobalDef::g_Lang = QStringLiteral("en");
    s.vm->Document().Set_Index(2);
    s.vm->Jump_NextParagraph(true);
    GlobalDef::g_Lang = lang;
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("back 1 sentence, Lighthouses"))});
}

// A paragraph that starts with a link begins on a blank line; going back must reach it as
// going forward does, and land on its first readable line.
TEST_F(ReadingCommands, BackByParagraphReachesEveryParagraphForwardReaches)
{
    openPage(QStringLiteral("linkpara.html"));
    CMessageData& doc = s.vm->Document();
    QList<int> forward;
    // Walks until a jump leaves the current line unchanged, which is the sign that there is no
    // further paragraph.
    for (;;) {
        const int before = doc.Get_MessageCurrentNum();
        s.vm->Jump_NextParagraph(false);
        s.said();
        const int now = doc.Get_MessageCurrentNum();
        if (now == before)
            break;
        forward.append(now);
    }
    // These checks make sure that the interesting paragraphs were reached at all. They also
    // guarantee that the list is not empty when its last entry is removed below.
    ASSERT_TRUE(forward.contains(lineOf(QStringLiteral("Market days"))));
    ASSERT_TRUE(forward.contains(lineOf(QStringLiteral("The keeper lights"))));
    QList<int> back;
    for (;;) {
        const int before = doc.Get_MessageCurrentNum();
        s.vm->Jump_NextParagraph(true);
        const QStringList said = s.said();
        const int now = doc.Get_MessageCurrentNum();
        if (now == before)
            break;
        int k = now;
        ASSERT_FALSE(doc.Get_OrgMessage(k).trimmed().isEmpty()) << "landed on blank line " << now;
        // Besides checking the direction, this makes the loop end: the line number has to fall
        // with every step.
        ASSERT_LT(now, before) << "a step back went forward";
        // Prepending keeps the lines in ascending order, like the forward list.
        back.prepend(now);
        if (now == lineOf(QStringLiteral("Market days"))) {
            ASSERT_EQ(said.size(), 1);
            // The count runs to the readable line the cursor lands on, not to the blank line where
            // the paragraph begins.
            EXPECT_TRUE(said.first().contains(QStringLiteral("back 2 sentences, ")))
                << said.first().toStdString();
        }
    }
    // The walk back starts where the walk forward ended.
    forward.removeLast();
    // The comparison goes one way: going back may stop at further lines, such as the title where
    // the forward walk began.
    for (const int line : forward)
        EXPECT_TRUE(back.contains(line)) << "line " << line << " is never reached going back";
}

TEST_F(ReadingCommands, JumpsThatFindNothingSaySoAndStay)
{
    openPage(QStringLiteral("page.html"));
    const int end = s.vm->Document().Get_MessageMaxNum();
    struct Case {
        int from;
        void (VoiceMenu::*jump)(bool);
        bool back;
        Caption::Entry spoken;
    };
    const Case cases[] = {
        {end, &VoiceMenu::Jump_NextParagraph, false, Caption::NoNextParagraph},
        {1, &VoiceMenu::Jump_NextParagraph, true, Caption::NoPreviousParagraph},
        {end, &VoiceMenu::Jump_NextLink, false, Caption::NoNextLink},
        {1, &VoiceMenu::Jump_NextLink, true, Caption::NoPreviousLink},
        {end, &VoiceMenu::Jump_NextHeadline, false, Caption::NoNextHeadline},
        {1, &VoiceMenu::Jump_NextHeadline, true, Caption::NoPreviousHeadline},
    };
    for (const Case& c : cases) {
        goLine(c.from);
        // Read after the cursor has been placed, so the last check compares with where the
        // document really stood before the jump.
        const int at = s.vm->Document().Get_MessageCurrentNum();
        (s.vm.get()->*c.jump)(c.back);
        EXPECT_EQ(s.said(), QStringList{line0(S(c.spoken))}) << c.spoken;
        EXPECT_EQ(s.vm->Document().Get_MessageCurrentNum(), at);
    }
}

// A web link is spoken as type 1 and a mail link as type 2, and both count as links for the jump.
// The order is tides, mail, ships; after the third there is none left. A headline is spoken as
// plain text.
TEST_F(ReadingCommands, LinkAndHeadlineJumpsSpeakTheLineWithItsType)
{
    openPage(QStringLiteral("page.html"));
    const int tides = lineOf(QStringLiteral("潮の表"));
    const int mail = lineOf(QStringLiteral("手紙"));
    const int ships = lineOf(QStringLiteral("船の一覧"));
    goLine(1);
    s.vm->Jump_NextLink(false);
    EXPECT_EQ(s.vm->Document().Get_MessageCurrentNum(), tides);
    QStringList said = s.said();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("1\t"))) << said[0].toStdString();
    s.vm->Jump_NextLink(false);
    EXPECT_EQ(s.vm->Document().Get_MessageCurrentNum(), mail);
    // value(0) gives an empty string when nothing was said, so the check fails instead of reading
    // past the list.
    EXPECT_TRUE(s.said().value(0).startsWith(QStringLiteral("2\t")));
    s.vm->Jump_NextLink(false);
    EXPECT_EQ(s.vm->Document().Get_MessageCurrentNum(), ships);
    s.said();
    s.vm->Jump_NextLink(false);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NoNextLink))});

    goLine(tides);
    // Emptied so that the cursor update found below comes from the headline jump and not from the
    // moves before it.
    host.calls.clear();
    s.vm->Jump_NextHeadline(false);
    EXPECT_EQ(s.vm->Document().Get_MessageCurrentNum(), lineOf(QStringLiteral("今の灯台")));
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("今の灯台\r\n\r\n"))});
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Update_CursorList %1 0").arg(s.vm->Get_Index())));
}

// All five commands run before the one check, and settling first also catches speech that would
// start late.
TEST_F(ReadingCommands, OutsideATextTheLineJumpsDoNothing)
{
    s.vm->Change_Menu(Menu::Top);
    s.said();
    s.vm->Jump_NextParagraph(false);
    s.vm->Jump_NextLink(false);
    s.vm->Jump_NextHeadline(false);
    s.vm->Jump_NextUnread(false, false);
    s.vm->Change_ReadState();
    s.settle();
    EXPECT_TRUE(s.said().isEmpty());
}

TEST_F(ReadingCommands, InAWebPageNextUnreadIsTheHeadlineJump)
{
    openPage(QStringLiteral("page.html"));
    goLine(1);
    s.vm->Jump_NextUnread(false, false);
    EXPECT_EQ(s.vm->Document().Get_MessageCurrentNum(), lineOf(QStringLiteral("灯台の歴史")));
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::WebPage);
}

TEST_F(ReadingCommands, ReadAllInfoSpeaksTheLinkAddressOrTheNumberedLine)
{
    openPage(QStringLiteral("page.html"));
    goLine(lineOf(QStringLiteral("潮の表")));
    s.vm->Read_AllInfo();
    EXPECT_EQ(s.said(), QStringList{line0(web.url(QStringLiteral("/tides.html")))});
    // The address itself is spoken as type 0, yet the global line type afterwards is that of the
    // link.
    EXPECT_EQ(GlobalDef::g_LineType, 1);
    goLine(lineOf(QStringLiteral("手紙")));
    s.vm->Read_AllInfo();
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("keeper@example.com"))});
    const int plain = lineOf(QStringLiteral("おしまい"));
    goLine(plain);
    s.vm->Read_AllInfo();
    EXPECT_EQ(s.said(),
              QStringList{line0(QString::number(plain) + S(Caption::LineNumberSeparator) + QStringLiteral("おしまい。"))});
}

TEST_F(ReadingCommands, AMailLineGoesToTheMailHandlerAsOneArgument)
{
    RecordingSounds sounds;
    // Both hooks are global and refer to locals of this test, so they are reset at the end. The
    // loop uses only EXPECT checks, since a failed ASSERT would return before the reset.
    platform::setSoundPlayer(&sounds);
    QList<QStringList> started;
    platform::setProgramStarterForTesting([&](const QString& program, const QStringList& args, const QString&) {
        // Program and arguments are joined into one list, so a single comparison covers the name,
        // the number of arguments and their text.
        started.append(QStringList{program} + args);
        return true;
    });
    struct Case {
        QString text;
        int type;
        bool double_click;
        QStringList expected;  // empty: nothing starts
    };
    // Type 102 is the mail type 2 with 100 added for the second language and behaves the same. Its
    // blanks and semicolon stay inside the one argument. The three rows without an expected
    // command differ from the first in one point each: the text, the click or the type.
    const Case cases[] = {
        {QStringLiteral("keeper@example.com"), 2, false,
         {QStringLiteral("xdg-open"), QStringLiteral("mailto:keeper@example.com")}},
        {QStringLiteral("a b;rm -rf ~@example.com"), 102, false,
         {QStringLiteral("xdg-open"), QStringLiteral("mailto:a b;rm -rf ~@example.com")}},
        {QStringLiteral("keeper@example.com\n--help"), 2, false, {}},  // a control character
        {QStringLiteral("keeper@example.com"), 2, true, {}},           // a double click
        {QStringLiteral("keeper@example.com"), 0, false, {}},          // a text line
    };
    for (const Case& c : cases) {
        started.clear();
        sounds.played.clear();
        s.vm->Do_ReadingAction(c.text, c.type, c.double_click);
        // Where nothing starts there is no sound either, so the sound never announces a program
        // that does not come.
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(started.isEmpty()) << c.text.toStdString();
            EXPECT_TRUE(sounds.played.isEmpty());
        } else {
            EXPECT_EQ(started, QList<QStringList>{c.expected});
            EXPECT_EQ(sounds.played, QStringList{QStringLiteral("ir_begin.wav")});
        }
    }
    platform::setProgramStarterForTesting({});
    platform::setSoundPlayer(nullptr);
}

// In the list the command only moves the cursor and speaks the entry. From an open result it opens
// the next unread one, which marks it read in turn. The marks build up through the test, and the
// later steps depend on them.
TEST_F(ReadingCommands, NextUnreadMovesInTheListAndOpensFromAText)
{
    openResults();
    s.vm->Select_(1, true, true, false);
    s.vm->Jump_NextUnread(false, false);
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("2  Tide tables"))});

    openResult(1);
    s.vm->Jump_NextUnread(false, false);
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::ResultText);
    EXPECT_EQ(s.vm->Get_MessageIdx(), 2);
    // Opening result 2 marked it read. With result 1 read before, nothing unread is left in front
    // of it for the backward jump.
    EXPECT_TRUE(s.vm->Sites().IsRead(2));
    EXPECT_FALSE(GlobalDef::g_Inactive);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Update_List")));
    s.settle();
    EXPECT_TRUE(s.said().contains(line0(QStringLiteral("High water at noon."))));

    // Backward: the unread result before the open one is result... none, 1 was read.
    s.vm->Jump_NextUnread(true, false);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NoPreviousUnread))});
    // Marking 3 and 4 leaves no unread result at all, so the forward jump has to fail as well.
    s.vm->Sites().Set_ReadState(3, true);
    s.vm->Sites().Set_ReadState(4, true);
    s.vm->Jump_NextUnread(false, false);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NoNextUnread))});
    // A jump that finds nothing leaves the open result in place.
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::ResultText);
    EXPECT_EQ(s.vm->Get_MessageIdx(), 2);
}

// During a find, a position in the list and a result's number differ: the hits are results 1 and 3
// at positions 1 and 2. The jump has to walk the positions, or it would land on result 2, which is
// unread but not listed.
TEST_F(ReadingCommands, UnderAFindOnTheResultsNextUnreadStaysAmongTheHits)
{
    openResults();
    // The answer must be queued before the find asks for its text.
    host.answers.append(QStringLiteral("lighthouse"));
    s.vm->HFind().Find_(false);
    ASSERT_EQ(s.vm->Get_ItemNum(), 2);  // results 1 and 3
    s.said();
    s.vm->Select_(1, true, true, false);
    s.vm->Jump_NextUnread(false, false);
    // The spoken "2" is the position among the hits, while the index checked next is the result's
    // own number, 3.
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("2  Lighthouse keepers"))});
    EXPECT_EQ(s.vm->Get_MessageIdx(), 3);

    openResult(1);
    EXPECT_EQ(s.vm->Get_MessageIdx(), 1);
    s.vm->Jump_NextUnread(false, false);
    // Result 2 is still unread here, so going from 1 to 3 shows that the find also limits jumps
    // made from an open text.
    EXPECT_EQ(s.vm->Get_MessageIdx(), 3);
    s.settle();
    s.said();
    // Result 2 is unread but no hit; result 1 was read when it opened.
    s.vm->Jump_NextUnread(true, false);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NoPreviousUnread))});
    // The plain kind steps through the hits too.
    s.vm->Jump_NextUnread(true, true);
    EXPECT_EQ(s.vm->Get_MessageIdx(), 1);
}

// With true as the second argument the read mark is ignored and the jump takes the neighbouring
// result. At the ends it speaks of a missing item, not of a missing unread one.
TEST_F(ReadingCommands, NextResultWhateverItsMarkStopsAtTheEnds)
{
    openResults();
    openResult(1);
    s.vm->Jump_NextUnread(true, true);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NoPreviousItem))});
    s.vm->Jump_NextUnread(false, true);
    EXPECT_EQ(s.vm->Get_MessageIdx(), 2);
    s.settle();
    s.said();
    // In the list the plain kind does nothing.
    s.back();
    // The check matters because silence is expected next, and in the wrong menu that would prove
    // nothing.
    ASSERT_EQ(s.vm->Get_MenuNo(), Menu::SearchResults);
    s.said();
    s.vm->Jump_NextUnread(false, true);
    EXPECT_TRUE(s.said().isEmpty());
}

// The folder takes position 1 and the scraps 2 and 3. Going back from the first scrap therefore
// meets only the folder and reports no previous item. Although the second argument is false, as
// for unread results, the scraps are stepped through one by one, and a scrap already opened can be
// reached again.
TEST_F(ReadingCommands, InTheScrapbookTextNextGoesToTheNextScrapNeverIntoFolders)
{
    CScrapBook& book = s.vm->Scrapbook();
    book.Add_Folder(QStringLiteral("Old"));
    book.Add2(QStringLiteral("First"), QStringLiteral("<p>one</p>"));
    book.Add2(QStringLiteral("Second"), QStringLiteral("<p>two</p>"));
    s.vm->Change_Menu(Menu::Scrapbook);
    // Three entries are needed for position 2 to be the first scrap.
    ASSERT_EQ(s.vm->Get_ItemNum(), 3);
    s.choose(2);
    ASSERT_EQ(s.vm->Get_MenuNo(), Menu::ScrapText);
    s.said();
    s.vm->Jump_NextUnread(true, false);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NoPreviousItem))});
    s.vm->Jump_NextUnread(false, false);
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::ScrapText);
    EXPECT_EQ(s.vm->Document().Get_Title(), QStringLiteral("Second"));
    s.settle();
    s.said();
    s.vm->Jump_NextUnread(false, false);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NoNextItem))});
    s.vm->Jump_NextUnread(true, false);
    EXPECT_EQ(s.vm->Document().Get_Title(), QStringLiteral("First"));
}

// Changing a mark also refreshes the main window, both the site's node and the list, while the
// cursor stays on the entry. That is why the second call toggles the same result back without a
// new selection.
TEST_F(ReadingCommands, TheReadMarkTogglesAndTheSiteNodeIsRenamed)
{
    openResults();
    s.vm->Select_(3, true, true, false);
    s.vm->Change_ReadState();
    EXPECT_TRUE(s.vm->Sites().IsRead(3));
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::MarkedRead))});
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Update_Node 0")));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Update2_List")));
    EXPECT_EQ(s.vm->Get_Index(), 3);
    s.vm->Change_ReadState();
    EXPECT_FALSE(s.vm->Sites().IsRead(3));
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::MarkedUnread))});
}

// The parts of a site entry are joined by single blanks in a fixed order: position, name,
// description, author, mail, date. A missing mail address is spoken as the "not given" caption, so
// its label never stands alone.
TEST_F(ReadingCommands, ReadAllInfoInTheListsSpeaksTheWholeEntry)
{
    s.vm->Change_Menu(Menu::SearchSites);
    s.vm->Select_(1, true, true, false);
    s.said();
    s.vm->Read_AllInfo();
    const QString blank = QStringLiteral(" ");
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("1 Fixture search Searches the fixture server ")
                                          + S(Caption::AuthorLabel) + QStringLiteral(" Test Author ")
                                          + S(Caption::MailLabel) + blank + S(Caption::NotGiven) + blank
                                          + S(Caption::DateLabel) + QStringLiteral(" 2026/01/01"))});
    openResults();
    s.vm->Read_AllInfo();
    EXPECT_TRUE(s.said().isEmpty());  // nothing selected
    s.vm->Select_(4, true, true, false);
    s.vm->Read_AllInfo();
    // Number and title are separated by one blank here, where the next-unread jump puts two.
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("4 Storm warnings"))});
}

// With nothing selected no viewer opens. With result 2 selected its text is loaded into the
// document for the viewer, but the menu remains the results list.
TEST_F(ReadingCommands, TheViewerShowsTheSelectedResultsText)
{
    openResults();
    s.vm->Open_EditModeViewer();
    EXPECT_TRUE(s.dialogs.opened.isEmpty());
    s.vm->Select_(2, true, true, false);
    s.vm->Open_EditModeViewer();
    EXPECT_EQ(s.dialogs.opened, QStringList{QStringLiteral("viewer: ")});
    // The comparison is with the whole list, so the window is told once before and once after the
    // dialog and nothing else. The order matters: each opening needs its closing.
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("Open_Dlg"), QStringLiteral("Close_Dlg")}));
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchResults);
    EXPECT_EQ(s.vm->Document().Get_Title(), QStringLiteral("Tide tables"));
    // The menu must be free again once the viewer has closed, or the commands that follow would be
    // refused.
    EXPECT_FALSE(s.vm->IsMenuFixed());
}

}  // namespace
