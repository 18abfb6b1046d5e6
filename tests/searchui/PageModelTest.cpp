/*
 * Drives DynCreatePage directly to check how a search module's input page opens, collects values
 * and closes. Each test loads module lines, points the session at a page with atPage(), and gives
 * a new page its history writer before Initialize(). It then fills slots and calls Command_OK(),
 * or leaves through Escape() or Form_Unload(). Results are read back from the session's options,
 * the settings that remember choices, and the history files.
 */
#include "SearchUiFixture.h"

#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "search/CSearchSession.h"
#include "search/DynCreatePage.h"
#include "textentry/mSpeakTextBox.h"

#include <QDir>
#include <QFileInfo>

using Opening = DynCreatePage::Opening;

// The text fields' histories, written as the dialog's window has the page write them.
static void writeHistory(const QString& text, const QString& name)
{
    mSpeakTextBox::Add_History(text, mSpeakTextBox::NamedHistory, name);
}

TEST_F(SearchUiTest, PagesWithoutAQuestionAnswerThemselves)
{
    struct Case {
        const char* what;
        QStringList lines;
        bool foward;
        Opening opening;
        int answer;
        bool submitRecorded;
    };
    const QStringList one{"[Input]", "Select=Cat,cat;A,a", "Submit=1,get,go"};
    const QStringList none{"[Input]", "Select=Cat,cat", "Submit=1,get,go"};
    const QStringList nothing{"[Input]", "Submit=1,get,go"};
    const QStringList three{"[Input]", "Select=Cat,cat;A,a;B,b;C,c", "Submit=1,get,go"};
    // Direction decides the answer for the same lines: an empty list gives DlgFail forward but
    // DlgBack backward. Among the answered rows, only that failure leaves the submit option out.
    // Three entries leave a real choice, so the page is shown.
    const Case cases[] = {
        {"one-entry list forward", one, true, Opening::Answered, DlgPass, true},
        {"one-entry list back", one, false, Opening::Answered, DlgBack, true},
        {"empty list forward", none, true, Opening::Answered, DlgFail, false},
        {"empty list back", none, false, Opening::Answered, DlgBack, true},
        {"no inputs forward", nothing, true, Opening::Answered, DlgPass, true},
        {"no inputs back", nothing, false, Opening::Answered, DlgBack, true},
        {"list of three", three, true, Opening::ShownUnlaid, DlgOk, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load(c.lines));
        atPage(1);
        // This earlier value keeps the outcomes apart: forward with one entry replaces it by "a",
        // back keeps "old", and forward with an empty list must leave no "cat" option at all.
        rig.search.m_session->Add_Option(QStringLiteral("cat"), QStringLiteral("old"), QString());
        rig.search.Set_Dlg_Response(DlgOk);
        DynCreatePage page;
        page.Set_HistoryWriter(writeHistory);
        EXPECT_EQ(page.Initialize(rig.search, 1, c.foward, false, QString(), QString()), c.opening);
        EXPECT_EQ(page.response(), c.answer);
        EXPECT_EQ(hasOption(QStringLiteral("go")), c.submitRecorded);
        if (c.lines == one) {
            EXPECT_EQ(option(QStringLiteral("cat")), c.foward ? QStringLiteral("a") : QStringLiteral("old"));
        }
        if (c.lines == none && c.foward) {
            EXPECT_FALSE(hasOption(QStringLiteral("cat")));
        }
    }
}

TEST_F(SearchUiTest, OkWarnsOnEmptyTextsAndRecordsEveryInput)
{
    ASSERT_TRUE(load({"[Input]", "Text=Word,q,", "Select=Cat,cat;A,a;B,b", "Check=Adult,ad,on", "Submit=1,get,go"}));
    atPage(1);
    DynCreatePage page;
    page.Set_HistoryWriter(writeHistory);
    ASSERT_EQ(page.Initialize(rig.search, 1, true, false, QString(), QString()), Opening::Shown);
    // Reading the speech empties the record, so the next call returns only the warning from
    // Command_OK().
    spoken();
    EXPECT_FALSE(page.Command_OK());
    EXPECT_EQ(spoken(), QStringList{e(Caption::TypeSearchWord)});
    EXPECT_FALSE(hasOption(QStringLiteral("q")));

    page.slot(0).text = QStringLiteral("cats");
    // Entries count from zero: 1 picks "B,b", so the session gets the value "b" while the settings
    // remember the label "B".
    page.slot(1).chosen = 1;
    page.slot(2).checked = true;
    ASSERT_TRUE(page.Command_OK());
    EXPECT_EQ(page.Form_Unload(), DlgOk);
    EXPECT_EQ(option(QStringLiteral("q")), QStringLiteral("cats"));
    EXPECT_EQ(option(QStringLiteral("cat")), QStringLiteral("b"));
    EXPECT_EQ(option(QStringLiteral("ad")), QStringLiteral("on"));
    EXPECT_TRUE(hasOption(QStringLiteral("go")));
    // The list remembers its label, the check box "Checked"; the text goes to its history.
    EXPECT_EQ(remembered(1, QStringLiteral("cat")), QStringLiteral("B"));
    EXPECT_EQ(remembered(1, QStringLiteral("ad")), QStringLiteral("Checked"));
    const QString hist = mSpeakTextBox::History_FilePath(mSpeakTextBox::NamedHistory, page.historyName(0));
    // The name joins module file, page number and field name, so fields of the same name on
    // different pages get separate histories.
    EXPECT_EQ(page.historyName(0), QStringLiteral("fl_ui.pr1.1.q"));
    EXPECT_TRUE(QFileInfo::exists(hist)) << hist.toStdString();
}

TEST_F(SearchUiTest, NoDefaultAndNoHistLeaveNothingBehind)
{
    // The ",1" after an input's type turns its memory off: the remembered choice for lists and
    // check boxes, the history for texts.
    ASSERT_TRUE(load({"[Input]", "Text,1=Word,q,", "Select,1=Cat,cat;A,a;B,b", "Check,1=Adult,ad,on",
                      "Submit=1,get,go"}));
    atPage(1);
    DynCreatePage page;
    page.Set_HistoryWriter(writeHistory);
    ASSERT_EQ(page.Initialize(rig.search, 1, true, false, QString(), QString()), Opening::Shown);
    page.slot(0).text = QStringLiteral("cats");
    page.slot(1).chosen = 1;
    page.slot(2).checked = true;
    ASSERT_TRUE(page.Command_OK());
    EXPECT_EQ(remembered(1, QStringLiteral("cat")), QString());
    EXPECT_EQ(remembered(1, QStringLiteral("ad")), QString());
    EXPECT_TRUE(page.noHistory(0));
    EXPECT_TRUE(QDir(rig.home.path(QStringLiteral("hist"))).entryList(QDir::Files).isEmpty());
}

TEST_F(SearchUiTest, HostileFieldNamesKeepTheirHistoryInsideHist)
{
    ASSERT_TRUE(load({"[Input]", "Text=Word,../../../evil/x,", "Submit=1,get,go"}));
    atPage(1);
    DynCreatePage page;
    page.Set_HistoryWriter(writeHistory);
    ASSERT_EQ(page.Initialize(rig.search, 1, true, false, QString(), QString()), Opening::Shown);
    page.slot(0).text = QStringLiteral("cats");
    ASSERT_TRUE(page.Command_OK());
    const QString name = page.historyName(0);
    EXPECT_FALSE(name.contains(QLatin1Char('/')));
    const QString file = mSpeakTextBox::History_FilePath(mSpeakTextBox::NamedHistory, name);
    // Comparing the parent folder with hist itself also rules out a subfolder of hist, which the
    // "/evil" check alone would miss.
    EXPECT_EQ(QFileInfo(file).absoluteDir(), QDir(rig.home.path(QStringLiteral("hist"))));
    EXPECT_FALSE(QFileInfo::exists(rig.home.root() + QStringLiteral("/evil")));
}

TEST_F(SearchUiTest, EscAndClosingSettleTheAnswer)
{
    ASSERT_TRUE(load({"[Input]", "URL=http://127.0.0.1:@PORT@/form.html", "Text=Word,q,", "Submit=1,get", "[Input]",
                      "Text=Other,o,", "Submit=1,get"}));
    struct Case {
        int page;
        bool escape;
        int answer;
    };
    // Escape depends on the page: page 1 has none before it, so the answer is cancel, while on
    // page 2 it is back. Closing without Escape cancels on both.
    for (const Case c : {Case{1, true, DlgCancel}, Case{2, true, DlgBack}, Case{1, false, DlgCancel},
                         Case{2, false, DlgCancel}}) {
        atPage(c.page);
        DynCreatePage page;
        page.Set_HistoryWriter(writeHistory);
        page.Initialize(rig.search, c.page, true, false, QString(), QString());
        if (c.escape)
            page.Escape();
        EXPECT_EQ(page.Form_Unload(), c.answer) << c.page << c.escape;
        EXPECT_FALSE(hasOption(QStringLiteral("q")));
    }
}

TEST_F(SearchUiTest, OpeningAnnouncementNamesTheSiteOnPageOneAndTheCommentGoingForward)
{
    ASSERT_TRUE(load({"[Input]", "URL=http://127.0.0.1:@PORT@/form.html", "Comment=Type a word", "Text=Word,q,x", "Submit=1,get", "[Input]",
                      "Comment=Second", "Text=Other,o,", "Submit=1,get"}));
    // Focus text is the table's wording for the label followed directly by the field's content.
    // The expected strings therefore append "x", the default in the Text line, or the key passed
    // in its place.
    const QString first = table.Get_AtFocus2(QStringLiteral("Word"), 2);
    const QString second = table.Get_AtFocus2(QStringLiteral("Other"), 2);
    const QString caption = QStringLiteral("Ui") + e(Caption::SearchSuffix);
    // The message before, the site, the comment and the field are heard as parts of their own.
    auto parts = [&](const QStringList& list) {
        // Joining from the left lets an already joined opening be passed in again with the field:
        // page 1 forward gives "msg", the caption, "Type a word" and the focus text, in that
        // order.
        QString text;
        for (const QString& part : list)
            text = CStringTable::JoinParts(text, part, e(Caption::PartSeparator));
        return text;
    };
    struct Case {
        const char* what;
        int page;
        bool foward;
        bool commentOff;
        QString key;
        QString opening;
        QString field;
    };
    // The comment drops out when going back, with commentOff, or when a key is given. The site's
    // caption depends on the page alone, so page 2 going back is left with just "msg".
    const Case cases[] = {
        {"page 1 forward", 1, true, false, {}, parts({"msg", caption, "Type a word"}), first + "x"},
        {"page 1 back", 1, false, false, {}, parts({"msg", caption}), first + "x"},
        {"comments off", 1, true, true, {}, parts({"msg", caption}), first + "x"},
        {"default key", 1, true, false, "key", parts({"msg", caption}), first + "key"},
        {"page 2 forward", 2, true, false, {}, parts({"msg", "Second"}), second},
        {"page 2 back", 2, false, false, {}, "msg", second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        atPage(c.page);
        DynCreatePage page;
        page.Set_HistoryWriter(writeHistory);
        page.Initialize(rig.search, c.page, c.foward, c.commentOff, QStringLiteral("msg"), c.key);
        page.Activate();
        EXPECT_EQ(page.focusText(page.firstInUse()), parts({c.opening, c.field}));
        // The opening is heard once; a second activation (back from help) only names the field.
        page.Activate();
        EXPECT_EQ(page.focusText(page.firstInUse()), c.field);
    }
}

TEST_F(SearchUiTest, AnEmptyListIsDroppedAndTheFocusGoesToTheNextInput)
{
    // With a second input present, the empty list no longer settles the page as it does alone:
    // only its slot falls out of use. Slots keep their positions, so the text field stays at index
    // 1.
    ASSERT_TRUE(load({"[Input]", "Select=Cat,cat", "Text=Word,q,", "Submit=1,get"}));
    atPage(1);
    DynCreatePage page;
    page.Set_HistoryWriter(writeHistory);
    ASSERT_EQ(page.Initialize(rig.search, 1, true, false, QString(), QString()), Opening::Shown);
    EXPECT_FALSE(page.slot(0).inUse());
    EXPECT_TRUE(page.slot(0).labelTag.isEmpty());
    EXPECT_EQ(page.firstInUse(), 1);
    // OK still records the dropped list, under its name with an empty label.
    page.slot(1).text = QStringLiteral("w");
    ASSERT_TRUE(page.Command_OK());
    EXPECT_TRUE(hasOption(QStringLiteral("cat")));
    // Getting the fallback back means no choice was saved for the dropped list, although its
    // option was recorded.
    EXPECT_EQ(remembered(1, QStringLiteral("cat")), QStringLiteral("<none>"));
}
