/*
 * Gives one-line dialogs their shared key handling and clean-up around a text box. Derived dialogs
 * adjust it through On_Escape, HasSounds and HandlesApps, and On_Escape runs before Unload so that
 * it can leave its result first.
 */
#include "dialogs/OneLineDialog.h"

#include "data/names/CaptionEntries.h"
#include "textentry/mSpeakTextBox.h"

#include <QKeyEvent>
#include <QLineEdit>

OneLineDialog::OneLineDialog(QWidget* parent) : DialogFrame(parent), m_box(new QLineEdit(this))
{
}

bool OneLineDialog::On_KeyDown(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    if (NoModifier() && !mSpeakTextBox::IsImeComposing()) {
        On_Escape();
        Unload();
        return true;
    }
    // An open composition keeps its Esc; with a modifier Esc does nothing.
    return !NoModifier();
}

bool OneLineDialog::On_KeyUp(QKeyEvent* event)
{
    if (!NoModifier())
        return false;
    if (event->key() == Qt::Key_F1) {
        Show_DlgHelp();
        return true;
    }
    if (event->key() == Qt::Key_Menu && HandlesApps()) {
        Speak(Str(Caption::NoDialogMenu));
        return true;
    }
    return false;
}

void OneLineDialog::On_FocusOut(QWidget* widget)
{
    if (widget == m_box)
        mSpeakTextBox::Unhook_TextBox();
}

// The hook is released here as well, not only when the box loses focus.
void OneLineDialog::Unload_Step()
{
    SpeakStop();
    mSpeakTextBox::Unhook_TextBox();
    mSpeakTextBox::Close_Ime();
    if (HasSounds())
        Play_CloseSound();
}
