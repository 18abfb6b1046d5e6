#pragma once

#include "voicemenu/MenuDialogs.h"

#include <QStringList>

// Dialogs without windows: each opening takes the next scripted answer, as a user would type
// it. Yes/no dialogs take "yes" or "no"; "cancel" (or no answer left) cancels any dialog.
// Used by the headless driver and by tests; it writes the result slots as the dialogs do.
class ScriptedMenuDialogs final : public MenuDialogs {
public:
    void addAnswer(const QString& answer) { m_answers.append(answer); }

    void ConfirmYN(const QString& message) override;
    void LineEdit(const QString& caption, const QString& comment, int history_kind, const QString& preset) override;
    void FileSelect(const QString& caption, const QString& comment, const QString& ref_comment, int group_select,
                    const QString& preset) override;
    void ColorSelect() override;
    void EditModeViewer(const QString& text, int caret, bool auto_read, const QString& caption) override;
    void InitialWizard() override;
    // Takes the key, "" for the previous key, or "cancel" for Esc.
    void FindDlg(const QString& caption) override;

    // What was opened, one line per dialog ("confirm: <message>", "lineedit: <caption>" ...).
    QStringList opened;

    // The next answer; "cancel" when none is left. Other scripted dialogs of the same session
    // (the search input dialog) take theirs from here too, so answers stay in order.
    QString next();

private:
    QStringList m_answers;
};
