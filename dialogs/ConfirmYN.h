#pragma once

#include "dialogs/QuestionDialog.h"

class QPushButton;

// The yes/no dialog: the answer lands in GlobalDef::g_ConfirmResult, True only for YES.
// Opener: Open_Dlg; Initialize(question); Show_Modal(); Close_Dlg; read g_ConfirmResult.
class ConfirmYN : public QuestionDialog {
    Q_OBJECT
public:
    explicit ConfirmYN(QWidget* parent = nullptr);
    void Initialize(const QString& message);
    // Index 0 YES, 1 NO.
    QPushButton* Command1(int index) const { return m_buttons[index]; }

protected:
    void Load_Step() override;
    bool On_KeyDown(QKeyEvent* event) override;
    bool On_KeyUp(QKeyEvent* event) override;
    void On_FocusIn(QWidget* widget) override;

private:
    void Answer(int index);
    QPushButton* m_buttons[2];
};
