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
// goes through GlobalDef::g_Speech). The shell installs its implementation at start; the
// defaults answer as a program without a main window or screen reader, with the speech engine
// as the voice source.
class DialogServices {
public:
    virtual ~DialogServices() = default;

    // The main window's protocol around a modal dialog.
    virtual void Open_Dlg() {}
    virtual void Close_Dlg() {}
    // The dialog stack whose top dialog's menus are spoken.
    virtual void Push_DialogHook(QWidget* /*dialog*/) {}
    virtual void Pop_DialogHook() {}
    // The height in pixels of one line of the main window's message box; 0: the box's own.
    virtual int Get_TextHeight() { return 0; }
    // The focused entry field's announcement, spoken after the field delay.
    virtual void Speak_EditFocused(const QString& text);

    // The help entry titled exactly `title` in the dialog help topic; "" when missing.
    virtual QString Get_DlgHelp(const QString& /*title*/) { return QString(); }
    // The visible items of a menu of the menu file (98: the font sizes; 38: typed-number waits).
    virtual QStringList Get_MenuLists(int /*menu*/) { return {}; }
    virtual QString Get_MenuName(int /*menu*/) { return QString(); }
    // Right goes into a folder and Left goes up (setting 10 "0").
    virtual bool IsReverse_LRKey();

    // Speech interface.
    virtual void Block_SRVoice() {}
    virtual int Get_VoiceSourceID() { return 3; }
    virtual bool IsAllSpeakSR() { return false; }
    virtual bool IsEditReadSR() { return false; }
    virtual int TTS_ID() { return 0; }
    virtual void Set_Volume(int /*level*/, bool /*second_lang*/) {}
    virtual void Set_Speed(int /*level*/, bool /*second_lang*/) {}
    virtual void Do_InitialSetting() {}

    // The list chooser: the roots of the file system it starts from, whether one can be read,
    // the search letter of a name (the initial of its reading) and the romaji find (null when
    // C/Migemo is not open).
    virtual QStringList Drives() { return {QStringLiteral("/")}; }
    virtual bool IsDriveReady(const QString& drive);
    virtual QString Get_CharAlphaNumeric(const QString& text);
    virtual MigemoQuery* Migemo() { return nullptr; }

    // The program's colour object and the main window's coloured controls (the message box,
    // the item list and the site tree); the defaults have no controls.
    virtual CAppColor& AppColor();
    virtual ColorTarget* Main_TextMsg() { return nullptr; }
    virtual ColorTarget* Main_ListSelect() { return nullptr; }
    virtual TreeColorTarget* Main_TreeViewBoard() { return nullptr; }
};

namespace Dialogs {
// Never null: the do-nothing services until the shell sets its own. The object stays the
// caller's; null goes back to the defaults.
DialogServices& Services();
void Set_Services(DialogServices* services);
}  // namespace Dialogs
