/*
 * Takes one line of text from the user and leaves the outcome in a global string for the opener to
 * read. Initialize loads the controls and stores what the focus handler announces, so it has to
 * run before the dialog is shown. OK writes the text and unloads; Esc writes a marker.
 */
#include "dialogs/LineEditDlg.h"

#include "core/GlobalDef.h"
#include "core/LineEditText.h"
#include "data/names/CaptionEntries.h"
#include "textentry/mSpeakTextBox.h"

#include <QLineEdit>
#include <QPushButton>

LineEditDlg::LineEditDlg(QWidget* parent) : OneLineDialog(parent), m_ok(new QPushButton(this))
{
    setObjectName(QStringLiteral("LineEditDlg"));
    m_box->setObjectName(QStringLiteral("Text_Msg"));
    m_ok->setObjectName(QStringLiteral("Command_OK"));
    m_box->setGeometry(Twips(45), Twips(45), Twips(4950), Twips(420));
    m_ok->setGeometry(Twips(5070), Twips(45), Twips(1050), Twips(420));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &LineEditDlg::Ok);
}

void LineEditDlg::Initialize(const QString& caption, const QString& comment, int hist)
{
    // Loading can't wait until the dialog is shown: Load_Step clears the box, which would wipe
    // text the opener fills in after this call.
    Ensure_Loaded();
    setWindowTitle(caption);
    m_comment = comment;
    m_activated = false;
    m_hist_kind = hist;
}

void LineEditDlg::Load_Step()
{
    Apply_InterfaceFont({m_ok});
    m_ok->setText(Str(Caption::WizardOk));
    m_box->clear();
    Apply_TextBoxStyle(m_box, false);
    Arrange_Controls(m_box, {m_ok}, 6180, 525, 45);
    m_box->setFocus();
    Play_OpenSound();
}

void LineEditDlg::On_Activate()
{
    // Initialize resets the flag, so a later reactivation in the same opening leaves the result
    // alone.
    if (!m_activated) {
        m_activated = true;
        GlobalDef::g_LineEditResult.clear();
    }
}

void LineEditDlg::On_FocusIn(QWidget* widget)
{
    if (widget != m_box)
        return;
    Hook_Box(m_box, m_hist_kind);
    // Ctrl+= in the box says this again.
    const QString announcement = windowTitle() + Str(Caption::PartSeparator) + m_comment;
    mSpeakTextBox::Set_FieldAnnouncement(announcement);
    Speak(announcement);
}

void LineEditDlg::On_Escape()
{
    GlobalDef::g_LineEditResult = GlobalDef::kEscapeCancel;
}

void LineEditDlg::Ok()
{
    GlobalDef::g_LineEditResult = LineEditText::Trimmed(m_box->text());
    // The history gets the trimmed text, the same string the opener reads.
    mSpeakTextBox::Add_History(GlobalDef::g_LineEditResult, m_hist_kind, QString());
    Unload();
}
