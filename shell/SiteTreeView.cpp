/*
 * Shows the search sites as a flat, one-column list of nodes, each holding its key in an item role
 * beside the text. Set_Nodes builds the list, and the methods that take a key find their node
 * through Node, while the colour methods go by the node's 1-based number. Keys are refused, so the
 * selection follows Select_Node or the mouse. Mouse and focus events still get Qt's own handling
 * and are also reported as signals.
 */
#include "shell/SiteTreeView.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace shell {

namespace {
// The key has a role of its own, so Set_NodeText can change what is shown without breaking the
// lookup.
constexpr int kKeyRole = Qt::UserRole + 1;
}

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255. The top byte is
// ignored.
QColor ColorOfBgr(quint32 color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

SiteTreeView::SiteTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, Qt sends move events only while a button is held, and MouseMoved would
    // miss plain hovering.
    viewport()->setMouseTracking(true);
}

// "n12" gives 12, while "n", "n0", "n-3" and "x1" give 0, which no node uses because numbering
// starts at 1.
int SiteTreeView::SiteOfKey(const QString& key)
{
    if (!key.startsWith(QLatin1Char('n')))
        return 0;
    bool ok = false;
    const int site = key.mid(1).toInt(&ok);
    return ok && site > 0 ? site : 0;
}

void SiteTreeView::Set_Nodes(const QStringList& names)
{
    // This deletes the old items, so no item pointer may be kept across a call.
    clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(names.size());
    for (int i = 0; i < names.size(); ++i) {
        auto* item = new QTreeWidgetItem(QStringList{names[i]});
        item->setData(0, kKeyRole, NodeKey(i + 1));
        items.append(item);
    }
    addTopLevelItems(items);
}

QTreeWidgetItem* SiteTreeView::Node(const QString& key) const
{
    // Nodes are added in site order, so the key's number finds its node at once; the loop
    // covers keys whose node is elsewhere.
    const int site = SiteOfKey(key);
    if (site > 0 && site <= topLevelItemCount()) {
        QTreeWidgetItem* item = topLevelItem(site - 1);
        // The stored key is compared as text: "n01" also parses as 1 but does not match "n1", so
        // it finds no node.
        if (item->data(0, kKeyRole).toString() == key)
            return item;
    }
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->data(0, kKeyRole).toString() == key)
            return topLevelItem(i);
    return nullptr;
}

bool SiteTreeView::Set_NodeText(const QString& key, const QString& text)
{
    QTreeWidgetItem* item = Node(key);
    if (!item)
        return false;
    item->setText(0, text);
    return true;
}

QString SiteTreeView::NodeText(const QString& key) const
{
    const QTreeWidgetItem* item = Node(key);
    return item ? item->text(0) : QString();
}

// The row counts from 0, unlike the node numbers of the colour methods; a row outside the list
// gives "".
QString SiteTreeView::NodeKeyAt(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, kKeyRole).toString() : QString();
}

bool SiteTreeView::Select_Node(const QString& key)
{
    QTreeWidgetItem* item = Node(key);
    if (!item)
        return false;
    setCurrentItem(item);
    item->setSelected(true);
    // Counts every successful call, even when the node was selected already.
    ++m_selectCount;
    return true;
}

bool SiteTreeView::Ensure_Visible(const QString& key)
{
    QTreeWidgetItem* item = Node(key);
    if (!item)
        return false;
    scrollToItem(item, QAbstractItemView::EnsureVisible);
    return true;
}

QString SiteTreeView::SelectedKey() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(0, kKeyRole).toString();
}

void SiteTreeView::SetBackground(quint32 color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, ColorOfBgr(color));
    setPalette(p);
}

// Nodes count from 1 here; a number outside the list finds no item and changes nothing.
void SiteTreeView::SetNodeForeColor(int node, quint32 color)
{
    if (QTreeWidgetItem* item = topLevelItem(node - 1))
        item->setForeground(0, ColorOfBgr(color));
}

void SiteTreeView::SetNodeBackColor(int node, quint32 color)
{
    if (QTreeWidgetItem* item = topLevelItem(node - 1))
        item->setBackground(0, ColorOfBgr(color));
}

void SiteTreeView::keyPressEvent(QKeyEvent* event)
{
    // An ignored event goes on to the parent widget, and as the base class is not called, arrow
    // keys cannot move the selection.
    event->ignore();
}

void SiteTreeView::mousePressEvent(QMouseEvent* event)
{
    // The signal goes out before Qt handles the press, so its receivers still see the earlier
    // selection.
    if (event->button() == Qt::RightButton)
        emit RightButtonDown();
    QTreeWidget::mousePressEvent(event);
}

void SiteTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    // The node under the pointer at release counts, even if the press was on another one; a
    // release on empty space reports nothing.
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint()))
        emit NodeClick(item->data(0, kKeyRole).toString());
}

void SiteTreeView::mouseMoveEvent(QMouseEvent* event)
{
    QTreeWidget::mouseMoveEvent(event);
    emit MouseMoved();
}

void SiteTreeView::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    emit FocusIn();
}

void SiteTreeView::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    emit FocusOut();
}

}  // namespace shell
