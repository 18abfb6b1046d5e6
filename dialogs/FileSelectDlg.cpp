/*
 * Collects one path, typed or browsed, and hands it to the opener through a global string.
 * Initialize loads the dialog and then sets its texts; the box's first focus presets the result to
 * cancel and speaks the introduction. Ok replaces that preset with the path, so closing in another
 * way leaves the cancel standing. Browse runs a MultiSelector on top, takes its answer from
 * GlobalDef::g_SelectResult and only fills the box, so a browsed path still needs Ok.
 */
#include "dialogs/FileSelectDlg.h"

#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "dialogs/DialogServices.h"
#include "dialogs/MultiSelector.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "textentry/mSpeakTextBox.h"

#include <QLineEdit>
#include <QPushButton>

FileSelectDlg::FileSelectDlg(QWidget* parent) : OneLineDialog(parent), m_ref(new QPushButton(this)), m_ok(new QPushButton(this))
{
    setObjectName(QStringLiteral("FileSelectDlg"));
    m_box->setObjectName(QStringLiteral("Text_Msg"));
    m_ref->setObjectName(QStringLiteral("Command_Ref"));
    m_ok->setObjectName(QStringLiteral("Command_OK"));
    m_box->setGeometry(Twips(45), Twips(60), Twips(7590), Twips(420));
    m_ref->setGeometry(Twips(7725), Twips(30), Twips(1755), Twips(465));
    m_ok->setGeometry(Twips(9555), Twips(30), Twips(1605), Twips(465));
    m_ok->setDefault(true);
    setTabOrder(m_box, m_ref);
    setTabOrder(m_ref, m_ok);
    connect(m_ok, &QPushButton::clicked, this, &FileSelectDlg::Ok);
    connect(m_ref, &QPushButton::clicked, this, &FileSelectDlg::Browse);
}

void FileSelectDlg::Initialize(const QString& caption, const QString& comment, const QString& ref_comment,
                               int group_select)
{
    // Loading must come first: Load_Step writes its own title and clears the box, so a caption or
    // path set earlier would be lost.
    Ensure_Loaded();
    setWindowTitle(caption);
    m_comment = comment;
    m_ref_comment = ref_comment;
    m_group_select = group_select;
    // Makes the next focus of the box introduce the dialog again and preset the result.
    m_intro_spoken = false;
}

void FileSelectDlg::Load_Step()
{
    Apply_InterfaceFont({m_ref, m_ok});
    setWindowTitle(Str(Caption::PathCaption));
    m_ref->setText(Str(Caption::BrowseButton));
    m_ok->setText(Str(Caption::PathOk));
    m_box->clear();
    Apply_TextBoxStyle(m_box, false);
    Arrange_Controls(m_box, {m_ref, m_ok}, 11190, 555, 45);
    Play_OpenSound();
}

void FileSelectDlg::On_Activate()
{
    m_box->setFocus();
    Dialogs::Services().Block_SRVoice();
}

void FileSelectDlg::On_FocusIn(QWidget* widget)
{
    if (widget == m_box) {
        mSpeakTextBox::Hook_TextBox(m_box, mSpeakTextBox::FileSelectHistory, QString());
        QString text;
        // Coming back to the box from a button skips this part, so only the field's word and its
        // text are spoken then.
        if (!m_intro_spoken) {
            GlobalDef::g_FileSelectResult = GlobalDef::kCancel;
            text = captions::joinParts(windowTitle(), m_comment);
            m_intro_spoken = true;
        }
        if (GlobalDef::g_StringTable)
            text = captions::joinParts(text, GlobalDef::g_StringTable->Get_AtFocus(Caption::PathWord, CStringTable::TextBox));
        text += m_box->text();
        mSpeakTextBox::Set_FieldAnnouncement(text);
        Dialogs::Services().Speak_EditFocused(text);
    } else if (widget == m_ref || widget == m_ok) {
        mSpeakTextBox::Close_Ime();
        // With QuietButtons at "1" a focused button says nothing, but speech still running from
        // the box is cut off.
        if (Setting(Option::QuietButtons) != QLatin1String("1")) {
            if (GlobalDef::g_StringTable)
                Speak(GlobalDef::g_StringTable->Get_AtFocus(widget == m_ref ? 119 : 120, CStringTable::Button));
        } else {
            SpeakStop();
        }
    }
}

void FileSelectDlg::Ok()
{
    QString path = m_box->text();
    // One trailing separator goes; a separator before it (the root) stays.
    if (path.endsWith(QLatin1Char('\\')) || (path.endsWith(QLatin1Char('/')) && path.size() > 1))
        path.chop(1);
    GlobalDef::g_FileSelectResult = path;
    // The history gets the path as returned, without the separator taken off above.
    mSpeakTextBox::Add_History(path, mSpeakTextBox::FileSelectHistory, QString());
    Unload();
}

void FileSelectDlg::Browse()
{
    // Emptied first, so that a text found after the chooser closes can only come from this run; an
    // empty one leaves the box as it is.
    GlobalDef::g_SelectResult.clear();
    QString start = platform::settingsStore().getSetting(QStringLiteral("ferlane"), QStringLiteral("Config"),
                                                        QStringLiteral("CurrentPath"));
    // Without a stored CurrentPath the chooser starts in the program's folder.
    if (start.isEmpty())
        start = platform::programFolder();
    MultiSelector chooser(this);
    chooser.Initialize(m_ref_comment, 0, start, m_group_select, 1);
    chooser.Show_Modal();
    activateWindow();
    if (!GlobalDef::g_SelectResult.isEmpty()) {
        // Must be read before setFocus, after which it no longer tells whether a focus event was
        // due.
        const bool hadFocus = m_box->hasFocus();
        m_box->setText(GlobalDef::g_SelectResult);
        m_box->setFocus();
        // A box that kept the focus through Browse gets no focus event: its focus step
        // speaks the new path all the same.
        if (hadFocus)
            On_FocusIn(m_box);
    }
}
