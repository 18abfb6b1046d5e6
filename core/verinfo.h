#pragma once

#include <QString>

#include <array>

// Eight texts of the version resource of a Windows program or library file, read by our own
// PE reader (platform/PeVersionResource.h).
class verinfo {
public:
    enum VersionTextIndex {
        OriginalFilename = 0,
        InternalName = 1,
        FileVersion = 2,
        FileDescription = 3,
        ProductName = 4,
        ProductVersion = 5,
        CompanyName = 6,
        LegalCopyright = 7,
    };

    // False when the file has no version resource (the texts then stay as they were). The
    // texts are looked up under the first language of the translation table; a resource
    // without one is read under its first string table.
    bool InitInstance(const QString& sFileName);
    // "" outside 0..7.
    QString Get_Info(int index) const;

    static QString Trim_Nul(const QString& text);
    static QString Pad_Zero(const QString& text, int n);
    static QString Name(int index);

private:
    std::array<QString, 8> m_texts;
};
