/*
 * Connects the voice menu, the modal dialogs and the search to the main window. ShellMenuDialogs
 * registers its ShellDialogServices when it is built; Attach later supplies the menu data and the
 * host, and gives the voice menu its search dialog and search host. Until then, requests that need
 * the host or the menu data do nothing or answer zero, empty or null. A dialog opened from the
 * menu is built on the stack, filled, shown modally, and followed by Reactivate. The search form
 * is the exception: it is kept between searches, and its activation step is in
 * ShellSearchHost::Close_Dlg.
 */
#include "shell/ShellMenuDialogs.h"

#include "core/GlobalDef.h"
#include "core/MigemoQuery.h"
#include "data/names/MenuNumbers.h"
#include "dialogs/ColorSelect.h"
#include "dialogs/ConfirmYN.h"
#include "dialogs/EditModeViewer.h"
#include "dialogs/FileSelectDlg.h"
#include "dialogs/FindDlg.h"
#include "dialogs/InitialWizard.h"
#include "dialogs/LineEditDlg.h"
#include "platform/Sound.h"
#include "search/ui/DynCreateForm.h"
#include "shell/PulldownSpeech.h"
#include "speech/CSpeech.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/HelpMenu.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenu.h"

#include <QApplication>
#include <QLineEdit>

namespace shell {

namespace {

// Gives the window under a closed dialog its activation back: the dialog still open below it,
// else the main window. Without a window manager nobody else would, and keys would go nowhere.
void Reactivate(QWidget* parent)
{
    // A modal dialog that is still open blocks input to the main window, so it is preferred over
    // the parent. For a parent that is only a child widget, window() finds the top-level window to
    // activate.
    QWidget* next = QApplication::activeModalWidget();
    if (!next && parent)
        next = parent->window();
    if (next && next->isVisible())
        next->activateWindow();
}

}  // namespace

// ---- ShellDialogServices ----------------------------------------------------------------------

ShellDialogServices::ShellDialogServices() = default;
ShellDialogServices::~ShellDialogServices() = default;

// Both pointers are borrowed, so the menu data and the host must outlive every call made through
// these services.
void ShellDialogServices::Attach(CMenuData* menudata, MenuHost* host)
{
    m_menudata = menudata;
    m_host = host;
}

CSpeech* ShellDialogServices::Speech()
{
    // The cast gives null both when no speech object is set and when it is of another class, so
    // one null test in each caller covers both cases.
    return dynamic_cast<CSpeech*>(GlobalDef::g_Speech);
}

void ShellDialogServices::Open_Dlg()
{
    if (m_host)
        m_host->Open_Dlg();
}

void ShellDialogServices::Close_Dlg()
{
    if (m_host)
        m_host->Close_Dlg();
}

void ShellDialogServices::Push_DialogHook(QWidget* dialog)
{
    PulldownSpeech::Instance().Push_DialogHook(dialog);
}

void ShellDialogServices::Pop_DialogHook()
{
    PulldownSpeech::Instance().Pop_DialogHook();
}

int ShellDialogServices::Get_TextHeight()
{
    return m_host ? m_host->Get_TextHeight() : 0;
}

QStringList ShellDialogServices::Get_MenuLists(int menu)
{
    return m_menudata ? m_menudata->Get_MenuLists(menu) : QStringList();
}

QString ShellDialogServices::Get_MenuName(int menu)
{
    return m_menudata ? m_menudata->Get_MenuName(menu) : QString();
}

QString ShellDialogServices::Get_DlgHelp(const QString& title)
{
    return HelpMenu::Global().Get_DlgHelp(title);
}

void ShellDialogServices::Block_SRVoice()
{
    if (CSpeech* s = Speech())
        s->Block_SRVoice();
}

int ShellDialogServices::Get_VoiceSourceID()
{
    CSpeech* s = Speech();
    // Without the speech interface the speech engine is the voice source.
    return s ? s->Get_VoiceSourceID() : 3;
}

bool ShellDialogServices::IsAllSpeakSR()
{
    CSpeech* s = Speech();
    return s && s->IsAllSpeakSR();
}

bool ShellDialogServices::IsEditReadSR()
{
    CSpeech* s = Speech();
    return s && s->IsEditReadSR();
}

int ShellDialogServices::TTS_ID()
{
    CSpeech* s = Speech();
    return s ? s->TTS_ID() : 0;
}

void ShellDialogServices::Set_Volume(int level, bool second_lang)
{
    if (CSpeech* s = Speech())
        s->Set_Volume(level, second_lang);
}

void ShellDialogServices::Set_Speed(int level, bool second_lang)
{
    if (CSpeech* s = Speech())
        s->Set_Speed(level, second_lang);
}

void ShellDialogServices::Do_InitialSetting()
{
    if (CSpeech* s = Speech())
        s->Do_InitialSetting();
}

MigemoQuery* ShellDialogServices::Migemo()
{
    // The main window's C/Migemo: opened at start in the Japanese interface only.
    return m_host ? m_host->Migemo() : nullptr;
}

bool ShellDialogServices::IsReverse_LRKey()
{
    // The dialogs read the setting as the voice menu does.
    return m_defaults.IsReverse_LRKey();
}

QStringList ShellDialogServices::Drives()
{
    // One file system with one root: the chooser's first level is "/".
    return m_defaults.Drives();
}

bool ShellDialogServices::IsDriveReady(const QString& drive)
{
    return m_defaults.IsDriveReady(drive);
}

QString ShellDialogServices::Get_CharAlphaNumeric(const QString& text)
{
    return m_readingInitial ? m_readingInitial(text) : m_defaults.Get_CharAlphaNumeric(text);
}

CAppColor& ShellDialogServices::AppColor()
{
    // The program has one colour object, whoever asks for it.
    return m_defaults.AppColor();
}

ColorTarget* ShellDialogServices::Main_TextMsg()
{
    // Null until a host is attached, so callers have to test the result; the list and tree targets
    // below follow the same rule.
    return m_host ? m_host->MessageColorTarget() : nullptr;
}

ColorTarget* ShellDialogServices::Main_ListSelect()
{
    return m_host ? m_host->ListColorTarget() : nullptr;
}

TreeColorTarget* ShellDialogServices::Main_TreeViewBoard()
{
    return m_host ? m_host->TreeColorTargetOf() : nullptr;
}

void ShellDialogServices::Speak_EditFocused(const QString& text)
{
    // The text goes either to the attached function or to the defaults, not to both, so one focus
    // change is not announced twice.
    if (m_focusSpeech)
        m_focusSpeech(text);
    else
        m_defaults.Speak_EditFocused(text);
}

// ---- ShellInputDialogServices -----------------------------------------------------------------

void ShellInputDialogServices::Show_TextViewer(const QString& text, const QString& caption)
{
    ::EditModeViewer viewer(m_parent);
    // The viewer opens with the caret at 0 and auto_read on. The caption is set after Initialize
    // so that a title set there could not replace it.
    viewer.Initialize(text, 0, true);
    viewer.setWindowTitle(caption);
    viewer.Show_Modal();
    Reactivate(m_parent);
}

void ShellInputDialogServices::Speak_EditFocused(const QString& text)
{
    if (m_focusSpeech)
        m_focusSpeech(text);
    else
        m_defaults.Speak_EditFocused(text);
}

QStringList ShellInputDialogServices::FontSizes()
{
    // This and the forwarding methods below look up the registered services at each call and keep
    // no pointer, so they follow a change of registration. With ShellDialogServices registered,
    // the list is empty until the menu data is attached.
    return Dialogs::Services().Get_MenuLists(Menu::FontSize);
}

void ShellInputDialogServices::Push_DialogHook(QWidget* form)
{
    Dialogs::Services().Push_DialogHook(form);
}

void ShellInputDialogServices::Pop_DialogHook()
{
    Dialogs::Services().Pop_DialogHook();
}

void ShellInputDialogServices::Block_SRVoice()
{
    Dialogs::Services().Block_SRVoice();
}

CAppColor& ShellInputDialogServices::AppColor()
{
    return Dialogs::Services().AppColor();
}

// ---- ShellSearchHost --------------------------------------------------------------------------

void ShellSearchHost::Open_Dlg()
{
    if (m_host)
        m_host->Open_Dlg();
}

void ShellSearchHost::Close_Dlg()
{
    if (m_host)
        m_host->Close_Dlg();
    // Runs after the host's own closing step, and also when no host is attached, so the window
    // below a search gets its activation back either way.
    Reactivate(m_parent);
}

void ShellSearchHost::PlaySoundSync(const QString& file)
{
    platform::soundPlayer().PlaySync(file);
}

void ShellSearchHost::Speak(const QString& text)
{
    // Calls the speech interface directly and not through the CSpeech cast, so it works with
    // whatever speech object is set. Line type 0 is the one an enabled menu item gets in
    // PulldownSpeech.
    if (GlobalDef::g_Speech)
        GlobalDef::g_Speech->Speak(text, false, 0, false, true, true);
}

void ShellSearchHost::Init_Tree()
{
    if (m_host)
        m_host->Init_Tree();
}

// ---- ShellMenuDialogs -------------------------------------------------------------------------

ShellMenuDialogs::ShellMenuDialogs(QWidget* parent) : m_parent(parent), m_inputServices(parent)
{
    // The address of a member is registered, so the services are in use from here on, before
    // Attach, and this object must stay in place while they are.
    Dialogs::Set_Services(&m_services);
}

ShellMenuDialogs::~ShellMenuDialogs()
{
    // Only its own registration is taken back. If A is built and then B, B's services are
    // registered, and deleting A leaves them in place.
    if (&Dialogs::Services() == &m_services)
        Dialogs::Set_Services(nullptr);
    // The form may be a child of the main window, which would delete it a second time.
    m_searchDialog.reset();
}

void ShellMenuDialogs::Attach(VoiceMenu& vmenu, CMenuData& menudata, MenuHost& host)
{
    m_services.Attach(&menudata, &host);
    m_searchHost.Attach(&host, m_parent);
    // SearchInputDialog is a private base, so `this` converts to it only inside the class. The
    // voice menu receives pointers to this object and its search host; both must outlive any
    // search it starts.
    vmenu.Set_SearchServices(this, &m_searchHost);
}

DynCreateForm& ShellMenuDialogs::SearchDialog()
{
    // The form is built once and returned again by later calls. If the parent window is already
    // gone, the QPointer gives null and the form is made without a parent.
    if (!m_searchDialog)
        m_searchDialog = std::make_unique<DynCreateForm>(&m_inputServices, m_parent.data());
    return *m_searchDialog;
}

void ShellMenuDialogs::Initialize(CSearch& search, int input_idx, bool foward, bool comment_off,
                                  const QString& prev_message, const QString& default_key)
{
    SearchDialog().Initialize(search, input_idx, foward, comment_off, prev_message, default_key);
}

void ShellMenuDialogs::ShowModal()
{
    // Initialize has to come first, since this call would otherwise build and show a form that was
    // given no search.
    SearchDialog().ShowModal();
}

// The leading :: below picks the global dialog class, because inside this class the bare name
// means the method. The other dialogs that share a method's name need it too.
void ShellMenuDialogs::ConfirmYN(const QString& message)
{
    ::ConfirmYN dialog(m_parent);
    dialog.Initialize(message);
    dialog.Show_Modal();
    Reactivate(m_parent);
}

void ShellMenuDialogs::LineEdit(const QString& caption, const QString& comment, int history_kind,
                                const QString& preset)
{
    LineEditDlg dialog(m_parent);
    dialog.Initialize(caption, comment, history_kind);
    // The preset goes in after Initialize so that it is the text left in the box. selectAll has to
    // follow setText, which clears a selection; with "abc" selected, typing "x" leaves just "x".
    dialog.Text_Msg()->setText(preset);
    dialog.Text_Msg()->selectAll();
    dialog.Show_Modal();
    Reactivate(m_parent);
}

void ShellMenuDialogs::FileSelect(const QString& caption, const QString& comment, const QString& ref_comment,
                                  int group_select, const QString& preset)
{
    FileSelectDlg dialog(m_parent);
    dialog.Initialize(caption, comment, ref_comment, group_select);
    dialog.Text_Msg()->setText(preset);
    dialog.Show_Modal();
    Reactivate(m_parent);
}

void ShellMenuDialogs::ColorSelect()
{
    ::ColorSelect dialog(m_parent);
    dialog.Show_Modal();
    Reactivate(m_parent);
}

void ShellMenuDialogs::EditModeViewer(const QString& text, int caret, bool auto_read, const QString& caption)
{
    ::EditModeViewer viewer(m_parent);
    viewer.Initialize(text, caret, auto_read);
    // An empty caption leaves the viewer's own title as it is.
    if (!caption.isEmpty())
        viewer.setWindowTitle(caption);
    viewer.Show_Modal();
    Reactivate(m_parent);
}

void ShellMenuDialogs::InitialWizard()
{
    ::InitialWizard wizard(m_parent);
    wizard.Initialize();
    wizard.Show_Modal();
    Reactivate(m_parent);
}

void ShellMenuDialogs::FindDlg(const QString& caption)
{
    ::FindDlg dialog(m_parent);
    if (!caption.isEmpty()) {
        // Loading is forced before the title is set, so that a title given while loading cannot
        // replace the caption afterwards.
        dialog.Ensure_Loaded();
        dialog.setWindowTitle(caption);
    }
    dialog.Show_Modal();
    Reactivate(m_parent);
}

void Attach_Dialogs(MenuDialogs* dialogs, VoiceMenu& vmenu, CMenuData& menudata, MenuHost& host)
{
    // The cast also gives null for a null pointer and for NoDialogs, so in those cases nothing is
    // attached.
    if (auto* own = dynamic_cast<ShellMenuDialogs*>(dialogs))
        own->Attach(vmenu, menudata, host);
}

}  // namespace shell
