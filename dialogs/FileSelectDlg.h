#pragma once

#include "dialogs/OneLineDialog.h"

// The path entry dialog: a path typed or fetched with Browse from the list chooser, into
// GlobalDef::g_FileSelectResult: "cancel" from the first focus of the box until OK, the path
// (one trailing separator taken off) on OK.
// Opener: Open_Dlg; Initialize(caption, comment, chooser message, 0); Text_Msg()->setText(the
// current value); Show_Modal(); Close_Dlg; read g_FileSelectResult ("cancel" in any case:
// no change).
class FileSelectDlg : public OneLineDialog {
    Q_OBJECT
public:
    explicit FileSelectDlg(QWidget* parent = nullptr);
    void Initialize(const QString& caption, const QString& comment, const QString& ref_comment, int group_select);
    QLineEdit* Text_Msg() const { return m_box; }
    QPushButton* Command_Ref() const { return m_ref; }
    QPushButton* Command_OK() const { return m_ok; }

protected:
    void Load_Step() override;
    void On_Activate() override;
    void On_FocusIn(QWidget* widget) override;

private:
    void Ok();
    void Browse();
    QPushButton* m_ref;
    QPushButton* m_ok;
    QString m_comment;
    QString m_ref_comment;
    int m_group_select = 0;
    bool m_intro_spoken = false;
};
