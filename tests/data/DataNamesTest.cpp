// The names of menus, settings, caption entries and actions (data/names/) agree with the data
// they name: each row's text is the shipped English file's text at that number, no number has
// two names, and every value list of the voice menu stores the setting of its own name.
#include "core/CSettings.h"
#include "data/names/ActionCodes.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/VoiceMenuShared.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kRoot = QStringLiteral(FERLANE_TEST_SOURCE_DIR "/..");

// One row of a name list: the identifier, its number, and the text the shipped data should hold
// there. For a setting that text is its default value.
struct Row {
    const char* name;
    int number;
    QString text;
};

// Each name list calls this macro once per row. #name turns the identifier into a string for the
// messages, and the comma at the end separates the rows of the initializer.
#define FERLANE_NAME_ROW(name, number, text) Row { #name, number, QString::fromUtf8(text) },
const std::vector<Row> kMenus = { FERLANE_MENU_NAMES(FERLANE_NAME_ROW) };
const std::vector<Row> kOptions = { FERLANE_OPTION_NAMES(FERLANE_NAME_ROW) };
const std::vector<Row> kCaptions = { FERLANE_CAPTION_NAMES(FERLANE_NAME_ROW) };
const std::vector<Row> kActions = { FERLANE_ACTION_NAMES(FERLANE_NAME_ROW) };
#undef FERLANE_NAME_ROW

// The data lines of a shipped English file: comment and empty lines left out.
QStringList dataLines(const QString& file)
{
    // ASSERT_TRUE cannot be used in a function that returns a value. A failed open is therefore
    // recorded here and the list comes back empty, which the callers' size checks then catch.
    QFile f(kRoot + QStringLiteral("/data/lang/en/") + file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    QStringList lines;
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        // The carriage return goes before the test for an empty line; otherwise a blank line in a
        // CRLF file would count as data and shift every number after it.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines.append(line);
    }
    return lines;
}

// The English caption entries as the fragments write them: number -> text.
QMap<int, QString> englishCaptions()
{
    QMap<int, QString> entries;
    QDirIterator it(
        kRoot + QStringLiteral("/data/lang/en/caption.en.d"), { QStringLiteral("*.numbered") }, QDir::Files);
    static const QRegularExpression entry(QStringLiteral("^(\\d+)\\t(.*?)\\r?$"));
    while (it.hasNext()) {
        QFile f(it.next());
        // An unreadable fragment fails the test here, and the loop goes on with the others.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const auto m = entry.match(line);
            if (m.hasMatch())
                entries.insert(m.captured(1).toInt(), m.captured(2));
        }
    }
    return entries;
}

// A row's text is the whole text, or its beginning followed by "…".
bool agrees(const Row& row, const QString& written)
{
    const QString ellipsis = QStringLiteral("…");
    // With a row text of "Read the…", "Read the next line" agrees and "Read next" does not.
    // Without the ellipsis the two must be equal to the character.
    if (row.text.endsWith(ellipsis))
        return written.startsWith(row.text.chopped(ellipsis.size()));
    return written == row.text;
}

// Checks both directions, number to name and name to number. Each row is compared with the rows
// before it and then added, so a clash is reported at the later row, and checking goes on after
// it.
void expectOneNamePerNumber(const std::vector<Row>& rows, const char* kind)
{
    QMap<int, QString> byNumber;
    QMap<QString, int> byName;
    for (const Row& row : rows) {
        EXPECT_FALSE(byNumber.contains(row.number)) << kind << " " << row.number << " is named " << row.name << " and "
                                                    << byNumber.value(row.number).toStdString();
        EXPECT_FALSE(byName.contains(QLatin1String(row.name))) << kind << " name " << row.name << " is used twice";
        byNumber.insert(row.number, QLatin1String(row.name));
        byName.insert(QLatin1String(row.name), row.number);
    }
}

// Returns the first row's name for the number, or an empty string if no row has it.
QString nameOf(const std::vector<Row>& rows, int number)
{
    for (const Row& row : rows)
        if (row.number == number)
            return QLatin1String(row.name);
    return {};
}

TEST(DataNames, NoNumberHasTwoNamesAndNoNameTwoNumbers)
{
    expectOneNamePerNumber(kMenus, "menu");
    expectOneNamePerNumber(kOptions, "setting");
    expectOneNamePerNumber(kCaptions, "caption entry");
    expectOneNamePerNumber(kActions, "action");
}

TEST(DataNames, EveryMenuIsNamedAsTheMenuFileNamesItsLine)
{
    const QStringList lines = dataLines(QStringLiteral("menu.en"));
    // A menu's number is the index of its data line, counted from 0. Both counts are checked
    // before lines.at() is used, so a line added to the file without a name, or the reverse, stops
    // the test here.
    ASSERT_EQ(lines.size(), CMenuData::kMenuCount);
    ASSERT_EQ(static_cast<int>(kMenus.size()), CMenuData::kMenuCount);
    for (const Row& row : kMenus) {
        const QStringList fields = lines.at(row.number).split(QLatin1Char(','));
        // Field 0 is the ID and field 1 the name, so a line with fewer than two fields must stop
        // the test before they are read.
        ASSERT_GE(fields.size(), 2) << row.name;
        EXPECT_TRUE(agrees(row, fields.at(1)))
            << row.name << " is menu " << row.number << ", named \"" << fields.at(1).toStdString() << "\"";
        // Every line carries its number as its ID but the two that exchange theirs.
        const int id = row.number == Menu::FontSize ? Menu::FontSizeId
            : row.number == Menu::ContinuousReading ? Menu::ContinuousReadingId
                                                    : row.number;
        EXPECT_EQ(fields.at(0).toInt(), id) << row.name;
    }
}

TEST(DataNames, EveryActionIsNamedAsTheActionFileNamesItsRecord)
{
    const QStringList records = dataLines(QStringLiteral("action.en"));
    ASSERT_EQ(records.size(), static_cast<int>(kActions.size()));
    for (const Row& row : kActions) {
        ASSERT_LE(row.number, records.size()) << row.name;
        // Actions count from 1, so action 1 is records.at(0), unlike the menus. The name is the
        // part before the first tab.
        const QString written = records.at(row.number - 1).section(QLatin1Char('\t'), 0, 0);
        EXPECT_TRUE(agrees(row, written))
            << row.name << " is action " << row.number << ", named \"" << written.toStdString() << "\"";
    }
}

TEST(DataNames, EveryCaptionEntryIsNamedAsTheEnglishFragmentWritesIt)
{
    const QMap<int, QString> written = englishCaptions();
    // Stops early if the fragments were not found or hold far too little, instead of blaming the
    // first named entry.
    ASSERT_GT(written.size(), 300);
    // The check runs one way: each named entry must be written, but a written entry needs no name.
    // A missing number ends the test, while a differing text is reported and the loop continues.
    for (const Row& row : kCaptions) {
        ASSERT_TRUE(written.contains(row.number)) << row.name << " " << row.number << " is not written";
        EXPECT_TRUE(agrees(row, written.value(row.number)))
            << row.name << " is entry " << row.number << ", written \"" << written.value(row.number).toStdString()
            << "\", named for \"" << row.text.toStdString() << "\"";
    }
}

TEST(DataNames, EverySettingIsNamedWithItsDefaultAndItsValueListsName)
{
    // A setting's number is its place in this line, counted from 0: in "1;0;5", setting 2 would
    // have the default 5. A number past the end reads as empty through value().
    const QStringList defaults = CSettings::DefaultLine().split(QLatin1Char(';'));
    ASSERT_EQ(static_cast<int>(kOptions.size()), CSettings::kCount);
    for (const Row& row : kOptions)
        EXPECT_TRUE(agrees(row, defaults.value(row.number)))
            << row.name << " is setting " << row.number << ", whose default is \""
            << defaults.value(row.number).toStdString() << "\"";
    // A value list stores its setting: the two carry the same name.
    int lists = 0;
    // Goes through all menu numbers and skips those for which PreselectPair answers false. For the
    // others it fills in the setting, whose name must equal the menu's; the offset plays no part
    // here.
    for (int number = 0; number < CMenuData::kMenuCount; ++number) {
        int setting = 0;
        int offset = 0;
        if (!vmenu::PreselectPair(number, setting, offset))
            continue;
        ++lists;
        EXPECT_EQ(nameOf(kOptions, setting), nameOf(kMenus, number))
            << "menu " << number << " stores setting " << setting;
    }
    // A lower bound, so that new lists can be added freely, while a PreselectPair that answered
    // false throughout would not let the loop pass with nothing compared.
    EXPECT_GE(lists, 60);
}

}  // namespace
