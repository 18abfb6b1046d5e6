// The shipped action and help files: every action record is whole and names only menus that
// exist, the action menu never offers what its own key rule refuses, and the help covers every
// menu and dialog. That every key of the main window's key table runs something somewhere is
// checked against the key table itself in tests/shell/KeyActionFileTest.cpp.
#include "core/BookmarkList.h"
#include "core/CStringTable.h"
#include "core/Cp932.h"
#include "data/names/ActionCodes.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "platform/ProgramFolder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ShippedActionFile.h"
#include "tests/support/TempHome.h"
#include "voicemenu/HelpMenu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using shippedfiles::actionsOf;
using shippedfiles::allows;
using shippedfiles::menusOf;
using shippedfiles::Menus;

// The parameter is a language code, "ja" or "en". The tests build the folder and the file name
// from it, so each language's files are checked on their own.
class ActionFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ActionFile, HoldsOneWholeRecordPerAction)
{
    const QString lang = QString::fromLatin1(GetParam());
    const Menus menus = menusOf(lang);
    ASSERT_EQ(menus.ids.size(), 114);
    const QSet<int> ids(menus.ids.cbegin(), menus.ids.cend());
    const QList<QStringList> records = actionsOf(lang);
    // A wrong count has to end the test here, because the loop indexes records[n - 1] up to 125. A
    // record's place is its action number: action 1 is records[0], so one missing row would shift
    // the number of every later action.
    ASSERT_EQ(records.size(), 126);
    for (int n = 1; n <= 126; ++n) {
        const QStringList& r = records[n - 1];
        // Fatal as well, since the checks below index the fields up to r[8].
        ASSERT_EQ(r.size(), 9) << "action " << n;
        EXPECT_FALSE(r[0].trimmed().isEmpty()) << n;
        EXPECT_FALSE(r[8].trimmed().isEmpty()) << n;
        EXPECT_TRUE(r[7].isEmpty() || r[7] == QLatin1String("1")) << n;
        // Fields 3 and 4 are the key rule and the menu rule: menu IDs joined by semicolons, with
        // an optional NOT. An empty rule is turned into an empty list by hand, because splitting
        // an empty string gives one empty entry, which would fail as a number.
        for (int field : {3, 4}) {
            const QStringList entries = r[field].isEmpty() ? QStringList() : r[field].split(QLatin1Char(';'));
            for (qsizetype i = 0; i < entries.size(); ++i) {
                // The shipped files are held to a stricter form than the dispatcher needs: "NOT;5"
                // passes here and "5;NOT" does not, though the dispatcher also accepts a NOT that
                // follows an ID.
                if (entries[i] == QLatin1String("NOT")) {
                    EXPECT_EQ(i, 0) << "NOT must come first, action " << n;
                    continue;
                }
                bool ok = false;
                const int id = entries[i].toInt(&ok);
                EXPECT_TRUE(ok && ids.contains(id)) << "action " << n << " names menu ID "
                                                    << entries[i].toStdString();
            }
        }
        // The line types are plain numbers joined by semicolons. An empty field is valid and has
        // nothing to check.
        for (const QString& type : r[5].isEmpty() ? QStringList() : r[5].split(QLatin1Char(';'))) {
            bool ok = false;
            type.toInt(&ok);
            EXPECT_TRUE(ok) << n;
        }
        // What the action menu offers, its key rule lets run.
        for (int id : menus.ids) {
            // The check goes one way: an action may run by key in a menu whose action menu does
            // not list it, but an entry that is offered and then refused would only beep.
            if (allows(r[4], id)) {
                EXPECT_TRUE(allows(r[3], id)) << "action " << n << " offered but refused in menu ID " << id;
            }
        }
        // A character that Cp932 cannot hold would not come back the same from the round trip.
        for (const QString& text : r)
            EXPECT_EQ(Cp932::roundTrip(text), text) << n;
    }
}

TEST_P(ActionFile, LoadsWholeAsTheProgramReadsIt)
{
    const QString lang = QString::fromLatin1(GetParam());
    QTemporaryDir dir;
    // The table is loaded from a copy in a temporary folder, so a ".broken" file, if one were
    // written, would land beside the copy and not among the shipped files.
    const QString copy = dir.filePath(QStringLiteral("action.") + lang);
    ASSERT_TRUE(QFile::copy(platform::shippedDataFolder() + QStringLiteral("/lang/") + lang + QStringLiteral("/action.")
                                + lang,
                            copy));
    BookmarkList table;
    table.InitInstance(copy, 9, QStringLiteral("\t"), true);
    EXPECT_EQ(table.Get_Num(), 126);
    // No line was dropped, so nothing was kept aside as damaged.
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral(".broken")));
    // Get_Param counts fields from 1, so 7 is the key name that the list-based tests here reach as
    // index 6.
    EXPECT_EQ(table.Get_Param(Action::Help, 7), QStringLiteral("F1"));
}

namespace {

// The key an entry names (field 7) in the Japanese action file: the same key, its word keys
// in Japanese so the Japanese voice says them.
QString japaneseKeyName(const QString& english)
{
    // Holds only the keys that are spoken as words. A part that is not listed, such as a letter or
    // "F1", comes back unchanged through the default of value().
    static const QHash<QString, QString> kWords = {
        {QStringLiteral("Right"), QStringLiteral("右")}, {QStringLiteral("Left"), QStringLiteral("左")},
        {QStringLiteral("Up"), QStringLiteral("上")}, {QStringLiteral("Down"), QStringLiteral("下")},
        {QStringLiteral("Enter"), QStringLiteral("エンター")}, {QStringLiteral("Delete"), QStringLiteral("デリート")},
        {QStringLiteral("Period"), QStringLiteral("ピリオド")}, {QStringLiteral("Comma"), QStringLiteral("カンマ")},
        {QStringLiteral("Slash"), QStringLiteral("スラッシュ")}, {QStringLiteral("Tab"), QStringLiteral("タブ")},
        {QStringLiteral("Space"), QStringLiteral("スペース")}, {QStringLiteral("Home"), QStringLiteral("ホーム")},
        {QStringLiteral("End"), QStringLiteral("エンド")}, {QStringLiteral("Backspace"), QStringLiteral("バックスペース")},
        {QStringLiteral("Page Up"), QStringLiteral("ページアップ")}, {QStringLiteral("Page Down"), QStringLiteral("ページダウン")},
    };
    // Each part of a combination is translated alone: "Shift+Left" splits into "Shift" and "Left",
    // only the second is in the table, and the join puts the plus sign back. "Page Up" stays one
    // part because it has a blank, not a plus.
    QStringList parts = english.split(QLatin1Char('+'));
    for (QString& part : parts)
        part = kWords.value(part, part);
    return parts.join(QLatin1Char('+'));
}

}  // namespace

TEST(ActionFiles, BothLanguagesShareTheirRules)
{
    const QList<QStringList> ja = actionsOf(QStringLiteral("ja"));
    const QList<QStringList> en = actionsOf(QStringLiteral("en"));
    // Both lists are indexed by the same n below, so unequal sizes must stop the test.
    ASSERT_EQ(ja.size(), en.size());
    for (qsizetype n = 0; n < ja.size(); ++n) {
        // The rules, the line types and the selection flag must not depend on the language; names
        // and descriptions may. value() gives an empty string for a field that a short record
        // lacks, so the gap shows up as a mismatch and not as an index out of range.
        for (int field : {3, 4, 5, 7})
            EXPECT_EQ(ja[n].value(field), en[n].value(field)) << "action " << n + 1 << " field " << field + 1;
        EXPECT_EQ(ja[n].value(6), japaneseKeyName(en[n].value(6))) << "action " << n + 1 << " key name";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ActionFile, ::testing::Values("ja", "en"));

class HelpFile : public ::testing::TestWithParam<const char*> {};

TEST_P(HelpFile, ParsesAndCoversEveryMenuAndDialog)
{
    const QString lang = QString::fromLatin1(GetParam());
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("help.") + lang);
    ASSERT_TRUE(QFile::copy(platform::shippedDataFolder() + QStringLiteral("/lang/") + lang + QStringLiteral("/help.")
                                + lang,
                            copy));
    HelpMenu help;
    ASSERT_TRUE(help.Initialize(copy)) << help.Get_Error().toStdString();
    EXPECT_GT(help.Get_TopNum(), 2);

    // Help is looked up by the menu's name as the menu file spells it, so renaming a menu without
    // its help topic fails here.
    for (const QString& name : menusOf(lang).names)
        EXPECT_FALSE(help.Get_MenuHelp(name).trimmed().isEmpty()) << "menu " << name.toStdString();

    // The captions come from the string table as the program loads it, so the home folder, the
    // locale and the prepared program folder must be in place before InitInstance(). The check of
    // Get_Lang() then keeps one language's help from being compared with the other's captions.
    TempHome home;
    ScopedEnv locale("LC_ALL", lang == QLatin1String("ja") ? QByteArray("ja_JP.UTF-8") : QByteArray("en_US.UTF-8"));
    platform::prepareProgramFolder(home.path(), platform::shippedDataFolder());
    CStringTable strings;
    ASSERT_TRUE(strings.InitInstance());
    ASSERT_EQ(strings.Get_Lang(), lang);
    QStringList captions;
    for (int n : {Caption::WizardCaption, Caption::FindCaption, Caption::ViewerCaption, Caption::ViewerHelpTopic,
                  Caption::ColourCaption, Caption::ConfirmCaption, Caption::MessageCaption, Caption::PathCaption})
        captions.append(strings.Get_(n));
    // The wizard has one caption per page, made from a comma-separated list and a shared suffix:
    // the pages "A,B" with the suffix " page" would ask for help on "A page" and "B page".
    for (const QString& page : strings.Get_(Caption::WizardPages).split(QLatin1Char(',')))
        captions.append(page + strings.Get_(Caption::PageSuffix));
    // Captions the openers give their one-line and path dialogs, once they have a text.
    for (int n : {Caption::NameCaption, Caption::FileProgramCaption, Caption::OutsideProgramCaption,
                  Caption::ProxyCaption, Caption::UrlCaption, Caption::BodyFindCaption})
        if (!strings.Get_(n).trimmed().isEmpty())
            captions.append(strings.Get_(n));
    for (const QString& caption : captions) {
        EXPECT_FALSE(caption.trimmed().isEmpty());
        EXPECT_FALSE(help.Get_DlgHelp(caption).trimmed().isEmpty()) << "dialog " << caption.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpFile, ::testing::Values("ja", "en"));

}  // namespace
