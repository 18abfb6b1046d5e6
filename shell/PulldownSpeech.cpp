#include "shell/PulldownSpeech.h"

#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "core/HostServices.h"
#include "data/names/CaptionEntries.h"
#include "shell/ClickInterpreter.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace shell {

PulldownSpeech& PulldownSpeech::Instance()
{
    static PulldownSpeech instance;
    return instance;
}

void PulldownSpeech::Push_DialogHook(QWidget* form)
{
    if (!form)
        return;
    Detach();
    m_stack.append(form);
    Attach();
}

void PulldownSpeech::Pop_DialogHook()
{
    if (m_stack.isEmpty())
        return;
    Detach();
    m_stack.removeLast();
    if (!m_stack.isEmpty())
        Attach();
}

void PulldownSpeech::Attach()
{
    QWidget* top = Top();
    if (!top || m_attached)
        return;
    // Menus open as windows of their own, so their showing and hiding is seen program-wide and
    // kept only when the menu belongs to the top dialog.
    qApp->installEventFilter(this);
    for (QMenuBar* bar : top->findChildren<QMenuBar*>())
        connect(bar, &QMenuBar::hovered, this, &PulldownSpeech::Hovered, Qt::UniqueConnection);
    m_attached = true;
}

void PulldownSpeech::Detach()
{
    if (!m_attached)
        return;
    qApp->removeEventFilter(this);
    if (QWidget* top = Top()) {
        for (QMenuBar* bar : top->findChildren<QMenuBar*>())
            disconnect(bar, &QMenuBar::hovered, this, &PulldownSpeech::Hovered);
        for (QMenu* menu : top->findChildren<QMenu*>())
            disconnect(menu, &QMenu::hovered, this, &PulldownSpeech::Hovered);
    }
    for (const QPointer<QMenu>& menu : m_open)
        if (menu)
            disconnect(menu, &QMenu::hovered, this, &PulldownSpeech::Hovered);
    m_open.clear();
    m_attached = false;
}

bool PulldownSpeech::BelongsToTop(QWidget* w) const
{
    QWidget* top = Top();
    // A sub-menu's parent is the menu it opens from; the first parent that is not a menu tells
    // whose menu it is.
    while (w && qobject_cast<QMenu*>(w))
        w = w->parentWidget();
    return top && w && (w == top || top->isAncestorOf(w));
}

void PulldownSpeech::Listen(QMenu* menu)
{
    connect(menu, &QMenu::hovered, this, &PulldownSpeech::Hovered, Qt::UniqueConnection);
    if (!m_open.contains(menu))
        m_open.append(menu);
}

bool PulldownSpeech::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return false;
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || !BelongsToTop(menu))
        return false;
    if (type == QEvent::Show) {
        Listen(menu);
        GlobalDef::g_PulldownOpen = true;
        Highlight_FirstItem(*menu);
    } else {
        m_open.removeAll(menu);
        bool anyOpen = false;
        for (const QPointer<QMenu>& m : m_open)
            anyOpen = anyOpen || (m && m->isVisible());
        if (!anyOpen)
            GlobalDef::g_PulldownOpen = false;
    }
    return false;
}

void PulldownSpeech::Hovered(QAction* action)
{
    if (!action || action->isSeparator())
        return;
    QString text = Item_Text(*action);
    if (action->menu()) {
        // A pop-up item whose title cannot be read is named by its kind.
        if (text.isEmpty())
            text = QStringLiteral("PopupMenu");
        Speak_Item(text, !action->isEnabled(), false);
        return;
    }
    if (text.isEmpty())
        text = QStringLiteral("Menu");
    Speak_Item(text, !action->isEnabled(), action->isCheckable() && action->isChecked());
}

QString PulldownSpeech::Item_Text(const QAction& action)
{
    QString text = action.text();
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        text.truncate(tab);
    // "(&K)" is read as "(K)" below; a bare "&" marks the access key, "&&" is an "&".
    QString label;
    label.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            if (text[i + 1] == QLatin1Char('&')) {
                label += QLatin1Char('&');
                ++i;
                continue;
            }
            if (i == 0 || text[i - 1] != QLatin1Char('('))
                continue;
        }
        label += text[i];
    }
    return label;
}

void PulldownSpeech::Highlight_FirstItem(QMenu& menu)
{
    if (menu.activeAction())
        return;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
            continue;
        if (action->menu()) {
            // Made active directly, a sub-menu would open at once; Down highlights it as the
            // user's own key does, leaving it closed.
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(&menu, &down);
        } else {
            menu.setActiveAction(action);
        }
        return;
    }
}

void PulldownSpeech::Speak_Item(QString text, bool disabled, bool checked)
{
    if (text.isEmpty())
        return;
    if (checked) {
        text += QLatin1Char(' ');
        if (GlobalDef::g_StringTable)
            text += GlobalDef::g_StringTable->Get_(Caption::Checked);
    }
    if (GlobalDef::g_Speech)
        GlobalDef::g_Speech->Speak(PulldownSpeechText(text), false, disabled ? 5 : 0, false, true, true);
}

}  // namespace shell
