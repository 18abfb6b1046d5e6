#pragma once

#include <QString>
#include <QStringList>

class CAppColor;
class QWidget;

// What the search input dialog needs of the windows above it: the main window's delayed
// announcement of a focused edit field, the help viewer, the font sizes of the menu file and
// the speaking of dialog menus. The shell implements every hook.
class InputDialogServices {
public:
    virtual ~InputDialogServices() = default;
    virtual void Speak_EditFocused(const QString& text) = 0;
    // The read-only text viewer, modal, reading the text aloud from the start.
    virtual void Show_TextViewer(const QString& text, const QString& caption) = 0;
    // The item texts of the font-size menu, in order.
    virtual QStringList FontSizes() = 0;
    virtual void Push_DialogHook(QWidget* form) = 0;
    virtual void Pop_DialogHook() = 0;
    // Keeps a screen reader from talking over the program's own voice.
    virtual void Block_SRVoice() = 0;
    // The program's colour object, which colours the boxes and lists (settings ColourScheme,
    // TextColour, BackgroundColour).
    virtual CAppColor& AppColor() = 0;
};

// A program without windows above the dialog: the announcement is spoken at once, there is
// neither help viewer nor font sizes, and the colours are the settings' own.
class DefaultInputDialogServices : public InputDialogServices {
public:
    void Speak_EditFocused(const QString& text) override;
    void Show_TextViewer(const QString& /*text*/, const QString& /*caption*/) override {}
    QStringList FontSizes() override { return {}; }
    void Push_DialogHook(QWidget* /*form*/) override {}
    void Pop_DialogHook() override {}
    void Block_SRVoice() override {}
    CAppColor& AppColor() override;
};
