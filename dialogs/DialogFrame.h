#pragma once

#include "core/CFormState.h"
#include "core/ColorTargets.h"

#include <QDialog>
#include <QString>

class QKeyEvent;
class QMouseEvent;
class QPushButton;

// The colours of a text box or list as the colour schemes set them: its palette's text and
// base roles.
class WidgetColorTarget : public ColorTarget {
public:
    explicit WidgetColorTarget(QWidget* widget) : m_widget(widget) {}
    std::optional<quint32> ForeColor() const override;
    std::optional<quint32> BackColor() const override;
    bool SetForeColor(quint32 color) override;
    bool SetBackColor(quint32 color) override;

private:
    QWidget* m_widget;
};

class DialogFrame;

// A dialog's window as the window-state memory sees it: place and size in twips.
class DialogWindowPlace : public FormStateWindow {
public:
    explicit DialogWindowPlace(DialogFrame* w) : m_w(w) {}
    std::optional<int> Get(Property p) const override;
    bool Set(Property p, int v) override;

private:
    DialogFrame* m_w;
};

// What every spoken modal dialog shares: the load step (dialog hook, fonts, the text box's font and
// colours, the opening sound) run before each showing, key preview with the modifiers of the last
// key-down, activation and focus steps, the unload step (run however the dialog closes, the close
// box included), the sounds of setting DialogSounds, the one-line layout, F1 help in the text
// viewer and the spoken texts.
//
// A dialog is loaded by its Initialize or by being shown, and unloaded by closing: the next
// showing loads it again. Its members outlive the unloading.
class DialogFrame : public QDialog {
    Q_OBJECT
public:
    explicit DialogFrame(QWidget* parent = nullptr);
    ~DialogFrame() override;

    // Shows the dialog modal; returns when it has unloaded itself.
    int Show_Modal();
    bool IsLoaded() const { return m_loaded; }
    // Runs the load step unless the dialog is loaded.
    void Ensure_Loaded();
    // Closes the dialog; the unload step runs.
    void Unload();

    void done(int result) override;

    // Help of the dialog's caption in the text viewer, shown modal over the dialog.
    void Show_DlgHelp();

    // Entry n of the string table ("" without one); setting n.
    static QString Str(int n);
    static QString Setting(int n);
    static int SettingInt(int n);
    // Speaks with line type 0, purge and focus move.
    static void Speak(const QString& text, bool block_mode = false);
    static void SpeakStop();
    // The dialog's own lengths, in twips, at this window's logical resolution.
    int Twips(int twips) const;

    bool m_ctrl_down = false;
    bool m_shift_down = false;
    bool m_alt_down = false;

protected:
    // The dialog's own load step (the frame has pushed the dialog hook and set the window's
    // font name before) and unload step (the frame pops the hook after it).
    virtual void Load_Step() = 0;
    virtual void Unload_Step() {}
    // Key preview: true swallows the key.
    virtual bool On_KeyDown(QKeyEvent* /*event*/) { return false; }
    virtual bool On_KeyUp(QKeyEvent* /*event*/) { return false; }
    virtual void On_Activate() {}
    virtual void On_FocusIn(QWidget* /*widget*/) {}
    virtual void On_FocusOut(QWidget* /*widget*/) {}
    virtual void On_MouseUp(QWidget* /*widget*/, QMouseEvent* /*event*/) {}
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // No Ctrl, Shift or Alt at the last key-down.
    bool NoModifier() const { return !m_ctrl_down && !m_shift_down && !m_alt_down; }
    // The interface font on the window and the given controls.
    void Apply_InterfaceFont(std::initializer_list<QWidget*> widgets);
    // Font name setting Font (FontSize when sized) and the colours of ColourScheme, TextColour
    // and BackgroundColour.
    void Apply_TextBoxStyle(QWidget* box, bool sized);
    // The one-line layout: the box one text line high, the buttons after it side by side,
    // the window keeping its own proportions but no wider than the screen.
    void Arrange_Controls(QWidget* box, std::initializer_list<QPushButton*> buttons, int designWidth,
                          int designHeight, int boxLeft);
    void Play_OpenSound();
    void Play_CloseSound();
    // F3 / Shift+F3: the next or previous size of the font-size list into setting FontSize and the
    // box, maximized from size 28 on or when the saved window state is maximized. False when
    // there is no size that way.
    bool Step_FontSize(bool up, QWidget* box, int savedWindowState);
    // Text box dialogs: hook with the history kind, silence the screen reader.
    void Hook_Box(QWidget* box, int kind);

private:
    bool m_loaded = false;
    bool m_unloading = false;
    // The control whose focus step ran last; activation repeats a focus-in without a
    // focus-out, which must not speak twice.
    QWidget* m_focused = nullptr;
};
