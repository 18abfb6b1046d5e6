#pragma once

#include "dialogs/DialogFrame.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The one-line dialogs (find, one-line entry, path entry): a speaking text box and its buttons in
// one row. Esc with no modifier and no open composition leaves (On_Escape writes the slot), F1
// shows the help of the caption in the viewer, Apps speaks Caption::NoDialogMenu, Enter presses the
// default button.
class OneLineDialog : public DialogFrame {
    Q_OBJECT
public:
    explicit OneLineDialog(QWidget* parent = nullptr);
    QLineEdit* TextBox() const { return m_box; }

protected:
    bool On_KeyDown(QKeyEvent* event) override;
    bool On_KeyUp(QKeyEvent* event) override;
    void On_FocusOut(QWidget* widget) override;
    void Unload_Step() override;
    virtual void On_Escape() {}
    virtual bool HasSounds() const { return true; }
    // Apps speaks Caption::NoDialogMenu.
    virtual bool HandlesApps() const { return true; }

    QLineEdit* m_box;
};
