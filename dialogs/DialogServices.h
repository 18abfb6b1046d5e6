#pragma once

#include <QString>
#include <QStringList>

class CAppColor;
class MigemoQuery;
class ColorTarget;
class QWidget;
class TreeColorTarget;

// What the dialogs ask of the layers above them: the main window (its dialog protocol and its
// entry-field announcement), the spoken-menu hook stack of the dialogs, the voice menu (help
// texts, menu lists) and the parts of the speech interface that are not plain speaking (which
// goes through GlobalDef::g_Speech). Every hook is pure, so the shell decides each one; it
// installs its services at start, and DefaultDialogServices answers until then.
class DialogServices {
public:
    virtual ~DialogServices() = default;

    // The main window's protocol around a modal dialog.
    virtual void Open_Dlg() = 0;
    virtual void Close_Dlg() = 0;
    // The dialog stack whose top dialog's menus are spoken.
    virtual void Push_DialogHook(QWidget* dialog) = 0;
    virtual void Pop_DialogHook() = 0;
    // The height in pixels of one line of the main window's message box; 0: the box's own.
    virtual int Get_TextHeight() = 0;
    // The focused entry field's announcement, spoken after the field delay.
    virtual void Speak_EditFocused(const QString& text) = 0;

    // The help entry titled exactly `title` in the dialog help topic; "" when missing.
    virtual QString Get_DlgHelp(const QString& title) = 0;
    // The visible items of a menu of the menu file (98: the font sizes; 38: typed-number waits).
    virtual QStringList Get_MenuLists(int menu) = 0;
    virtual QString Get_MenuName(int menu) = 0;
    // Right goes into a folder and Left goes up (setting LeftRightKeys "0").
    virtual bool IsReverse_LRKey() = 0;

    // Speech interface.
    virtual void Block_SRVoice() = 0;
    virtual int Get_VoiceSourceID() = 0;
    virtual bool IsAllSpeakSR() = 0;
    virtual bool IsEditReadSR() = 0;
    virtual int TTS_ID() = 0;
    virtual void Set_Volume(int level, bool second_lang) = 0;
    virtual void Set_Speed(int level, bool second_lang) = 0;
    virtual void Do_InitialSetting() = 0;

    // The list chooser: the roots of the file system it starts from, whether one can be read,
    // the search letter of a name (the initial of its reading) and the romaji find (null when
    // C/Migemo is not open).
    virtual QStringList Drives() = 0;
    virtual bool IsDriveReady(const QString& drive) = 0;
    virtual QString Get_CharAlphaNumeric(const QString& text) = 0;
    virtual MigemoQuery* Migemo() = 0;

    // The program's colour object and the main window's coloured controls (the message box,
    // the item list and the site tree); the defaults have no controls.
    virtual CAppColor& AppColor() = 0;
    virtual ColorTarget* Main_TextMsg() = 0;
    virtual ColorTarget* Main_ListSelect() = 0;
    virtual TreeColorTarget* Main_TreeViewBoard() = 0;
};

// A program without a main window or screen reader, with the speech engine as the voice source:
// the dialogs' services until the shell sets its own, and the base of tests' services. Its
// chooser starts from the root, and a name's search letter is its first letter or digit.
class DefaultDialogServices : public DialogServices {
public:
    bool IsReverse_LRKey() override;
    QStringList Drives() override { return {QStringLiteral("/")}; }
    bool IsDriveReady(const QString& drive) override;
    QString Get_CharAlphaNumeric(const QString& text) override;
    CAppColor& AppColor() override;
    void Open_Dlg() override {}
    void Close_Dlg() override {}
    void Push_DialogHook(QWidget* /*dialog*/) override {}
    void Pop_DialogHook() override {}
    int Get_TextHeight() override { return 0; }
    void Speak_EditFocused(const QString& text) override;
    QString Get_DlgHelp(const QString& /*title*/) override { return QString(); }
    QStringList Get_MenuLists(int /*menu*/) override { return {}; }
    QString Get_MenuName(int /*menu*/) override { return QString(); }
    void Block_SRVoice() override {}
    int Get_VoiceSourceID() override { return 3; }
    bool IsAllSpeakSR() override { return false; }
    bool IsEditReadSR() override { return false; }
    int TTS_ID() override { return 0; }
    void Set_Volume(int /*level*/, bool /*second_lang*/) override {}
    void Set_Speed(int /*level*/, bool /*second_lang*/) override {}
    void Do_InitialSetting() override {}
    MigemoQuery* Migemo() override { return nullptr; }
    ColorTarget* Main_TextMsg() override { return nullptr; }
    ColorTarget* Main_ListSelect() override { return nullptr; }
    TreeColorTarget* Main_TreeViewBoard() override { return nullptr; }
};

namespace Dialogs {
// Never null: the do-nothing services until the shell sets its own. The object stays the
// caller's; null goes back to the defaults.
DialogServices& Services();
void Set_Services(DialogServices* services);
}  // namespace Dialogs
