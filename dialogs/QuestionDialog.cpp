/*
 * Shows a question or message whose text is spoken by the buttons, because the text itself cannot
 * take the focus. Derived dialogs pass their key and focus events to the Frame_ and Button_Focus
 * helpers.
 */
#include "dialogs/QuestionDialog.h"

#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "dialogs/DialogServices.h"
#include "textentry/mSpeakTextBox.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

QuestionDialog::QuestionDialog(QWidget* parent) : DialogFrame(parent), m_label(new QPlainTextEdit(this))
{
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setReadOnly(true);
    m_label->setFrameShape(QFrame::NoFrame);
    m_label->setFocusPolicy(Qt::NoFocus);
    m_label->setGeometry(Twips(165), Twips(120), Twips(7335), Twips(1380));
    setFixedSize(Twips(7680), Twips(2205));
}

void QuestionDialog::On_Activate()
{
    mSpeakTextBox::Close_Ime();
    Dialogs::Services().Block_SRVoice();
}

void QuestionDialog::Unload_Step()
{
    SpeakStop();
    // Cleared on closing, so that the next showing speaks its introduction again.
    m_intro_spoken = false;
    Play_CloseSound();
}

// The first focus speaks title, message and button together. Later ones speak only the button, or
// nothing when the quiet setting is "1".
void QuestionDialog::Button_Focus(int entry)
{
    mSpeakTextBox::Close_Ime();
    QString text;
    if (!m_intro_spoken) {
        text = captions::joinParts(windowTitle(), m_label->toPlainText());
        m_intro_spoken = true;
    } else if (Setting(Option::QuietButtons) == QLatin1String("1")) {
        return;
    }
    if (GlobalDef::g_StringTable)
        text = captions::joinParts(text, GlobalDef::g_StringTable->Get_AtFocus(entry, CStringTable::Button));
    Speak(text);
}

// Esc is consumed even when a modifier or an open composition keeps the dialog from closing.
bool QuestionDialog::Frame_KeyDown(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    if (NoModifier() && !mSpeakTextBox::IsImeComposing())
        Unload();
    return true;
}

bool QuestionDialog::Frame_KeyUp(QKeyEvent* event, int helpEntry)
{
    if (event->key() == Qt::Key_F1 && NoModifier()) {
        Speak(windowTitle() + Str(helpEntry));
        return true;
    }
    return false;
}

void QuestionDialog::Layout_Design(std::initializer_list<QWidget*> widgets)
{
    Apply_InterfaceFont(widgets);
}
