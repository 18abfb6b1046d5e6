/*
 * Drives the voice menu through a MenuSession and checks its speech, cursor, stored settings and
 * calls to the host. A test usually sets settings or files first, starts the session, sends moves
 * and choices, and compares the phrases said() hands over. said() gives what was spoken since the
 * last call, so a call whose result is dropped clears the way for an exact comparison. Cursor
 * positions count from 1, and 0 means that nothing is selected. Process-wide state, such as the
 * process source, is put back by the tests that change it.
 */
#include "MenuTestSupport.h"

#include "collections/CScrapBook.h"
#include "collections/CSiteBookmark.h"
#include "core/GlobalDef.h"
#include "platform/ProcessList.h"
#include "platform/SettingsStore.h"
#include "speech/OrcaAppSetting.h"
#include "tests/support/ScopedEnv.h"
#include "web/CMessageData.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>

namespace {

QString S(int n)
{
    return fixtureString(n);
}

// The menu's name as the menu file gives it, followed by the end of a menu's name.
QString title(MenuSession& s, int menu)
{
    return s.menus.Get_MenuName(menu) + S(Caption::MenuNameEnd);
}

TEST(VoiceMenuStart, ShowsTheTopMenuSilently)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Top);
    // Nothing is selected yet, so Get_Text falls back to the menu's own title. With no history
    // behind it, Get_PrevMenuNo(1) answers with the top menu.
    EXPECT_EQ(s.vm->Get_Index(), 0);
    EXPECT_EQ(s.vm->Get_ItemNum(), 10);
    EXPECT_EQ(s.vm->Get_Text(), title(s, Menu::Top));
    EXPECT_TRUE(s.said().isEmpty());
    EXPECT_EQ(s.vm->Get_PrevMenuNo(1), Menu::Top);
    EXPECT_TRUE(s.log.IsLogging());
}

TEST(VoiceMenuStart, FirstActivationRunsTheWizardOnceAndWelcomes)
{
    MenuSession s;
    s.settings.Set_(Option::StartWithComputer, QStringLiteral("1"));
    ASSERT_TRUE(s.start());
    s.vm->InitialSetting();
    s.settle();
    EXPECT_EQ(s.dialogs.opened, QStringList{QStringLiteral("wizard")});
    const QStringList said = s.said();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith(line0(S(Caption::ProgramName) + QLatin1Char(' '))));
    EXPECT_TRUE(said[0].contains(S(Caption::ResidentNotice)));
    EXPECT_TRUE(said[0].endsWith(S(Caption::Welcome)));
    s.vm->InitialSetting();
    EXPECT_TRUE(s.said().isEmpty());
}

TEST(VoiceMenuStart, BesideARunningOrcaOffersOnceToSilenceItInOurWindows)
{
    struct Case {
        const char* answer;
        int said;          // the entry spoken before the welcome
        bool written;      // Orca's setting for the program holds speech off
        const char* kept;  // the answer the settings store keeps
    };
    const Case cases[] = {
        {"yes", Caption::OrcaSilenced, true, "yes"},
        {"no", Caption::OrcaLeftAlone, false, "no"},
        {"cancel", Caption::OrcaLeftAlone, false, "no"},  // Esc answers no
    };
    // The offer is meant for an Orca on this same display, so the faked process below gets the
    // same ":7".
    ScopedEnv display("DISPLAY", ":7");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The executable is Python and Orca is the script it runs, so the reader has to be
        // recognised from the arguments and not from the process path.
        auto processes = std::make_unique<platform::FakeProcessSource>(
            QList<platform::ProcessInfo>{{77, QStringLiteral("/usr/bin/python3.11"), QString()}});
        processes->setArguments(77, {QStringLiteral("/usr/bin/python3"), QStringLiteral("/usr/bin/orca")});
        processes->setEnvironmentValue(77, QStringLiteral("DISPLAY"), QStringLiteral(":7"));
        platform::setProcessSource(std::move(processes));
        MenuSession s;
        ASSERT_TRUE(s.start());
        s.dialogs.addAnswer(QString::fromLatin1(c.answer));
        s.vm->InitialSetting();
        s.settle();
        EXPECT_EQ(s.dialogs.opened,
                  (QStringList{QStringLiteral("wizard"), QStringLiteral("confirm: ") + S(Caption::OrcaRunning)}));
        const QStringList said = s.said();
        ASSERT_EQ(said.size(), 1);
        // The outcome of the question and the welcome are one phrase, outcome first; two separate
        // phrases would fail the size check.
        EXPECT_TRUE(said[0].startsWith(line0(S(c.said) + QLatin1Char(' ') + S(Caption::ProgramName) + QLatin1Char(' '))))
            << said[0].toStdString();
        const OrcaAppSetting orca;
        // After "no" and Esc there must be no file at all, not one that leaves speech on.
        EXPECT_EQ(orca.Read(), c.written ? OrcaAppSetting::SpeechOff : OrcaAppSetting::Absent);
        EXPECT_EQ(QFileInfo::exists(orca.Path()), c.written);
        EXPECT_EQ(platform::settingsStore().getSetting(QStringLiteral("ferlane"), QStringLiteral("Config"),
                                                       QStringLiteral("OrcaSpeechOffer")),
                  QString::fromLatin1(c.kept));
        // Answered once, never asked again, whatever Orca's file says now.
        QFile::remove(orca.Path());
        s.dialogs.opened.clear();
        EXPECT_EQ(s.vm->Offer_OrcaQuiet(), QString());
        EXPECT_TRUE(s.dialogs.opened.isEmpty());
        // The source is process-wide; it is reset so that the next case and later tests do not see
        // this fake Orca.
        platform::setProcessSource(nullptr);
    }
}

TEST(VoiceMenuStart, NoOfferWithoutAScreenReaderOrWithOrcaAlreadyQuietHere)
{
    ScopedEnv display("DISPLAY", ":7");
    // Two ways to no offer: there is no reader, or its setting for the program already holds
    // speech off.
    for (const bool orcaRuns : {false, true}) {
        SCOPED_TRACE(orcaRuns ? "Orca runs, its setting written" : "no screen reader");
        auto processes = std::make_unique<platform::FakeProcessSource>();
        if (orcaRuns) {
            processes->setProcesses({{77, QStringLiteral("/usr/bin/python3.11"), QString()}});
            processes->setArguments(77, {QStringLiteral("/usr/bin/orca")});
            processes->setEnvironmentValue(77, QStringLiteral("DISPLAY"), QStringLiteral(":7"));
        }
        platform::setProcessSource(std::move(processes));
        MenuSession s;
        ASSERT_TRUE(s.start());
        if (orcaRuns) {
            ASSERT_TRUE(OrcaAppSetting().Write_SpeechOff());
        }
        EXPECT_EQ(s.vm->Offer_OrcaQuiet(), QString());
        EXPECT_TRUE(s.dialogs.opened.isEmpty());
        // No question was put, so no answer may be kept; a stored one would suppress the offer if
        // it became needed later.
        EXPECT_EQ(platform::settingsStore().getSetting(QStringLiteral("ferlane"), QStringLiteral("Config"),
                                                       QStringLiteral("OrcaSpeechOffer")),
                  QString());
        platform::setProcessSource(nullptr);
    }
}

// Orca on display :7, and how many times the process list was read (from any thread).
class CountedOrca final : public platform::ProcessSource {
public:
    // Here the process path itself names Orca, which is enough without arguments; the empty
    // argument list below does not matter.
    QList<platform::ProcessInfo> processes() override
    {
        ++reads;
        return {{77, QStringLiteral("/usr/bin/orca"), QString()}};
    }
    QStringList arguments(qint64) override { return {}; }
    QString environmentValue(qint64, const QString& name) override
    {
        return name == QLatin1String("DISPLAY") ? QStringLiteral(":7") : QString();
    }
    QString currentFolder(qint64) override { return {}; }
    std::atomic<int> reads{0};
};

TEST(VoiceMenuStart, TheOfferTakesTheLookStartedAtTheStartOnceThenLooksAgain)
{
    ScopedEnv display("DISPLAY", ":7");
    auto owned = std::make_unique<CountedOrca>();
    // The reference is taken before ownership passes to the platform layer. It stays valid until
    // setProcessSource(nullptr) at the end, so the counter has to be read before that.
    CountedOrca& orca = *owned;
    platform::setProcessSource(std::move(owned));
    MenuSession s;
    ASSERT_TRUE(s.start());
    s.vm->Look_ForScreenReader();
    s.vm->Look_ForScreenReader();  // one look at a time
    s.dialogs.addAnswer(QStringLiteral("no"));
    // The offer uses the result of the look begun by Look_ForScreenReader; the two calls there and
    // this offer come to a single reading of the process list.
    EXPECT_EQ(s.vm->Offer_OrcaQuiet(), S(Caption::OrcaLeftAlone));
    EXPECT_EQ(s.dialogs.opened, QStringList{QStringLiteral("confirm: ") + S(Caption::OrcaRunning)});
    EXPECT_EQ(orca.reads.load(), 1) << "the offer looked again instead of taking the look of the start";
    // A later offer looks anew (and, answered once, asks nothing).
    s.dialogs.opened.clear();
    EXPECT_EQ(s.vm->Offer_OrcaQuiet(), QString());
    EXPECT_TRUE(s.dialogs.opened.isEmpty());
    EXPECT_EQ(orca.reads.load(), 2);
    platform::setProcessSource(nullptr);
}

TEST(VoiceMenuCursor, WrapsAtTheEndsAndNumbersByTheItemNumbersSetting)
{
    struct Case {
        const char* mode;
        QString first;  // Up from nothing: wraps to the last of 10
        QString second; // then Down: wraps to 1
        QString third;  // then Down: entry 2
    };
    const QString e1 = QStringLiteral("検索サイト"), e2 = QStringLiteral("サイトブックマーク"),
                  e10 = QStringLiteral("フェルレーンの終了");
    // The three moves are 0 to 10, 10 to 1 and 1 to 2. The first two wrap round an end and the
    // third does not, which is where modes 2 and 3 drop the number. On this path those two modes
    // speak alike.
    const Case cases[] = {
        {"0", QStringLiteral("10  ") + e10, QStringLiteral("1  ") + e1, QStringLiteral("2  ") + e2},
        {"1", e10, e1, e2},
        {"2", QStringLiteral("10  ") + e10, QStringLiteral("1  ") + e1, e2},
        {"3", QStringLiteral("10  ") + e10, QStringLiteral("1  ") + e1, e2},
    };
    for (const Case& c : cases) {
        MenuSession s;
        s.settings.Set_(Option::ItemNumbers, QLatin1String(c.mode));
        ASSERT_TRUE(s.start());
        s.up();
        s.down();
        s.down();
        EXPECT_EQ(s.said(), (QStringList{line0(c.first), line0(c.second), line0(c.third)})) << c.mode;
        EXPECT_EQ(s.vm->Get_Index(), 2);
    }
}

TEST(VoiceMenuCursor, LongStepsStopAtTheEnds)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    // Goes to entry 3 as an absolute, silent move. From there a step of 10 would reach 13 and is
    // held at 10, and a step of -100 is held at 1; unlike the single steps of up() and down(),
    // these do not wrap.
    s.vm->Select_(3, true, true, false);
    s.vm->Select_(10, false, false, false);
    EXPECT_EQ(s.vm->Get_Index(), 10);
    s.vm->Select_(-100, false, false, false);
    EXPECT_EQ(s.vm->Get_Index(), 1);
    s.vm->Go_Bottom();
    EXPECT_EQ(s.vm->Get_Index(), 10);
    s.vm->Go_First();
    EXPECT_EQ(s.vm->Get_Index(), 1);
    // An index beyond the 10 entries is ignored, not clamped: the cursor stays at 1.
    s.vm->Set_Index(11);
    EXPECT_EQ(s.vm->Get_Index(), 1);
    // A step of 0 keeps the cursor and speaks the entry again. last() is compared because the
    // moves above may have left phrases too.
    s.vm->Select_(0, false, false, false);
    s.settle();
    EXPECT_EQ(s.said().last(), line0(QStringLiteral("1  検索サイト")));
}

TEST(VoiceMenuCursor, AMoveInAnEmptyFolderSaysThereIsNothing)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    s.choose(3);  // the scrapbook, empty
    ASSERT_EQ(s.vm->Get_MenuNo(), Menu::Scrapbook);
    EXPECT_EQ(s.said(), QStringList{line0(title(s, Menu::Scrapbook))});
    // With no entries a move has its own phrase and leaves the index at 0; Enter at 0 has another.
    s.down();
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NothingHere))});
    EXPECT_EQ(s.vm->Get_Index(), 0);
    s.enter();
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NothingSelected))});
}

TEST(VoiceMenuHistory, PushPopAndClearKeepTheCursors)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    // The cursor put on 5 here is the one that has to come back at the top menu after the way down
    // and up.
    s.vm->Select_(5, true, true, false);
    s.enter();  // settings
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Settings);
    EXPECT_EQ(s.vm->Get_HistoryDepth(), 1);
    EXPECT_EQ(s.vm->Get_PrevMenuNo(1), Menu::Top);
    EXPECT_EQ(s.said(), QStringList{line0(title(s, Menu::Settings))});
    s.choose(3);  // reading settings
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::ReadingSettings);
    s.choose(10);  // continuous reading
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::ContinuousReading);
    // -1 asks for the menu that is open now. Two steps back from it lies Settings: continuous
    // reading, reading settings, settings.
    EXPECT_EQ(s.vm->Get_MenuID(-1), Menu::ContinuousReadingId);
    EXPECT_EQ(s.vm->Get_PrevMenuNo(2), Menu::Settings);
    s.said();
    s.back();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::ReadingSettings);
    EXPECT_EQ(s.vm->Get_Index(), 10);
    // The entry under the cursor is the one that was left: nothing more is said.
    EXPECT_EQ(s.said(), QStringList{line0(title(s, Menu::ReadingSettings))});
    // -1 as a menu number goes one step back in the history: from reading settings to settings,
    // then to the top.
    s.vm->Change_Menu(-1);
    s.vm->Change_Menu(-1);
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Top);
    s.vm->Change_Menu(-1);  // at depth 0 nothing moves
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Top);
    EXPECT_EQ(s.vm->Get_Index(), 5);
    // Goes two menus deep again, with the cursor of the second one on 2. top() throws that away in
    // one step: depth 0, and the top menu's cursor back at 5.
    s.vm->Change_Menu(Menu::Settings);
    s.vm->Change_Menu(Menu::GeneralSettings);
    s.vm->Select_(2, true, true, false);
    s.top();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Top);
    EXPECT_EQ(s.vm->Get_Index(), 5);
    EXPECT_EQ(s.vm->Get_HistoryDepth(), 0);
    EXPECT_EQ(s.said(), QStringList{line0(title(s, Menu::Top))});
}

TEST(VoiceMenuHistory, RebuildingInPlaceClampsTheCursor)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    s.vm->Change_Menu(Menu::Scrapbook);
    s.vm->Scrapbook().Add2(QStringLiteral("a"), QStringLiteral("text a"));
    s.vm->Scrapbook().Add2(QStringLiteral("b"), QStringLiteral("text b"));
    // The two scraps were added behind the open list, so it has to be rebuilt before entry 2 can
    // be selected.
    s.vm->Update_Menu();
    s.vm->Select_(2, true, true, false);
    // One of two scraps goes while the cursor is on 2; the rebuilt list has one entry, so the
    // cursor is pulled back to 1. Changing to the menu that is already open adds no history step,
    // hence depth 1.
    s.vm->Scrapbook().Delete(1);
    s.vm->Change_Menu(Menu::Scrapbook);
    EXPECT_EQ(s.vm->Get_Index(), 1);
    EXPECT_EQ(s.vm->Get_HistoryDepth(), 1);
}

TEST(VoiceMenuHistory, ACollectionKeepsItsFolderOnlyWhileTheUserIsInIt)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    CScrapBook& scraps = s.vm->Scrapbook();
    scraps.Add_Folder(QStringLiteral("News"));
    // Folders are counted from 0 here, unlike the menu's entries; this enters News, so the next
    // scrap lands inside it.
    scraps.Go(0);
    scraps.Add2(QStringLiteral("inner"), QStringLiteral("x"));
    s.vm->Change_Menu(Menu::Scrapbook);
    EXPECT_EQ(scraps.Get_Depth(), 1);
    EXPECT_EQ(s.vm->Get_Text(), QStringLiteral("News") + S(Caption::FolderPathEnd));
    EXPECT_EQ(s.vm->Get_MenuLevel(), 1);
    s.vm->Change_Menu(Menu::SiteBookmarks);  // the site bookmarks: the scrapbook goes back to its top
    EXPECT_EQ(scraps.Get_Depth(), 0);
}

TEST(VoiceMenuEntry, FoldersOpenWithTheirPathAndBackLandsOnThem)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    CSiteBookmark& marks = s.vm->Bookmarks();
    marks.Back(true);
    // Taken before the folder is added. Folders are listed ahead of bookmarks, so with n folders
    // before, the new one can stand at n + 1 at the latest.
    const int folders = marks.Get_FolderNum();
    marks.Add_Folder(QStringLiteral("Zeta"));
    s.vm->Change_Menu(Menu::SiteBookmarks);
    const int zeta = s.find(QStringLiteral("Zeta"));
    ASSERT_GT(zeta, 0);
    EXPECT_LE(zeta, folders + 1);
    s.said();
    s.choose(zeta);
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("Zeta") + S(Caption::FolderPathEnd))});
    EXPECT_EQ(s.vm->Get_Index(), 0);
    s.back();
    // An opened folder is the same menu with other contents, so the menu number does not change
    // and Back restores the cursor on the folder.
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SiteBookmarks);
    EXPECT_EQ(s.vm->Get_Index(), zeta);
}

TEST(VoiceMenuEntry, ABookmarkOfAModuleNotInstalledSaysSo)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    s.vm->Bookmarks().Add2(QStringLiteral("Gone"), QStringLiteral("fl_gone.pr1"));
    s.vm->Change_Menu(Menu::SiteBookmarks);
    const int gone = s.find(QStringLiteral("Gone"));
    ASSERT_GT(gone, 0);
    s.said();
    s.choose(gone);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::ModuleNotInstalled) + QStringLiteral(" fl_gone.pr1"))});
}

TEST(VoiceMenuEntry, TheExitChoiceEndsTheProgram)
{
    // Both entries end the program; entry 2 also asks for the shutdown. One phrase is expected
    // either way.
    for (int entry : {1, 2}) {
        MenuSession s;
        ASSERT_TRUE(s.start());
        s.vm->Change_Menu(Menu::ExitChoice);
        s.choose(entry);
        EXPECT_TRUE(s.host.end);
        EXPECT_EQ(s.vm->IsShutdown(), entry == 2);
        EXPECT_EQ(s.said().size(), 1);
    }
}

TEST(VoiceMenuEntry, SettingsSubMenusFollowTheirBases)
{
    struct Case {
        int menu;
        int entry;
        int target;
    };
    const Case cases[] = {
        {Menu::Settings, 3, Menu::ReadingSettings},
        {Menu::DisplaySettings, 4, Menu::OwnColours},
        {Menu::GeneralSettings, 9, Menu::WebPageSettings},
        {Menu::WebPageSettings, 10, Menu::FavouritesOrder},
        {Menu::SpeechSettings, 2, Menu::MainVoice},
        {Menu::MainVoice, 4, Menu::MainVoiceName},
        {Menu::SecondLanguageSpeech, 5, Menu::UseSecondVoice},
        {Menu::CharacterReading, 3, Menu::SmoothReadingSymbols},
        {Menu::ReadingSettings, 9, Menu::CharacterReading},
        {Menu::SmoothReadingSymbols, 2, Menu::Brackets},
        {Menu::OwnColours, 4, Menu::HighlightColour},
        {Menu::ContinuousReading, 5, Menu::ContinuousRemaining},
    };
    // The entry is the heard position in the opened menu. Each row runs in a session of its own,
    // so no cursor or history from an earlier row helps it.
    for (const Case& c : cases) {
        MenuSession s;
        ASSERT_TRUE(s.start());
        s.vm->Change_Menu(c.menu);
        s.choose(c.entry);
        EXPECT_EQ(s.vm->Get_MenuNo(), c.target) << c.menu << " entry " << c.entry;
    }
}

TEST(VoiceMenuEntry, DialUpSettingsWithoutEntriesSayThereAreNone)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    s.vm->Change_Menu(Menu::ConnectionSettings);
    s.said();
    s.choose(2);
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::ConnectionSettings);
    EXPECT_EQ(s.said(), (QStringList{line0(S(Caption::NoDialUpEntries)), line0(S(Caption::NoDialUpEntries))}));
}

TEST(VoiceMenuSettings, ChoosingAValueStoresItAndConfirms)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    s.vm->Change_Menu(Menu::Settings);
    s.choose(3);   // reading settings
    s.said();
    s.choose(1);   // item numbers
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::ItemNumbers);
    EXPECT_EQ(s.vm->Get_Index(), 1);  // "0" preselects the first entry
    EXPECT_EQ(s.said(), QStringList{line0(title(s, Menu::ItemNumbers) + S(Caption::PartSeparator) +
                                          S(Caption::ValueBefore) +
                                          QStringLiteral("常に読む") + S(Caption::ValueAfter))});
    // This list stores position - 1, so entry 4 becomes "3", and on the way back "3" puts the
    // cursor on 4.
    s.choose(4);
    EXPECT_EQ(s.settings.Get_(Option::ItemNumbers), QStringLiteral("3"));
    EXPECT_EQ(s.said(),
              QStringList{line0(S(Caption::ChosenBefore) + QStringLiteral("折り返した時に読む") + S(Caption::ChosenAfter))});
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::ItemNumbers);
    // The values lie in the file split by semicolons; the neighbours are part of the text searched
    // for, so the 3 has to stand in its own place. A change to one of those neighbours' defaults
    // breaks this line too.
    EXPECT_TRUE(s.home.readFile(QStringLiteral("option.ini")).contains(";3;1;0;0;0;2;"));
    s.back();
    s.choose(1);
    EXPECT_EQ(s.vm->Get_Index(), 4);
}

TEST(VoiceMenuSettings, ValuesStoredAsNumbersAndHiddenItems)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    // Item number 10 minus the hidden item before it gives heard entry 9. A lookup by stored
    // number alone would land one entry too far.
    s.settings.Set_(Option::SpeechOutput, QStringLiteral("10"));
    s.vm->Change_Menu(Menu::SpeechOutput);  // item 6 is hidden: NVDA is the ninth entry heard
    EXPECT_EQ(s.vm->Get_Index(), 9);
    s.settings.Set_(Option::ExitCommand, QStringLiteral("x"));
    s.vm->Change_Menu(Menu::ExitCommand);
    EXPECT_EQ(s.vm->Get_Index(), 0);  // not a number: nothing preselected
    s.choose(1);
    EXPECT_EQ(s.settings.Get_(Option::ExitCommand), QStringLiteral("1"));
    s.settings.Set_(Option::FontSize, QStringLiteral("28"));
    s.vm->Change_Menu(Menu::FontSize);
    EXPECT_EQ(s.vm->Get_Item(s.vm->Get_Index()), QStringLiteral("28"));
    // Steps from 28 to the neighbouring 24, then on again to 28, which is above 27 and so brings
    // the window state to "1".
    s.choose(s.vm->Get_Index() - 1);
    EXPECT_EQ(s.settings.Get_(Option::FontSize), QStringLiteral("24"));
    s.choose(s.vm->Get_Index() + 1);
    EXPECT_EQ(s.settings.Get_(Option::WindowState), QStringLiteral("1"));
    EXPECT_TRUE(s.host.calls.contains(QStringLiteral("Set_WindowState 2")));
}

TEST(VoiceMenuSettings, VoiceValuesPreviewAndBackRestores)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    s.vm->Change_Menu(Menu::MainVolume);
    EXPECT_EQ(s.vm->Get_Index(), 10);
    s.said();
    // Moving in a voice value list already speaks the new value; without Enter it is not a choice,
    // so Back has to leave the stored 10 as it was.
    s.up();
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("9"))});
    s.back();
    EXPECT_EQ(s.settings.Get_(Option::MainVolume), QStringLiteral("10"));
}

TEST(VoiceMenuSettings, VoiceSourceEntryFourAsksFirst)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    s.vm->Change_Menu(Menu::SpeechSettings);
    s.choose(1);
    ASSERT_EQ(s.vm->Get_MenuNo(), Menu::SpeechOutput);
    // Each choice of entry 4 uses up one queued answer. "no" leaves the stored "2"; "yes" stores
    // "4" and raises the flag.
    s.dialogs.addAnswer(QStringLiteral("no"));
    s.said();
    s.choose(4);
    EXPECT_EQ(s.settings.Get_(Option::SpeechOutput), QStringLiteral("2"));
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::Cancelled))});
    s.dialogs.addAnswer(QStringLiteral("yes"));
    s.choose(4);
    EXPECT_EQ(s.settings.Get_(Option::SpeechOutput), QStringLiteral("4"));
    EXPECT_TRUE(GlobalDef::g_Force95Reader);
    // The flag outlives the session, so it is lowered here for the tests that follow.
    GlobalDef::g_Force95Reader = false;
    EXPECT_EQ(s.host.calls.count(QStringLiteral("Open_Dlg")), 2);
}

TEST(VoiceMenuSettings, ProxyEntryIsCheckedBeforeItIsStored)
{
    struct Case {
        const char* answer;
        int said;
        const char* stored;
    };
    // A port is required and a host is not: ":8080" is taken, while a name without a port, or with
    // a colon and nothing after it, is refused and the setting stays empty.
    const Case cases[] = {{"proxy.example:3128", Caption::ProxyStored, "proxy.example:3128"},
                          {":8080", Caption::ProxyStored, ":8080"},
                          {"proxy.example", Caption::ProxyRefused, ""},
                          {"proxy.example:", Caption::ProxyRefused, ""},
                          {"cancel", Caption::Cancelled, ""}};
    for (const Case& c : cases) {
        MenuSession s;
        ASSERT_TRUE(s.start());
        s.vm->Change_Menu(Menu::WebPageSettings);
        s.dialogs.addAnswer(QLatin1String(c.answer));
        s.said();
        s.choose(9);
        EXPECT_EQ(s.said(), QStringList{line0(S(c.said))}) << c.answer;
        EXPECT_EQ(s.settings.Get_(Option::ProxyServer), QLatin1String(c.stored));
        // The line editor's global has to be empty afterwards, in the refused and cancelled cases
        // too.
        EXPECT_EQ(GlobalDef::g_LineEditResult, QString());
    }
}

TEST(VoiceMenuReading, AScrapIsReadToItsEndOnce)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    s.vm->Scrapbook().Add2(QStringLiteral("Note"), QStringLiteral("first line\r\nsecond line"));
    s.vm->Change_Menu(Menu::Scrapbook);
    s.said();
    // Opening the text reads it right through: the header with the line count, the lines, then the
    // end phrase.
    s.choose(1);
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::ScrapText);
    const QStringList said = s.said();
    ASSERT_GE(said.size(), 3);
    EXPECT_EQ(said.first(), line0(S(Caption::TextHeaderBefore) + QString::number(s.vm->Document().Get_MessageMaxNum()) +
                                  S(Caption::TextHeaderAfter)));
    EXPECT_TRUE(said.contains(line0(QStringLiteral("first line"))));
    EXPECT_EQ(said.last(), line0(S(Caption::EndOfText)));
    // At the end reading is over in both senses, neither running nor ready to go on, and the
    // cursor rests on the last line.
    EXPECT_FALSE(s.vm->IsReadable());
    EXPECT_FALSE(s.vm->IsReading());
    EXPECT_EQ(s.vm->Get_Index(), s.vm->Document().Get_MessageMaxNum());
    EXPECT_FALSE(s.host.message.isEmpty());
    s.settle();
    EXPECT_TRUE(s.said().isEmpty());
    // Enter after the reading ended reads on from the current line.
    s.enter();
    EXPECT_EQ(s.said().first(), line0(S(Caption::ReadingResumed)));
    // The first Back leaves the text.
    s.back();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Scrapbook);
}

TEST(VoiceMenuReading, EndOfTextFollowsItsSettingAndStopsWithoutSpeech)
{
    for (const char* mode : {"0", "1"}) {
        MenuSession s;
        s.settings.Set_(Option::EndOfTextAnnouncement, QLatin1String(mode));
        ASSERT_TRUE(s.start());
        s.vm->Scrapbook().Add2(QStringLiteral("Note"), QStringLiteral("one\r\ntwo\r\nthree"));
        s.vm->Change_Menu(Menu::Scrapbook);
        s.choose(1);
        // One comparison for both modes: with "0" the last phrase must not be the end phrase, with
        // "1" it must.
        EXPECT_EQ(s.said().last() == line0(S(Caption::EndOfText)), QLatin1String(mode) == QLatin1String("1")) << mode;
    }
    MenuSession off;
    // "1" switches automatic reading off here. Opening then speaks the header alone, and the lines
    // come one per cursor move.
    off.settings.Set_(Option::AutoReading, QStringLiteral("1"));
    ASSERT_TRUE(off.start());
    off.vm->Scrapbook().Add2(QStringLiteral("Note"), QStringLiteral("one\r\ntwo"));
    off.vm->Change_Menu(Menu::Scrapbook);
    off.said();
    off.choose(1);
    EXPECT_EQ(off.said().size(), 1);  // the header only
    off.down();
    EXPECT_EQ(off.said().size(), 1);  // one line, by the cursor
}

TEST(VoiceMenuReading, LinkAddressesAreRewrittenByTheirSetting)
{
    struct Case {
        const char* mode;
        bool keepsAddress;
        bool keepsScheme;
    };
    // Mode 0 keeps the address, mode 1 cuts it but keeps the "https" part, and mode 2 silences the
    // link line altogether.
    for (const Case c : {Case{"0", true, true}, Case{"1", false, true}, Case{"2", false, false}}) {
        MenuSession s;
        s.settings.Set_(Option::LinkAddresses, QLatin1String(c.mode));
        s.settings.Set_(Option::LinkLayout, QStringLiteral("2"));  // link lines show their address
        ASSERT_TRUE(s.start());
        s.vm->Scrapbook().Add2(QStringLiteral("Links"),
                               QStringLiteral("<p>intro</p><a href=\"https://example.org/page\">Example</a>"));
        s.vm->Change_Menu(Menu::Scrapbook);
        s.choose(1);
        // Link lines only (type 1): the rewriting leaves other lines alone.
        QString link;
        for (const QString& l : s.said())
            if (l.startsWith(QStringLiteral("1\t")))
                link += l;
        // Without this check, mode 1 could pass its missing address just because no link line was
        // spoken.
        EXPECT_EQ(link.isEmpty(), QLatin1String(c.mode) == QLatin1String("2")) << c.mode;
        EXPECT_EQ(link.contains(QStringLiteral("example.org/page")), c.keepsAddress) << c.mode << link.toStdString();
        EXPECT_EQ(link.contains(QStringLiteral("https")), c.keepsScheme) << c.mode << link.toStdString();
    }
}

TEST(VoiceMenuExit, TheExitCommandFollowsTheExitSetting)
{
    struct Case {
        const char* exitCommand;
        bool ends;
        int menu;
        bool shutdown;
    };
    // "1" ends at once, "2" opens the exit menu, "3" ends with a shutdown, and "0" just goes to
    // the top menu with the cursor on its exit entry.
    const Case cases[] = {
        {"1", true, Menu::Top, false},
        {"2", false, Menu::ExitChoice, false},
        {"3", true, Menu::Top, true},
        {"0", false, Menu::Top, false},
    };
    QStringList farewells;
    for (const Case& c : cases) {
        MenuSession s;
        s.settings.Set_(Option::ExitCommand, QLatin1String(c.exitCommand));
        ASSERT_TRUE(s.start());
        // Leaves the top menu first, so that being there afterwards is the work of JumpExit.
        s.down();
        s.enter();
        s.said();
        s.vm->JumpExit(false);
        s.settle();
        const QStringList said = s.said();
        EXPECT_EQ(s.host.end, c.ends) << c.exitCommand;
        EXPECT_EQ(s.vm->Get_MenuNo(), c.menu) << c.exitCommand;
        EXPECT_EQ(s.vm->IsShutdown(), c.shutdown) << c.exitCommand;
        if (c.menu == Menu::Top) {
            EXPECT_EQ(s.vm->Get_Index(), 10) << c.exitCommand;
        }
        ASSERT_EQ(said.size(), 1) << c.exitCommand << " " << said.join(QLatin1Char('|')).toStdString();
        if (c.ends)
            farewells.append(said[0]);
    }
    // Ending, and ending with the computer shut down, are told apart.
    ASSERT_EQ(farewells.size(), 2);
    // Modes 1 and 3 are the two that end, so index 0 is the plain farewell and index 1 the one
    // with the shutdown.
    EXPECT_NE(farewells[0], farewells[1]);
}

TEST(VoiceMenuExit, TheTopMenusExitEntrySpeaksTheFarewellOnce)
{
    MenuSession s;
    s.settings.Set_(Option::ExitCommand, QStringLiteral("1"));
    ASSERT_TRUE(s.start());
    s.vm->Select_(10, true, true, false);
    s.said();
    s.enter();
    EXPECT_TRUE(s.host.end);
    // The size catches a farewell spoken twice, once for the entry and once for the exit itself.
    EXPECT_EQ(s.said().size(), 1);
}

TEST(VoiceMenuStart, AMissingMenuFileStopsStartUpWithItsMessage)
{
    MenuSession s;
    // A new session already has its menu files in place; this one has to go before start(), which
    // then returns false. The message names the path with backslashes, though the test deletes it
    // with slashes.
    QFile::remove(s.home.path(QStringLiteral("lang/ja/menu.ja")));
    EXPECT_FALSE(s.start());
    EXPECT_EQ(s.menus.Get_LoadError(), QStringLiteral("missing lang\\ja\\menu.ja"));
}

}  // namespace

namespace {

TEST(VoiceMenuStart, LaterStartsRewriteTheUpdateAddressesWithoutTheWizard)
{
    MenuSession s;
    platform::SettingsStore& store = platform::settingsStore();
    const QString app = QStringLiteral("ferlane"), update = QStringLiteral("Update");
    // A stored update address marks an earlier run, so the wizard stays closed. The address is
    // then expected under the new base, and the version address, which was not stored before, is
    // written along with it.
    store.saveSetting(app, update, QStringLiteral("URL"), QStringLiteral("http://old.example/fl/updurl.txt"));
    ASSERT_TRUE(s.start());
    s.vm->InitialSetting();
    EXPECT_TRUE(s.dialogs.opened.isEmpty());
    EXPECT_EQ(store.getSetting(app, update, QStringLiteral("URL")),
              S(Caption::UpdateSiteBase) + QStringLiteral("fl/updurl.txt"));
    EXPECT_EQ(store.getSetting(app, update, QStringLiteral("Version")),
              S(Caption::UpdateSiteBase) + QStringLiteral("fl/version.txt"));
}

TEST(VoiceMenuLists, TheActionMenuWithoutActionsReturnsAtOnce)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    s.vm->Change_Menu(Menu::Settings);
    // An empty action menu is left again by itself. Depth 1 is the step from the top to Settings,
    // so the attempt leaves no trace in the history.
    s.vm->Change_Menu(Menu::ActionMenu);
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Settings);
    EXPECT_EQ(s.vm->Get_HistoryDepth(), 1);
}

TEST(VoiceMenuLists, TheFolderChooserListsTheTopFolderFirst)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    CScrapBook& scraps = s.vm->Scrapbook();
    scraps.Add_Folder(QStringLiteral("Empty"));
    scraps.Add2(QStringLiteral("loose"), QStringLiteral("x"));
    // 3 picks the scrapbook as the collection to choose from. The list has its top folder and then
    // the folders inside; the loose scrap is not among them, hence two entries.
    s.vm->Set_FolderChooser(3);
    s.vm->Change_Menu(Menu::FolderChoice);
    EXPECT_EQ(s.vm->Get_ItemNum(), 2);
    EXPECT_EQ(s.vm->Get_Item(1), S(Caption::TopFolder));
    EXPECT_EQ(s.vm->Get_Item(2), QStringLiteral("Empty"));
    // A folder without folders inside is not entered.
    s.said();
    s.choose(2);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NoSubFolders))});
    EXPECT_EQ(s.vm->Get_Index(), 2);
    EXPECT_EQ(scraps.Get_Depth(), 0);
    s.choose(1);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NoSubFolders))});
    // Without a collection the chooser lists nothing and Enter does nothing.
    s.vm->Set_FolderChooser(0);
    s.vm->Change_Menu(Menu::FolderChoice);
    s.enter();
    EXPECT_TRUE(s.said().isEmpty());
}

TEST(VoiceMenuReading, EnterWhileReadingCarriesOutTheLineSilently)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    s.vm->Scrapbook().Add2(QStringLiteral("Note"), QStringLiteral("one\r\ntwo\r\nthree"));
    s.vm->Change_Menu(Menu::Scrapbook);
    s.vm->Select_(1, true, true, false);
    // Entry is called directly, since enter() would let the reading run on to the end of the text.
    // Read_Message below then reads a single line, which leaves the session in the middle.
    s.vm->Entry(false, false, false);  // opened; reading has not run yet
    s.said();
    s.vm->Read_Message();
    EXPECT_TRUE(s.vm->IsReading());
    // Enter in the middle of reading adds no phrase and does not end it: the text can still be
    // read on.
    s.vm->Entry(false, false, false);
    EXPECT_EQ(s.said().size(), 1);  // the line just read, and nothing from Enter
    EXPECT_TRUE(s.vm->IsReadable());
}

TEST(VoiceMenuEntry, NoSpeakStillClearsTheSuffix)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    s.vm->Change_Menu(Menu::ItemNumbers);
    s.vm->Select_(2, true, true, false);
    s.said();
    // The second argument asks for silence; the value is stored all the same. The next spoken
    // Enter must give one confirmation and nothing left over from the silent one.
    s.vm->Entry(false, true, false);
    s.settle();
    EXPECT_TRUE(s.said().isEmpty());
    EXPECT_EQ(s.settings.Get_(Option::ItemNumbers), QStringLiteral("1"));
    s.enter();
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::ChosenBefore) + QStringLiteral("読まない") + S(Caption::ChosenAfter))});
}

}  // namespace

namespace {

TEST(VoiceMenuLists, ValueListsNameWhatIsStored)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    // Main voice settings: volume, speed and pitch in one phrase.
    s.vm->Change_Menu(Menu::SpeechSettings);
    s.said();
    s.choose(2);
    ASSERT_EQ(s.vm->Get_MenuNo(), Menu::MainVoice);
    // Each value is named by its entry: volume, speed, pitch.
    EXPECT_EQ(s.said(), QStringList{line0(title(s, Menu::MainVoice) + S(Caption::PartSeparator) + S(Caption::ValueBefore) +
                                          s.vm->Get_Item(1) + QStringLiteral(" 10") + S(Caption::PartSeparator) +
                                          s.vm->Get_Item(2) + QStringLiteral(" 6") + S(Caption::PartSeparator) +
                                          s.vm->Get_Item(3) + QStringLiteral(" 5") + S(Caption::ValueAfter))});
    EXPECT_EQ(s.vm->Get_Item(1), QStringLiteral("音量"));
    // The engine's voices, with the stored one under the cursor.
    s.vm->Change_Menu(Menu::MainVoiceName);
    // The list comes from the engine, so its length is compared with the engine's own count and
    // not with a fixed number.
    ASSERT_EQ(s.vm->Get_ItemNum(), s.speech.Get_Num(false, false));
    ASSERT_GE(s.vm->Get_ItemNum(), 1);
    EXPECT_EQ(s.vm->Get_Index(), 1);
    EXPECT_EQ(s.vm->Get_Item(1), s.speech.Get_Name(1, false));
    // Dial-up entries: none on this system, so the "no connection" entry alone.
    s.vm->Change_Menu(Menu::DialUpEntry);
    EXPECT_EQ(s.vm->Get_ItemNum(), 1);
    EXPECT_EQ(s.vm->Get_Item(1), S(Caption::NoDialUpEntry));
    EXPECT_EQ(s.vm->Get_Index(), 1);
    // The font size setting ("11" by default).
    s.vm->Change_Menu(Menu::FontSize);
    EXPECT_EQ(s.vm->Get_Item(s.vm->Get_Index()), QStringLiteral("11"));
    // A stored value outside the list selects nothing.
    s.settings.Set_(Option::KeyTraining, QStringLiteral("7"));
    s.vm->Change_Menu(Menu::KeyTraining);
    EXPECT_EQ(s.vm->Get_Index(), 0);
}

TEST(VoiceMenuReading, StepsStopAtTheLastLineAndSilentMovesSayNothing)
{
    MenuSession s;
    s.settings.Set_(Option::AutoReading, QStringLiteral("1"));  // automatic reading off
    ASSERT_TRUE(s.start());
    s.vm->Scrapbook().Add2(QStringLiteral("Note"), QStringLiteral("one\r\ntwo"));
    s.vm->Change_Menu(Menu::Scrapbook);
    s.choose(1);
    ASSERT_EQ(s.vm->Get_MenuNo(), Menu::ScrapText);
    const int last = s.vm->Document().Get_MessageMaxNum();
    // Puts the cursor on the last line in silence. A further Down cannot move it, yet one phrase
    // is still spoken, so the key does not seem dead.
    s.vm->Select_(last, true, true, false);
    EXPECT_EQ(s.vm->Get_Index(), last);
    s.said();
    s.down();
    EXPECT_EQ(s.vm->Get_Index(), last);
    EXPECT_EQ(s.said().size(), 1);
    // Once reading was stopped, Enter with automatic reading off repeats the current text.
    s.vm->Stop_Read();
    const QString text = s.vm->Get_Text();
    s.enter();
    EXPECT_EQ(s.said(), QStringList{line0(text)});
    EXPECT_FALSE(s.vm->IsReadable());
}

}  // namespace
