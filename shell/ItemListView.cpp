/*
 * Shows a list of any length as a table whose cell texts are fetched on demand, and turns column
 * widths and orders into stored text and back. The view owns the model and hands row counts and
 * columns on to it, keeping its own list of the headers and the wanted orders. Columns are rebuilt
 * by Clear_Columns and then one Add_Column for each, after which Apply_Orders arranges the header
 * again. Mouse presses and moves go out as signals, and keys are left to the parent widget.
 */
#include "shell/ItemListView.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace shell {

// ---- the model ----------------------------------------------------------------------------------

void ItemListModel::Set_RowCount(int rows)
{
    rows = qMax(rows, 0);
    // Rows come and go at the end, so the earlier ones keep their selection: going from 3 to 5
    // inserts rows 3 to 4. The count must change between the begin and end calls, which is when
    // the view expects the model to change.
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    // The texts behind the rows may have changed with the count unchanged; the view asks again
    // only for the rows it shows.
    if (m_rows > 0 && !m_headers.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, m_headers.size() - 1), {Qt::DisplayRole});
}

void ItemListModel::Clear_Columns()
{
    // With no columns the range would be 0 to -1, which beginRemoveColumns does not accept.
    if (m_headers.isEmpty())
        return;
    beginRemoveColumns(QModelIndex(), 0, m_headers.size() - 1);
    m_headers.clear();
    endRemoveColumns();
}

void ItemListModel::Add_Column(const QString& header)
{
    const int n = m_headers.size();
    beginInsertColumns(QModelIndex(), n, n);
    m_headers.append(header);
    endInsertColumns();
}

int ItemListModel::rowCount(const QModelIndex& parent) const
{
    // In a table a cell has no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : m_rows;
}

int ItemListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const
{
    // Other roles get an empty value, which leaves font, colour and alignment to the view. Cells
    // stay blank until a text function is set.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows || !m_cellText)
        return {};
    return m_cellText(index.row(), index.column());
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return {};
    return m_headers.at(section);
}

// ---- the view -----------------------------------------------------------------------------------

ItemListView::ItemListView(QWidget* parent) : QTableView(parent)
{
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setShowGrid(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    // Rows of one height: the view then places any row by arithmetic, however long the list.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setStretchLastSection(false);
    // Lets a column be as narrow as 0 pixels, a width that Add_Column also accepts.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    // Without tracking, Qt reports moves only while a button is down, and MouseMoved would stay
    // silent on plain hovering.
    viewport()->setMouseTracking(true);
    Fit_RowHeight();
}

void ItemListView::Set_RowCount(int rows)
{
    m_model.Set_RowCount(rows);
}

int ItemListView::CurrentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ItemListView::Set_CurrentRow(int row)
{
    // A row out of range leaves the current row as it is. Without columns there is no cell that
    // could become current.
    if (row < 0 || row >= m_model.rowCount() || m_model.columnCount() == 0)
        return;
    setCurrentIndex(m_model.index(row, 0));
}

void ItemListView::Set_FontName(const QString& name)
{
    QFont f = font();
    f.setFamily(name);
    setFont(f);
    Fit_RowHeight();
}

void ItemListView::Set_FontSize(int points)
{
    if (points <= 0)
        return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
    horizontalHeader()->setFont(f);
    Fit_RowHeight();
}

void ItemListView::Set_LargeFont(bool large)
{
    m_largeFont = large;
    Fit_RowHeight();
}

// Has to follow each change of the font or of m_largeFont, as the rows are of fixed height and do
// not adapt by themselves. A line of 20 pixels gives rows of 26, or 22 with large fonts.
void ItemListView::Fit_RowHeight()
{
    const int line = QFontMetrics(font()).height();
    verticalHeader()->setDefaultSectionSize(m_largeFont ? line + 2 : line + 6);
}

// Scrolls no further than needed to show the row, whereas Centre_Row puts it in the middle even
// when it is already in view.
void ItemListView::Scroll_ToRow(int row)
{
    if (row >= 0 && row < m_model.rowCount() && m_model.columnCount() > 0)
        scrollTo(m_model.index(row, 0), QAbstractItemView::EnsureVisible);
}

void ItemListView::Centre_Row(int row)
{
    if (row >= 0 && row < m_model.rowCount() && m_model.columnCount() > 0)
        scrollTo(m_model.index(row, 0), QAbstractItemView::PositionAtCenter);
}

void ItemListView::Clear_Columns()
{
    m_headers.clear();
    m_orders.clear();
    m_model.Clear_Columns();
}

void ItemListView::Add_Column(const QString& header, int width, int order)
{
    // The new column's index is the count before it is appended. The width is set after the model
    // has the column, as the header has no section to size until then.
    const int column = m_headers.size();
    m_headers.append(header);
    m_orders.push_back(order);
    m_model.Add_Column(header);
    setColumnWidth(column, qMax(width, 0));
    Apply_Orders();
}

void ItemListView::Apply_Orders()
{
    // Each display place takes the column that asks for it; places nobody asks for keep
    // whatever column falls there.
    QHeaderView* header = horizontalHeader();
    const int n = static_cast<int>(m_orders.size());
    // Runs after each added column, so an order may name a place that does not exist yet. With
    // orders 1 and 0, the first column alone stays put; once the second is there, it moves to
    // place 0 and pushes the first to place 1.
    for (int place = 0; place < n; ++place) {
        for (int column = 0; column < n; ++column) {
            // When two columns ask for the same place, the one added first gets it.
            if (m_orders[column] == place) {
                const int from = header->visualIndex(column);
                if (from != place && from >= 0)
                    header->moveSection(from, place);
                break;
            }
        }
    }
}

int ItemListView::ColumnWidth(int column) const
{
    return column >= 0 && column < m_headers.size() ? columnWidth(column) : 0;
}

int ItemListView::ColumnOrder(int column) const
{
    return column >= 0 && column < m_headers.size() ? horizontalHeader()->visualIndex(column) : 0;
}

void ItemListView::keyPressEvent(QKeyEvent* event)
{
    // An ignored event passes on to the parent widget. The base class is not called, so the arrow
    // keys do not move the current row.
    event->ignore();
}

void ItemListView::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so that a press on a row has already made it current when
    // ButtonDown is received.
    QTableView::mousePressEvent(event);
    const Qt::MouseButton button = event->button();
    if (button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton)
        emit ButtonDown(button, event->modifiers());
}

void ItemListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void ItemListView::mouseMoveEvent(QMouseEvent* event)
{
    QTableView::mouseMoveEvent(event);
    emit MouseMoved();
}

// ---- the column memory --------------------------------------------------------------------------

QString ColumnSection(int menuId, bool searchResults)
{
    return (searchResults ? QStringLiteral("ColumnInfo\\") : QStringLiteral("ColumnInfo\\Menu")) +
           QString::number(menuId);
}

// It is all or nothing: one bad part rejects both texts, so a caller never gets widths without
// matching orders. Negative widths pass here and become 0 in Add_Column.
std::optional<ColumnInfo> ParseColumnInfo(const QString& width, const QString& order, int columns)
{
    if (width.isEmpty() || order.isEmpty() || columns <= 0)
        return std::nullopt;
    const QStringList w = width.split(QLatin1Char(','));
    const QStringList o = order.split(QLatin1Char(','));
    if (w.size() != columns || o.size() != columns)
        return std::nullopt;
    ColumnInfo info;
    for (int i = 0; i < columns; ++i) {
        bool okW = false;
        bool okO = false;
        const double wi = w[i].trimmed().toDouble(&okW);
        const double oi = o[i].trimmed().toDouble(&okO);
        // Parts are read as decimals and rounded, so "12.6" gives 13. The limit turns away numbers
        // too large for the int that qRound returns.
        if (!okW || !okO || qAbs(wi) > 1e9 || qAbs(oi) > 1e9)
            return std::nullopt;
        info.width.push_back(qRound(wi));
        info.order.push_back(qRound(oi));
    }
    if (columns > 1 && info.width[1] == 0)
        return std::nullopt;
    return info;
}

// Goes by the columns' own index, not by their place on screen; a column the user has dragged
// keeps its position in the text and changes only its order number. ParseColumnInfo reads the
// result back in the same sequence.
std::pair<QString, QString> FormatColumnInfo(const ItemListView& list)
{
    QStringList widths;
    QStringList orders;
    for (int i = 0; i < list.ColumnCount(); ++i) {
        widths.append(QString::number(list.ColumnWidth(i)));
        orders.append(QString::number(list.ColumnOrder(i)));
    }
    return {widths.join(QLatin1Char(',')), orders.join(QLatin1Char(','))};
}

}  // namespace shell
