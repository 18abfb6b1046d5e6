#pragma once

#include "dialogs/DialogFrame.h"

#include <memory>

class CFormState;
class QPlainTextEdit;
class QTimer;

// The text viewer: a text shown read-only in a sizable window whose place is remembered, read
// through the speaking text box. For help it reads the whole text by itself with the
// program's own voice: whenever speech is idle it sends itself a Down key, and at the end it
// says so and closes. Otherwise it speaks the idle help once, 5 s after the focus came.
class EditModeViewer : public DialogFrame {
    Q_OBJECT
public:
    explicit EditModeViewer(QWidget* parent = nullptr);
    ~EditModeViewer() override;

    void Initialize(const QString& text, int cur_pos, bool autoRead);
    void Speak_DlgHelp();

    QPlainTextEdit* Text_View() const { return m_view; }
    QTimer* Timer_Help() const { return m_timer_help; }
    QTimer* Timer_End() const { return m_timer_end; }
    bool AutoRead() const { return m_auto_read; }

    static const QString kFormSection;

protected:
    void Load_Step() override;
    void Unload_Step() override;
    bool On_KeyDown(QKeyEvent* event) override;
    bool On_KeyUp(QKeyEvent* event) override;
    void On_Activate() override;
    void On_FocusIn(QWidget* widget) override;
    void On_FocusOut(QWidget* widget) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Help_Tick();
    void End_Tick();
    void Sent_KeyUp();
    int Caret() const;

    QPlainTextEdit* m_view;
    QTimer* m_timer_help;
    QTimer* m_timer_end;
    std::unique_ptr<CFormState> m_form_state;
    std::unique_ptr<DialogWindowPlace> m_place;
    int m_cur_pos = 0;
    bool m_auto_read = false;
    bool m_key_pending = false;
};
