#include "voicemenu/VoiceMenuShared.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"

namespace vmenu {

QString S(int n)
{
    return GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_(n) : QString();
}

QString Setting(int n)
{
    return GlobalDef::g_Settings ? GlobalDef::g_Settings->Get_(n) : QString();
}

bool Set_Setting(int n, const QString& value)
{
    if (!GlobalDef::g_Settings)
        return true;
    if (GlobalDef::g_Settings->Set_(n, value))
        return true;
    // A value refused outright keeps the old one; one that is in use but unwritten is new.
    return GlobalDef::g_Settings->Get_(n) != value;
}

int SettingNumber(int n, bool* ok)
{
    return Setting(n).trimmed().toInt(ok);
}

QString Text(BuiltIn which)
{
    const bool ja = GlobalDef::g_Lang == QLatin1String("ja");
    switch (which) {
    case BuiltIn::Farewell:
        return ja ? QStringLiteral("フェルレーンを終了します。") : QStringLiteral("Closing Ferlane. Goodbye.");
    case BuiltIn::FarewellShutdown:
        return ja ? QStringLiteral("フェルレーンを終了して、コンピューターの電源を切ります。")
                  : QStringLiteral("Closing Ferlane and shutting down the computer. Goodbye.");
    case BuiltIn::Welcome:
        return ja ? QStringLiteral("ようこそ。") : QStringLiteral("Welcome.");
    case BuiltIn::ResidentNotice:
        return ja ? QStringLiteral("常駐モードで動いています。")
                  : QStringLiteral("Ferlane stays running in the background. ");
    case BuiltIn::PcTalkerOnly:
        // English users hear the meaning of the Japanese text.
        return ja ? QStringLiteral("この項目はPC-Talker使用時のみ選べます")
                  : QStringLiteral("This choice is only available while PC-Talker runs");
    case BuiltIn::Confirm95Reader:
        return ja ? QStringLiteral("95Readerが起動していると認識できませんでした\r\nこの設定でよろしいですか？")
                  : QStringLiteral("95Reader does not seem to be running.\r\nUse this setting anyway?");
    }
    return {};
}

}  // namespace vmenu
