/*
 * Answers the dialogs' questions from the settings, the file system and the speech object alone,
 * and keeps the one pointer that Services() tests at each call, so a newly set object answers from
 * the next call on.
 */
#include "dialogs/DialogServices.h"

#include "core/CAppColor.h"
#include "core/CSettings.h"
#include "core/GlobalDef.h"
#include "data/names/OptionIndex.h"

#include <QFileInfo>

void DefaultDialogServices::Speak_EditFocused(const QString& text)
{
    if (GlobalDef::g_Speech) {
        GlobalDef::g_Speech->SpeakStop(false, 3);
        GlobalDef::g_Speech->Speak(text, false, 0, false, true, true);
    }
}

bool DefaultDialogServices::IsReverse_LRKey()
{
    // Missing settings count as the value "0".
    return !GlobalDef::g_Settings || GlobalDef::g_Settings->Get_(Option::LeftRightKeys) == QLatin1String("0");
}

bool DefaultDialogServices::IsDriveReady(const QString& drive)
{
    return QFileInfo(drive).isDir() && QFileInfo(drive).isReadable();
}

QString DefaultDialogServices::Get_CharAlphaNumeric(const QString& text)
{
    // "[2] News" gives "2"; a text without a letter or digit gives "".
    for (QChar c : text)
        if (c.isLetterOrNumber())
            return QString(c.toLower());
    return QString();
}

CAppColor& DefaultDialogServices::AppColor()
{
    // Initialized once, at the first call, then shared by all callers.
    static CAppColor color = [] {
        CAppColor c;
        c.Initialize();
        return c;
    }();
    return color;
}

namespace Dialogs {

namespace {
DialogServices* g_services = nullptr;
}

DialogServices& Services()
{
    static DefaultDialogServices defaults;
    return g_services ? *g_services : defaults;
}

void Set_Services(DialogServices* services)
{
    g_services = services;
}

}  // namespace Dialogs
