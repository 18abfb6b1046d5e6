// Orca's per-program setting file as Orca 43 reads it, and how a running Orca is found.
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

#include "platform/ProcessList.h"
#include "speech/OrcaAppSetting.h"
#include "speech/ScreenReaderPresence.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Creates missing folders first, since QFile::open makes none. A failing ASSERT_TRUE leaves only
// this helper: the test is marked as failed, but the caller runs on.
void writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// A file that can't be opened reads as an empty array, just like an empty file.
QByteArray readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The value at a path of keys in a JSON file, as compact JSON ("" when missing).
QString at(const QString& path, const QStringList& keys)
{
    // Text that does not parse gives an empty object, so a key lookup below then ends undefined.
    QJsonValue v = QJsonDocument::fromJson(readText(path)).object();
    // Stepping through a missing key or a value that is no object goes on with an empty object, so
    // a broken path ends as undefined instead of failing midway.
    for (const QString& k : keys)
        v = v.toObject().value(k);
    if (v.isUndefined())
        return QString();
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    // A JSON document has an object or array at its root, so other values are wrapped first: false
    // becomes {"v":false}, mid(5) cuts off {"v": and chopped(1) the closing brace, which leaves
    // false.
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("v"), v}}).toJson(QJsonDocument::Compact))
        .mid(5)
        .chopped(1);
}

TEST(OrcaAppSetting, LivesWhereOrcaLooksForThisProgramsSettings)
{
    TempHome home;
    // The expected path lies inside the temporary home, so a TempHome has to exist before Path(),
    // Read() or Write_SpeechOff() is used in a test.
    EXPECT_EQ(OrcaAppSetting().Path(), home.root() + QStringLiteral("/data/orca/app-settings/ferlane.conf"));
}

// Each case plays the whole round: lay out the files, check Read(), write speech off, check Read()
// again, then look into the file profile by profile.
TEST(OrcaAppSetting, SpeechOffIsWrittenKeepingEverythingElse)
{
    struct Case {
        const char* name;
        // Null decides whether the file is written at all, through the isNull() test in the loop.
        QByteArray before;      // the app file, or null for none
        QByteArray userPrefs;   // Orca's own user-settings.conf, or null
        // Absent covers a missing file as well as one without enableSpeech, as the second case
        // shows.
        OrcaAppSetting::State stateBefore;
        // The default profile is expected in every case. The last case adds braille, the second
        // entry of startingProfile, which is also the key used under "profiles".
        QStringList profiles;   // profiles that must hold speech off afterwards
        QStringList kept;       // "key/path=json" that must survive
    };
    const Case cases[] = {
        {"no file yet", QByteArray(), QByteArray(), OrcaAppSetting::Absent, {"default"}, {}},
        {"other settings of the program",
         R"({"profiles": {"default": {"general": {"enableEchoByWord": true, "verbalizePunctuationStyle": 1},
             "pronunciations": {"FL": ["FL", "ferlane"]}, "keybindings": {}}}, "extra": [1, 2]})",
         QByteArray(), OrcaAppSetting::Absent, {"default"},
         {"profiles/default/general/enableEchoByWord=true", "profiles/default/general/verbalizePunctuationStyle=1",
          R"(profiles/default/pronunciations={"FL":["FL","ferlane"]})", "extra=[1,2]"}},
        {"speech turned back on by the user",
         R"({"profiles": {"default": {"general": {"enableSpeech": true}}}})", QByteArray(),
         OrcaAppSetting::SpeechOn, {"default"}, {}},
        {"Orca starts with another profile",
         R"({"profiles": {"braille": {"general": {"enableBraille": true}}}})",
         R"({"general": {"startingProfile": ["Braille", "braille"]}, "profiles": {}})", OrcaAppSetting::Absent,
         {"braille", "default"}, {"profiles/braille/general/enableBraille=true"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each case, so the file written for the previous one can't change what
        // Read() finds.
        TempHome home;
        const OrcaAppSetting orca;
        if (!c.before.isNull())
            writeText(orca.Path(), c.before);
        if (!c.userPrefs.isNull())
            writeText(home.root() + QStringLiteral("/data/orca/user-settings.conf"), c.userPrefs);
        EXPECT_EQ(orca.Read(), c.stateBefore);
        QString error;
        ASSERT_TRUE(orca.Write_SpeechOff(&error)) << error.toStdString();
        EXPECT_EQ(orca.Read(), OrcaAppSetting::SpeechOff);
        for (const QString& profile : c.profiles)
            EXPECT_EQ(at(orca.Path(), {"profiles", profile, "general", "enableSpeech"}), QStringLiteral("false"))
                << profile.toStdString();
        for (const QString& keep : c.kept) {
            // Only the first '=' separates path and value: "extra=[1,2]" gives the key extra and
            // the JSON [1,2]. Keys in the table must therefore hold neither '=' nor '/'.
            const QString keys = keep.section(QLatin1Char('='), 0, 0);
            EXPECT_EQ(at(orca.Path(), keys.split(QLatin1Char('/'))), keep.section(QLatin1Char('='), 1)) << keep.toStdString();
        }
    }
}

TEST(OrcaAppSetting, ADamagedFileIsNeverOverwritten)
{
    // Three kinds of damage: JSON cut off midway, valid JSON with an array where the root object
    // belongs, and bytes that are not UTF-8.
    for (const QByteArray& damaged : {QByteArray("{\"profiles\": {"), QByteArray("[1, 2]"), QByteArray("\xff\xfe")}) {
        TempHome home;
        const OrcaAppSetting orca;
        writeText(orca.Path(), damaged);
        EXPECT_EQ(orca.Read(), OrcaAppSetting::Damaged);
        QString error;
        EXPECT_FALSE(orca.Write_SpeechOff(&error));
        EXPECT_TRUE(error.contains(orca.Path())) << error.toStdString();
        // The refused write must not even truncate the file, so the bytes are compared as they
        // stand.
        EXPECT_EQ(readText(orca.Path()), damaged);
    }
}

TEST(ScreenReaderPresence, FindsOrcaOnlyOnOurOwnDisplay)
{
    struct Case {
        const char* name;
        QString program;
        QStringList arguments;
        QString display;  // the process's DISPLAY
        // The process number expected from Find_Orca(), 0 for none.
        qint64 found;
    };
    const QString python = QStringLiteral("/usr/bin/python3.11");
    // Under an interpreter the command line decides: the script's file name, or the name it was
    // started by, must be orca as a whole, so orca-dots and vim's last argument don't count.
    // Without arguments the program file's own name is enough.
    const Case cases[] = {
        {"the script under its interpreter", python, {"/usr/bin/python3", "/usr/bin/orca", "--replace"}, ":7", 41},
        {"started by its name", python, {"orca"}, ":7", 41},
        {"on another display", python, {"/usr/bin/python3", "/usr/bin/orca"}, ":8", 0},
        {"environment not readable", python, {"/usr/bin/python3", "/usr/bin/orca"}, "", 0},
        {"command line not readable", python, {}, ":7", 0},
        {"another script", python, {"/usr/bin/python3", "/usr/bin/orca-dots"}, ":7", 0},
        {"an orca argument later on", "/usr/bin/vim", {"vim", "notes", "orca"}, ":7", 0},
        {"a program file named orca", "/opt/orca/bin/orca", {}, ":7", 41},
    };
    ScopedEnv display("DISPLAY", ":7");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Process 1 is a bystander without a DISPLAY; only process 41 differs from case to case.
        auto source = std::make_unique<platform::FakeProcessSource>(QList<platform::ProcessInfo>{
            {1, QStringLiteral("/usr/lib/systemd/systemd"), QString()}, {41, c.program, QString()}});
        source->setArguments(1, {QStringLiteral("/sbin/init")});
        source->setArguments(41, c.arguments);
        // An empty display stands for an environment that can't be read: no value is set, and the
        // process is then not taken for ours.
        if (!c.display.isEmpty())
            source->setEnvironmentValue(41, QStringLiteral("DISPLAY"), c.display);
        platform::setProcessSource(std::move(source));
        EXPECT_EQ(ScreenReaderPresence::Find_Orca(), c.found);
    }
    // The process source is global, so the fake is taken out before other tests run.
    platform::setProcessSource(nullptr);
}

TEST(ScreenReaderPresence, WithoutASessionBusOnlyAnOrcaProcessCounts)
{
    TempHome home;
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", QByteArray());
    ScopedEnv display("DISPLAY", ":7");
    platform::setProcessSource(std::make_unique<platform::FakeProcessSource>());
    ScreenReaderPresence none = ScreenReaderPresence::Detect(200);
    EXPECT_FALSE(none.Running());
    EXPECT_EQ(none.Describe(), QStringLiteral("screen reader: org.a11y.Status.ScreenReaderEnabled not answered, no Orca process"));
    auto source = std::make_unique<platform::FakeProcessSource>(
        QList<platform::ProcessInfo>{{9, QStringLiteral("/usr/bin/python3"), QString()}});
    source->setArguments(9, {QStringLiteral("/usr/bin/python3"), QStringLiteral("/usr/bin/orca")});
    source->setEnvironmentValue(9, QStringLiteral("DISPLAY"), QStringLiteral(":7"));
    platform::setProcessSource(std::move(source));
    // Only the process source changed since the first Detect(), so the different result comes from
    // process 9 alone, whose DISPLAY equals ours.
    ScreenReaderPresence orca = ScreenReaderPresence::Detect(200);
    EXPECT_TRUE(orca.Running());
    EXPECT_EQ(orca.Describe(), QStringLiteral("screen reader: org.a11y.Status.ScreenReaderEnabled not answered, Orca process 9"));
    platform::setProcessSource(nullptr);
}

}  // namespace
