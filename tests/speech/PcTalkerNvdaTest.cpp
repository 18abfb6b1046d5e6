// PC-Talker with KTOS's full-key mode (through the real bridge library and a fake ktosusr.dll),
// and NVDA with its start-up hand-over and settings file.
#include "tests/speech/ReaderTestSupport.h"

#include "core/CSettings.h"
#include "data/names/OptionIndex.h"
#include "platform/SettingsStore.h"
#include "speech/CVoiceSource_Nvda.h"
#include "speech/CVoiceSource_PcTalker.h"
#include "tests/support/ShippedTexts.h"

#include <QDir>
#include <QFile>

namespace {

// Tests script the fake libraries' answers first, let InitInstance() read them, then compare the
// logged calls. The log shows both which calls were made and their order.
class PcTalkerTest : public ReaderTestBase {
protected:
    // PC-Talker of the given version runs, KTOS (when `ktos`) answers with full-key mode `mode`.
    void start(int version, bool ktos = true, int mode = 1, int basePitch = 5)
    {
        // An answer is keyed by the bare function name or by the name with its arguments, so
        // different status items can answer differently. All of them must be in place before
        // InitInstance(), which reads the version and the user's settings.
        fake("pctkusr").answer("PCTKGETVERSION", version);
        fake("pctkusr").answer("PCTKSTATUS", 1);
        fake("pctkusr").answer("PCTKGETSTATUS(65537,24,0)", basePitch);
        fake("pctkusr").answer("PCTKGETSTATUS(65537,26,0)", 7);
        fake("pctkusr").answer("PCTKGETSTATUS(65537,29,0)", 8);
        fake("ktosusr").answer("KtosStatus", ktos ? 1 : 0);
        fake("ktosusr").answer("KtosGetStatus(30,0,0)", mode);
        ASSERT_TRUE(pc.InitInstance());
    }
    // Taking a log also empties it. Tests call this without using the result to drop the start-up
    // calls before the part they check.
    QString pcLog() { return fake("pctkusr").takeLog(); }
    QString ktosLog() { return fake("ktosusr").takeLog(); }

    CVoiceSource_PcTalker pc;
};

TEST_F(PcTalkerTest, InitInstanceKeepsTheUsersSettingsAndKtosMode)
{
    // Items 26 and 29 answer 7 and 8 rather than 1, so the test can tell a restored user value
    // from a plain "on".
    start(0x06010300);
    EXPECT_EQ(pcLog(), QStringLiteral("PCTKGETVERSION()\nPCTKGETSTATUS(65537,26,0)\nPCTKGETSTATUS(65537,29,0)\n"
                                      "PCTKGETSTATUS(65537,24,0)\n"));
    EXPECT_EQ(ktosLog(), QStringLiteral("KtosStatus()\nKtosGetStatus(30,0,0)\n"));
    EXPECT_EQ(pc.Get_VersionNo(), 6);
    EXPECT_TRUE(pc.IsActiveKtos());
    pc.Set_Subkey(false);
    pc.Set_Subkey(true);
    pc.Set_ClipRead(false);
    pc.Set_ClipRead(true);
    pc.Set_BasePitch();
    pc.VoiceReset();
    // Switching off writes 0 and switching on writes back the value read at start: 7 for item 26,
    // 8 for item 29. VoiceReset() is followed by the base pitch 5 again, so a reset does not leave
    // another pitch in force.
    EXPECT_EQ(pcLog(), QStringLiteral("PCTKSETSTATUS(65537,26,0)\nPCTKSETSTATUS(65537,26,7)\n"
                                      "PCTKSETSTATUS(65537,29,0)\nPCTKSETSTATUS(65537,29,8)\n"
                                      "PCTKSETSTATUS(65537,24,5)\nPCTKVRESET()\nPCTKSETSTATUS(65537,24,5)\n"));
}

TEST_F(PcTalkerTest, SpeakSetsTheTonesPitchWithinOneToNine)
{
    // Tone 0 keeps the base pitch, tone 2 adds 2 and tone 4 adds 1, then the sum is held within 1
    // to 9: 9 + 2 = 11 becomes 9, and base 0 becomes 1. Tone 1 lowers the pitch, here from 3 to
    // the bottom.
    const struct {
        int base, tone;
        bool shosai;
        int pitch;
    } cases[] = {{3, 1, false, 1}, {9, 2, false, 9}, {0, 0, false, 1}, {5, 2, true, 7}, {5, 4, false, 6}};
    for (const auto& c : cases) {
        CVoiceSource_PcTalker p;
        // Clears what the previous case scripted, so this reader starts from its own base pitch.
        fake("pctkusr").reset();
        fake("pctkusr").answer("PCTKGETSTATUS(65537,24,0)", c.base);
        ASSERT_TRUE(p.InitInstance());
        // From here the fake reports a pitch that differs from the base. A result computed from 6
        // instead of the base read at start would fail: 5 with tone 2 must give 7, not 8.
        fake("pctkusr").answer("PCTKGETSTATUS(65537,24,0)", 6);  // the pitch now in force
        pcLog();
        p.Speak(QStringLiteral("漢字"), c.tone, c.shosai);
        const QString said = c.shosai ? QStringLiteral("PCTKCGUIDEEX(漢字,0,1)\n") : QStringLiteral("PCTKPREADEX(漢字,5,1,1)\n");
        // The pitch is set before the text is sent, or the text would be read at the old one. The
        // last case comes out at 6, the pitch already in force, and the set call is still
        // expected.
        EXPECT_EQ(pcLog(), QStringLiteral("PCTKGETSTATUS(65537,24,0)\nPCTKSETSTATUS(65537,24,%1)\n").arg(c.pitch) + said)
            << c.base << " " << c.tone;
        // A null text makes no call at all, not even the ones for the pitch.
        p.Speak(QString(), 0, false);
        EXPECT_EQ(pcLog(), QString());
    }
}

TEST_F(PcTalkerTest, ReadingFlagsAndStatusItems)
{
    start(0x06000000);
    // The detailed reading counts as on for 0, 4 and -1 and as off for 1 to 3, so neither a test
    // for zero nor one for non-zero would do.
    for (int v : {0, 4, -1}) {
        fake("pctkusr").answer("PCTKGETSTATUS(65537,5,0)", v);
        fake("pctkusr").answer("PCTKGETSTATUS(65537,10,0)", v);
        EXPECT_TRUE(pc.IsShosaiMove()) << v;
        EXPECT_TRUE(pc.IsShosaiIME()) << v;
    }
    for (int v : {1, 2, 3}) {
        fake("pctkusr").answer("PCTKGETSTATUS(65537,5,0)", v);
        EXPECT_FALSE(pc.IsShosaiMove()) << v;
    }
    // These six items are plain flags, where 1 means on, unlike items 5 and 10 above.
    for (int item : {6, 11, 12, 15, 17, 30})
        fake("pctkusr").answer(QStringLiteral("PCTKGETSTATUS(65537,%1,0)").arg(item).toLatin1().constData(), 1);
    EXPECT_TRUE(pc.IsPhoneticMove() && pc.IsPhoneticIME() && pc.IsNamerakaKakko() && pc.IsNamerakaKigou() &&
                pc.IsNamerakaKuten() && pc.IsVolumeControl());
    // The value has a bit set above the lower sixteen: 0x10004 cut to 16 bits is 4.
    fake("pctkusr").answer("PCTKGETSTATUS(65537,20,0)", 0x10004);
    fake("pctkusr").answer("PCTKGETSTATUS(65537,21,0)", 7);
    EXPECT_EQ(pc.Get_Speed(), 4);  // a 16-bit value
    EXPECT_EQ(pc.Get_Volume(), 7);
    fake("pctkusr").answer("PCTKGETVSTATUS", 1);
    EXPECT_TRUE(pc.IsSpeaking());
}

TEST_F(PcTalkerTest, QuietInTheProgramWhollyOrExceptEditBoxes)
{
    start(0x06000000);
    pcLog();
    pc.Set_ApplicationReadable(false, true);
    pc.Set_ApplicationReadable(false, false);
    pc.Set_ExceptEditReadable(false, true);
    pc.Set_ExceptEditReadable(false, false);
    pc.Set_ApplicationReadable(true, true);
    pc.Set_ExceptEditReadable(true, false);
    // Each call writes two items. With the second argument true, the lowest bit of the second
    // value is missing: 62 instead of 63, 30 instead of 31. Sparing edit boxes takes 32 off as
    // well, 63 to 31. Making the program readable again writes 0 to both items, whichever form is
    // used.
    EXPECT_EQ(pcLog(), QStringLiteral("PCTKSETSTATUS(131074,-1,0)\nPCTKSETSTATUS(131077,62,0)\n"
                                      "PCTKSETSTATUS(131074,-1,0)\nPCTKSETSTATUS(131077,63,0)\n"
                                      "PCTKSETSTATUS(131074,268435455,0)\nPCTKSETSTATUS(131077,30,0)\n"
                                      "PCTKSETSTATUS(131074,268435455,0)\nPCTKSETSTATUS(131077,31,0)\n"
                                      "PCTKSETSTATUS(131074,0,0)\nPCTKSETSTATUS(131077,0,0)\n"
                                      "PCTKSETSTATUS(131074,0,0)\nPCTKSETSTATUS(131077,0,0)\n"));
}

TEST_F(PcTalkerTest, ActiveByItsStatusOrTheSwitchButNeverUnderSapi)
{
    start(0x06000000);
    EXPECT_TRUE(pc.IsActive());
    // The status changes after InitInstance(), so IsActive() has to ask again instead of keeping
    // an earlier answer.
    fake("pctkusr").answer("PCTKSTATUS", 0);
    EXPECT_FALSE(pc.IsActive());
    GlobalDef::g_ForcePcTalker = true;
    EXPECT_TRUE(pc.IsActive());
    // Both switches are now on, which shows that g_ForceSapi wins over g_ForcePcTalker.
    GlobalDef::g_ForceSapi = true;
    EXPECT_FALSE(pc.IsActive());
}

TEST_F(PcTalkerTest, VersionTextByWindowsVersion)
{
    // The number in brackets comes from the top three bytes of the version: 0x07020100 gives 7, 2
    // and 1, so 7.21. The product name comes from the Windows version instead: the last two rows
    // have the same PC-Talker version but different names, and Windows 10 adds no suffix.
    const struct {
        int version, major, minor;
        QString text;
    } cases[] = {
        {0x06010300, 6, 1, QStringLiteral("PC-Talker7 (6.13)")},
        {0x05000000, 5, 1, QStringLiteral("PC-TalkerXP (5.00)")},
        {0x07020100, 6, 2, QStringLiteral("PC-Talker8 (7.21)")},
        {0x06000000, 6, 0, QStringLiteral("PC-TalkerVista (6.00)")},
        {0x06000000, 10, 0, QStringLiteral("PC-Talker (6.00)")},
    };
    for (const auto& c : cases) {
        CVoiceSource_PcTalker p;
        fake("pctkusr").answer("PCTKGETVERSION", c.version);
        ASSERT_TRUE(p.InitInstance());
        platform::WindowsVersion win;
        win.major = c.major;
        win.minor = c.minor;
        // Set after InitInstance(), so the Windows version must be looked up when the text is
        // asked for, not at start.
        platform::setWindowsVersionForTesting(win);
        EXPECT_EQ(p.Get_Version(), c.text);
    }
}

TEST_F(PcTalkerTest, BrailleDisplayIsLookedUpAtMostOncePerTenSeconds)
{
    start(0x06000000);
    // The first query, at 500 seconds, finds nothing and starts the ten-second span. At 505 the
    // process is there but the old answer still stands; at 511 the span is over and the list is
    // searched again.
    host->seconds = 500;
    EXPECT_FALSE(pc.IsActivePindisp());
    processes({QStringLiteral("/opt/x/KBDC.exe")});
    host->seconds = 505;
    EXPECT_FALSE(pc.IsActivePindisp());
    host->seconds = 511;
    EXPECT_TRUE(pc.IsActivePindisp());
}

TEST_F(PcTalkerTest, FullKeyModeIsSwitchedOnAndBackToTheUsersMode)
{
    start(0x06000000, true, 1);
    pcLog();
    ktosLog();
    pc.Set_KtosFullkeyMode(true);
    // KTOS is asked for its status and present mode before each switch. The mode read here, 1, is
    // the one to go back to, and 3 is full-key mode.
    EXPECT_EQ(ktosLog(), QStringLiteral("KtosStatus()\nKtosGetStatus(30,0,0)\nKtosSetStatus(30,3,0)\n"));
    // Speech is reset only after a real switch; the next test shows that no reset is sent when the
    // mode was already on.
    EXPECT_EQ(pcLog(), QStringLiteral("PCTKSTATUS()\nPCTKVRESET()\n"));
    EXPECT_EQ(host->waited, 50);
    EXPECT_TRUE(pc.IsKtosFullkeyMode());
    // Drops whatever the IsKtosFullkeyMode() query above logged.
    ktosLog();

    pc.Set_KtosFullkeyMode(true);  // already in mode 3: nothing is set
    EXPECT_EQ(ktosLog(), QStringLiteral("KtosStatus()\nKtosGetStatus(30,0,0)\n"));
    pc.Set_KtosFullkeyMode(false);
    EXPECT_EQ(ktosLog(), QStringLiteral("KtosStatus()\nKtosGetStatus(30,0,0)\nKtosSetStatus(30,1,0)\n"));
    pc.Set_KtosFullkeyMode(false);  // already the user's mode: no call
    EXPECT_EQ(ktosLog(), QStringLiteral("KtosStatus()\nKtosGetStatus(30,0,0)\n"));

    // The user changes the mode to 2: that is the mode to go back to from now on.
    fake("ktosusr").answer("KtosGetStatus(30,0,0)", 2);
    // Switching on reads mode 2 and remembers it in place of the 1 from start-up, so switching off
    // writes 2.
    pc.Set_KtosFullkeyMode(true);
    pc.Set_KtosFullkeyMode(false);
    EXPECT_EQ(ktosLog(), QStringLiteral("KtosStatus()\nKtosGetStatus(30,0,0)\nKtosSetStatus(30,3,0)\n"
                                        "KtosStatus()\nKtosGetStatus(30,0,0)\nKtosSetStatus(30,2,0)\n"));
}

// With mode 3 in force from the start there is nothing to set, so no reset may cut off what
// PC-Talker is saying.
TEST_F(PcTalkerTest, FullKeyModeAlreadyOnIsRecordedWithoutASwitch)
{
    start(0x06000000, true, 3);
    ktosLog();
    pcLog();
    pc.Set_KtosFullkeyMode(true);
    EXPECT_EQ(ktosLog(), QStringLiteral("KtosStatus()\nKtosGetStatus(30,0,0)\n"));
    EXPECT_EQ(pcLog(), QString());
}

TEST_F(PcTalkerTest, FullKeyModeIsLeftAloneWhenTheSettingSaysSoOrKtosIsOutOfReach)
{
    CSettings settings;
    settings.InitInstance();
    // With the option at 0, KTOS is not even asked for its status, so the log stays empty.
    settings.Set_(Option::FullKeyMode, QStringLiteral("0"));
    GlobalDef::g_Settings = &settings;
    start(0x06000000, true, 1);
    ktosLog();
    pc.Set_KtosFullkeyMode(true);
    EXPECT_EQ(ktosLog(), QString());
    // The pointer refers to a local object and must not outlive it. Clearing it here also takes
    // the option out of the checks below, which have to fail for their own reasons.
    GlobalDef::g_Settings = nullptr;

    // PC-Talker 5 with KTOS installed: KTOS is never touched.
    CVoiceSource_PcTalker old;
    // The fake KTOS still answers as present from start(), so only the version 5 can be what keeps
    // it out.
    fake("pctkusr").answer("PCTKGETVERSION", 0x05000000);
    ASSERT_TRUE(old.InitInstance());
    EXPECT_FALSE(old.IsActiveKtos());
    old.Set_KtosFullkeyMode(true);
    EXPECT_EQ(ktosLog(), QString());

    // Without the bridge on the search path no bridge function is called.
    ScopedEnv path("LD_LIBRARY_PATH", FAKE_READERS_DIR);
    CVoiceSource_PcTalker alone;
    // Back to version 6, which would allow KTOS, so that only the absent bridge library can be the
    // reason for the results below.
    fake("pctkusr").answer("PCTKGETVERSION", 0x06000000);
    ASSERT_TRUE(alone.InitInstance());
    EXPECT_FALSE(alone.IsActiveKtos());
    EXPECT_FALSE(alone.IsKtosFullkeyMode());
    alone.Set_KtosFullkeyMode(true);
    EXPECT_EQ(ktosLog(), QString());
}

// NVDA ----------------------------------------------------------------------------------------

class NvdaTest : public ReaderTestBase {
protected:
    // The base class is set up before its fakes are scripted. The expected questions are in
    // Japanese, hence the Japanese texts.
    void SetUp() override
    {
        ReaderTestBase::SetUp();
        fake("nvdaControllerClient32").answer("nvdaController_getPitch", 42);
        texts = std::make_unique<ShippedTexts>(QStringLiteral("ja"));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp(), so the texts go while the base class's
        // surroundings are still in place.
        texts.reset();
        ReaderTestBase::TearDown();
    }
    FakeLib nvdaLib() { return fake("nvdaControllerClient32"); }
    // nvdaController_testIfRunning returns an error code, so 0 means that NVDA is running.
    void running(bool runs) { nvdaLib().answer("nvdaController_testIfRunning", runs ? 0 : 1); }
    QString iniPath() const { return CVoiceSource_Nvda::NvdaIniPath(); }
    void writeIni(const QByteArray& bytes) const
    {
        // The folder may be missing in a new home. Opening with WriteOnly truncates, so a second
        // call replaces the whole file.
        QDir().mkpath(QFileInfo(iniPath()).absolutePath());
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file reads as empty. The suffix reaches the copy that lies beside the settings
    // file, such as ".bak".
    QByteArray readIni(const QString& suffix = QString()) const
    {
        QFile f(iniPath() + suffix);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The hand-over tests call this before InitInstance(). Without it, a running NVDA whose file
    // has no UIA setting is accepted with no restart, as the test of the clamped pitch relies on.
    static void windows62()
    {
        platform::WindowsVersion win;
        win.major = 6;
        win.minor = 2;
        platform::setWindowsVersionForTesting(win);
    }

    CVoiceSource_Nvda nvda;
    std::unique_ptr<ShippedTexts> texts;
};

TEST_F(NvdaTest, NotRunningAtStartKeepsPitchFiveAndWaitsForNothing)
{
    running(false);
    EXPECT_TRUE(nvda.InitInstance());
    EXPECT_EQ(host->waited, 0);
    EXPECT_TRUE(host->asked.isEmpty());
    nvda.Speak(QStringLiteral("あ"), 0, false);
    // The pitch of 42 that the fake would report is never asked for. Instead the low default is
    // raised to 10, the bottom of the range, when the text is spoken. The same text then goes to
    // the braille display.
    EXPECT_EQ(nvdaLib().takeLog(true), QStringLiteral("nvdaController_testIfRunning()\n"
                                                       "nvdaController_setPitch(10)\n"
                                                       "nvdaController_speakText(あ)\n"
                                                       "nvdaController_brailleMessage(あ)\n"));
}

TEST_F(NvdaTest, SpeaksUtf16TextAtTheTonesClampedPitch)
{
    // The pitch is held within 10 to 100: base 90 with tone 2 stops at 100, and base 30 with tone
    // 1 stops at 10. Tone 0 leaves 50 as it is.
    const struct {
        int base, tone;
        bool shosai;
        int pitch;
    } cases[] = {{30, 1, false, 10}, {90, 2, true, 100}, {50, 0, false, 50}, {50, 3, false, 10}};
    // With NVDA running, InitInstance() waits for the settings file, so it has to exist before the
    // loop.
    writeIni("[general]\r\n");
    running(true);
    for (const auto& c : cases) {
        CVoiceSource_Nvda n;
        nvdaLib().answer("nvdaController_getPitch", c.base);
        ASSERT_TRUE(n.InitInstance());
        nvdaLib().clearLog();
        // The first character lies outside the basic plane and takes two UTF-16 units, so a
        // conversion that handles units one by one would break it.
        n.Speak(QStringLiteral("𠮷野家"), c.tone, c.shosai);
        const QString call = c.shosai ? QStringLiteral("speakSpelling") : QStringLiteral("speakText");
        EXPECT_EQ(nvdaLib().takeLog(true), QStringLiteral("nvdaController_setPitch(%1)\nnvdaController_%2(𠮷野家)\n"
                                                          "nvdaController_brailleMessage(𠮷野家)\n")
                                               .arg(c.pitch)
                                               .arg(call));
    }
}

TEST_F(NvdaTest, SpeakingIsAssumedForThreeHundredMillisecondsAfterSpeak)
{
    running(false);
    ASSERT_TRUE(nvda.InitInstance());
    // NVDA itself says it is silent, so a true result below can come only from the time mark.
    nvdaLib().answer("nvdaController_isSpeaking", 0);
    nvda.Speak(QStringLiteral("a"), 0, false);
    nvdaLib().clearLog();
    EXPECT_FALSE(nvda.IsSpeaking());  // same millisecond: NVDA is asked, the mark cleared
    nvda.Speak(QStringLiteral("a"), 0, false);
    nvdaLib().clearLog();
    // The mark counts while more than 0 and fewer than 300 milliseconds have passed: 1 and 299
    // give true without a call to NVDA. At 300 NVDA is asked and the mark is dropped.
    host->ms += 1;
    EXPECT_TRUE(nvda.IsSpeaking());
    host->ms += 298;
    EXPECT_TRUE(nvda.IsSpeaking());
    EXPECT_EQ(nvdaLib().takeLog(), QString());
    host->ms += 1;
    EXPECT_FALSE(nvda.IsSpeaking());
    host->ms -= 200;  // the mark is gone: NVDA is asked from now on
    EXPECT_FALSE(nvda.IsSpeaking());
    EXPECT_EQ(nvdaLib().takeLog(), QStringLiteral("nvdaController_isSpeaking()\nnvdaController_isSpeaking()\n"));
}

TEST_F(NvdaTest, SleepModeAndCancel)
{
    running(false);
    ASSERT_TRUE(nvda.InitInstance());
    nvdaLib().clearLog();
    nvda.Set_ApplicationReadable(false);
    nvda.Set_ApplicationReadable(true);
    nvda.VoiceReset();
    // An empty text adds nothing to the log, not even a pitch change.
    nvda.Speak(QString(), 0, false);
    EXPECT_EQ(nvdaLib().takeLog(), QStringLiteral("nvdaController_setAppSleepMode(1)\n"
                                                  "nvdaController_setAppSleepMode(0)\n"
                                                  "nvdaController_cancelSpeech()\n"));
    EXPECT_EQ(nvda.Get_Version(), QStringLiteral("NVDA"));
}

TEST_F(NvdaTest, MissingSettingsFileIsAskedForOnceASecondUntilItComes)
{
    running(true);
    host->answers = {true, true};
    // The file appears only during a wait after the second question, so InitInstance() has to look
    // for it again after waiting instead of trusting its first look.
    host->onWait = [&] {
        if (host->asked.size() == 2)
            writeIni("[general]\r\n");
    };
    EXPECT_TRUE(nvda.InitInstance());
    EXPECT_EQ(host->asked.size(), 2);
    EXPECT_TRUE(host->asked.first().startsWith(QStringLiteral("NVDAのインストールが完了していないか")));
    // Three waits of one second: 3000 milliseconds in all for two questions.
    EXPECT_EQ(host->waited, 1000 + 1000 + 1000);
    EXPECT_FALSE(host->ended);
    // Reading the pitch shows that the start-up went on normally once the file was there.
    EXPECT_TRUE(nvdaLib().log().contains(QStringLiteral("nvdaController_getPitch()")));
}

TEST_F(NvdaTest, CancelWhileWaitingForTheSettingsFileEndsTheProgram)
{
    running(true);
    host->answers = {false};
    EXPECT_FALSE(nvda.InitInstance());
    EXPECT_TRUE(host->ended);
}

TEST_F(NvdaTest, UiaScanAndRewrite)
{
    // The scan ignores case and surrounding spaces. An existing line is replaced in place, a
    // missing one goes directly below the section header, and a missing section is appended after
    // a blank line.
    const struct {
        QString in;
        bool on;
        QString out;
    } cases[] = {
        {QStringLiteral("[general]\r\n[UIA]\r\n  ENABLED =  FALSE\r\n"), false, QString()},
        {QStringLiteral("[general]\r\na=1\r\n[uia]\r\nenabled = True\r\nx=2\r\n"), true,
         QStringLiteral("[general]\r\na=1\r\n[uia]\r\n\tenabled = False\r\nx=2\r\n")},
        {QStringLiteral("[uia]\r\nother=1\r\n"), true, QStringLiteral("[uia]\r\n\tenabled = False\r\nother=1\r\n")},
        {QStringLiteral("[general]\r\n"), true, QStringLiteral("[general]\r\n\r\n[UIA]\r\n\tenabled = False\r\n")},
        // An "enabled" line after the section has ended is not taken.
        {QStringLiteral("[uia]\r\n[speech]\r\nenabled = true\r\n"), true,
         QStringLiteral("[uia]\r\n\tenabled = False\r\n[speech]\r\nenabled = true\r\n")},
    };
    for (const auto& c : cases) {
        // State 2 means that UIA is switched off. A missing line or section counts as on, so a
        // file without any UIA entry is rewritten too.
        EXPECT_EQ(CVoiceSource_Nvda::ScanUia(c.in.split(QStringLiteral("\r\n"))).state != 2, c.on) << c.in.toStdString();
        if (c.on) {
            EXPECT_EQ(CVoiceSource_Nvda::RewriteUia(c.in), c.out) << c.in.toStdString();
        }
    }
}

TEST_F(NvdaTest, BrailleStateIsFoundOnceFromTheSettingsFile)
{
    const struct {
        QByteArray ini;
        bool braille;
    } cases[] = {
        {"[braille]\r\ndisplay = handyTech\r\n", true},
        {"[braille]\r\nDisplay = NoBraille\r\n", false},
        {"[general]\r\ndisplay = x\r\n[braille]\r\n[other]\r\ndisplay = y\r\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // The previous round left a file with "display = auto" behind, which would spoil the case
        // that needs no file.
        QFile::remove(iniPath());
        if (!c.ini.isEmpty())
            writeIni(c.ini);
        CVoiceSource_Nvda n;
        EXPECT_EQ(n.IsActivePindisp(), c.braille) << c.ini.toStdString();
        // The file now names a display, but the same object must keep its first answer. The next
        // round's new object looks again.
        writeIni("[braille]\r\ndisplay = auto\r\n");
        EXPECT_EQ(n.IsActivePindisp(), c.braille) << "kept for the run";
    }
}

TEST_F(NvdaTest, HandOverRestartsNvdaWithUiaOffAndKeepsABackup)
{
    windows62();
    const QByteArray ini = "[general]\r\nlanguage = ja\r\n[uia]\r\nenabled = True\r\n";
    writeIni(ini);
    running(true);
    // Both windows are open before the hand-over and have to be closed before the exit dialog is
    // dealt with, as the order of the actions below shows.
    windows->windows = {{QStringLiteral("wxWindow"), QStringLiteral("ようこそNVDAへ")},
                        {QStringLiteral("wxWindow"), QStringLiteral("新しいデスクトップ用キーボード配列")}};
    // The first key tells the two chords apart, so each chord has to arrive as one list.
    host->onKeys = [&](const QList<ScreenReaderHost::Key>& keys) {
        if (keys.first().virtualKey == 0x2D)  // NVDA+Q: the exit dialog comes up
            windows->windows.append({QStringLiteral("#32770"), QStringLiteral("NVDAの終了")});
        else
            running(true);  // Ctrl+Alt+N starts NVDA again
    };
    // NVDA stops only during a wait after the click, so its end has to be polled for. The click
    // stays in the list, so each later wait marks NVDA as stopped again, even after Ctrl+Alt+N.
    host->onWait = [&] {
        if (windows->actions.contains(QStringLiteral("click NVDAの終了 6")))
            running(false);
    };
    EXPECT_TRUE(nvda.InitInstance());
    EXPECT_FALSE(host->ended);
    EXPECT_EQ(windows->actions.mid(0, 3),
              (QStringList{QStringLiteral("close ようこそNVDAへ"), QStringLiteral("close 新しいデスクトップ用キーボード配列"),
                           QStringLiteral("activate NVDAの終了")}));
    ASSERT_EQ(host->keys.size(), 12);
    // Five entries for Insert+Q and seven for Ctrl+Alt+N. Each chord presses its keys in order,
    // has a 0 entry, then releases them in reverse; entry 3 is the release of Q.
    const int expectedKeys[] = {0x2D, 0x51, 0, 0x51, 0x2D, 0x11, 0x12, 0x4E, 0, 0x4E, 0x12, 0x11};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(host->keys[i].virtualKey, expectedKeys[i]) << i;
    EXPECT_FALSE(host->keys[3].down);
    // The additional line end at the close comes with reading and writing the file: RewriteUia()
    // on its own keeps a single one, as its test shows.
    EXPECT_EQ(readIni(), QByteArray("[general]\r\nlanguage = ja\r\n[uia]\r\n\tenabled = False\r\n\r\n"));
    // The backup must hold the user's bytes from before the change, with enabled still True.
    EXPECT_EQ(readIni(QStringLiteral(".bak")), ini);
    EXPECT_TRUE(nvdaLib().log().contains(QStringLiteral("nvdaController_getPitch()")));
}

TEST_F(NvdaTest, NvdaThatDoesNotComeBackIsWaitedForBoundedlyThenLeftOut)
{
    windows62();
    writeIni("[uia]\r\nenabled = True\r\n");
    running(true);
    // Shortens the wait for the restart, which here runs to its end.
    nvda.Set_RestartWait(2000);
    // Ctrl+Alt+N is ignored here, so NVDA closes as asked but never returns. No answers are
    // scripted either, so the question about closing NVDA counts as agreed.
    host->onKeys = [&](const QList<ScreenReaderHost::Key>& keys) {
        if (keys.first().virtualKey == 0x2D)
            windows->windows.append({QStringLiteral("#32770"), QStringLiteral("NVDAの終了")});
    };
    host->onWait = [&] {
        if (windows->actions.contains(QStringLiteral("click NVDAの終了 6")))
            running(false);
    };
    // InitInstance() still succeeds: the program goes on without NVDA, reads no pitch from it and
    // reports it as inactive.
    EXPECT_TRUE(nvda.InitInstance());
    EXPECT_FALSE(host->ended);
    ASSERT_FALSE(host->asked.isEmpty());
    EXPECT_TRUE(host->asked.last().startsWith(QStringLiteral("NVDAが起動しませんでした。")));
    EXPECT_FALSE(nvdaLib().log().contains(QStringLiteral("getPitch")));
    EXPECT_FALSE(nvda.IsActive());
}

TEST_F(NvdaTest, RefusingTheUiaChangeEndsTheProgramAndLeavesTheFileAlone)
{
    windows62();
    const QByteArray ini = "[uia]\r\nenabled = True\r\n";
    writeIni(ini);
    running(true);
    // The first answer refuses the change; the second only confirms the message that the program
    // will end.
    host->answers = {false, true};
    EXPECT_FALSE(nvda.InitInstance());
    EXPECT_TRUE(host->ended);
    EXPECT_EQ(host->asked.size(), 2);
    EXPECT_TRUE(host->asked[1].startsWith(QStringLiteral("NVDAのUIA機能を無効にしない選択をされました。")));
    // No key was sent, so NVDA kept running untouched.
    EXPECT_TRUE(host->keys.isEmpty());
    EXPECT_EQ(readIni(), ini);
}

// The hand-over's questions and reports come in the interface language, with the program's name.
TEST_F(NvdaTest, TheHandOverSpeaksTheInterfaceLanguage)
{
    // Assigning alone would build the English texts before the Japanese ones are destroyed; the
    // reset makes sure the old object is gone first.
    texts.reset();
    texts = std::make_unique<ShippedTexts>(QStringLiteral("en"));
    windows62();
    writeIni("[uia]\r\nenabled = True\r\n");
    running(true);
    host->answers = {false, true};
    EXPECT_FALSE(nvda.InitInstance());
    // The whole texts are compared here, not just their beginnings, so the program's name and the
    // line breaks are checked too.
    EXPECT_EQ(host->asked,
              (QStringList{QStringLiteral("Ferlane can only start with NVDA's UI Automation support turned off.\r\n"
                                          "May NVDA be closed once to do this?"),
                           QStringLiteral("You chose to keep NVDA's UI Automation support.\r\nFerlane ends without starting.")}));
}

TEST_F(NvdaTest, ExitDialogThatNeverComesEndsTheProgram)
{
    windows62();
    writeIni("[uia]\r\nenabled = True\r\n");
    running(true);
    // No onKeys handler is set, so the exit keys bring up no dialog and the search for it runs out
    // after 10200 milliseconds in all.
    EXPECT_FALSE(nvda.InitInstance());
    EXPECT_TRUE(host->ended);
    EXPECT_TRUE(host->asked.last().startsWith(QStringLiteral("NVDAの終了処理に失敗しました。")));
    EXPECT_EQ(host->waited, 102 * 100);
}

TEST_F(NvdaTest, SettingsFileIsNotCreatedWhenItIsMissing)
{
    EXPECT_FALSE(CVoiceSource_Nvda::Write_NvdaIni(QStringLiteral("[uia]")));
    EXPECT_FALSE(QFile::exists(iniPath()));
    // Qt treats null and empty strings as equal, so this does not tell a missing file from an
    // empty one.
    EXPECT_EQ(CVoiceSource_Nvda::Read_NvdaIni(), QString());
}

}  // namespace
