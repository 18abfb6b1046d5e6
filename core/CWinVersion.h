#pragma once

#include <QString>

// Which Windows the program is told it runs on (platform/WindowsVersion.h: the NT line, 6.1,
// unless FERLANE_WINVER says otherwise). Before Initialize every number is 0.
class CWinVersion {
public:
    bool Initialize();
    bool IsNT() const { return m_platformId == 2; }
    int Get_PlatformId() const { return m_platformId; }
    int Get_MajorVersion() const { return m_major; }
    int Get_MinorVersion() const { return m_minor; }
    int Get_BuildNumber() const { return m_build; }
    QString Get_CSDVersion() const;
    // "WinNT6.1 build.7601 Service Pack 1".
    QString Get_VersionInfo() const;
    // "Win7 Professional(SP1) [64bit]".
    QString Get_VersionInfo2() const;
    bool IsHost64Bit() const;

    // The edition word for a product type (" Professional", " Unknown" ...).
    static QString EditionWord(int productType);

private:
    int m_major = 0;
    int m_minor = 0;
    int m_build = 0;
    int m_platformId = 0;
    QString m_csd;
};
