#pragma once

#include <QString>
#include <QStringList>

class CAppColor;
class QWidget;

// What the search input dialog needs of the windows above it: the main window's delayed
// announcement of a focused edit field, the help viewer, the font sizes of the menu file and
// the speaking of dialog menus. The shell and the dialogs implement it; the defaults speak the
// announcement at once and offer neither help viewer nor font sizes.
class InputDialogServices {
public:
    virtual ~InputDialogServices() = default;
    virtual void Speak_EditFocused(const QString& text);
    // The read-only text viewer, modal, reading the text aloud from the start.
    virtual void Show_TextViewer(const QString& /*text*/, const QString& /*caption*/) {}
    // The item texts of the font-size menu, in order.
    virtual QStringList FontSizes() { return {}; }
    virtual void Push_DialogHook(QWidget* /*form*/) {}
    virtual void Pop_DialogHook() {}
    // Keeps a screen reader from talking over the program's own voice.
    virtual void Block_SRVoice() {}
    // The program's colour object, which colours the boxes and lists (settings 24, 37, 38).
    virtual CAppColor& AppColor();
};
