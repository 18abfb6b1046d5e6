#pragma once

#include "dialogs/OneLineDialog.h"

// The one-line entry dialog: one line under the opener's caption into
// GlobalDef::g_LineEditResult: "" from the first activation, the text without surrounding
// spaces on OK, "__escape_cancel__" on Esc.
// Opener: Open_Dlg; Initialize(caption, comment, history kind); optionally pre-fill and
// select Text_Msg(); Show_Modal(); Close_Dlg; read g_LineEditResult ("" and the Esc marker
// mean cancelled).
class LineEditDlg : public OneLineDialog {
    Q_OBJECT
public:
    explicit LineEditDlg(QWidget* parent = nullptr);
    void Initialize(const QString& caption, const QString& comment, int hist);
    QLineEdit* Text_Msg() const { return m_box; }
    QPushButton* Command_OK() const { return m_ok; }
    QString Comment() const { return m_comment; }

protected:
    void Load_Step() override;
    void On_Activate() override;
    void On_FocusIn(QWidget* widget) override;
    void On_Escape() override;

private:
    void Ok();
    QPushButton* m_ok;
    QString m_comment;
    bool m_activated = false;
    int m_hist_kind = 0;
};
