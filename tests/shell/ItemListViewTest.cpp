/*
 * Checks the list that mirrors the voice menu: which cells it asks for, which row it marks, and
 * how column widths and order are remembered. The first tests use a bare ItemListView with the
 * functions that format and parse column values; the later ones start a ShellRig and drive its
 * menu. Changing the menu does not touch the list until updateList runs, which stores changed
 * columns of the list menu being left and then builds the new ones. Tests therefore resize, change
 * menu, update and only then read the store. The section name made by ColumnSection keeps one
 * menu's columns apart from another's.
 */
#include "ShellViewTestSupport.h"

#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "platform/SettingsStore.h"

#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

namespace shell {
namespace {

QString Stored(const QString& section, const char* key)
{
    return platform::settingsStore().getSetting(QStringLiteral("ferlane"), section, QString::fromLatin1(key));
}

TEST(ItemList, ALongListAsksOnlyForTheRowsOnShow)
{
    ItemListView list;
    int asked = 0;
    int highest = -1;
    // Counts the requests and keeps the highest row, to show both that few cells were fetched and
    // that they came from the right part of the list.
    list.Model().Set_CellText([&](int row, int column) {
        ++asked;
        highest = qMax(highest, row);
        return QStringLiteral("row %1 col %2").arg(row).arg(column);
    });
    list.resize(400, 300);
    list.Add_Column(QStringLiteral("No."), 50, 0);
    list.Add_Column(QStringLiteral("Item"), 300, 1);
    list.Set_RowCount(60000);
    list.show();
    list.Set_CurrentRow(45000);
    list.Centre_Row(45000);
    // Grabbing paints the widget at once, which is what makes the view ask for its cells.
    list.grab();
    EXPECT_EQ(list.RowCount(), 60000);
    EXPECT_EQ(list.CurrentRow(), 45000);
    // The list has 120000 cells. 2000 would be 1000 rows, far more than fit in 300 pixels, so the
    // limit leaves ample room and still catches a full read.
    EXPECT_LT(asked, 2000) << "cells of rows never shown were asked for";
    EXPECT_GE(highest, 45000);
    // The same count again redraws the rows with new texts.
    asked = 0;
    list.Set_RowCount(60000);
    list.grab();
    EXPECT_GT(asked, 0);
    EXPECT_LT(asked, 2000);
    list.Set_RowCount(10);
    EXPECT_EQ(list.RowCount(), 10);
}

TEST(ItemList, KeysDoNotMoveTheListAwayFromTheMenu)
{
    ItemListView list;
    list.Add_Column(QStringLiteral("No."), 40, 0);
    list.Set_RowCount(50);
    list.show();
    list.Set_CurrentRow(4);
    // A is among the keys because an item view normally jumps to the row starting with a typed
    // letter.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_A})
        QTest::keyClick(&list, key);
    EXPECT_EQ(list.CurrentRow(), 4);
}

TEST(ItemList, ColumnsKeepTheirWidthsAndDisplayOrder)
{
    ItemListView list;
    // The last argument is the display position, so the first two columns are shown swapped
    // although they keep their own numbers.
    list.Add_Column(QStringLiteral("No."), 40, 1);
    list.Add_Column(QString(), 20, 0);
    list.Add_Column(QStringLiteral("Title"), 200, 2);
    list.Add_Column(QStringLiteral("Site"), 80, 3);
    EXPECT_EQ(list.ColumnCount(), 4);
    EXPECT_EQ(FormatColumnInfo(list), std::make_pair(QStringLiteral("40,20,200,80"), QStringLiteral("1,0,2,3")));
    // The user drags a header and a border.
    list.horizontalHeader()->moveSection(3, 0);
    // Unlike moveSection, resizeSection takes the column's own number, so this is Title wherever
    // it is shown.
    list.horizontalHeader()->resizeSection(2, 150);
    EXPECT_EQ(FormatColumnInfo(list), std::make_pair(QStringLiteral("40,20,150,80"), QStringLiteral("2,1,3,0")));
    list.Clear_Columns();
    EXPECT_EQ(list.ColumnCount(), 0);
    EXPECT_EQ(FormatColumnInfo(list), std::make_pair(QString(), QString()));
}

TEST(ItemList, StoredColumnValuesAreTakenOnlyWhenTheyFit)
{
    // Values are taken when both lists have exactly as many parts as there are columns and the
    // widths are positive numbers that fit an int. Zero, text, an empty list or 1e300 make the
    // whole pair unfit.
    struct Case {
        const char* width;
        const char* order;
        int columns;
        bool taken;
    } cases[] = {
        {"30,300", "0,1", 2, true},
        {"30.6,300", "1,0", 2, true},
        {"30,0", "0,1", 2, false},
        {"30,300,5", "0,1,2", 2, false},
        {"30,300", "0", 2, false},
        {"30,x", "0,1", 2, false},
        {"", "0,1", 2, false},
        {"30,300", "", 2, false},
        {"30,300", "0,1", 4, false},
        {"40,20,200,80", "0,1,2,3", 4, true},
        {"1e300,5", "0,1", 2, false},
    };
    for (const Case& c : cases) {
        const auto info = ParseColumnInfo(QString::fromLatin1(c.width), QString::fromLatin1(c.order), c.columns);
        EXPECT_EQ(info.has_value(), c.taken) << c.width << " / " << c.order;
    }
    const auto info = ParseColumnInfo(QStringLiteral("30.6,300"), QStringLiteral("1,0"), 2);
    ASSERT_TRUE(info);
    // Fractions are rounded, not cut: 30.6 becomes 31.
    EXPECT_EQ(info->width, (std::vector<int>{31, 300}));
    EXPECT_EQ(info->order, (std::vector<int>{1, 0}));
    EXPECT_EQ(ColumnSection(7, true), QStringLiteral("ColumnInfo\\7"));
    EXPECT_EQ(ColumnSection(7, false), QStringLiteral("ColumnInfo\\Menu7"));
}

TEST(ItemList, TheListMirrorsTheMenuWithNumberedRowsAndCutTexts)
{
    // Longer than the 63 characters a cell shows, so that the cut can be seen.
    const QString longName = QString(70, QLatin1Char('x'));
    ShellRig rig({QStringLiteral("Alpha"), longName});
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    VoiceMenu& vm = rig.vm();
    ItemListView& list = p.list();
    EXPECT_EQ(list.RowCount(), vm.Get_ItemNum());
    EXPECT_EQ(list.ColumnCount(), 2);
    EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("No."));
    EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Item"));
    EXPECT_EQ(list.model()->index(0, 0).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(list.model()->index(1, 1).data().toString(), vm.Get_Item(2));

    vm.Change_Menu(Menu::SearchSites);
    p.updateList();
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.model()->index(1, 1).data().toString(), QString(63, QLatin1Char('x')));
    EXPECT_EQ(list.model()->index(1, 0).data().toString(), QStringLiteral("2"));
}

TEST(ItemList, ColumnWidthsAreRememberedPerMenuAndAfterARestart)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    VoiceMenu& vm = rig.vm();
    const int menuA = vm.Get_MenuNo();
    const int idA = vm.Get_MenuID(menuA);
    const QString sectionA = ColumnSection(idA, false);
    EXPECT_TRUE(Stored(sectionA, "Width").isEmpty()) << "the first rebuild has no columns to store";

    // A dragged width lives in the header alone until the next rebuild writes it to the store.
    p.list().horizontalHeader()->resizeSection(0, 33);
    p.list().horizontalHeader()->resizeSection(1, 222);
    vm.Change_Menu(Menu::SearchSites);
    p.updateList();
    EXPECT_EQ(Stored(sectionA, "Width"), QStringLiteral("33,222"));
    EXPECT_EQ(Stored(sectionA, "Order"), QStringLiteral("0,1"));

    vm.Change_Menu(menuA);
    p.updateList();
    EXPECT_EQ(p.list().ColumnWidth(0), 33);
    EXPECT_EQ(p.list().ColumnWidth(1), 222);

    // The search sites menu's columns go to its own section when the window ends and is started
    // again.
    p.list().horizontalHeader()->moveSection(1, 0);
    // Leaving the menu is what stores its changed order.
    vm.Change_Menu(Menu::SearchSites);
    p.updateList();
    EXPECT_EQ(Stored(sectionA, "Order"), QStringLiteral("1,0"));
    ASSERT_TRUE(rig.restart());
    ShellViewsProbe q = rig.probe();
    // The restarted window begins in the first menu again, so its stored widths and order are the
    // ones that must come back.
    EXPECT_EQ(rig.vm().Get_MenuNo(), menuA);
    EXPECT_EQ(q.list().ColumnWidth(0), 33);
    EXPECT_EQ(q.list().ColumnWidth(1), 222);
    EXPECT_EQ(q.list().ColumnOrder(0), 1);
    EXPECT_EQ(q.list().ColumnOrder(1), 0);
}

// A comment line put into the settings store's file; the store drops comments whenever it
// rewrites the file, so the line tells whether it was written since.
const QByteArray kUntouched = "; not written since\n";

QString StoreFile()
{
    // This must be the file the settings store itself writes, since the marker line is added to it
    // directly.
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/ferlane/ferlane.ini");
}

bool StoreUntouched()
{
    QFile f(StoreFile());
    // A file that cannot be opened gives false, the same answer as a rewritten one.
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(kUntouched);
}

TEST(ItemList, RebuildingTheListRewritesTheStoreOnlyWhenAColumnChanged)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    VoiceMenu& vm = rig.vm();
    const QString section = ColumnSection(vm.Get_MenuID(vm.Get_MenuNo()), false);
    // The first rebuild may store the columns, so it runs before the marker is added.
    p.updateList();
    ASSERT_FALSE(Stored(section, "Width").isEmpty());
    {
        // The inner scope closes the file, which flushes the marker to disk before the store can
        // touch it.
        QFile f(StoreFile());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(kUntouched);
    }
    // After every action the list is rebuilt; nothing changed, nothing is written.
    for (int i = 0; i < 3; ++i)
        p.updateList();
    EXPECT_TRUE(StoreUntouched());
    // One changed width is enough to have the file rewritten, and the marker disappears with it.
    p.list().horizontalHeader()->resizeSection(0, 41);
    p.updateList();
    EXPECT_FALSE(StoreUntouched());
    EXPECT_TRUE(Stored(section, "Width").startsWith(QStringLiteral("41,")));
}

TEST(ItemList, UnfitStoredValuesGiveDefaultWidths)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    VoiceMenu& vm = rig.vm();
    vm.Change_Menu(Menu::SearchSites);
    const QString section = ColumnSection(vm.Get_MenuID(Menu::SearchSites), false);
    // A zero width makes the pair unfit even though the order is good. It is saved before
    // updateList, which reads it while building the columns.
    platform::settingsStore().saveSetting(QStringLiteral("ferlane"), section, QStringLiteral("Width"), QStringLiteral("30,0"));
    platform::settingsStore().saveSetting(QStringLiteral("ferlane"), section, QStringLiteral("Order"), QStringLiteral("0,1"));
    p.updateList();
    // The frame is measured in twips and the columns in pixels, so the width is converted first.
    const int frame = int(p.twips("Frame_List").width() / p.twipsPerPixel());
    EXPECT_GT(p.list().ColumnWidth(0), 0);
    EXPECT_EQ(p.list().ColumnWidth(0) + p.list().ColumnWidth(1), frame) << "the item column fills the frame";
}

TEST(ItemList, TheResultMenuHasFourColumnsUnderItsOwnSection)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    VoiceMenu& vm = rig.vm();
    const int id = vm.Get_MenuID(Menu::SearchResults);
    const QString section = ColumnSection(id, true);
    // Two parts, as a two-column menu would store them, put where the result menu looks for four.
    platform::settingsStore().saveSetting(QStringLiteral("ferlane"), section, QStringLiteral("Width"), QStringLiteral("30,300"));
    platform::settingsStore().saveSetting(QStringLiteral("ferlane"), section, QStringLiteral("Order"), QStringLiteral("0,1"));
    vm.Change_Menu(Menu::SearchResults);
    p.updateList();
    ASSERT_EQ(p.list().ColumnCount(), 4);
    EXPECT_EQ(p.list().model()->headerData(2, Qt::Horizontal).toString(), fixtureString(Caption::TitleColumn));
    EXPECT_EQ(p.list().model()->headerData(3, Qt::Horizontal).toString(), fixtureString(Caption::SiteColumn));
    EXPECT_NE(p.list().ColumnWidth(1), 300) << "two stored parts do not fit four columns";
    const int frame = int(p.twips("Frame_List").width() / p.twipsPerPixel());
    // What the first two columns leave is shared out in whole pixels: a rest of 500 gives 350 to
    // the title and 100 to the site.
    const int rest = frame - p.list().ColumnWidth(0) - p.list().ColumnWidth(1);
    EXPECT_EQ(p.list().ColumnWidth(2), rest * 7 / 10);
    EXPECT_EQ(p.list().ColumnWidth(3), rest * 2 / 10);

    p.list().horizontalHeader()->resizeSection(2, 111);
    vm.Change_Menu(Menu::Top);
    p.updateList();
    EXPECT_EQ(Stored(section, "Width").split(QLatin1Char(',')).value(2), QStringLiteral("111"));
    // The widths went to the result section, and nothing was written under the plain menu section
    // for the same id.
    EXPECT_TRUE(Stored(ColumnSection(id, false), "Width").isEmpty());
}

TEST(ItemList, EntriesChangingInTheSameMenuRedrawRowsAndPlaceTheCursor)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    MenuHost& host = *rig.form;
    rig.vm().Change_Menu(Menu::SearchSites);
    p.updateList();
    // An unusual width serves as a marker: rebuilding the columns would be expected to replace it.
    p.list().horizontalHeader()->resizeSection(1, 123);
    rig.vm().Select_(3, true, true, false);
    // With false the rows are redrawn but the cursor is not placed; with true it goes to item 3,
    // which is row 2.
    host.Update2_List(false);
    EXPECT_EQ(p.list().RowCount(), 3);
    EXPECT_NE(p.list().CurrentRow(), 2);
    host.Update2_List(true);
    EXPECT_EQ(p.list().CurrentRow(), 2);
    host.Refresh_Controls();
    EXPECT_EQ(p.list().RowCount(), 3);
    EXPECT_EQ(p.list().ColumnWidth(1), 123) << "the columns are not rebuilt";
}

TEST(ItemList, EnteringAReadingMenuLeavesTheListAlone)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    rig.vm().Change_Menu(Menu::SearchSites);
    p.updateList();
    // As above, 77 would be lost if the columns were built again.
    p.list().horizontalHeader()->resizeSection(1, 77);
    rig.vm().Change_Menu(Menu::WebPage);
    p.updateList();
    EXPECT_EQ(p.list().RowCount(), 3);
    EXPECT_EQ(p.list().ColumnWidth(1), 77);
    // Entering a reading menu does not store the columns either, since the list is skipped
    // altogether.
    EXPECT_TRUE(Stored(ColumnSection(rig.vm().Get_MenuID(Menu::SearchSites), false), "Width").isEmpty());
    // The rows remain, but their texts are asked for when needed, and none are given while
    // reading.
    EXPECT_TRUE(p.list().model()->index(0, 1).data().toString().isEmpty()) << "no cell texts while reading";
}

TEST(ItemList, CountersShowPositionTotalAndTheirCaptions)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    // Reads a counter back as text: glyphs below 10 are digits, and hidden places or other glyphs
    // are left out, so 345 gives "345" without padding.
    auto shown = [](brevoke& b) {
        QString digits;
        for (int k = 0; k < 11; ++k)
            if (b.IsDisplayShown(k) && b.DisplayGlyph(k) < 10)
                digits += QString::number(b.DisplayGlyph(k));
        return digits;
    };
    p.setCounter(12, 345);
    EXPECT_EQ(shown(p.counterRead()), QStringLiteral("12"));
    EXPECT_EQ(shown(p.counterTotal()), QStringLiteral("345"));
    EXPECT_EQ(p.labelSel().text(), fixtureString(Caption::ItemColumn));
    EXPECT_EQ(p.labelTotal().text(), fixtureString(Caption::TotalColumn));
    // The readable flag alone changes the captions from items to lines; the menu stays the same.
    rig.vm().Set_Readable(true);
    p.setCounter(3, 40);
    EXPECT_EQ(p.labelSel().text(), fixtureString(Caption::LineColumn));
    EXPECT_EQ(p.labelTotal().text(), fixtureString(Caption::LinesColumn));
    rig.vm().Set_Readable(false);

    // Index 0 shows on the counter and leaves the list's row.
    const int row = p.list().CurrentRow();
    p.updateCursorList(0);
    EXPECT_EQ(shown(p.counterRead()), QStringLiteral("0"));
    EXPECT_EQ(p.list().CurrentRow(), row);
    // Index 2 counts from 1, so it marks row 1.
    p.updateCursorList(2);
    EXPECT_EQ(p.list().CurrentRow(), 1);
}

}  // namespace
}  // namespace shell
