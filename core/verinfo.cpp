/*
 * Reads the version resource of a file once and keeps eight texts, which Get_Info then serves
 * without opening the file again. The name table, the stored texts and the enum in the header
 * share one index order.
 */
#include "core/verinfo.h"

#include "core/Cp932.h"
#include "core/GlobalDefFiles.h"
#include "platform/PeVersionResource.h"

namespace {
// Must stay in the order of VersionTextIndex: InitInstance stores the text found under name i at
// index i.
const char* const kNames[] = {"OriginalFilename", "InternalName", "FileVersion", "FileDescription",
                              "ProductName", "ProductVersion", "CompanyName", "LegalCopyright"};

QString hexByte(int value)
{
    return verinfo::Pad_Zero(QString::number(value & 0xFF, 16).toUpper(), 2);
}
}  // namespace

QString verinfo::Name(int index)
{
    return (index >= 0 && index < 8) ? QLatin1String(kNames[index]) : QString();
}

QString verinfo::Trim_Nul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString verinfo::Pad_Zero(const QString& text, int n)
{
    // Longer text loses its front: "123" with n 2 gives "23", and "A" gives "0A".
    return (QString(n, QLatin1Char('0')) + text).right(n);
}

bool verinfo::InitInstance(const QString& sFileName)
{
    const auto resource = platform::readVersionResource(GlobalDef::To_NativePath(sFileName));
    if (!resource)
        return false;
    QString key;
    if (!resource->translations.isEmpty()) {
        const auto [language, codePage] = resource->translations.first();
        // The key is eight upper-case hex digits, language first: language 0x0411 with code page
        // 1200 (0x04B0) gives "041104B0".
        key = hexByte(language >> 8) + hexByte(language) + hexByte(codePage >> 8) + hexByte(codePage);
    } else if (!resource->stringTables.isEmpty()) {
        key = resource->stringTables.first().first;
    }
    for (int i = 0; i < 8; ++i) {
        // A text the resource lacks becomes "", so nothing of an earlier file remains at that
        // index.
        const auto value = resource->value(key, Name(i));
        // Texts come to the program through the ANSI code page.
        m_texts[i] = value ? Cp932::roundTrip(Trim_Nul(*value)) : QString();
    }
    return true;
}

QString verinfo::Get_Info(int index) const
{
    return (index >= 0 && index < 8) ? m_texts[index] : QString();
}
