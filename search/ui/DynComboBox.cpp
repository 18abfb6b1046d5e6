/*
 * Handles Up and Down with Ctrl or Shift itself, stopping at either end of the list and taking the
 * key even when nothing moves; combinations with Alt and all other keys go to QComboBox.
 */
#include "search/ui/DynComboBox.h"

#include <QKeyEvent>

#include <algorithm>

void DynComboBox::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && mods != Qt::NoModifier
        && !(mods & Qt::AltModifier)) {
        const int step = event->key() == Qt::Key_Up ? -1 : 1;
        const int next = std::clamp(currentIndex() + step, 0, count() - 1);
        if (count() > 0 && next != currentIndex())
            setCurrentIndex(next);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
