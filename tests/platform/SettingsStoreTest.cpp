/*
 * Exercises the ini settings store, where a value is found by application, section and key. Where
 * the file itself matters, one store saves and a second one on the same folder reads, because only
 * the file links the two. Each test sets up its TempHome before it makes a store, so the files
 * land in a folder of its own. The last test follows the count of file writes while changes are
 * held back and then released.
 */
#include "platform/SettingsStore.h"

#include "tests/support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

using platform::IniSettingsStore;

namespace {

const QString kApp = QStringLiteral("ferlane");

// One row of the round trip; what only labels a failure.
struct Name {
    const char* what;
    QString section;
    QString key;
    QString value;
};

}  // namespace

TEST(SettingsStore, NamesAndValuesSurviveARoundTripThroughTheFileExactly)
{
    TempHome home;
    // Each row puts characters that mean something to an ini file, or that a reader might trim or
    // decode, into the places where they hurt: the section, the key and the value. "%41 key" must
    // not come back as "A key", so a percent sign in a name has to survive as itself.
    const QList<Name> names = {
        {"backslash section", QStringLiteral("FormLocation\\MainForm"), QStringLiteral("Left"), QStringLiteral("120")},
        {"slash and comma", QStringLiteral("DefaultOption\\fl_a/b,c.pr1"), QStringLiteral("k/e,y"), QStringLiteral("v,a/l\\ue")},
        {"equals and brackets", QStringLiteral("Sec[1]=x"), QStringLiteral("a=b[c]"), QStringLiteral("x=y")},
        {"non-ASCII", QStringLiteral("設定\\日本語"), QStringLiteral("キー"), QStringLiteral("値〜～")},
        {"line breaks and percent", QStringLiteral("Multi"), QStringLiteral("%41 key"), QStringLiteral("line1\r\nline2\t%")},
        {"blanks at the ends", QStringLiteral(" spaced "), QStringLiteral(" k "), QStringLiteral("  v  ")},
        {"comment characters", QStringLiteral(";sec#"), QStringLiteral("#key;"), QStringLiteral(";value#")},
        {"empty value", QStringLiteral("Config"), QStringLiteral("Empty"), QString()},
    };
    {
        IniSettingsStore store(home.root() + QStringLiteral("/config"));
        for (const Name& n : names)
            ASSERT_TRUE(store.saveSetting(kApp, n.section, n.key, n.value)) << n.what;
    }
    IniSettingsStore reread(home.root() + QStringLiteral("/config"));
    for (const Name& n : names) {
        // The default differs from the empty value in the last row, so a lost entry cannot pass
        // for an empty one.
        EXPECT_EQ(reread.getSetting(kApp, n.section, n.key, QStringLiteral("<missing>")), n.value) << n.what;
        const auto all = reread.getAllSettings(kApp, n.section);
        ASSERT_FALSE(all.isEmpty()) << n.what;
        // The sections in the table are all different, so each holds one key and the first pair
        // must be it.
        EXPECT_EQ(all.first().first, n.key) << n.what;
    }
}

TEST(SettingsStore, NamesMatchWithoutRegardToCaseButKeepTheirSpelling)
{
    TempHome home;
    IniSettingsStore store(home.root() + QStringLiteral("/config"));
    store.saveSetting(kApp, QStringLiteral("Config"), QStringLiteral("FontName"), QStringLiteral("A"));
    // The second save finds the entry made by the first: the value becomes "B", while the key
    // keeps the spelling it was created with.
    store.saveSetting(kApp, QStringLiteral("CONFIG"), QStringLiteral("fontname"), QStringLiteral("B"));
    EXPECT_EQ(store.getSetting(kApp, QStringLiteral("config"), QStringLiteral("FONTNAME")), QStringLiteral("B"));
    const auto all = store.getAllSettings(kApp, QStringLiteral("Config"));
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().first, QStringLiteral("FontName"));
}

TEST(SettingsStore, DeletesOneValueOrAWholeSection)
{
    TempHome home;
    IniSettingsStore store(home.root() + QStringLiteral("/config"));
    store.saveSetting(kApp, QStringLiteral("LiveUpdate"), QStringLiteral("a"), QStringLiteral("1"));
    store.saveSetting(kApp, QStringLiteral("LiveUpdate"), QStringLiteral("b"), QStringLiteral("2"));
    store.saveSetting(kApp, QStringLiteral("Config"), QStringLiteral("Lang"), QStringLiteral("en"));

    EXPECT_TRUE(store.deleteSetting(kApp, QStringLiteral("Config"), QStringLiteral("Lang")));
    EXPECT_EQ(store.getSetting(kApp, QStringLiteral("Config"), QStringLiteral("Lang"), QStringLiteral("none")),
              QStringLiteral("none"));
    // Without a key the whole section goes, both "a" and "b".
    EXPECT_TRUE(store.deleteSetting(kApp, QStringLiteral("LiveUpdate")));
    EXPECT_TRUE(store.getAllSettings(kApp, QStringLiteral("LiveUpdate")).isEmpty());
    // Deleting what is not there counts as success.
    EXPECT_TRUE(store.deleteSetting(kApp, QStringLiteral("NoSuchSection")));

    IniSettingsStore reread(home.root() + QStringLiteral("/config"));
    EXPECT_TRUE(reread.getAllSettings(kApp, QStringLiteral("LiveUpdate")).isEmpty());
}

TEST(SettingsStore, HandEditedFileWithForeignLinesStillReads)
{
    TempHome home;
    const QString config = home.root() + QStringLiteral("/config");
    IniSettingsStore writer(config);
    const QString path = writer.fileName(kApp);
    // QFile makes no folders, so this save puts the file in place first; Truncate then drops what
    // it wrote.
    writer.saveSetting(kApp, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The lines end in CR LF, so the value must come back without a trailing CR.
    f.write("orphan line before any section\r\n; a comment\r\n[Config]\r\nFontName=IPAGothic\r\nno equals sign\r\n");
    f.close();
    IniSettingsStore reader(config);
    EXPECT_EQ(reader.getSetting(kApp, QStringLiteral("Config"), QStringLiteral("FontName")), QStringLiteral("IPAGothic"));
}

TEST(SettingsStore, ProcessWideStoreLivesUnderXdgConfigHome)
{
    TempHome home;
    // The application name gives both the folder and the file name below the config folder.
    platform::settingsStore().saveSetting(kApp, QStringLiteral("Config"), QStringLiteral("K"), QStringLiteral("V"));
    EXPECT_TRUE(QFile::exists(home.root() + QStringLiteral("/config/ferlane/ferlane.ini")));
}

TEST(SettingsStore, HeldChangesAreReadAtOnceAndWrittenOnceWhenTheOutermostHoldEnds)
{
    TempHome home;
    const QString folder = home.root() + QStringLiteral("/config");
    IniSettingsStore store(folder);
    store.saveSetting(kApp, QStringLiteral("LiveUpdate"), QStringLiteral("Site1"), QStringLiteral("x"));
    ASSERT_EQ(store.writeCount(), 1);
    // Opens a new store for each question, so the answer comes from the file and not from the
    // changes that store still holds.
    const auto onDisk = [&](const QString& section, const QString& key) {
        return IniSettingsStore(folder).getSetting(kApp, section, key, QStringLiteral("<missing>"));
    };

    // Holds nest: two of them need two releases before anything is written.
    store.holdWrites();
    store.holdWrites();
    // Five saves here, one more save and a deletion make seven changes, yet the write count goes
    // from 1 to 2 only.
    for (const char* side : {"Top", "Left", "Width", "Height", "WindowState"})
        ASSERT_TRUE(store.saveSetting(kApp, QStringLiteral("FormLocation\\MainForm"), QLatin1String(side),
                                      QStringLiteral("7")));
    ASSERT_TRUE(store.saveSetting(kApp, QStringLiteral("LiveUpdate"), QStringLiteral("Dummy"), QString()));
    ASSERT_TRUE(store.deleteSetting(kApp, QStringLiteral("LiveUpdate")));
    EXPECT_EQ(store.getSetting(kApp, QStringLiteral("FormLocation\\MainForm"), QStringLiteral("Width")),
              QStringLiteral("7"))
        << "the store answers with its held changes";
    store.releaseWrites();
    EXPECT_EQ(store.writeCount(), 1) << "an inner release writes nothing";
    EXPECT_EQ(onDisk(QStringLiteral("LiveUpdate"), QStringLiteral("Site1")), QStringLiteral("x"));

    store.releaseWrites();
    EXPECT_EQ(store.writeCount(), 2);
    EXPECT_EQ(onDisk(QStringLiteral("FormLocation\\MainForm"), QStringLiteral("WindowState")), QStringLiteral("7"));
    // The section was deleted after Dummy was saved into it, so the one write must carry the
    // outcome of all changes in their order.
    EXPECT_EQ(onDisk(QStringLiteral("LiveUpdate"), QStringLiteral("Site1")), QStringLiteral("<missing>"));

    store.holdWrites();
    store.releaseWrites();
    // One release too many must not upset the count of holds or cause a write.
    store.releaseWrites();
    EXPECT_EQ(store.writeCount(), 2) << "a hold without changes, and a release without a hold, write nothing";
}
