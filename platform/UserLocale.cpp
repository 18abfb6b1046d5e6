/*
 * Picks a language code from the first non-empty locale variable: ja_JP.UTF-8 gives 0411, no
 * variable at all gives 0409.
 */
#include "platform/UserLocale.h"

namespace platform {

QString userDefaultLanguageId()
{
    QString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qEnvironmentVariable(name);
        if (!locale.isEmpty())
            break;
    }
    return locale.startsWith(QLatin1String("ja")) ? QStringLiteral("0411") : QStringLiteral("0409");
}

}  // namespace platform
