#pragma once

#include <QString>

// The spoken modal dialogs as the voice menu opens them. Each shows its dialog modal (the
// caller has already suspended the main window) and leaves the answer in its result slot of
// the global module, as the dialogs do: g_ConfirmResult, g_LineEditResult, g_FileSelectResult,
// g_FindResult. The dialogs subsystem implements it; tests answer from a script.
class MenuDialogs {
public:
    virtual ~MenuDialogs() = default;
    // Yes/no; g_ConfirmResult is True for yes (the default is no).
    virtual void ConfirmYN(const QString& message) = 0;
    // One line; g_LineEditResult gets the trimmed text, "" or "__escape_cancel__".
    virtual void LineEdit(const QString& caption, const QString& comment, int history_kind,
                          const QString& preset) = 0;
    // A path; g_FileSelectResult is "cancel" or the path.
    virtual void FileSelect(const QString& caption, const QString& comment, const QString& ref_comment,
                            int group_select, const QString& preset) = 0;
    // The colour settings; g_FindResult is "__escape_cancel__" when cancelled.
    virtual void ColorSelect() = 0;
    // The read-only text viewer with the caption.
    virtual void EditModeViewer(const QString& text, int caret, bool auto_read, const QString& caption) = 0;
    // The first-run wizard.
    virtual void InitialWizard() = 0;
    // The find dialog with the caption, or with its own caption when that is empty; the key
    // lands in g_FindResult, "__escape_cancel__" when the dialog was left with Esc; the close
    // box leaves the slot as the caller set it.
    virtual void FindDlg(const QString& caption) = 0;
};
