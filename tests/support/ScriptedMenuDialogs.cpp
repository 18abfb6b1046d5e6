/*
 * Plays dialogs from one first-in, first-out list of answers and leaves each outcome in a
 * GlobalDef result slot. Every opening is noted before its answer is taken. Since the dialogs
 * share the list, an extra or missing opening shifts all later answers.
 */
#include "tests/support/ScriptedMenuDialogs.h"

#include "core/GlobalDef.h"
#include "core/LineEditText.h"

namespace {
// Matched exactly, including case: "Cancel" would count as typed text.
const QString kCancelAnswer = QStringLiteral("cancel");
}

QString ScriptedMenuDialogs::next()
{
    return m_answers.isEmpty() ? kCancelAnswer : m_answers.takeFirst();
}

void ScriptedMenuDialogs::ConfirmYN(const QString& message)
{
    opened.append(QStringLiteral("confirm: ") + message);
    // Everything but "yes" in any case means no, including "cancel" and an exhausted list.
    GlobalDef::g_ConfirmResult = next().compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

void ScriptedMenuDialogs::LineEdit(const QString& caption, const QString&, int, const QString&)
{
    opened.append(QStringLiteral("lineedit: ") + caption);
    const QString answer = next();
    GlobalDef::g_LineEditResult = answer == kCancelAnswer ? GlobalDef::kEscapeCancel : LineEditText::Trimmed(answer);
}

void ScriptedMenuDialogs::FileSelect(const QString& caption, const QString&, const QString&, int, const QString&)
{
    opened.append(QStringLiteral("fileselect: ") + caption);
    const QString answer = next();
    GlobalDef::g_FileSelectResult = answer == kCancelAnswer ? GlobalDef::kCancel : answer;
}

void ScriptedMenuDialogs::ColorSelect()
{
    opened.append(QStringLiteral("colorselect"));
    // Any answer except "cancel" gives an empty result; its text is not used.
    GlobalDef::g_FindResult = next() == kCancelAnswer ? GlobalDef::kEscapeCancel : QString();
}

void ScriptedMenuDialogs::EditModeViewer(const QString&, int, bool, const QString& caption)
{
    // The viewer takes no answer, so scripts must not supply one for it.
    opened.append(QStringLiteral("viewer: ") + caption);
}

void ScriptedMenuDialogs::InitialWizard()
{
    opened.append(QStringLiteral("wizard"));
}

void ScriptedMenuDialogs::FindDlg(const QString& caption)
{
    opened.append(QStringLiteral("find: ") + caption);
    const QString answer = next();
    // Esc leaves the slot as the caller set it ("__escape_cancel__").
    if (answer != kCancelAnswer)
        GlobalDef::g_FindResult = answer;
}
