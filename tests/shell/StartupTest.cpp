/*
 * Starts the main form in a throwaway session and checks what the start decides: whether it goes
 * on at all, which speech source is forced, when Migemo is opened, and in which order welcome,
 * hooks and first painting come. Settings, environment variables and dictionary files must be in
 * place before Start, as the start is what reads them or sets the language. The last test needs no
 * form; it compares the detailed reading with tables loaded directly.
 */
#include "ShellTestSupport.h"

#include "core/GlobalDef.h"
#include "platform/SettingsStore.h"
#include "core/MigemoQuery.h"
#include "platform/ProgramFolder.h"
#include "shell/ShellServices.h"
#include "speech/CShosaiYomi.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using shell::MainForm;

namespace {

// An empty result means that nothing has been stored yet, which the tests tell apart from a stored
// "False".
QString MigemoSetting()
{
    return platform::settingsStore().getSetting(QStringLiteral("ferlane"), QStringLiteral("Config"),
                                                QStringLiteral("Migemo"));
}

// Answers the next message box with OK and keeps its text.
void AnswerNextBox(QString* text)
{
    // Owned by the application, so that it goes with it even when no box ever shows.
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(20);
    // A message box runs its own event loop while the caller waits, and timers keep firing in it,
    // so the box can be answered from here. The text pointer is written at that moment and must
    // still be valid then.
    QObject::connect(poll, &QTimer::timeout, [poll, text] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->isVisible()) {
                *text = box->text();
                box->accept();
                poll->stop();
                // The timer is inside its own timeout signal, so it is deleted later from the
                // event loop and not at once. Stopping it first keeps it from answering a second
                // box.
                poll->deleteLater();
                return;
            }
        }
    });
    poll->start();
}

}  // namespace

TEST(Startup, AWindowsVersionAboveSixEndsTheStartWithItsBox)
{
    ShellSession s;
    ScopedEnv winver("FERLANE_WINVER", QByteArray("7.0.0"));
    QString text;
    // The answer has to be armed before Start, which does not return until its box is closed; the
    // other way round the test would hang.
    AnswerNextBox(&text);
    s.form = std::make_unique<MainForm>(&s.dialogs);
    EXPECT_FALSE(s.form->Start());
    EXPECT_EQ(text, QStringLiteral("Error: Unknown windows version."));
    EXPECT_FALSE(s.form->isVisible());
}

TEST(Startup, MigemoIsNeverOpenedForTheEnglishInterface)
{
    ShellSession s;
    ASSERT_TRUE(s.start());
    // Asking for Migemo is part of the check: even a request opens nothing and leaves the setting
    // unwritten.
    EXPECT_FALSE(s.form->Migemo());
    EXPECT_FALSE(s.form->IsMigemo());
    EXPECT_TRUE(MigemoSetting().isEmpty());
}

TEST(Startup, MigemoPassesItsStartTestWithTheShippedDictionaryAtTheFirstFind)
{
    // The test needs a real dictionary that knows "kigou", so it is skipped where none is
    // installed.
    if (!QFileInfo::exists(LibMigemoQuery::SystemDictionary()))
        GTEST_SKIP() << "no C/Migemo dictionary";
    ShellSession s;
    ScopedEnv ja("LC_ALL", QByteArray("ja_JP.UTF-8"));
    ASSERT_TRUE(s.start());
    // Migemo depends on the Japanese interface, so a start in another language stops the test here
    // instead of failing later with a misleading result.
    ASSERT_EQ(GlobalDef::g_Lang, QStringLiteral("ja"));
    // The start does not wait for the dictionary: nothing is opened or stored before a find.
    EXPECT_FALSE(s.form->IsMigemo());
    EXPECT_TRUE(MigemoSetting().isEmpty());
    // This first request opens the dictionary, tries it and stores the outcome; the same two
    // checks that were negative just above turn positive after it.
    ASSERT_TRUE(s.form->Migemo());
    EXPECT_TRUE(s.form->IsMigemo());
    EXPECT_EQ(MigemoSetting(), QStringLiteral("True"));
    EXPECT_TRUE(s.form->Migemo()->Query(QStringLiteral("kigou")).contains(QStringLiteral("記号")));
}

TEST(Startup, MigemoStaysOffWhenSwitchedOffOrItsDictionaryFailsTheTest)
{
    {
        ShellSession s;
        ScopedEnv ja("LC_ALL", QByteArray("ja_JP.UTF-8"));
        platform::settingsStore().saveSetting(QStringLiteral("ferlane"), QStringLiteral("Config"),
                                              QStringLiteral("Migemo"), QStringLiteral("False"));
        ASSERT_TRUE(s.start());
        // The stored "False" is respected without a new trial, and the request does not change it.
        EXPECT_FALSE(s.form->Migemo());
        EXPECT_FALSE(s.form->IsMigemo());
        EXPECT_EQ(MigemoSetting(), QStringLiteral("False"));
    }
    {
        // A dictionary in the program folder that does not know "kigou".
        ShellSession s;
        ScopedEnv ja("LC_ALL", QByteArray("ja_JP.UTF-8"));
        // The dictionary is well formed but has a single entry, "abc", so it can be opened and
        // still fails the trial word. The failure is then stored as "False", as if it had been
        // switched off.
        ASSERT_TRUE(s.home.writeFile(QStringLiteral("migemo-dict"), QByteArray("abc\tdef\r\n")));
        ASSERT_TRUE(s.start());
        EXPECT_FALSE(s.form->Migemo());
        EXPECT_FALSE(s.form->IsMigemo());
        EXPECT_EQ(MigemoSetting(), QStringLiteral("False"));
    }
}

TEST(Startup, CommandLineSwitchesCountAnywhereWithoutCaseAndTheFirstWins)
{
    // The switches are looked for in a fixed order, not by their place on the line: -sapi wins
    // over a -95reader standing before it, and -95reader wins over -pctalker. No space is needed
    // in front, as "foo-PCTALKER" shows. The start-up switch is separate and forces no source.
    const struct {
        const char* line;
        int source;
        bool startup;
    } cases[] = {
        {"ferlane -95reader -sapi", MainForm::ForceSapi, false},
        {"ferlane foo-PCTALKER", MainForm::ForcePcTalker, false},
        {"ferlane -95Reader -pctalker", MainForm::Force95Reader, false},
        {"ferlane -STARTUP", MainForm::ForceNone, true},
        {"ferlane", MainForm::ForceNone, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MainForm::ForcedSource(QString::fromLatin1(c.line)), c.source) << c.line;
        EXPECT_EQ(MainForm::IsStartupSwitch(QString::fromLatin1(c.line)), c.startup) << c.line;
    }
}

TEST(Startup, TheWindowTakesTheFocusAndSpeaksTheWelcomeOnce)
{
    ShellSession s;
    s.form = std::make_unique<MainForm>(&s.dialogs);
    ASSERT_TRUE(s.form->Start());
    ASSERT_TRUE(waitUntil([&] { return s.form->isActiveWindow() && s.form->IsHooked(); }));
    // Counting waits until speech has gone quiet; counted earlier, a second welcome still on its
    // way would be missed.
    ASSERT_TRUE(s.quiet());
    int welcomes = 0;
    for (const QString& line : s.spoken())
        welcomes += line.contains(QStringLiteral("Ferlane")) ? 1 : 0;
    EXPECT_EQ(welcomes, 1) << s.spoken().join(QLatin1Char('|')).toStdString();
}

TEST(Startup, TheWindowIsFirstPaintedOnceItsFirstActivationHasSpokenTheWelcome)
{
    {
        // The first run's wizard shows over a window painted at once, so that no held painting
        // takes the activation from the wizard.
        ShellSession s;
        s.form = std::make_unique<MainForm>(&s.dialogs);
        ASSERT_TRUE(s.form->Start());
        // Read straight after Start, before any waiting, since updates would be enabled later in
        // either case.
        EXPECT_TRUE(s.form->updatesEnabled());
    }
    ShellSession s;
    // A start after the first: the wizard is behind.
    platform::settingsStore().saveSetting(QStringLiteral("ferlane"), QStringLiteral("Update"), QStringLiteral("URL"),
                                          QStringLiteral("https://example.invalid/fl/updurl.txt"));
    s.form = std::make_unique<MainForm>(&s.dialogs);
    // Whether the first activation (the welcome, then the hooks) had been handled when the
    // window was painted the first time.
    std::optional<bool> activatedAtFirstPaint;
    // A local struct cannot use the variables of the function around it, so the check is handed in
    // as a std::function.
    struct PaintWatch : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && onPaint)
                onPaint();
            // Returning false lets the event through; the window is observed, not kept from
            // painting.
            return false;
        }
    } watch;
    watch.onPaint = [&] {
        // Only the first paint sets the value; later ones would find the hooks in place anyway and
        // hide a painting that came too early. Since the hooks follow the welcome, IsHooked stands
        // for both.
        if (!activatedAtFirstPaint)
            activatedAtFirstPaint = s.form->IsHooked();
    };
    // The filter is installed before Start so that a paint during the start is seen too.
    s.form->installEventFilter(&watch);
    ASSERT_TRUE(s.form->Start());
    // Offscreen the activation comes before the first expose; on a display the expose comes first.
    EXPECT_FALSE(s.form->updatesEnabled()) << "the window can be painted before its first activation";
    ASSERT_TRUE(waitUntil([&] { return s.form->isActiveWindow() && activatedAtFirstPaint.has_value(); }));
    EXPECT_TRUE(*activatedAtFirstPaint) << "painted before the welcome";
    EXPECT_TRUE(s.form->updatesEnabled());
    ASSERT_TRUE(s.waitFor(QStringLiteral("Ferlane")));
}

TEST(Startup, TheDetailedReadingReadsItsTablesAsideAndAnswersAsTheTablesDo)
{
    TempHome home;
    // The tables are copied into the temporary home, and both readers are pointed there.
    for (const char* name : {"lang/ja/exp_read.ja", "lang/ja/exp_read2.ja", "lang/ja/exp_read3.ja", "lang/en/exp_read.en"}) {
        QFile file(platform::shippedDataFolder() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        home.writeFile(QLatin1String(name), file.readAll());
    }
    // The debug mode is global and would leak into other tests. The assertion that can leave the
    // test early lies above this line, and the checks below do not return, so the restoring line
    // at the end is reached.
    const bool debugMode = GlobalDef::g_DebugMode;
    for (const bool ja : {false, true}) {
        // One directly loaded set of tables per language is the reference for both debug modes.
        CShosaiYomi tables;
        tables.InitInstance(ja, home.path());
        // Outside debug mode the tables are read on a thread of their own; in it, at once.
        for (const bool debug : {false, true}) {
            SCOPED_TRACE(std::string(ja ? "ja" : "en") + (debug ? ", debug mode" : ""));
            // The mode is set before the reading is created and initialised, as it decides whether
            // the tables are read on a separate thread.
            GlobalDef::g_DebugMode = debug;
            shell::ShosaiYomiReading reading(ja, home.path());
            EXPECT_TRUE(reading.InitInstance());
            // The questions follow at once, with no wait for the thread, so an answer must be
            // right even while the tables are still being read.
            for (const QString& text : {QStringLiteral("a"), QStringLiteral("Z9"), QStringLiteral("漢字"), QStringLiteral("あ")})
                EXPECT_EQ(reading.Get_ShosaiYomi(text, true, true, false, false),
                          tables.Get_ShosaiYomi(text, true, true, false, false))
                    << text.toStdString();
            // These are the 95 printable ASCII codes, from the space to the tilde.
            for (int code = 0x20; code < 0x7f; ++code)
                EXPECT_EQ(reading.Get_AsciiYomi(code, false, false), tables.Get_AsciiYomi(code, false, false)) << code;
            // Two readers without any tables could agree on empty answers, so one answer must have
            // content.
            EXPECT_FALSE(reading.Get_AsciiYomi('A', false, false).isEmpty());
        }
    }
    GlobalDef::g_DebugMode = debugMode;
}
