#pragma once

#include "core/ColorTargets.h"

#include <QStringList>
#include <QTreeWidget>

namespace shell {

// The site tree (the window's `TreeView_Board`): one top-level node per installed search site,
// keyed "n1", "n2" … by the site's 1-based index. The key is the only link between a node and
// its site.
class SiteTreeView final : public QTreeWidget, public TreeColorTarget {
    Q_OBJECT
public:
    explicit SiteTreeView(QWidget* parent = nullptr);

    static QString NodeKey(int site) { return QStringLiteral("n") + QString::number(site); }
    // The site index a key names; 0 for a key that does not begin with "n" and a number.
    static int SiteOfKey(const QString& key);

    // Removes every node and adds one per name, keyed "n1" … in order.
    void Set_Nodes(const QStringList& names);
    // False when no node has that key.
    bool Set_NodeText(const QString& key, const QString& text);
    QString NodeText(const QString& key) const;
    QString NodeKeyAt(int row) const;
    bool Select_Node(const QString& key);
    bool Ensure_Visible(const QString& key);
    // The key of the selected node; "" when none.
    QString SelectedKey() const;
    // How many times a node was selected by Select_Node (the tree following the menu).
    int SelectCount() const { return m_selectCount; }

    // TreeColorTarget.
    void SetBackground(quint32 color) override;
    int NodeCount() const override { return topLevelItemCount(); }
    void SetNodeForeColor(int node, quint32 color) override;
    void SetNodeBackColor(int node, quint32 color) override;

signals:
    // A button was released over a node (the node's click).
    void NodeClick(const QString& key);
    void RightButtonDown();
    void MouseMoved();
    void FocusIn();
    void FocusOut();

protected:
    // The view mirrors the voice menu and is moved only by the window: keys pass it by.
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QTreeWidgetItem* Node(const QString& key) const;
    int m_selectCount = 0;
};

// 0x00BBGGRR as a Qt colour.
QColor ColorOfBgr(quint32 color);

}  // namespace shell
