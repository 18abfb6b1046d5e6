#pragma once

#include "dialogs/DialogServices.h"
#include "search/SearchServices.h"
#include "search/ui/InputDialogServices.h"
#include "voicemenu/MenuDialogs.h"

#include <QPointer>

#include <functional>
#include <memory>

class CMenuData;
class CSpeech;
class DynCreateForm;
class LibMigemoQuery;
class MenuHost;
class VoiceMenu;
class QWidget;

namespace shell {

// What the dialogs ask of the program: the main window's dialog protocol and coloured
// controls, the menu file's lists, the speech interface and the romaji find. Everything that
// is not attached yet answers as the defaults do.
class ShellDialogServices final : public DialogServices {
public:
    ShellDialogServices();
    ~ShellDialogServices() override;

    void Attach(CMenuData* menudata, MenuHost* host);
    // Where a focused field's announcement goes (the main window's delayed speech, so the
    // dialog's own announcement is not cut off); spoken at once while none is set.
    void Set_FocusSpeech(std::function<void(const QString&)> speak) { m_focusSpeech = std::move(speak); }
    void Speak_EditFocused(const QString& text) override;
    // The initial of a name's reading, as the main window's list finds its items by letter;
    // until it is set, a name's first letter or digit.
    void Set_ReadingInitial(std::function<QString(const QString&)> initial) { m_readingInitial = std::move(initial); }
    QString Get_CharAlphaNumeric(const QString& text) override;

    void Open_Dlg() override;
    void Close_Dlg() override;
    void Push_DialogHook(QWidget* dialog) override;
    void Pop_DialogHook() override;
    int Get_TextHeight() override;
    QStringList Get_MenuLists(int menu) override;
    QString Get_MenuName(int menu) override;
    QString Get_DlgHelp(const QString& title) override;
    void Block_SRVoice() override;
    int Get_VoiceSourceID() override;
    bool IsAllSpeakSR() override;
    bool IsEditReadSR() override;
    int TTS_ID() override;
    void Set_Volume(int level, bool second_lang) override;
    void Set_Speed(int level, bool second_lang) override;
    void Do_InitialSetting() override;
    MigemoQuery* Migemo() override;
    bool IsReverse_LRKey() override;
    QStringList Drives() override;
    bool IsDriveReady(const QString& drive) override;
    CAppColor& AppColor() override;
    ColorTarget* Main_TextMsg() override;
    ColorTarget* Main_ListSelect() override;
    TreeColorTarget* Main_TreeViewBoard() override;

private:
    static CSpeech* Speech();

    CMenuData* m_menudata = nullptr;
    MenuHost* m_host = nullptr;
    std::function<void(const QString&)> m_focusSpeech;
    std::function<QString(const QString&)> m_readingInitial;
    // What a program without a main window does, until the window's speech is attached.
    DefaultDialogServices m_defaults;
};

// What the search input dialog asks of the program: the help viewer, the font sizes of the
// menu file and the screen reader's silence, through the dialogs' services.
class ShellInputDialogServices final : public InputDialogServices {
public:
    explicit ShellInputDialogServices(QWidget* parent) : m_parent(parent) {}
    // Where a focused field's announcement goes (the main window's delayed speech); the
    // dialog speaks it at once while none is set.
    void Set_FocusSpeech(std::function<void(const QString&)> speak) { m_focusSpeech = std::move(speak); }
    void Speak_EditFocused(const QString& text) override;
    void Show_TextViewer(const QString& text, const QString& caption) override;
    QStringList FontSizes() override;
    void Push_DialogHook(QWidget* form) override;
    void Pop_DialogHook() override;
    void Block_SRVoice() override;
    CAppColor& AppColor() override;

private:
    QPointer<QWidget> m_parent;
    std::function<void(const QString&)> m_focusSpeech;
    DefaultInputDialogServices m_defaults;
};

// The main window's side of a search: its dialog protocol, the program's sounds and voice.
class ShellSearchHost final : public SearchHost {
public:
    void Attach(MenuHost* host, QWidget* window)
    {
        m_host = host;
        m_parent = window;
    }
    void Open_Dlg() override;
    void Close_Dlg() override;
    void PlaySoundSync(const QString& file) override;
    void Speak(const QString& text) override;
    void Init_Tree() override;
    // Esc's long-operation cancel, as the main window keeps it.
    void Set_CancelRequested(std::function<bool()> cancel) { m_cancel = std::move(cancel); }
    bool CancelRequested() override { return m_cancel && m_cancel(); }

private:
    MenuHost* m_host = nullptr;
    QPointer<QWidget> m_parent;
    std::function<bool()> m_cancel;
};

// The program's modal dialogs as the voice menu opens them: each call shows the dialog of the
// dialogs folder modal over the main window and leaves its answer in the global result slot.
// While it lives its services are the dialogs' services. It also owns the search input
// dialog, which `Attach` hands to the voice menu; the dialog's window is built at the first
// search, not while the program starts.
class ShellMenuDialogs final : public MenuDialogs, private SearchInputDialog {
public:
    explicit ShellMenuDialogs(QWidget* parent = nullptr);
    ~ShellMenuDialogs() override;
    ShellMenuDialogs(const ShellMenuDialogs&) = delete;
    ShellMenuDialogs& operator=(const ShellMenuDialogs&) = delete;

    // Once the menu data and the voice menu exist: the menu lists for the dialogs, the main
    // window's protocol, and the search input dialog with its host for the voice menu.
    void Attach(VoiceMenu& vmenu, CMenuData& menudata, MenuHost& host);

    void ConfirmYN(const QString& message) override;
    void LineEdit(const QString& caption, const QString& comment, int history_kind, const QString& preset) override;
    void FileSelect(const QString& caption, const QString& comment, const QString& ref_comment, int group_select,
                    const QString& preset) override;
    void ColorSelect() override;
    void EditModeViewer(const QString& text, int caret, bool auto_read, const QString& caption) override;
    void InitialWizard() override;
    void FindDlg(const QString& caption) override;

    ShellDialogServices& Services() { return m_services; }
    DynCreateForm& SearchDialog();
    ShellSearchHost& SearchHostOf() { return m_searchHost; }
    ShellInputDialogServices& InputServices() { return m_inputServices; }

private:
    void Initialize(CSearch& search, int input_idx, bool foward, bool comment_off, const QString& prev_message,
                    const QString& default_key) override;
    void ShowModal() override;

    QPointer<QWidget> m_parent;
    ShellDialogServices m_services;
    ShellInputDialogServices m_inputServices;
    ShellSearchHost m_searchHost;
    std::unique_ptr<DynCreateForm> m_searchDialog;
};

// The shell's one call once the voice menu exists: attaches `dialogs` when they are the
// program's own (a caller's own dialogs are left as they are).
void Attach_Dialogs(MenuDialogs* dialogs, VoiceMenu& vmenu, CMenuData& menudata, MenuHost& host);

}  // namespace shell
