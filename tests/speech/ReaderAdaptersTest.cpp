// The screen-reader adapters, each over a fake control library loaded through dlopen under its
// screen reader's own file name, with fake windows, processes and a fake host for message boxes and waits.
#include "tests/speech/ReaderTestSupport.h"

#include "core/CRegistry.h"
#include "core/CSettings.h"
#include "core/GlobalDef.h"
#include "platform/WindowsVersion.h"
#include "speech/CVoiceSourceReaders.h"
#include "speech/CVoiceSource_Nvda.h"
#include "speech/CVoiceSource_PcTalker.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using platform::FakeTopLevelWindows;

// Adds nothing to the base but a group name. Each test gets new fakes from SetUp, and TearDown
// clears the g_Force flags, so a test may end with one still set.
class ReaderAdaptersTest : public ReaderTestBase {};

// 95Reader ------------------------------------------------------------------------------------

TEST_F(ReaderAdaptersTest, MissingLibraryMakesAReaderAbsentWithoutAnyCall)
{
    // Hides the fixture's library folder for the rest of this test; the fixture's value comes back
    // when the guard goes.
    ScopedEnv path("LD_LIBRARY_PATH", "/nonexistent");
    CVoiceSource_95Reader r95;
    CVoiceSource_FocusTalk ft;
    CVoiceSource_Catwalk cw;
    CVoiceSource_xpNavo navo;
    CVoiceSource_PcTalker pc;
    CVoiceSource_Nvda nvda;
    // The windows are there on purpose: without its library a reader stays inactive even when its
    // window is found.
    windows->windows = {{QStringLiteral("95Reader"), {}}, {QStringLiteral("FocusTalk"), {}},
                        {QStringLiteral("xpNavo"), {}}};
    for (VoiceSourceAdapter* a : std::initializer_list<VoiceSourceAdapter*>{&r95, &ft, &cw, &navo, &pc, &nvda}) {
        EXPECT_FALSE(a->InitInstance());
        EXPECT_FALSE(a->IsInstalled());
        EXPECT_FALSE(a->IsActive());
        EXPECT_FALSE(a->IsActivePindisp());
    }
    EXPECT_FALSE(pc.IsActiveKtos());
    // fake() opens each library by absolute path, so its record can be read although the adapters
    // could not find it. An empty record means that no function was called.
    for (const char* lib : {"soundp", "FocusTalkExt", "CWKManip", "navoApi", "pctkusr", "nvdaControllerClient32"})
        EXPECT_EQ(fake(lib).log(), QString()) << lib;
}

TEST_F(ReaderAdaptersTest, NinetyFiveReaderSpeaksWithToneFlagsAndFollowsItsWindows)
{
    CVoiceSource_95Reader r;
    ASSERT_TRUE(r.InitInstance());
    // takeLog() also clears the record, so each later check sees only the calls made since the one
    // before.
    EXPECT_EQ(fake("soundp").takeLog(), QStringLiteral("SoundModifyMode(0,0)\n"));

    EXPECT_FALSE(r.IsActive());
    // The force flag stands in for a window, and g_ForceSapi in turn outweighs the force flag.
    GlobalDef::g_Force95Reader = true;
    EXPECT_TRUE(r.IsActive());
    GlobalDef::g_ForceSapi = true;
    EXPECT_FALSE(r.IsActive());
    GlobalDef::g_ForceSapi = false;
    GlobalDef::g_Force95Reader = false;
    windows->windows = {{QStringLiteral("95Reader"), QStringLiteral("95Reader")}};
    EXPECT_TRUE(r.IsActive());
    EXPECT_FALSE(r.IsActivePindisp());
    // The braille display shows as a dialog of class "#32770" titled "WinPin", beside the reader's
    // own window.
    windows->windows.append({QStringLiteral("#32770"), QStringLiteral("WinPin")});
    EXPECT_TRUE(r.IsActivePindisp());

    const struct {
        int tone;
        bool shosai;
        // The tone picks the base flag (0, 32 or 2048) and shosai adds 8, so tone 2 with shosai
        // gives 2048 + 8 = 2056. An unknown tone such as 5 is still spoken, with flags 0.
        int flags;
    } cases[] = {{0, false, 0}, {1, false, 32}, {2, false, 2048}, {2, true, 2056}, {0, true, 8}, {5, false, 0}};
    for (const auto& c : cases) {
        r.Speak(QStringLiteral("日本語"), c.tone, c.shosai);
        EXPECT_EQ(fake("soundp").takeLog(), QStringLiteral("SoundMessage(日本語,%1)\n").arg(c.flags));
    }
    // The empty text leaves no SoundMessage in the record checked below. Switching to readable and
    // back passes the same value 2, first as the first argument and then as the second.
    r.Speak(QString(), 0, false);
    r.Set_ApplicationReadable(true);
    r.Set_ApplicationReadable(false);
    r.VoiceReset();
    EXPECT_EQ(fake("soundp").takeLog(),
              QStringLiteral("SoundModifyMode(2,0)\nSoundModifyMode(0,2)\nSoundStop()\n"));
    // Status 1 counts as speaking and 2 does not, so the answer is no plain test for non-zero.
    fake("soundp").answer("SoundStatus", 1);
    EXPECT_TRUE(r.IsSpeaking());
    fake("soundp").answer("SoundStatus", 2);
    EXPECT_FALSE(r.IsSpeaking());
}

TEST_F(ReaderAdaptersTest, NinetyFiveReaderVersionFollowsTheFirstWindowClassFound)
{
    CVoiceSource_95Reader r;
    EXPECT_EQ(r.Get_Version(), QStringLiteral("95Reader"));
    // "2000Reader" stands first in the window list, yet "XPReader" is reported: the adapter's own
    // order of class names decides, not the order of the windows.
    windows->windows = {{QStringLiteral("2000Reader"), {}}, {QStringLiteral("XPReader"), {}}};
    EXPECT_EQ(r.Get_Version(), QStringLiteral("XPReader"));
    windows->windows = {{QStringLiteral("98Reader"), {}}};
    EXPECT_EQ(r.Get_Version(), QStringLiteral("98Reader"));
}

// FocusTalk -----------------------------------------------------------------------------------

TEST_F(ReaderAdaptersTest, FocusTalkWhoseFirstCallFailsCountsAsNotInstalled)
{
    // The library in this folder loads but fails its first call. IsInstalled() looks only for the
    // library and says true; InitInstance() makes the call and refuses, after which the window no
    // longer makes the reader active.
    ScopedEnv path("LD_LIBRARY_PATH", FAKE_READERS_OLD_DIR);
    CVoiceSource_FocusTalk ft;
    windows->windows = {{QStringLiteral("FocusTalk"), {}}};
    EXPECT_TRUE(ft.IsInstalled());
    EXPECT_FALSE(ft.InitInstance());
    EXPECT_FALSE(ft.IsActive());
}

TEST_F(ReaderAdaptersTest, FocusTalkSpeaksWithToneFlagsAndSwitchesItsSoundMode)
{
    CVoiceSource_FocusTalk ft;
    ASSERT_TRUE(ft.InitInstance());
    // InitInstance() asks for the version as its trial call.
    EXPECT_EQ(fake("FocusTalkExt").takeLog(), QStringLiteral("FT_GetFocusTalkVersion()\n"));
    EXPECT_FALSE(ft.IsActive());
    windows->windows = {{QStringLiteral("FocusTalk"), {}}};
    EXPECT_TRUE(ft.IsActive());
    GlobalDef::g_ForceSapi = true;
    EXPECT_FALSE(ft.IsActive());
    GlobalDef::g_ForceSapi = false;

    const struct {
        int tone;
        bool shosai;
        // Known tones carry 128: tone 1 adds 32 for 160, tone 2 adds 64 for 192, and shosai adds
        // 8, as in 128 + 8 = 136. Tone 9 is unknown and gives a bare 0, without the 128.
        int flags;
    } cases[] = {{0, true, 136}, {0, false, 128}, {1, false, 160}, {2, false, 192}, {9, false, 0}};
    for (const auto& c : cases) {
        ft.Speak(QStringLiteral("ｶﾅ"), c.tone, c.shosai);
        EXPECT_EQ(fake("FocusTalkExt").takeLog(), QStringLiteral("FT_OutputVoiceText(ｶﾅ,%1)\n").arg(c.flags));
    }
    // Nothing is sent for the empty text. -2147483648 is the top bit of a 32-bit value, printed as
    // a signed number; it moves from the first argument to the second when readability is switched
    // off.
    ft.Speak(QString(), 0, false);
    ft.Set_ApplicationReadable(true);
    ft.Set_ApplicationReadable(false);
    ft.VoiceReset();
    EXPECT_EQ(fake("FocusTalkExt").takeLog(), QStringLiteral("FT_ChangeSoundMode(-2147483648,0)\n"
                                                             "FT_ChangeSoundMode(0,-2147483648)\n"
                                                             "FT_StopSound()\n"));
}

TEST_F(ReaderAdaptersTest, FocusTalkBrailleFlagIsReadAtMostOncePerTenSeconds)
{
    CVoiceSource_FocusTalk ft;
    ASSERT_TRUE(ft.InitInstance());
    // This object stays open as the writer: the test changes the value behind the adapter's back
    // and sees from the answer whether it was read again.
    CRegistry reg;
    reg.SetClassKey(CRegistry::HKEY_CURRENT_USER);
    reg.SetSectionKey(QStringLiteral("Software\\Skyfish\\FocusTalk\\3"));
    reg.SetValueKey(QStringLiteral("Braille-disp_ONOFF"));
    reg.SetValueType(CRegistry::REG_DWORD);
    ASSERT_TRUE(reg.CreateKey());
    reg.SetValue(1);

    host->seconds = 5;  // within 10 s of midnight: the initial answer, nothing read
    EXPECT_FALSE(ft.IsActivePindisp());
    host->seconds = 100;
    EXPECT_TRUE(ft.IsActivePindisp());
    reg.SetValue(0);
    // 110 - 100 is exactly 10 seconds, which is not yet more than 10, so the old answer 1 stands.
    // At 110.5 the value is read and the 0 is seen.
    host->seconds = 110;
    EXPECT_TRUE(ft.IsActivePindisp());
    host->seconds = 110.5;
    EXPECT_FALSE(ft.IsActivePindisp());
    reg.SetValue(1);
    host->seconds = 86399;
    EXPECT_TRUE(ft.IsActivePindisp());
    reg.SetValue(0);
    host->seconds = 3;  // past midnight: the difference is large, so it reads again
    EXPECT_FALSE(ft.IsActivePindisp());
    // With the key gone the answer is false rather than an error.
    reg.DeleteKey();
    host->seconds = 1000;
    EXPECT_FALSE(ft.IsActivePindisp());
}

TEST_F(ReaderAdaptersTest, FocusTalkVersionFromTheLibraryElseFromTheRunningProgram)
{
    CVoiceSource_FocusTalk ft;
    ASSERT_TRUE(ft.InitInstance());
    // The bytes are 3, 2, 1 and 0: the first stands before the point, the next two follow it
    // without a separator, and the last, being 0, is not shown.
    fake("FocusTalkExt").answer("FT_GetFocusTalkVersion", 0x03020100);
    EXPECT_EQ(ft.Get_Version(), QStringLiteral("FocusTalk3.21"));
    // A version of 0 sends the adapter on to the running program's file. No process is listed yet,
    // and the one added next has a path that does not exist, so both give question marks.
    fake("FocusTalkExt").answer("FT_GetFocusTalkVersion", 0);
    EXPECT_EQ(ft.Get_Version(), QStringLiteral("FocusTalk ?.?.?.?"));
    processes({QStringLiteral("/nowhere/FocusTalk.EXE")});
    EXPECT_EQ(ft.Get_Version(), QStringLiteral("FocusTalk ?.?.?.?"));
}

// Catwalk -------------------------------------------------------------------------------------

TEST_F(ReaderAdaptersTest, CatwalkSpeaksOnlyItsThreeTones)
{
    CVoiceSource_Catwalk cw;
    ASSERT_TRUE(cw.InitInstance());
    EXPECT_EQ(fake("CWKManip").takeLog(), QStringLiteral("GetCatwalkStatus(1,0)\n"));
    EXPECT_FALSE(cw.IsActive());
    fake("CWKManip").answer("IsCatwalkAlive", 1);
    EXPECT_TRUE(cw.IsActive());
    GlobalDef::g_ForceSapi = true;
    EXPECT_FALSE(cw.IsActive());
    GlobalDef::g_ForceSapi = false;
    // Drops the calls that IsActive() made, so that the first round of the loop sees its own call
    // alone.
    fake("CWKManip").takeLog();

    // Tone 2 becomes 7, not 2: the tones are mapped, not passed through.
    for (const auto& [tone, kind] : {std::pair{0, 0}, {1, 1}, {2, 7}}) {
        cw.Speak(QStringLiteral("abc"), tone, true);
        EXPECT_EQ(fake("CWKManip").takeLog(), QStringLiteral("CatwalkSimpleSpeechA(abc,%1,4,0)\n").arg(kind));
    }
    // An unknown tone is not spoken at all, unlike with 95Reader and FocusTalk, which speak it
    // with flags 0.
    cw.Speak(QStringLiteral("abc"), 3, false);
    cw.Speak(QString(), 0, false);
    EXPECT_EQ(fake("CWKManip").takeLog(), QString());
    fake("CWKManip").answer("GetCatwalkAttribute(1)", 12345);
    EXPECT_EQ(cw.Get_Version(), QStringLiteral("Catwalk 1.2.3.4"));
}

TEST_F(ReaderAdaptersTest, CatwalkRestoresItsStatusOnlyWhenItWasOn)
{
    CVoiceSource_Catwalk cw;
    ASSERT_TRUE(cw.InitInstance());  // status item 1 answers 0
    fake("CWKManip").takeLog();
    // Nothing was switched before and the status answered 0, so there is nothing to restore.
    cw.Set_ApplicationReadable(true);
    EXPECT_EQ(fake("CWKManip").takeLog(), QString());

    fake("CWKManip").answer("GetCatwalkStatus(1,0)", 1);
    // The first call reads the status before changing it. The second sends the setting again but
    // does not read, so the state remembered from before the first change is not overwritten.
    cw.Set_ApplicationReadable(false);
    cw.Set_ApplicationReadable(false);
    EXPECT_EQ(fake("CWKManip").takeLog(),
              QStringLiteral("GetCatwalkStatus(1,0)\nSetCatwalkStatus(1100,1,0)\nSetCatwalkStatus(1100,1,0)\n"));
    cw.Set_ApplicationReadable(true);
    EXPECT_EQ(fake("CWKManip").takeLog(), QStringLiteral("SetCatwalkStatus(1100,0,0)\n"));
    cw.VoiceReset();
    EXPECT_EQ(fake("CWKManip").takeLog(), QStringLiteral("StopCatwalkSpeech(0)\n"));
}

// xpNavo --------------------------------------------------------------------------------------

TEST_F(ReaderAdaptersTest, XpNavoTurnsItsSoundBackOnOnlyWhenItWasOn)
{
    CVoiceSource_xpNavo navo;
    fake("navoApi").answer("NAVO_IsEnableOutputSound", 1);
    ASSERT_TRUE(navo.InitInstance());
    windows->windows = {{QStringLiteral("xpNavo"), {}}};
    // xpNavo stays active under g_ForceSapi, where 95Reader, FocusTalk and Catwalk give way.
    GlobalDef::g_ForceSapi = true;
    EXPECT_TRUE(navo.IsActive());
    GlobalDef::g_ForceSapi = false;
    fake("navoApi").takeLog();

    // The sound is already off here: false still asks and switches it off, and true then leaves it
    // alone. With the answer 1 below, true switches it back on with -1.
    fake("navoApi").answer("NAVO_IsEnableOutputSound", 0);
    navo.Set_ApplicationReadable(false);
    navo.Set_ApplicationReadable(true);
    EXPECT_EQ(fake("navoApi").takeLog(),
              QStringLiteral("NAVO_IsEnableOutputSound()\nNAVO_EnableOutputSound(0)\n"));
    fake("navoApi").answer("NAVO_IsEnableOutputSound", 1);
    navo.Set_ApplicationReadable(false);
    navo.Set_ApplicationReadable(true);
    EXPECT_EQ(fake("navoApi").takeLog(), QStringLiteral("NAVO_IsEnableOutputSound()\nNAVO_EnableOutputSound(0)\n"
                                                        "NAVO_EnableOutputSound(-1)\n"));
    // A busy answer need not be 1; 5 counts as speaking too.
    fake("navoApi").answer("NAVO_IsVoiceBusy", 5);
    EXPECT_TRUE(navo.IsSpeaking());
    EXPECT_EQ(navo.Get_Version(), QStringLiteral("xpNavo ?.?.?.?"));
}

}  // namespace

namespace {

class LibrarySearchTest : public ReaderTestBase {};

TEST_F(LibrarySearchTest, LibrariesAreFoundInTheProgramFolderAndLibraryPathButNeverTheCurrentFolderOrPath)
{
    ScopedEnv libraryPath("LD_LIBRARY_PATH", "");
    // The empty entry and "." both mean the current folder in a search path, and the last entry is
    // relative to it.
    ScopedEnv path("PATH", ":.:relative/dir");
    const QString current = QDir::currentPath();
    // The current folder now holds soundp.dll, so a search that looked there would succeed.
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral(FAKE_READERS_DIR)));
    CVoiceSource_95Reader fromCurrentFolder;
    EXPECT_FALSE(fromCurrentFolder.IsInstalled());
    EXPECT_FALSE(fromCurrentFolder.InitInstance());
    // The current folder belongs to the whole process, so it is put back before anything else is
    // tried.
    ASSERT_TRUE(QDir::setCurrent(current));

    // The test home acts as the program folder here: the same reader that was missing above is
    // found once its library lies there.
    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_READERS_DIR "/soundp.dll"), home.path(QStringLiteral("soundp.dll"))));
    CVoiceSource_95Reader fromProgramFolder;
    EXPECT_TRUE(fromProgramFolder.IsInstalled());

    // A folder of programs (PATH) never decides what library is loaded.
    ScopedEnv pathWithReaders("PATH", "/nonexistent:" FAKE_READERS_DIR);
    // Catwalk, not 95Reader: soundp.dll now lies in the program folder and would be found whatever
    // PATH holds.
    CVoiceSource_Catwalk fromPath;
    EXPECT_FALSE(fromPath.IsInstalled());
    EXPECT_FALSE(fromPath.InitInstance());

    // The relative and the missing folder come first and must not stop the search from reaching
    // the absolute one.
    ScopedEnv libraryPathWithReaders("LD_LIBRARY_PATH", "relative:/nonexistent:" FAKE_READERS_DIR);
    CVoiceSource_Catwalk fromLibraryPath;
    EXPECT_TRUE(fromLibraryPath.InitInstance());
}

TEST_F(LibrarySearchTest, NvdaIgnoresTheSapiSwitch)
{
    CVoiceSource_Nvda nvda;
    GlobalDef::g_ForceSapi = true;
    // 0 is the answer for a running NVDA and anything else an error code. InitInstance() succeeds
    // even with 1, and IsActive() asks anew, so a reader started later is noticed.
    fake("nvdaControllerClient32").answer("nvdaController_testIfRunning", 1);
    ASSERT_TRUE(nvda.InitInstance());
    fake("nvdaControllerClient32").answer("nvdaController_testIfRunning", 0);
    EXPECT_TRUE(nvda.IsActive());
}

}  // namespace
