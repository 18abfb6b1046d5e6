#pragma once

#include "dialogs/QuestionDialog.h"

class QPushButton;

// The message box: a message with an OK button, spoken; Ctrl+C copies the message. No answer.
// Opener: Initialize(message); Show_Modal().
class MesBox : public QuestionDialog {
    Q_OBJECT
public:
    explicit MesBox(QWidget* parent = nullptr);
    void Initialize(const QString& message);
    QPushButton* Command1() const { return m_ok; }

protected:
    void Load_Step() override;
    bool On_KeyDown(QKeyEvent* event) override;
    bool On_KeyUp(QKeyEvent* event) override;
    void On_FocusIn(QWidget* widget) override;

private:
    QPushButton* m_ok;
};
