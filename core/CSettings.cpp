/*
 * Holds the numbered settings in an array and mirrors them in a one-line CP932 text file.
 * InitInstance has to run first: it fills the array from the file, the defaults or both. After
 * that Set_ checks a value, stores it and calls Save_File, which compares the new line with
 * m_fileLine to spare needless writes. m_keepFile, set when a damaged file could not be copied,
 * blocks all writing until the next InitInstance.
 */
#include "core/CSettings.h"

#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "core/TextFile.h"
#include "platform/AtomicFile.h"

#include <QFileInfo>
#include <QStringList>

namespace {
// Needs at least kCount separators, because LoadDefaults reads parts 0 to kCount with at(), which
// demands a valid index.
const QString kDefaults = QStringLiteral(
    ";10;6;5;1;10;5;5;1;1;0;0;0;1;1;0;1;0;0;1;;0;11;1;2;0;0;0;0;0;1;0;0;0;2;1;MS UI Gothic;0;"
    "13426912;0;16773312;0;1;1;html,htm,cgi,shtml,asp,aspx,mspx,php,php3,jsp,pl,txt;1;0;0;1;1;0;"
    ";0;0;0;1;0;1;0;1;1;0;1;3;0;3;0;1;1;1;1;0;0;0;0;8;3;2;9;2;;;0;;1;0;0;0;0;1;1;0;9");
}  // namespace

QString CSettings::Get_FileName()
{
    return QStringLiteral("option.ini");
}

const QString& CSettings::DefaultLine()
{
    return kDefaults;
}

void CSettings::LoadDefaults()
{
    const QStringList parts = kDefaults.split(QLatin1Char(';'));
    for (int i = 0; i <= kCount; ++i)
        m_values[i] = parts.at(i);
}

void CSettings::InitInstance()
{
    const QString file = Get_FileName();
    m_keepFile = false;
    QString line;
    const QFileInfo info(file);
    const bool exists = info.exists();
    const bool readable = !exists || TextFile::readFirstLine(file, line);
    if (!readable)
        line.clear();  // unreadable counts as empty
    const QStringList parts = line.split(QLatin1Char(';'));
    // Splitting ";a;b" gives three parts, the first one empty, so filled is 2 and the values sit
    // at 1 and 2.
    const int filled = static_cast<int>(parts.size()) - 1;  // the number of ";"
    if (!exists || line.isEmpty() || filled > kCount) {
        LoadDefaults();
        // The defaults are about to replace whatever the file held: the user's values stay
        // within reach in the copy, and a file that cannot be copied is never replaced.
        if (exists && (!readable || info.size() > 0)) {
            GlobalDef::Log(QStringLiteral("settings:load: ") + file +
                           QStringLiteral(" is damaged; kept aside as .broken"));
            if (!platform::keepDamagedFileAside(file)) {
                // The defaults serve in memory from here on, while Save_File answers false and
                // leaves the file as it is.
                m_keepFile = true;
                GlobalDef::Log(QStringLiteral("settings:load: cannot keep ") + file +
                               QStringLiteral(" aside; it will not be rewritten"));
                return;
            }
        }
    } else {
        if (filled == kCount) {
            for (int i = 0; i <= kCount; ++i)
                m_values[i] = parts.at(i);
            // Remembering the line lets a later Save_File see that nothing changed.
            m_fileLine = line;
            return;
        }
        // Defaults go in first and the file's values over them: ";a;b" sets 1 and 2 and leaves 3
        // to 92 at their defaults. The completed line is then written below.
        LoadDefaults();
        for (int i = 0; i <= filled; ++i)
            m_values[i] = parts.at(i);
    }
    if (!Save_File())
        GlobalDef::Log(QStringLiteral("settings:load: cannot write ") + file);
}

// The mapping is its own inverse (1 becomes 5, 5 becomes 1), so Set_ and Get_ can share it. It
// looks at g_Lang on each call, so the exchange follows the language in force at that moment.
int CSettings::Exchange(int index)
{
    if (GlobalDef::g_Lang == QLatin1String("ja") || index < 1 || index > 8)
        return index;
    return index <= 4 ? index + 4 : index - 4;
}

bool CSettings::Set_(int index, const QString& value)
{
    if (index < 1 || index > kCount)
        return false;
    if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('\r'))
        || value.contains(QLatin1Char('\n'))) {
        GlobalDef::Log(QStringLiteral("settings:set: value of setting %1 refused, it holds \";\" or a line break")
                           .arg(index));
        return false;
    }
    // The file is CP932: a character it cannot hold would come back as "?" at the next start.
    if (!Cp932::canHold(value)) {
        GlobalDef::Log(QStringLiteral("settings:set: value of setting %1 refused, it holds a character "
                                      "option.ini cannot keep")
                           .arg(index));
        return false;
    }
    // Memory changes before the file does: after a failed write Get_ already gives the new value,
    // although the answer is false.
    m_values[Exchange(index)] = value;
    if (Save_File())
        return true;
    GlobalDef::Log(QStringLiteral("settings:set: cannot write ") + Get_FileName());
    return false;
}

QString CSettings::Get_(int index) const
{
    if (index < 1 || index > kCount)
        return QString();
    return m_values[Exchange(index)];
}

bool CSettings::Save_File()
{
    if (m_keepFile)
        return false;
    QString line;
    for (int i = 1; i <= kCount; ++i)
        line += QLatin1Char(';') + m_values[i];
    // Every write is made safe on the disk before it counts: a line the file already holds
    // is not written again.
    if (line == m_fileLine)
        return true;
    if (!TextFile::writeLines(Get_FileName(), {line}))
        return false;
    // Updated only after a successful write, so that a failed one is tried again at the next save.
    m_fileLine = line;
    return true;
}
