#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <optional>
#include <vector>

namespace shell {

// The rows of the item list: it holds nothing but the row count and the column headers; the
// text of a cell is asked of the window when the view paints it, so a list of any length costs
// only the rows on screen.
class ItemListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // The text of a cell, row and column 0-based.
    using CellText = std::function<QString(int row, int column)>;

    explicit ItemListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void Set_CellText(CellText cellText) { m_cellText = std::move(cellText); }
    // Shows `rows` rows and redraws every one of them, also when the count stays.
    void Set_RowCount(int rows);
    void Clear_Columns();
    void Add_Column(const QString& header);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    CellText m_cellText;
    QStringList m_headers;
    int m_rows = 0;
};

// The item list (the window's `List_Select`): a virtual list over a table view. Its members are
// those the main window uses: the row count, the current row, the font, scrolling a row into
// view, and rebuilding the columns with their widths (pixels) and display orders.
class ItemListView final : public QTableView {
    Q_OBJECT
public:
    explicit ItemListView(QWidget* parent = nullptr);

    ItemListModel& Model() { return m_model; }

    int RowCount() const { return m_model.rowCount(); }
    void Set_RowCount(int rows);
    // 0-based; -1 when no row is current.
    int CurrentRow() const;
    void Set_CurrentRow(int row);
    void Set_FontName(const QString& name);
    void Set_FontSize(int points);
    // Large fonts (above 36 points) get taller rows with less padding.
    void Set_LargeFont(bool large);
    bool IsLargeFont() const { return m_largeFont; }
    void Scroll_ToRow(int row);
    void Centre_Row(int row);

    // Rebuilding the columns: the columns on show stay readable after Begin_Columns; after
    // Clear_Columns there are none, and Add_Column adds one at the end.
    void Begin_Columns() {}
    void Clear_Columns();
    void Add_Column(const QString& header, int width, int order);
    int ColumnCount() const { return m_headers.size(); }
    int ColumnWidth(int column) const;
    // The display position (0-based) of the column.
    int ColumnOrder(int column) const;

signals:
    // A button went down on the list: Qt::LeftButton, Qt::RightButton or Qt::MiddleButton,
    // with the keyboard modifiers of that moment.
    void ButtonDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void MouseMoved();

protected:
    // The view mirrors the voice menu and is moved only by the window: keys pass it by.
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The second press of a double click counts as a press of its own.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Apply_Orders();
    void Fit_RowHeight();

    ItemListModel m_model;
    QStringList m_headers;
    std::vector<int> m_orders;
    bool m_largeFont = false;
};

// The stored column memory of one list menu: widths (pixels) and display orders, as the
// per-user settings store keeps them ("12,300" for two columns).
struct ColumnInfo {
    std::vector<int> width;
    std::vector<int> order;
};

// The column memory's section for a menu: "ColumnInfo\<id>" for the search results,
// "ColumnInfo\Menu<id>" for every other list menu.
QString ColumnSection(int menuId, bool searchResults);
// The values stored for `columns` columns, or nothing when a text is empty, has another count
// of parts, holds a part that is not a number, or gives the second column no width.
std::optional<ColumnInfo> ParseColumnInfo(const QString& width, const QString& order, int columns);
// "w0,w1,…" and "o0,o1,…" of the columns on show; both empty with no columns.
std::pair<QString, QString> FormatColumnInfo(const ItemListView& list);

}  // namespace shell
