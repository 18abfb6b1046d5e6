/*
 * Each overridden dialog call here writes its cancel answer to a global slot before returning, so
 * a caller reading the slot next never sees an earlier dialog's answer.
 */
#include "shell/NoDialogs.h"

#include "core/GlobalDef.h"

namespace shell {

void NoDialogs::ConfirmYN(const QString&)
{
    GlobalDef::g_ConfirmResult = false;
}

void NoDialogs::LineEdit(const QString&, const QString&, int, const QString&)
{
    GlobalDef::g_LineEditResult = QStringLiteral("__escape_cancel__");
}

void NoDialogs::FileSelect(const QString&, const QString&, const QString&, int, const QString&)
{
    GlobalDef::g_FileSelectResult = QStringLiteral("cancel");
}

void NoDialogs::ColorSelect()
{
    GlobalDef::g_FindResult = QStringLiteral("__escape_cancel__");
}

}  // namespace shell
