/*
 * Builds a small machine from fixture files and a made-up process list, lets SubMain turn it into
 * a text report and compares the result line by line. SetUp fills one Sources value with folders,
 * environment lines and an engine callback, and a test may change it before it calls Report or
 * Main. The process list does not travel in Sources: it is set for the whole process, so it is put
 * in and taken out around each fixture test. The last test stands apart and asks the machine
 * itself for its speech engines.
 */
#include "tools/sysreport/SubMain.h"
#include "tools/sysreport/SystemFacts.h"

#include "core/Cp932.h"
#include "platform/ProcessList.h"
#include "tests/platform/PeFixture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// SYSREPORT_FIXTURES has to be a string literal from the build, since it is joined to "/root" at
// compile time.
const QString kRoot = QStringLiteral(SYSREPORT_FIXTURES "/root");

class SysReportTest : public ::testing::Test {
protected:
    // A failed ASSERT here marks the test as failed, and googletest then skips the test body but
    // still runs TearDown.
    void SetUp() override
    {
        pefixture::Resource r;
        // The pair of language 0x0411 and code page 0x04B0 must match the key "041104B0" of the
        // table below, which is the same two numbers written as eight hex digits.
        r.translations = {{0x0411, 0x04B0}};
        // The blanks in "3, 1, 0, 5 " are deliberate input: the report is expected to show 3,1,0,5
        // without them.
        r.tables = {{QStringLiteral("041104B0"), {{QStringLiteral("FileVersion"), QStringLiteral("3, 1, 0, 5 ")}}}};
        ASSERT_TRUE(home.writeFile(QStringLiteral("bin/Reader App.exe"), pefixture::peFile(r)));
        readerApp = home.path(QStringLiteral("bin/Reader App.exe"));

        sources.root = kRoot;
        sources.systemAutostart = home.path(QStringLiteral("xdg/autostart"));
        sources.userAutostart = home.path(QStringLiteral("config/autostart"));
        // The path is quoted because "Reader App.exe" contains a blank. The expected report shows
        // the whole path and drops what follows it, so a split at the first blank would show up as
        // a wrong Command line.
        launcher(QStringLiteral("config/autostart/reader.desktop"),
                 "Exec=\"" + readerApp.toUtf8() + "\" --token=s3cr3t %u\n");
        launcher(QStringLiteral("config/autostart/sync.desktop"), "Exec=/usr/bin/syncd --password hunter2\n");
        launcher(QStringLiteral("xdg/autostart/agent.desktop"), "Exec=agent\n");
        // Lies in an autostart folder without the .desktop ending, and the expected report has no
        // entry for it.
        home.writeFile(QStringLiteral("xdg/autostart/notes.txt"), "not a launcher");

        sources.programs = home.path(QStringLiteral("bin"));
        // The literal is split because E is a hex digit: written in one piece, the escape would
        // take it in and no longer mean the byte 0x7f.
        ASSERT_TRUE(home.writeFile(QStringLiteral("bin/ferlane"), "\x7f" "ELF"));
        sources.programFolder = home.path(QStringLiteral("prog"));
        // 93 empty fields, joined by semicolons below. Fields 4 and 77 hold 2 and field 8 holds 3,
        // so the 3 reported as the second-language voice can only come from field 8.
        QStringList option(93);
        option[4] = QStringLiteral("2");
        option[8] = QStringLiteral("3");
        option[77] = QStringLiteral("2");
        ASSERT_TRUE(home.writeFile(QStringLiteral("prog/option.ini"), option.join(u';').toLatin1() + "\r\n"));
        // HOME is here to be left out: the expected report repeats the two input method variables
        // and not this one.
        sources.environment = {QStringLiteral("HOME=/home/someone"), QStringLiteral("QT_IM_MODULE=ibus"),
                               QStringLiteral("XMODIFIERS=@im=ibus")};
        // A fixed answer in place of the machine's engines, so the expected voices do not depend
        // on what is installed.
        sources.engines = [] {
            return QList<ProgramFacts::Engine>{
                {QStringLiteral("espeak-ng"), QStringLiteral("present"),
                 {QStringLiteral("Japanese (ja)"), QStringLiteral("English (America) (en-us)")}},
                {QStringLiteral("speech-dispatcher"), QStringLiteral("not running"), {}}};
        };

        // The order of this list is the order of the running programs in the report. The
        // ibus-daemon entry also gives the closing line "Running: ibus-daemon".
        platform::setProcessSource(std::make_unique<platform::FakeProcessSource>(QList<platform::ProcessInfo>{
            {1, QStringLiteral("/usr/lib/systemd/systemd"), {}},
            {40, readerApp, {}},
            {41, home.path(QStringLiteral("bin/ferlane")), {}},
            {42, QStringLiteral("/usr/bin/ibus-daemon"), {}}}));
    }
    // The fake list is held outside the fixture object, so without this it would still be in place
    // for whatever test runs next.
    void TearDown() override { platform::setProcessSource(nullptr); }

    // A failed write ends only this helper and SetUp goes on, but the failure is recorded and the
    // test body is still skipped.
    void launcher(const QString& rel, const QByteArray& exec)
    {
        // The command sits in the main group; another group's Exec is not the one started.
        ASSERT_TRUE(home.writeFile(rel, "[Desktop Entry]\nType=Application\nName=X\n" + exec
                                            + "\n[Desktop Action other]\nExec=/bin/other\n"));
    }

    TempHome home;
    // The locale decides three expected lines: code set 932, OSLanguage 1041 and Locale 0411. The
    // last two are one number, since hex 0411 is 1024 + 16 + 1 = 1041.
    ScopedEnv locale{"LC_ALL", "ja_JP.UTF-8"};
    QString readerApp;
    SubMain::Sources sources;
};

TEST_F(SysReportTest, WritesEverySectionInOrderFromTheFixtureTrees)
{
    // offsetFromUtc counts seconds and the report shows minutes: nine hours ahead is 32400 / 60 =
    // 540.
    const QString tz = QString::number(QDateTime::currentDateTime().offsetFromUtc() / 60);
    const QString user = sources.userAutostart;
    const QString system = sources.systemAutostart;
    // One entry per line, without line ends. The first section lists the system's launcher before
    // the user's, the second one the user's before the system's. The memory figures hang together:
    // 1000000 + 1500000 = 2500000 free, 8000000 + 2000000 = 10000000 in total, and 8000000 * 1024
    // = 8192000000 for the physical memory.
    const QStringList expected = {
        QStringLiteral("===================================="),
        QStringLiteral("  Mirrafel ver.0.1.0"),
        QStringLiteral("  The Ferlane project"),
        QStringLiteral("    Date: 2024/03/05 09:07:02"),
        QStringLiteral("===================================="),
        QString(),
        QStringLiteral("■自動起動ﾌﾟﾛｸﾞﾗﾑ(ﾚｼﾞｽﾄﾘ)■"),
        QString(),
        QStringLiteral("[agent]"),
        QStringLiteral("\tCommand=agent"),
        QString(),
        QStringLiteral("[reader]"),
        QStringLiteral("\tCommand=") + readerApp,
        QStringLiteral("\tVersion=3,1,0,5"),
        QStringLiteral("[sync]"),
        QStringLiteral("\tCommand=/usr/bin/syncd"),
        QString(),
        QString(),
        QStringLiteral("■自動起動ﾌﾟﾛｸﾞﾗﾑ(ｽﾀｰﾄｱｯﾌﾟﾌｫﾙﾀﾞ)■"),
        QString(),
        QStringLiteral("[") + user + QStringLiteral("/reader]"),
        QStringLiteral("[") + user + QStringLiteral("/sync]"),
        QStringLiteral("[") + system + QStringLiteral("/agent]"),
        QStringLiteral("■起動中ﾌﾟﾛｸﾞﾗﾑ■"),
        QString(),
        QStringLiteral("[/usr/lib/systemd/systemd]"),
        QStringLiteral("\tVersion=systemd_252.22-1~deb12u1"),
        QStringLiteral("[") + readerApp + u']',
        QStringLiteral("\tVersion=3,1,0,5"),
        QStringLiteral("[") + home.path(QStringLiteral("bin/ferlane")) + u']',
        QStringLiteral("\tVersion=0.1"),
        QStringLiteral("[/usr/bin/ibus-daemon]"),
        QString(),
        QStringLiteral("■OS情報■"),
        QString(),
        QStringLiteral("Caption: Debian GNU/Linux 12 (bookworm)"),
        QStringLiteral("Version: 12"),
        QStringLiteral("BuildNumber: 6.1.0-18-amd64"),
        QStringLiteral("BuildType: #1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)"),
        QStringLiteral("CodeSet: 932"),
        QStringLiteral("OSLanguage: 1041"),
        QStringLiteral("Locale: 0411"),
        QStringLiteral("FreePhysicalMemory: 1000000"),
        QStringLiteral("FreeSpaceInPagingFiles: 1500000"),
        QStringLiteral("FreeVirtualMemory: 2500000"),
        QStringLiteral("TotalVirtualMemorySize: 10000000"),
        QStringLiteral("TotalVisibleMemorySize: 8000000"),
        QStringLiteral("SizeStoredInPagingFiles: 2000000"),
        QStringLiteral("CurrentTimeZone: ") + tz,
        QString(),
        QStringLiteral("■ｺﾝﾋﾟｭｰﾀ情報■"),
        QString(),
        QStringLiteral("Name: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"),
        QStringLiteral("Caption: GenuineIntel Family 6 Model 142 Stepping 10"),
        QStringLiteral("MaxClockSpeed: 4200"),
        QStringLiteral("CurrentClockSpeed: 2112"),
        QStringLiteral("Model: ThinkPad X1 Carbon"),
        QStringLiteral("Manufacturer: LENOVO"),
        QStringLiteral("SystemType: x86_64"),
        QStringLiteral("TotalPhysicalMemory: 8192000000"),
        QString(),
        QStringLiteral("■Ferlane■"),
        QString(),
        QStringLiteral("Ferlane: 0.1"),
        QStringLiteral("Qt: ") + QString::fromLatin1(qVersion()),
        QStringLiteral("libqt6core6: 6.4.2+dfsg-10"),
        QStringLiteral("espeak-ng-data: 1.51+dfsg-10"),
        QStringLiteral("Speech output: 2"),
        QStringLiteral("Main voice: 2"),
        QStringLiteral("Second-language voice: 3"),
        QStringLiteral("espeak-ng: present"),
        QStringLiteral("\tVoice=Japanese (ja)"),
        QStringLiteral("\tVoice=English (America) (en-us)"),
        QStringLiteral("speech-dispatcher: not running"),
        QStringLiteral("QT_IM_MODULE: ibus"),
        QStringLiteral("XMODIFIERS: @im=ibus"),
        QStringLiteral("Running: ibus-daemon"),
    };
    // The time is passed in, which keeps the Date line fixed; single digits such as 9:07:02 check
    // the padding with zeros.
    const QString report = SubMain::Report(sources, QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)));
    // join puts line ends between the entries only, so the last line gets its own here.
    EXPECT_EQ(report, expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // Tokens and passwords in autostart commands never reach the report, nor the computer's name.
    EXPECT_FALSE(report.contains(QStringLiteral("s3cr3t")));
    EXPECT_FALSE(report.contains(QStringLiteral("hunter2")));
    EXPECT_FALSE(report.contains(QStringLiteral("fixture-host")));
}

// The sections keep their headings and empty lines when there is nothing to put in them. Programs,
// options and engines from SetUp stay in place, so the Ferlane section still has content.
TEST_F(SysReportTest, MissingFoldersAndFactsLeaveOnlyTheirEmptyLines)
{
    sources.root = home.path(QStringLiteral("nothing"));
    sources.systemAutostart = home.path(QStringLiteral("nothing/a"));
    sources.userAutostart = QString();
    // Replaces the list from SetUp by one without processes, which also turns the last line into
    // "Running: none".
    platform::setProcessSource(std::make_unique<platform::FakeProcessSource>());
    const QString report = SubMain::Report(sources, QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)));
    // The first line end after a heading closes the heading itself, and the others are empty
    // lines. The startup folder section has three of them here, against one in the full report,
    // where launchers are listed.
    const QString tail = QStringLiteral(
        "■自動起動ﾌﾟﾛｸﾞﾗﾑ(ﾚｼﾞｽﾄﾘ)■\r\n\r\n\r\n\r\n\r\n"
        "■自動起動ﾌﾟﾛｸﾞﾗﾑ(ｽﾀｰﾄｱｯﾌﾟﾌｫﾙﾀﾞ)■\r\n\r\n\r\n\r\n"
        "■起動中ﾌﾟﾛｸﾞﾗﾑ■\r\n\r\n\r\n"
        "■OS情報■\r\n\r\n");
    EXPECT_TRUE(report.contains(tail)) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("■ｺﾝﾋﾟｭｰﾀ情報■\r\n\r\n\r\n■Ferlane■\r\n\r\nFerlane: ")));
    EXPECT_TRUE(report.endsWith(QStringLiteral("Running: none\r\n"))) << report.toStdString();
    EXPECT_TRUE(SystemFacts::Processors(sources.root).isEmpty());
}

// Main adds to the log and does not replace it: the record written beforehand must still lead the
// file, with the first report starting right behind it.
TEST_F(SysReportTest, RunningTwiceAppendsTwoCompleteReportsInCp932)
{
    const QString log = home.path(QStringLiteral("debug.log"));
    ASSERT_TRUE(home.writeFile(QStringLiteral("debug.log"), Cp932::encode(QStringLiteral("先の記録\r\n"))));
    ASSERT_TRUE(SubMain::Main(sources, log));
    ASSERT_TRUE(SubMain::Main(sources, log));
    const QByteArray bytes = home.readFile(QStringLiteral("debug.log"));
    const QString text = Cp932::decode(bytes);
    EXPECT_TRUE(text.startsWith(QStringLiteral("先の記録\r\n====")));
    EXPECT_EQ(text.count(QStringLiteral("  Mirrafel ver.")), 2);
    EXPECT_EQ(text.count(QStringLiteral("■ｺﾝﾋﾟｭｰﾀ情報■")), 2);
    EXPECT_TRUE(text.endsWith(QStringLiteral("Running: ibus-daemon\r\n")));
    // Decoding and encoding again must give the same bytes; a byte sequence that the decoder had
    // to replace would come back different.
    EXPECT_EQ(Cp932::encode(text), bytes);  // every byte is CP932 as written
    // These three bytes are the UTF-8 form of the square that frames the headings.
    EXPECT_FALSE(bytes.contains("\xe2\x96\xa0"));  // not UTF-8

    // A log whose folder does not exist makes Main answer false.
    EXPECT_FALSE(SubMain::Main(sources, home.path(QStringLiteral("no/such/folder/debug.log"))));
}

// The machine's own engines: espeak-ng with its voices of both languages; speech-dispatcher is
// reported without being started when its socket is not there.
TEST(SysReportEngines, TheMachinesEnginesAreListedWithoutStartingSpeechDispatcher)
{
    TempHome home;
    // The runtime folder points into the new, empty home, so no socket of a running
    // speech-dispatcher is found there. Both variables must be set before MachineEngines looks.
    ScopedEnv runtime("XDG_RUNTIME_DIR", home.path(QStringLiteral("run")).toUtf8());
    ScopedEnv address("SPEECHD_ADDRESS", QByteArray());
    const QList<ProgramFacts::Engine> engines = ProgramFacts::MachineEngines();
    ASSERT_EQ(engines.size(), 2);
    EXPECT_EQ(engines[0].name, QStringLiteral("espeak-ng"));
    // The test needs espeak-ng on the machine that runs it. ASSERT stops here, as the voice checks
    // below would say nothing without it.
    ASSERT_EQ(engines[0].state, QStringLiteral("present"));
    // The bracket is left open in the search so that regional codes count too: "(en" also finds
    // "(en-us)".
    EXPECT_TRUE(engines[0].voices.filter(QStringLiteral("(ja")).size() > 0) << engines[0].voices.join(u',').toStdString();
    EXPECT_TRUE(engines[0].voices.filter(QStringLiteral("(en")).size() > 0);
    EXPECT_EQ(engines[1].name, QStringLiteral("speech-dispatcher"));
    EXPECT_EQ(engines[1].state, QStringLiteral("not running"));
    // The folder a started server would have made must not be there.
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("run/speech-dispatcher"))));
}

}  // namespace
