/*
 * Opens the program's real modal dialogs, presses keys in them and checks what each leaves in the
 * GlobalDef result globals. A dialog call blocks until the dialog closes, so a test first queues
 * its keys with answerNext() and then makes the call; the queued step runs inside the dialog's own
 * event loop. That step also records the class, the caption and whether the menus were listened
 * to, which the test body reads once the call has returned. Speech is collected by a recorder that
 * spoken() empties on reading, so tests drain it before the call they check.
 */
#include "shell/ShellMenuDialogs.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "dialogs/DialogFrame.h"
#include "platform/Sound.h"
#include "search/ui/DynCreateForm.h"
#include "shell/PulldownSpeech.h"
#include "tests/support/RecordingSpeech.h"
#include "tests/support/ScriptedMenuDialogs.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"
#include "textentry/mSpeakTextBox.h"
#include "voicemenu/HelpMenu.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

// GoogleTest finds PrintTo by argument-dependent lookup, and QString is a global class, so this
// has to stay outside the unnamed namespace below. Quotes make leading and trailing spaces visible
// in failure messages, which matters for the trimming checks.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

class SilentSounds : public platform::SoundPlayer {
public:
    void PlaySync(const QString&) override {}
};

// The initialiser order is keys, then text, but answerNext() sends them the other way round:
// `typed` first, then `keys`. {{Qt::Key_Return}, "p:8080 "} types the text and then presses Enter.
struct Answer {
    std::vector<int> keys;
    QString typed;
};

// The program's dialogs over a private program folder with the fixture captions ("≪N≫"), the
// recording speech and no sound device.
class ShellMenuDialogsTest : public ::testing::Test {
protected:
    // The globals are pointed at members of this fixture, so dialogs must be created after this
    // has run. The captions are written before the string table is initialised, and the text box
    // support starts last, when settings, strings and speech are all in place.
    ShellMenuDialogsTest()
    {
        home.writeFixtureCaption(QStringLiteral("ja"));
        home.writeFixtureCaption(QStringLiteral("en"));
        settings.InitInstance();
        table.InitInstance();
        GlobalDef::g_Lang = QStringLiteral("ja");
        GlobalDef::g_Settings = &settings;
        GlobalDef::g_StringTable = &table;
        GlobalDef::g_Speech = &speech;
        platform::setSoundPlayer(&sounds);
        mSpeakTextBox::Init_SpeakTextBox();
    }
    // Ends the text box support while the globals are still set, then clears each pointer before
    // the members it points to are destroyed.
    ~ShellMenuDialogsTest() override
    {
        mSpeakTextBox::Exit_SpeakTextBox();
        platform::setSoundPlayer(nullptr);
        GlobalDef::g_Speech = nullptr;
        GlobalDef::g_Settings = nullptr;
        GlobalDef::g_StringTable = nullptr;
    }

    // Answers the next modal dialog with the answer's text and keys, once it has the focus;
    // records the dialog's class and caption. A dialog the keys leave open is closed.
    void answerNext(const Answer& answer)
    {
        // Cleared so that a dialog that never comes up cannot pass on the name recorded for the
        // one before.
        opened.clear();
        // The zero timer fires only when an event loop runs, which is the dialog's own once the
        // caller opens it. The answer is captured by copy because callers pass temporaries that
        // are gone by then.
        QTimer::singleShot(0, [this, answer] {
            DialogFrame* dialog = nullptr;
            const bool up = waitUntil([&] {
                dialog = qobject_cast<DialogFrame*>(QApplication::activeModalWidget());
                QWidget* f = QApplication::focusWidget();
                return dialog && dialog->isActiveWindow() && f && (f == dialog || dialog->isAncestorOf(f));
            });
            // A failed ASSERT returns from this lambda only, not from the test; it keeps the null
            // dialog from being used below.
            ASSERT_TRUE(up) << "no dialog came up";
            opened = QString::fromLatin1(dialog->metaObject()->className()) + QLatin1Char(' ') + dialog->windowTitle();
            // Has to be read while the dialog is up, as the test body goes on only after it has
            // closed.
            menusSpoken = shell::PulldownSpeech::Instance().Top() == dialog;
            // Each character goes through toLatin1(), so `typed` can carry Latin-1 text only.
            // Other text has to be given to the dialog as a preset, as the trimming test does.
            for (QChar c : answer.typed)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            for (int k : answer.keys) {
                // Keys left over after the dialog has closed are dropped; otherwise they would go
                // to whatever widget has the focus next.
                if (!dialog->isVisible())
                    break;
                // The focus is looked up again for each key, since a key can move it, as when the
                // wizard turns a page.
                QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
                QTest::keyClick(w, static_cast<Qt::Key>(k));
            }
            leftOpen = dialog->isVisible();
            // Without this the blocked call that opened the dialog would not return and the test
            // would hang; `leftOpen` keeps the fact for the test to check.
            if (leftOpen)
                dialog->Unload();
        });
    }

    // Returns the recorded entries of line type 0 without their prefix: "0\tDelete it?" becomes
    // "Delete it?". Entries of other types are left out but are cleared from the record as well.
    QStringList spoken()
    {
        QStringList out;
        for (const QString& s : speech.spoken)
            if (s.startsWith(QLatin1String("0\t")))
                out.append(s.mid(2));
        speech.spoken.clear();
        return out;
    }
    static QString e(int n) { return fixtureString(n); }

    TempHome home;
    CSettings settings;
    CStringTable table;
    RecordingSpeech speech;
    SilentSounds sounds;
    QString opened;
    bool leftOpen = false;
    // The dialog was the one whose menus are spoken while it was up.
    bool menusSpoken = false;
};

TEST_F(ShellMenuDialogsTest, EachDialogOpensSpeaksAndLeavesTheKeysAnswerInItsSlot)
{
    shell::ShellMenuDialogs dialogs;
    // `slot` reads the result global after the dialog has closed. An empty `spokenPart` means that
    // speech is not checked for that case.
    struct Case {
        const char* name;
        std::function<void()> open;
        Answer answer;
        QString dialog;
        QString spokenPart;
        std::function<QString()> slot;
        QString expected;
    };
    // The yes/no result is a bool; turning it into a word lets all cases compare as strings.
    const auto confirm = [] { return GlobalDef::g_ConfirmResult ? QStringLiteral("yes") : QStringLiteral("no"); };
    const auto line = [] { return GlobalDef::g_LineEditResult; };
    const auto path = [] { return GlobalDef::g_FileSelectResult; };
    // The colour dialog answers in the same global as the find dialog.
    const auto colour = [] { return GlobalDef::g_FindResult; };
    const auto find = [] { return GlobalDef::g_FindResult; };
    const std::vector<Case> cases = {
        {"Y answers the question yes", [&] { dialogs.ConfirmYN(QStringLiteral("Delete it?")); }, {{Qt::Key_Y}, {}},
         QStringLiteral("ConfirmYN"), QStringLiteral("Delete it?"), confirm, QStringLiteral("yes")},
        {"Esc answers the question no", [&] { dialogs.ConfirmYN(QStringLiteral("Delete it?")); },
         {{Qt::Key_Escape}, {}}, QStringLiteral("ConfirmYN"), QStringLiteral("Delete it?"), confirm,
         QStringLiteral("no")},
        {"the one-line entry starts from the preset and Enter takes what is typed",
         [&] { dialogs.LineEdit(QStringLiteral("Proxy"), QStringLiteral("host:port"), 0, QStringLiteral("old:1")); },
         {{Qt::Key_Return}, QStringLiteral("p:8080 ")}, QStringLiteral("LineEditDlg Proxy"), QStringLiteral("host:port"),
         line, QStringLiteral("p:8080")},
        {"Enter keeps an untouched preset",
         [&] { dialogs.LineEdit(QStringLiteral("Proxy"), QStringLiteral("host:port"), 0, QStringLiteral("old:1")); },
         {{Qt::Key_Return}, {}}, QStringLiteral("LineEditDlg Proxy"), QString(), line, QStringLiteral("old:1")},
        {"Esc in the one-line entry gives the escape marker",
         [&] { dialogs.LineEdit(QStringLiteral("Proxy"), QStringLiteral("host:port"), 0, QStringLiteral("old:1")); },
         {{Qt::Key_Escape}, {}}, QStringLiteral("LineEditDlg Proxy"), QString(), line, GlobalDef::kEscapeCancel},
        {"the path entry starts from the preset and gives it back without its trailing slash",
         [&] {
             // The preset must be announced as given, "/usr/bin/", while the result loses the
             // slash: "/usr/bin".
             dialogs.FileSelect(QStringLiteral("Viewer"), QStringLiteral("a program"), QStringLiteral("pick"), 0,
                                QStringLiteral("/usr/bin/"));
         },
         {{Qt::Key_Return}, {}}, QStringLiteral("FileSelectDlg Viewer"), QStringLiteral("/usr/bin/"), path,
         QStringLiteral("/usr/bin")},
        {"Esc in the path entry gives cancel",
         [&] {
             dialogs.FileSelect(QStringLiteral("Viewer"), QStringLiteral("a program"), QStringLiteral("pick"), 0,
                                QStringLiteral("/usr/bin"));
         },
         {{Qt::Key_Escape}, {}}, QStringLiteral("FileSelectDlg Viewer"), QString(), path, GlobalDef::kCancel},
        {"Enter on Set keeps the colours", [&] { dialogs.ColorSelect(); }, {{Qt::Key_Return}, {}},
         QStringLiteral("ColorSelect ") + e(Caption::ColourCaption), e(Caption::ColourCaption), colour, QString()},
        {"Esc in the colours gives the escape marker", [&] { dialogs.ColorSelect(); }, {{Qt::Key_Escape}, {}},
         QStringLiteral("ColorSelect ") + e(Caption::ColourCaption), QString(), colour, GlobalDef::kEscapeCancel},
        {"the find dialog gives the key exactly as typed", [&] { dialogs.FindDlg(QString()); },
         {{Qt::Key_Return}, QStringLiteral(" ab ")}, QStringLiteral("FindDlg ") + e(Caption::FindCaption), e(Caption::FindCaption), find,
         QStringLiteral(" ab ")},
        {"the find dialog under the caller's caption; Esc gives the escape marker",
         [&] { dialogs.FindDlg(QStringLiteral("Bodies")); }, {{Qt::Key_Escape}, {}}, QStringLiteral("FindDlg Bodies"),
         QStringLiteral("Bodies"), find, GlobalDef::kEscapeCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "before" is no case's expected value, so a dialog that leaves its slot unwritten fails.
        // It also makes the empty string expected from Enter in the colour dialog a real result.
        GlobalDef::g_ConfirmResult = false;
        GlobalDef::g_LineEditResult = QStringLiteral("before");
        GlobalDef::g_FileSelectResult = QStringLiteral("before");
        GlobalDef::g_FindResult = QStringLiteral("before");
        spoken();
        answerNext(c.answer);
        c.open();
        // A prefix match, because the ConfirmYN cases give only the class name and no caption.
        EXPECT_TRUE(opened.startsWith(c.dialog)) << opened.toStdString();
        EXPECT_TRUE(menusSpoken) << "the dialog's menus were not listened to";
        EXPECT_FALSE(leftOpen) << "the keys did not close the dialog";
        EXPECT_EQ(c.slot(), c.expected);
        if (!c.spokenPart.isEmpty()) {
            EXPECT_TRUE(spoken().join(QLatin1Char('|')).contains(c.spokenPart));
        }
    }
}

// The path entry's field announcement goes to the main window's delayed speech when one is
// attached, so it does not cut off the dialog's own announcement.
TEST_F(ShellMenuDialogsTest, TheOneLineEntryAndItsScriptedStandInTrimAlike)
{
    shell::ShellMenuDialogs dialogs;
    ScriptedMenuDialogs scripted;
    // U+3000, the ideographic space, which QString::trimmed() would strip.
    const QString ideo(QChar(0x3000));
    // Only ordinary spaces at the ends go. "\tname\t " loses its last space and keeps both tabs,
    // and a space behind a leading U+3000 stays because it is not at the end of the text.
    const struct {
        QString text;
        QString kept;
    } cases[] = {
        {QStringLiteral("  name  "), QStringLiteral("name")},
        {QStringLiteral("name") + ideo, QStringLiteral("name") + ideo},
        {ideo + QStringLiteral(" name"), ideo + QStringLiteral(" name")},
        {QStringLiteral("\tname\t "), QStringLiteral("\tname\t")},
        {QStringLiteral("   "), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The text comes in as the preset and Enter alone accepts it, so trimming applies to an
        // untouched preset too.
        answerNext({{Qt::Key_Return}, {}});
        dialogs.LineEdit(QStringLiteral("Name"), QStringLiteral("a name"), 0, c.text);
        EXPECT_EQ(GlobalDef::g_LineEditResult, c.kept) << "the window's dialog";
        // The scripted dialog takes its text from the queued answer; its preset is left empty so
        // that the result can come from nowhere else.
        scripted.addAnswer(c.text);
        scripted.LineEdit(QStringLiteral("Name"), QStringLiteral("a name"), 0, QString());
        EXPECT_EQ(GlobalDef::g_LineEditResult, c.kept) << "the scripted dialog";
    }
}

TEST_F(ShellMenuDialogsTest, ThePathEntryHandsItsFieldAnnouncementToTheMainWindow)
{
    shell::ShellMenuDialogs dialogs;
    QStringList delayed;
    dialogs.Services().Set_FocusSpeech([&](const QString& text) { delayed.append(text); });
    spoken();
    answerNext({{Qt::Key_Escape}, {}});
    dialogs.FileSelect(QStringLiteral("Viewer"), QStringLiteral("a program"), QStringLiteral("pick"), 0,
                       QStringLiteral("/usr/bin"));
    EXPECT_FALSE(leftOpen);
    // Must stop the test here when nothing was delayed, since first() on an empty list is
    // undefined.
    ASSERT_FALSE(delayed.isEmpty());
    EXPECT_FALSE(spoken().join(QLatin1Char('|')).contains(delayed.first()))
        << "the announcement was also spoken at once: " << delayed.first().toStdString();
}

TEST_F(ShellMenuDialogsTest, ViewerShowsTheTextUnderTheCallersCaptionAndWizardStoresTheStyle)
{
    shell::ShellMenuDialogs dialogs;
    answerNext({{Qt::Key_Escape}, {}});
    dialogs.EditModeViewer(QStringLiteral("first line\r\nsecond line"), 0, false, QStringLiteral("Scrap 3"));
    EXPECT_EQ(opened, QStringLiteral("EditModeViewer Scrap 3"));
    EXPECT_FALSE(leftOpen);

    // Neither the seeded "9" nor a value left alone equals the "1" expected below, so the wizard
    // itself must have stored it.
    settings.Set_(Option::ColourScheme, QStringLiteral("9"));
    // Through the four pages to the style choice, then style 2 (two steps down) and finish.
    answerNext({{Qt::Key_Return, Qt::Key_Return, Qt::Key_Return, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, {}});
    dialogs.InitialWizard();
    // The caption was recorded before the first key was sent, so it is the one the wizard opened
    // with.
    EXPECT_TRUE(opened.startsWith(QStringLiteral("InitialWizard ") + e(Caption::WizardCaption)));
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(settings.Get_(Option::ColourScheme), QStringLiteral("1"));
    EXPECT_EQ(settings.Get_(Option::FontSize), QStringLiteral("28"));
}

TEST_F(ShellMenuDialogsTest, TheDialogsUseTheProgramsServicesWhileTheyLive)
{
    {
        // The inner block ends the dialogs' life before the last check.
        shell::ShellMenuDialogs dialogs;
        EXPECT_EQ(&Dialogs::Services(), &dialogs.Services());
        // Without a menu file nothing is listed, and the speech interface answers as the
        // program's own voice.
        EXPECT_EQ(dialogs.Services().Get_MenuLists(Menu::FontSize), QStringList());
        EXPECT_EQ(dialogs.Services().Get_VoiceSourceID(), 3);
    }
    // Services() returns a reference, so some object still answers; the cast gives null when that
    // object is not a ShellDialogServices.
    EXPECT_EQ(dynamic_cast<shell::ShellDialogServices*>(&Dialogs::Services()), nullptr)
        << "a gone dialog object leaves no services behind";
}

TEST_F(ShellMenuDialogsTest, TheSearchInputDialogIsBuiltAtItsFirstUseAndOnlyOnce)
{
    // Declared before the dialogs so that it outlives them. The search form is looked for among
    // its children, which shows both when it is built and how many there are.
    QWidget window;
    shell::ShellMenuDialogs dialogs(&window);
    EXPECT_TRUE(window.findChildren<DynCreateForm*>().isEmpty()) << "built while the program starts";
    DynCreateForm& first = dialogs.SearchDialog();
    EXPECT_EQ(&dialogs.SearchDialog(), &first);
    EXPECT_EQ(window.findChildren<DynCreateForm*>(), QList<DynCreateForm*>{&first});
}

TEST_F(ShellMenuDialogsTest, F1InADialogFindsItsHelpInTheHelpFile)
{
    const QString help = home.path() + QStringLiteral("/help.test");
    QFile f(help);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The layout looked up below: a "[*]" section heading, a "<>" line naming the dialog, then the
    // help text.
    f.write("Help\r\n\r\n[*]Dialogbox Help\r\n\r\n<>Find\r\n\r\nType the word and press Enter.\r\n");
    f.close();
    // The file is given to the global help menu alone, and Get_DlgHelp() is expected to find it
    // from there. The file was closed first so that its contents are written out before they are
    // read.
    ASSERT_TRUE(HelpMenu::Global().Initialize(help));
    shell::ShellMenuDialogs dialogs;
    EXPECT_EQ(dialogs.Services().Get_DlgHelp(QStringLiteral("Find")).trimmed(), QStringLiteral("Type the word and press Enter."));
    // An unknown dialog name gives an empty string, not another entry's text.
    EXPECT_EQ(dialogs.Services().Get_DlgHelp(QStringLiteral("Nothing")), QString());
}

}  // namespace
