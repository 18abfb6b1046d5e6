/*
 * Turns the version numbers reported by the platform layer into the names shown for a Windows
 * version. Initialize copies the basic numbers and the service pack text into the object, and
 * Get_VersionInfo works from that copy alone. Get_VersionInfo2 picks the name by the copied major
 * and minor numbers but asks the platform again for the suite, shell, product type, service pack
 * number and bitness, so Initialize has to run first for the two halves to match.
 */
#include "core/CWinVersion.h"

#include "platform/WindowsVersion.h"

namespace {

// Cuts at the first NUL and then trims blanks, so that a text such as " C " still equals "C" in
// Get_VersionInfo2. Get_CSDVersion cuts in the same way but keeps the blanks.
QString trimNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return (nul < 0 ? text : text.left(nul)).trimmed();
}

}  // namespace

bool CWinVersion::Initialize()
{
    const platform::WindowsVersion v = platform::windowsVersion();
    m_major = v.major;
    m_minor = v.minor;
    m_build = v.build;
    m_platformId = v.platformId;
    // A longer text is cut to its first 127 characters.
    m_csd = v.csdVersion.left(127);
    return true;
}

QString CWinVersion::Get_CSDVersion() const
{
    const qsizetype nul = m_csd.indexOf(QChar(0));
    return nul < 0 ? m_csd : m_csd.left(nul);
}

QString CWinVersion::Get_VersionInfo() const
{
    QString name;
    // An unlisted platform id leaves the name empty, and the result then starts with " build.".
    switch (m_platformId) {
    case 0: name = QStringLiteral("Win3.1"); break;
    case 1: name = m_minor == 0 ? QStringLiteral("Win95") : QStringLiteral("Win98"); break;
    case 2: name = QStringLiteral("WinNT%1.%2").arg(m_major).arg(m_minor); break;
    default: break;
    }
    // The blank before the service pack text is added even when that text is empty, so the result
    // then ends in a blank.
    return name + QStringLiteral(" build.") + QString::number(m_build) + QLatin1Char(' ') + Get_CSDVersion();
}

// Asks the platform directly, so the answer does not depend on Initialize.
bool CWinVersion::IsHost64Bit() const
{
    return platform::windowsVersion().host64Bit;
}

QString CWinVersion::EditionWord(int type)
{
    struct Range {
        int from;
        int to;
        const char* word;
    };
    // Both ends of a range belong to it, and no two ranges overlap, so the order of the rows does
    // not matter. Each word starts with a blank because Get_VersionInfo2 appends it straight to
    // the name. Type 21 falls in 20 to 23 and gives " StorageServer"; type 0 is in no range.
    static constexpr Range kTable[] = {
        {1, 1, " Ultimate"}, {28, 28, " Ultimate"},
        {2, 2, " HomeBasic"}, {5, 5, " HomeBasic"},
        {3, 3, " HomePremium"}, {26, 26, " HomePremium"}, {34, 34, " HomePremium"},
        {4, 4, " Enterprise"}, {27, 27, " Enterprise"}, {72, 72, " Enterprise"}, {84, 84, " Enterprise"},
        {6, 6, " Business"}, {16, 16, " Business"},
        {7, 7, " StandardServer"}, {13, 13, " StandardServer"}, {36, 36, " StandardServer"},
        {40, 40, " StandardServer"}, {52, 53, " StandardServer"}, {79, 79, " StandardServer"},
        {8, 8, " DataCenter"}, {12, 12, " DataCenter"}, {37, 37, " DataCenter"}, {39, 39, " DataCenter"},
        {80, 80, " DataCenter"},
        {9, 9, " SB_Server"}, {24, 25, " SB_Server"}, {33, 33, " SB_Server"}, {35, 35, " SB_Server"},
        {50, 51, " SB_Server"}, {54, 55, " SB_Server"}, {63, 63, " SB_Server"},
        {10, 10, " EnterpriseServer"}, {14, 15, " EnterpriseServer"}, {38, 38, " EnterpriseServer"},
        {41, 41, " EnterpriseServer"},
        {11, 11, " Starter"}, {47, 47, " Starter"},
        {17, 17, " WebServer"}, {29, 29, " WebServer"},
        {18, 18, " ClusterServer"}, {64, 64, " ClusterServer"},
        {19, 19, " HomeServer"},
        {20, 23, " StorageServer"}, {43, 46, " StorageServer"}, {95, 96, " StorageServer"},
        {30, 32, " MediumBusinessServer"},
        {42, 42, " Hyper-V"},
        {48, 49, " Professional"}, {103, 103, " Professional"},
        {56, 56, " EmbeddedServer"},
        {59, 62, " EssentialBusinessServer"},
        {76, 77, " MultiPointServer"},
        {98, 101, " Core"},
    };
    for (const Range& r : kTable)
        if (type >= r.from && type <= r.to)
            return QLatin1String(r.word);
    return QStringLiteral(" Unknown");
}

QString CWinVersion::Get_VersionInfo2() const
{
    const platform::WindowsVersion v = platform::windowsVersion();
    const QString csd = trimNul(m_csd);
    auto servicePackAndBits = [&] {
        QString s;
        if (v.servicePackMajor > 0)
            s += QStringLiteral("(SP%1)").arg(v.servicePackMajor);
        s += v.host64Bit ? QStringLiteral(" [64bit]") : QStringLiteral(" [32bit]");
        return s;
    };
    // Stays for a major number outside 3 to 6 and for an unlisted minor one; under major 5 and 6
    // the suffixes are still added to it.
    QString text = QStringLiteral("Win??");
    switch (m_major) {
    case 3:
        text = QStringLiteral("WinNT3.51");
        break;
    case 4:
        // The service pack letter is tested before the platform id, which decides only when the
        // letter is not "C".
        if (m_minor == 0)
            text = csd == QLatin1String("C") ? QStringLiteral("Win95-OSR2")
                   : m_platformId == 2       ? QStringLiteral("WinNT4.0")
                                             : QStringLiteral("Win95");
        else if (m_minor == 10)
            text = csd == QLatin1String("A") ? QStringLiteral("Win98SE") : QStringLiteral("Win98");
        else if (m_minor == 90)
            text = QStringLiteral("WinME");
        break;
    case 5:
        // For 5.1 the suite bit 0x200 alone separates the two names: a mask of 0x300 has it and
        // gives WinXP-Home, 0x100 gives WinXP-Pro.
        if (m_minor == 0)
            text = QStringLiteral("Win2000");
        else if (m_minor == 1)
            text = (v.suiteMask & 0xFFFF & 0x200) ? QStringLiteral("WinXP-Home") : QStringLiteral("WinXP-Pro");
        else if (m_minor == 2)
            text = QStringLiteral("WinServer2003");
        text += servicePackAndBits();
        break;
    case 6:
        // Version 6.2 does not settle the name by itself, so the shell's minor number decides: 2
        // and 3 have names of their own, and any other value, 0 included, gives Win10.
        if (m_minor == 0)
            text = QStringLiteral("WinVista");
        else if (m_minor == 1)
            text = QStringLiteral("Win7");
        else if (m_minor == 2)
            text = v.shellMinor == 2 ? QStringLiteral("Win8")
                   : v.shellMinor == 3 ? QStringLiteral("Win8.1")
                                       : QStringLiteral("Win10");
        else if (m_minor == 3)
            text = QStringLiteral("Win8.1");
        // Only the low 16 bits of the product type are looked up. With 6.1, type 48, service pack
        // 1 and a 64-bit host the parts join to "Win7 Professional(SP1) [64bit]".
        text += EditionWord(v.productType & 0xFFFF) + servicePackAndBits();
        break;
    default:
        break;
    }
    return text;
}
