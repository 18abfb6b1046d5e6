// The item list with a long menu: how long filling, moving the cursor to the far end and
// redrawing a list of N rows take, and how many cell texts each step asks for.
// Usage: shellview_bench [rows] (QT_QPA_PLATFORM=offscreen without a display).
#include "shell/ItemListView.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    shell::ItemListView list;
    long asked = 0;
    list.Model().Set_CellText([&asked](int row, int column) {
        ++asked;
        return column == 0 ? QString::number(row + 1) : QStringLiteral("Search result title number %1").arg(row + 1);
    });
    list.resize(640, 400);
    list.Add_Column(QStringLiteral("No."), 60, 0);
    list.Add_Column(QStringLiteral("Item"), 560, 1);
    list.show();
    QApplication::processEvents();

    auto step = [&](const char* name, auto&& work) {
        asked = 0;
        QElapsedTimer t;
        t.start();
        work();
        list.grab();
        std::printf("%-28s %8.2f ms %8ld cells\n", name, t.nsecsElapsed() / 1e6, asked);
    };
    std::printf("rows: %d\n", rows);
    step("fill", [&] { list.Set_RowCount(rows); });
    step("cursor to the last row", [&] {
        list.Set_CurrentRow(rows - 1);
        list.Centre_Row(rows - 1);
    });
    step("redraw (same count)", [&] { list.Set_RowCount(rows); });
    step("rebuild the columns", [&] {
        list.Clear_Columns();
        list.Add_Column(QStringLiteral("No."), 60, 0);
        list.Add_Column(QStringLiteral("Item"), 560, 1);
    });
    step("empty", [&] { list.Set_RowCount(0); });
    return 0;
}
