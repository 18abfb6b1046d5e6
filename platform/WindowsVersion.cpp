/*
 * Decides which Windows version the program reports: a value set by a test wins, then
 * FERLANE_WINVER, then the defaults of WindowsVersion. Nothing is cached, so a changed variable
 * counts from the next call.
 */
#include "platform/WindowsVersion.h"

#include <QStringList>

namespace platform {

namespace {
std::optional<WindowsVersion>& overrideVersion()
{
    static std::optional<WindowsVersion> version;
    return version;
}
}  // namespace

WindowsVersion windowsVersion()
{
    if (overrideVersion())
        return *overrideVersion();
    WindowsVersion v;
    const QString env = qEnvironmentVariable("FERLANE_WINVER").trimmed();
    if (env.isEmpty())
        return v;
    const QStringList parts = env.split(QLatin1Char('.'));
    int numbers[4] = {v.major, v.minor, v.build, -1};
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const int n = parts[i].toInt(&ok);
        if (!ok || n < 0)
            return v;  // a malformed override is ignored as a whole
        numbers[i] = n;
    }
    v.major = numbers[0];
    v.minor = numbers[1];
    v.build = numbers[2];
    // A value of three parts leaves numbers[3] at -1, so "4.10.5" gets platform 1 and "5.1.0" gets
    // 2.
    if (numbers[3] >= 0)
        v.platformId = numbers[3];
    else
        v.platformId = (v.major == 4 && (v.minor == 10 || v.minor == 90)) ? 1 : 2;
    // The service pack of the defaults belongs to 6.1 and must not show up beside another version.
    if (v.major != 6 || v.minor != 1) {
        v.csdVersion.clear();
        v.servicePackMajor = 0;
    }
    return v;
}

void setWindowsVersionForTesting(std::optional<WindowsVersion> version)
{
    overrideVersion() = std::move(version);
}

}  // namespace platform
