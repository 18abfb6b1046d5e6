/*
 * Asks for one search key and leaves it in GlobalDef::g_FindResult, where Find stores the box's
 * text and On_Escape stores kEscapeCancel.
 */
#include "dialogs/FindDlg.h"

#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "textentry/mSpeakTextBox.h"

#include <QLineEdit>
#include <QPushButton>

FindDlg::FindDlg(QWidget* parent) : OneLineDialog(parent), m_find(new QPushButton(this))
{
    setObjectName(QStringLiteral("FindDlg"));
    m_box->setObjectName(QStringLiteral("Text_Key"));
    m_find->setObjectName(QStringLiteral("Command_Find"));
    m_box->setGeometry(Twips(30), Twips(45), Twips(4320), Twips(420));
    m_find->setGeometry(Twips(4455), Twips(30), Twips(1335), Twips(435));
    m_find->setDefault(true);
    connect(m_find, &QPushButton::clicked, this, &FindDlg::Find);
}

void FindDlg::Load_Step()
{
    Apply_InterfaceFont({m_find});
    setWindowTitle(Str(Caption::FindCaption));
    m_find->setText(Str(Caption::FindButton));
    // Every loading starts with an empty box, so a key from an earlier showing, or one set before
    // loading, does not stay.
    m_box->clear();
    Apply_TextBoxStyle(m_box, false);
    Arrange_Controls(m_box, {m_find}, 5880, 525, 30);
    m_box->setFocus();
}

void FindDlg::On_FocusIn(QWidget* widget)
{
    if (widget != m_box)
        return;
    Hook_Box(m_box, mSpeakTextBox::FindHistory);
    // Ctrl+= in the box says this again.
    mSpeakTextBox::Set_FieldAnnouncement(windowTitle());
    // Spoken at each focus of the box, with the title as it reads then, so an opener's own title
    // is used.
    Speak(windowTitle());
}

void FindDlg::On_Escape()
{
    GlobalDef::g_FindResult = GlobalDef::kEscapeCancel;
}

void FindDlg::Find()
{
    // Stored before Unload, since the opener reads it once the modal showing returns. An empty box
    // stores "" and closes all the same.
    GlobalDef::g_FindResult = m_box->text();
    mSpeakTextBox::Add_History(GlobalDef::g_FindResult, mSpeakTextBox::FindHistory, QString());
    Unload();
}
