// The HTML form report and handing texts and module files to the outside editor.
#include "OpenEditSupport.h"

#include "collections/CScrapBook.h"
#include "core/Cp932.h"
#include "core/TextFile.h"
#include "platform/ProgramFolder.h"
#include "web/CMessageData.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Adds access to the report file on top of OpenEditTest. The session s, the web server and the
// outside recorder are not declared here; they come from the base class.
class FormReport : public OpenEditTest {
protected:
    // Uses EXPECT and not ASSERT because the ASSERT macros return without a value and so do not
    // compile in a function that returns a list. A failed read is recorded and the test carries on
    // with the list as it stands.
    QStringList reportLines()
    {
        QStringList lines;
        EXPECT_TRUE(TextFile::readLines(s.home.path(QStringLiteral("htmlform.txt")), lines));
        return lines;
    }
    QString report() const { return s.home.path(QStringLiteral("htmlform.txt")); }
};

TEST_F(FormReport, EveryFormAndControlIsWrittenAndTheReportOpened)
{
    start();
    // The answer has to be queued before the command runs, since the command asks for the address
    // within the call.
    s.dialogs.addAnswer(url(QStringLiteral("/forms.html")));
    s.vm->Edit_HtmlFormInfo();
    EXPECT_EQ(s.dialogs.opened, QStringList{QStringLiteral("lineedit: ") + S(Caption::UrlCaption)});
    const QByteArray bytes = s.home.readFile(QStringLiteral("htmlform.txt"));
    // Checks the raw bytes, because the decoded lines compared below can show neither the CP932
    // encoding nor the CR LF.
    EXPECT_TRUE(bytes.startsWith(Cp932::encode(QStringLiteral("# htmlﾌｫｰﾑ解析結果\r\n"))));
    // An empty line stands before each form's block. Empty fields keep their commas: the second
    // form has no name and no charset, so its line starts with "=," and ends in a comma. Choices
    // follow the control's name as label,value pairs parted by semicolons, as in size;A,1;B,2.
    EXPECT_EQ(reportLines(), (QStringList{
                                 QStringLiteral("# htmlﾌｫｰﾑ解析結果"),
                                 QStringLiteral("URL=") + url(QStringLiteral("/forms.html")),
                                 QString(),
                                 QStringLiteral("Form(1)=find,POST,/find.cgi,Shift_JIS"),
                                 QStringLiteral("Text=word,tea & cake"),
                                 QStringLiteral("Select=size;A,1;B,2"),
                                 QStringLiteral("Submit=1,POST,go,Find"),
                                 QStringLiteral("Submit=1,POST,all,Find all"),
                                 QString(),
                                 QStringLiteral("Form(2)=,GET,/send.cgi,"),
                                 QStringLiteral("TextArea=note,hello"),
                                 QStringLiteral("Radio=port;North,n;South,s"),
                                 QStringLiteral("Check=news,yes"),
                                 QStringLiteral("Hidden=sid,42"),
                                 QStringLiteral("Password=pw,"),
                                 QStringLiteral("File=up,"),
                             }));
    // ASSERT stops the test here, because the next lines index started[0].
    ASSERT_EQ(outside.started.size(), 1);
    EXPECT_EQ(outside.started[0].arguments, QStringList{report()});
    EXPECT_EQ(outside.started[0].folder, platform::programFolder() + QLatin1Char('/'));
    EXPECT_EQ(outside.events.first(), QStringLiteral("sound ir_begin.wav"));
    // The answer passes through a global, so it has to be empty again once the command is done or
    // a later dialog could find the old address there.
    EXPECT_TRUE(GlobalDef::g_LineEditResult.isEmpty());
}

TEST_F(FormReport, APageWithoutFormsOrThatCannotBeFetchedGivesTheHeaderAlone)
{
    start();
    s.dialogs.addAnswer(url(QStringLiteral("/noform.html")));
    s.vm->Edit_HtmlFormInfo();
    // Two lines and no more: the empty line belongs to a form's block, so it is missing when there
    // is no form.
    EXPECT_EQ(reportLines(), (QStringList{QStringLiteral("# htmlﾌｫｰﾑ解析結果"),
                                          QStringLiteral("URL=") + url(QStringLiteral("/noform.html"))}));
    // With the server stopped, the page that does have forms cannot be fetched and has to give the
    // same short report.
    web.stop();
    s.dialogs.addAnswer(url(QStringLiteral("/forms.html")));
    s.vm->Edit_HtmlFormInfo();
    const QStringList lines = reportLines();
    // The earlier run left two lines in the same file, so a size of 2 also shows that the report
    // is rewritten; appending would give 4.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("URL=")));
}

TEST_F(FormReport, CancellingTheAddressWritesNothing)
{
    start();
    s.dialogs.addAnswer(QStringLiteral("cancel"));
    s.vm->Edit_HtmlFormInfo();
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::Cancelled))});
    EXPECT_FALSE(QFileInfo::exists(report()));
    // No event at all means that not even the opening sound was played, so the address is asked
    // for before the sound.
    EXPECT_TRUE(outside.events.isEmpty());

    // While the busy lock is held the command does not even ask.
    s.vm->Set_MenuFix(true);
    s.vm->Edit_HtmlFormInfo();
    s.vm->Set_MenuFix(false);
    // Still the one dialog of the cancelled run above, as the locked call added none.
    EXPECT_EQ(s.dialogs.opened.size(), 1);
}

TEST_F(FormReport, TheSavedTextIsNamedAfterItsFirstLineAsOneSafeFileName)
{
    start();
    // Characters that cannot stand in a file name each become one underscore, while dots stay:
    // ../../escape turns into .._.._escape. The name is cut to 80 characters before .txt is added,
    // so 100 x's give a file name of 84.
    const struct {
        QString first;
        QString file;
    } cases[] = {
        {QStringLiteral("Harbour notes"), QStringLiteral("Harbour notes.txt")},
        {QStringLiteral("../../escape"), QStringLiteral(".._.._escape.txt")},
        {QStringLiteral("a:b*c?d\"e<f>g|h\\i"), QStringLiteral("a_b_c_d_e_f_g_h_i.txt")},
        {QString(100, QLatin1Char('x')), QString(80, QLatin1Char('x')) + QStringLiteral(".txt")},
    };
    // Each case leaves one file here, which is why four are counted at the end. The count asks for
    // hidden files too, because .._.._escape.txt starts with a dot and Unix treats it as hidden.
    const QString folder = s.home.path(QStringLiteral("temporary"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        CScrapBook& book = s.vm->Scrapbook();
        book.Back(true, false);
        ASSERT_EQ(book.Add2(c.first, QStringLiteral("Body line.")), 0);
        s.vm->Change_Menu(Menu::Scrapbook);
        // The entry is looked up by at most 20 characters of its title; left() gives shorter
        // titles whole.
        s.vm->Select_(s.find(c.first.left(20)), true, true, false);
        s.said();
        // Emptied in each round, so that the size of 1 below counts this round's start alone.
        outside.started.clear();
        s.vm->Edit();
        int one = 1;
        // The title is the first line of the loaded text, and that line is what the file name is
        // made from.
        ASSERT_EQ(s.vm->Document().Get_OrgMessage(one), c.first);
        const QString file = folder + QLatin1Char('/') + c.file;
        ASSERT_TRUE(QFileInfo::exists(file));
        QStringList lines;
        ASSERT_TRUE(TextFile::readLines(file, lines));
        EXPECT_TRUE(lines.contains(QStringLiteral("Body line.")));
        ASSERT_EQ(outside.started.size(), 1);
        EXPECT_EQ(outside.started[0].arguments, QStringList{file});
        // Edit loads the entry's text into the document, yet the user has to stay in the scrapbook
        // list.
        EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Scrapbook);
        s.vm->Change_Menu(Menu::Top);
    }
    // Nothing was written outside the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 4);
    // Taken literally, ../../escape leads from the temporary folder up two levels to the root. The
    // next line looks one level up as well.
    EXPECT_FALSE(QFileInfo::exists(s.home.root() + QStringLiteral("/escape.txt")));
    EXPECT_FALSE(QFileInfo::exists(s.home.path(QStringLiteral("escape.txt"))));
}

TEST_F(FormReport, ALinkWhereTheTextGoesIsReplacedNotWrittenThrough)
{
    start();
    // The root lies one level above the folder that home.path() starts from, so this is the same
    // file as ../precious.txt in the next line.
    const QString outsideFile = s.home.root() + QStringLiteral("/precious.txt");
    ASSERT_TRUE(s.home.writeFile(QStringLiteral("../precious.txt"), "keep me"));
    ASSERT_TRUE(QDir().mkpath(s.home.path(QStringLiteral("temporary"))));
    // The title Trap gives the file name Trap.txt, so Edit meets the link exactly where it wants
    // to write.
    const QString planted = s.home.path(QStringLiteral("temporary/Trap.txt"));
    // QFile::link takes the target first and the name of the link second.
    ASSERT_TRUE(QFile::link(outsideFile, planted));
    s.vm->Scrapbook().Add2(QStringLiteral("Trap"), QStringLiteral("New text."));
    s.vm->Change_Menu(Menu::Scrapbook);
    s.vm->Select_(s.find(QStringLiteral("Trap")), true, true, false);
    s.vm->Edit();
    QFile precious(outsideFile);
    ASSERT_TRUE(precious.open(QIODevice::ReadOnly));
    EXPECT_EQ(precious.readAll(), QByteArray("keep me"));
    // Together with the unchanged target this shows that the link itself was removed; writing
    // through it would have left it in place and altered precious.txt.
    EXPECT_FALSE(QFileInfo(planted).isSymLink());
}

TEST_F(FormReport, TheModuleFileOpensFromTheModuleList)
{
    start();
    s.vm->Edit();  // top menu, nothing selected: nothing
    EXPECT_TRUE(outside.started.isEmpty());
    s.vm->Change_Menu(Menu::SearchSites);
    s.vm->Select_(1, true, true, false);
    s.said();
    s.vm->Edit();
    ASSERT_EQ(outside.started.size(), 1);
    // Canonical paths resolve links and dot segments, so two spellings of one file compare equal.
    // value(0) gives an empty string instead of failing when there is no argument.
    EXPECT_EQ(QFileInfo(outside.started[0].arguments.value(0)).canonicalFilePath(),
              QFileInfo(s.home.path(QStringLiteral("param/fl_pages.pr1"))).canonicalFilePath());
    // A module file is opened with the param folder as its folder, whereas the form report is
    // opened with the program folder itself.
    EXPECT_EQ(outside.started[0].folder, platform::programFolder() + QStringLiteral("/param/"));
    // The menu's text is spoken again.
    EXPECT_EQ(s.said(), QStringList{line0(s.vm->Get_Text())});
}

TEST_F(FormReport, AResultTextIsSavedFromTheResultList)
{
    start();
    search(1);
    // Moves from the start of the list onto the first result, so that Edit has an item to save.
    s.down();
    s.said();
    s.vm->Edit();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchResults);
    ASSERT_EQ(outside.started.size(), 1);
    const QString file = outside.started[0].arguments.value(0);
    // The folder is compared and not the name, which depends on the result's first line.
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(s.home.path(QStringLiteral("temporary"))).absoluteFilePath());
    QStringList lines;
    ASSERT_TRUE(TextFile::readLines(file, lines));
    // Joining lets the sentence stand anywhere within a line; contains() on the list itself would
    // need a line equal to it.
    EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("The first lighthouse was lit in 1820.")));
}

}  // namespace
