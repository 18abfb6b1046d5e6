#pragma once

#include "dialogs/OneLineDialog.h"

// The find dialog: one search key into GlobalDef::g_FindResult, exactly as typed, or
// "__escape_cancel__" on Esc; the close box writes nothing.
// Opener: Open_Dlg; optionally setWindowTitle (after Ensure_Loaded); Show_Modal(); Close_Dlg;
// read g_FindResult and set it to "" after use.
class FindDlg : public OneLineDialog {
    Q_OBJECT
public:
    explicit FindDlg(QWidget* parent = nullptr);
    QLineEdit* Text_Key() const { return m_box; }
    QPushButton* Command_Find() const { return m_find; }

protected:
    void Load_Step() override;
    void On_FocusIn(QWidget* widget) override;
    void On_Escape() override;
    bool HasSounds() const override { return false; }

private:
    void Find();
    QPushButton* m_find;
};
