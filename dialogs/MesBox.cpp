/*
 * Shows a text with an OK button whose click unloads the dialog; Initialize loads the controls and
 * puts in the message, so it has to come before showing.
 */
#include "dialogs/MesBox.h"

#include "data/names/CaptionEntries.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

MesBox::MesBox(QWidget* parent) : QuestionDialog(parent), m_ok(new QPushButton(this))
{
    setObjectName(QStringLiteral("MesBox"));
    m_ok->setObjectName(QStringLiteral("Command1"));
    m_ok->setGeometry(Twips(3203), Twips(1635), Twips(1275), Twips(435));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &DialogFrame::Unload);
}

void MesBox::Initialize(const QString& message)
{
    // The message goes in after loading, so nothing done while loading can replace it.
    Ensure_Loaded();
    m_label->setPlainText(message);
}

void MesBox::Load_Step()
{
    Layout_Design({m_label, m_ok});
    setWindowTitle(Str(Caption::MessageCaption));
    m_ok->setText(Str(Caption::MessageOk));
    m_ok->setFocus();
    Play_OpenSound();
}

void MesBox::On_FocusIn(QWidget* widget)
{
    if (widget == m_ok)
        Button_Focus(Caption::MessageOk);
}

bool MesBox::On_KeyDown(QKeyEvent* event)
{
    // Copies the whole message, whatever part of it is selected; with Shift or Alt held as well,
    // the key goes on to Frame_KeyDown.
    if (event->key() == Qt::Key_C && m_ctrl_down && !m_shift_down && !m_alt_down) {
        QGuiApplication::clipboard()->setText(m_label->toPlainText());
        return true;
    }
    return Frame_KeyDown(event);
}

bool MesBox::On_KeyUp(QKeyEvent* event)
{
    return Frame_KeyUp(event, Caption::MessageHelp);
}
