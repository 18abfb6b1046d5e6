#pragma once

#include <QString>

#include <optional>

namespace platform {

// What the program is told about "its Windows". There is none on Linux: the answer is the NT
// line, version 6.1 (7601, service pack 1, Professional) on a host of our own word size.
// FERLANE_WINVER="major.minor.build[.platform]" overrides the numbers (tests); the platform is
// 1 for 4.10 and 4.90 unless given.
struct WindowsVersion {
    int major = 6;
    int minor = 1;
    int build = 7601;
    int platformId = 2;
    QString csdVersion = QStringLiteral("Service Pack 1");
    int servicePackMajor = 1;
    int servicePackMinor = 0;
    int suiteMask = 0x100;
    int productType = 48;  // Professional
    int shellMinor = 2;    // minor version of the shell library (6.2: 2 Win8, 3 Win8.1)
    bool host64Bit = sizeof(void*) == 8;
};

WindowsVersion windowsVersion();
// Test hook: answer this instead; no value goes back to the default and FERLANE_WINVER.
void setWindowsVersionForTesting(std::optional<WindowsVersion> version);

}  // namespace platform
