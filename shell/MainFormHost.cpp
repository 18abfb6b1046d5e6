// The small services of the window that the voice menu and the core ask for: caption, progress
// bar, clipboard, window state, the site tree's node texts and the Shift key.
#include "shell/MainForm.h"

#include "shell/SiteTreeView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

#include <algorithm>

namespace shell {

void MainForm::Set_Caption(const QString& caption)
{
    setWindowTitle(caption);
}

void MainForm::Hide_Progress()
{
    SetProgressBar(false, 0);
}

int MainForm::ProgressAreaWidth() const
{
    return InnerWidth();
}

void MainForm::SetProgressBar(bool visible, int width)
{
    if (!m_labelProgress)
        return;
    QRect place = Twips(m_labelProgress);
    place.setWidth(std::max(0, width));
    Place(m_labelProgress, place);
    m_labelProgress->setVisible(visible && width > 0);
}

void MainForm::Set_Clipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    if (!text.isEmpty())
        clipboard->setText(text);
}

int MainForm::Get_FormWindowState() const
{
    return m_fstate.Get_WindowState();
}

QString MainForm::Get_TreeNodeText(const QString& key) const
{
    return m_treeView ? m_treeView->NodeText(key) : QString();
}

bool MainForm::IsShiftDown() const
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

}  // namespace shell
