/*
 * Asks a yes/no question and leaves the answer in GlobalDef::g_ConfirmResult. Initialize loads the
 * dialog, sets the question and resets the answer; a button click or the Y or N key then goes
 * through Answer, which stores the result and unloads.
 */
#include "dialogs/ConfirmYN.h"

#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

ConfirmYN::ConfirmYN(QWidget* parent) : QuestionDialog(parent)
{
    setObjectName(QStringLiteral("ConfirmYN"));
    for (int i = 0; i < 2; ++i) {
        m_buttons[i] = new QPushButton(this);
        m_buttons[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { Answer(i); });
    }
    m_buttons[1]->setGeometry(Twips(4166), Twips(1635), Twips(1275), Twips(435));
    m_buttons[0]->setGeometry(Twips(2239), Twips(1635), Twips(1275), Twips(435));
    m_buttons[1]->setDefault(true);
    // NO comes first in the tab order, so the dialog opens on it.
    setTabOrder(m_buttons[1], m_buttons[0]);
}

void ConfirmYN::Initialize(const QString& message)
{
    Ensure_Loaded();
    m_label->setPlainText(message);
    // Closing the dialog without an answer therefore counts as NO.
    GlobalDef::g_ConfirmResult = false;
}

void ConfirmYN::Load_Step()
{
    Layout_Design({m_label, m_buttons[0], m_buttons[1]});
    setWindowTitle(Str(Caption::ConfirmCaption));
    m_buttons[0]->setText(Str(Caption::YesButton));
    m_buttons[1]->setText(Str(Caption::NoButton));
    // Focus and default both lie on NO, so a hasty Enter does not confirm.
    m_buttons[1]->setFocus();
    Play_OpenSound();
}

void ConfirmYN::Answer(int index)
{
    // Stored before Unload(), which ends the modal loop the opener is waiting in.
    GlobalDef::g_ConfirmResult = index == 0;
    Unload();
}

void ConfirmYN::On_FocusIn(QWidget* widget)
{
    if (widget == m_buttons[0])
        Button_Focus(Caption::YesButton);
    else if (widget == m_buttons[1])
        Button_Focus(Caption::NoButton);
}

bool ConfirmYN::On_KeyDown(QKeyEvent* event)
{
    // Y and N answer only without a modifier; other plain keys go to the shared handling.
    if (!NoModifier())
        return false;
    switch (event->key()) {
    case Qt::Key_Y:
        Answer(0);
        return true;
    case Qt::Key_N:
        Answer(1);
        return true;
    default:
        return Frame_KeyDown(event);
    }
}

bool ConfirmYN::On_KeyUp(QKeyEvent* event)
{
    return Frame_KeyUp(event, Caption::ConfirmHelp);
}
