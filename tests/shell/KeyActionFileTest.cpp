// Every key of the main window's key table runs something somewhere: for each cell of the table
// (every key, modifier column, direction setting and the settings that change rows) and for each
// press the click interpreter turns a cell's click code into, some candidate action is allowed in
// some menu of the shipped action file. Some keys work in every menu.
#include "data/names/ActionCodes.h"
#include "data/names/MenuNumbers.h"
#include "shell/ClickInterpreter.h"
#include "shell/KeyInput.h"
#include "tests/support/ShippedActionFile.h"

#include <QSet>

#include <gtest/gtest.h>

#include <map>
#include <string>

using shippedfiles::actionsOf;
using shippedfiles::allows;
using shippedfiles::menusOf;
using shippedfiles::Menus;

namespace {

// Every virtual-key number there is.
constexpr int kVirtualKeys = 256;
// Every line type a page line can carry: plain types, quote levels, second-language forms,
// attachments and link stops.
constexpr int kLineTypes = 400;
// Values of the settings the key table reads (Q's exit, which of Delete and D deletes).
const QStringList kSettingValues = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};

// One place in the program that the click interpreter reads: the menu, the menu before it and
// the current line's type. Every action is allowed, so the interpreter's candidates are all seen.
class Place final : public shell::ClickContext {
public:
    bool InReadMenu() const override { return menu >= Menu::ResultText && menu <= Menu::ScrapText; }
    int MenuNo() const override { return menu; }
    int PrevMenuNo() const override { return prev; }
    int RefreshCurrentLine() override
    {
        lineRead = true;
        return lineType;
    }
    void ResetDetailedReading() override {}
    void SelectRow(int, bool) override {}
    bool EntryAction(int) override { return true; }

    int menu = 0;
    int prev = 0;
    int lineType = 0;
    bool lineRead = false;
};

// The candidate lists the table and the interpreter give, each with where it first came from.
using Cells = std::map<QList<int>, std::string>;

std::string modifiersText(bool ctrl, bool shift, bool alt)
{
    return std::string(ctrl ? "Ctrl+" : "") + (shift ? "Shift+" : "") + (alt ? "Alt+" : "");
}

// Every candidate list the click interpreter gives for a press of `first` (and `second`, when
// it came too), in every menu after every menu, on every line type it reads.
void addClickCells(int first, int second, int menuCount, const std::string& origin, Cells& cells)
{
    const int count = second == 0 ? 1 : 2;
    Place place;
    for (int menu = 0; menu < menuCount; ++menu) {
        for (int prev = 0; prev < menuCount; ++prev) {
            place.menu = menu;
            place.prev = prev;
            place.lineType = 0;
            place.lineRead = false;
            const std::vector<int> actions = shell::ClickActions(first, second, count, place);
            if (!actions.empty())
                cells.emplace(QList<int>(actions.cbegin(), actions.cend()), origin);
            if (!place.lineRead)
                continue;
            for (int lineType = 1; lineType < kLineTypes; ++lineType) {
                place.lineType = lineType;
                const std::vector<int> onLine = shell::ClickActions(first, second, count, place);
                if (!onLine.empty())
                    cells.emplace(QList<int>(onLine.cbegin(), onLine.cend()), origin);
            }
        }
    }
}

// The candidates of every cell of the key table, and of every press its click codes make: one
// press, the same code twice (a double press) and one code followed by another.
Cells keyTableCells(int menuCount)
{
    Cells cells;
    QSet<int> clicks;
    std::map<int, std::string> clickOrigin;
    for (int vk = 0; vk < kVirtualKeys; ++vk)
        for (int mods = 0; mods < 8; ++mods) {
            const bool ctrl = mods & 1, shift = mods & 2, alt = mods & 4;
            for (bool reversed : {false, true})
                for (const QString& setting32 : kSettingValues)
                    for (const QString& setting34 : kSettingValues) {
                        const shell::KeyRow row =
                            shell::KeyTableRow(vk, ctrl, shift, alt, reversed, setting32, setting34);
                        const std::string origin = "key " + modifiersText(ctrl, shift, alt) + std::to_string(vk);
                        if (!row.actions.isEmpty())
                            cells.emplace(row.actions, origin);
                        if (row.click != 0) {
                            clicks.insert(row.click);
                            clickOrigin.emplace(row.click, "click code " + std::to_string(row.click) + " of " + origin);
                        }
                    }
        }
    for (int first : clicks) {
        addClickCells(first, 0, menuCount, clickOrigin[first], cells);
        for (int second : clicks)
            addClickCells(first, second, menuCount, clickOrigin[first] + " then code " + std::to_string(second), cells);
    }
    return cells;
}

class KeyActionFile : public ::testing::TestWithParam<const char*> {};

TEST_P(KeyActionFile, EveryCellOfTheKeyTableRunsSomethingSomewhere)
{
    const QString lang = QString::fromLatin1(GetParam());
    const Menus menus = menusOf(lang);
    const QList<QStringList> records = actionsOf(lang);
    ASSERT_EQ(records.size(), 126);
    const Cells cells = keyTableCells(static_cast<int>(menus.ids.size()));
    // The table is read whole: its keys, the click interpreter's presses and their doubles.
    ASSERT_GT(cells.size(), 80u);
    for (const auto& [cell, origin] : cells) {
        bool any = false;
        for (int action : cell) {
            ASSERT_TRUE(action >= 1 && action <= records.size()) << origin << " names action " << action;
            for (int id : menus.ids)
                any = any || allows(records[action - 1][3], id);
        }
        EXPECT_TRUE(any) << "no candidate allowed anywhere, " << origin << ", first " << cell.first();
    }
}

TEST_P(KeyActionFile, SomeKeysWorkEverywhere)
{
    const QString lang = QString::fromLatin1(GetParam());
    const Menus menus = menusOf(lang);
    const QList<QStringList> records = actionsOf(lang);
    ASSERT_EQ(records.size(), 126);
    for (int action : {Action::Open, Action::Confirm, Action::Back, Action::TopMenu, Action::Down, Action::Up,
                       Action::Help, Action::Find, Action::FirstEntry, Action::LastEntry, Action::ActionMenu,
                       Action::Exit, Action::ExitAtOnce})
        for (int id : menus.ids) {
            if (id != Menu::ActionMenu || action != Action::ActionMenu) {
                EXPECT_TRUE(allows(records[action - 1][3], id)) << "action " << action << " in menu ID " << id;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Languages, KeyActionFile, ::testing::Values("ja", "en"));

}  // namespace
