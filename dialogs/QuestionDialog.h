#pragma once

#include "dialogs/DialogFrame.h"

class QPlainTextEdit;

// The message of the yes/no dialog and the message box: a read-only text the buttons speak as
// their introduction, once per showing, on the first button focus.
class QuestionDialog : public DialogFrame {
    Q_OBJECT
public:
    explicit QuestionDialog(QWidget* parent = nullptr);
    QPlainTextEdit* Label1() const { return m_label; }
    bool m_intro_spoken = false;

protected:
    void On_Activate() override;
    void Unload_Step() override;
    // Esc with no modifier and no composition open closes; F1 speaks the caption and `helpEntry`.
    bool Frame_KeyDown(QKeyEvent* event);
    bool Frame_KeyUp(QKeyEvent* event, int helpEntry);
    // A button with caption entry `entry` got the focus.
    void Button_Focus(int entry);
    void Layout_Design(std::initializer_list<QWidget*> widgets);

    QPlainTextEdit* m_label;
};
