/*
 * Turns small text files under a root folder into ordered name and value lists for the report. Raw
 * text goes through readText into hashes or single lines, and the public functions pick from those
 * what they show. A missing fact travels as an empty string until add() drops it, so callers need
 * no checks of their own. Nothing is cached: each call reads its files again. The language and the
 * time zone come from the running process, not from the root.
 */
#include "tools/sysreport/SystemFacts.h"

#include "platform/UserLocale.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>

namespace SystemFacts {

namespace {

// Facts files are small; a larger one is not what it claims to be.
constexpr qint64 kMaxFactsFile = 1 << 20;

QString readText(const QString& root, const QString& path)
{
    // Paths are given without a leading slash: filePath() returns an absolute path unchanged,
    // which would bypass the root.
    QFile f(QDir(root).filePath(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 1048576 bytes and ignores the rest. The size is not tested beforehand, since
    // files in /proc commonly report 0.
    return QString::fromUtf8(f.read(kMaxFactsFile));
}

QString readLine(const QString& root, const QString& path)
{
    return readText(root, path).section(u'\n', 0, 0).trimmed();
}

// os-release values may be quoted shell-style.
QHash<QString, QString> readOsRelease(const QString& root)
{
    QString text = readText(root, QStringLiteral("etc/os-release"));
    // The second file is tried when the first is missing, unreadable or empty.
    if (text.isEmpty())
        text = readText(root, QStringLiteral("usr/lib/os-release"));
    QHash<QString, QString> values;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        const qsizetype eq = line.indexOf(u'=');
        // Skips comments, lines without "=" and lines with nothing before it.
        if (line.startsWith(u'#') || eq <= 0)
            continue;
        QString value = line.mid(eq + 1);
        // The length test keeps a lone quote from counting as both opening and closing one. Only a
        // matching pair is removed: "Foo 1" in quotes becomes Foo 1.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        // A name given twice keeps its last value, as it would in a shell.
        values.insert(line.left(eq), value);
    }
    return values;
}

// /proc/meminfo in kB.
QHash<QString, qint64> readMemInfo(const QString& root)
{
    QHash<QString, qint64> values;
    for (const QString& line : readText(root, QStringLiteral("proc/meminfo")).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0)
            continue;
        bool ok = false;
        // From "MemTotal:   16384 kB" this takes "16384"; a line whose first word is not a number
        // is left out.
        const qint64 kb = line.mid(colon + 1).trimmed().section(u' ', 0, 0).toLongLong(&ok);
        if (ok)
            values.insert(line.left(colon), kb);
    }
    return values;
}

void add(Properties& list, const char* name, const QString& value)
{
    if (!value.isEmpty())
        list.append({QString::fromLatin1(name), value});
}

QString number(const QHash<QString, qint64>& mem, std::initializer_list<const char*> keys, qint64 factor = 1)
{
    qint64 sum = 0;
    for (const char* key : keys) {
        const auto it = mem.constFind(QString::fromLatin1(key));
        // One missing key voids the whole sum, so a partial total is never shown as the full one.
        // With MemFree 1000 and SwapFree 500 the result is "1500"; without SwapFree it is "".
        if (it == mem.constEnd())
            return {};
        sum += *it;
    }
    return QString::number(sum * factor);
}

}  // namespace

Properties OperatingSystem(const QString& root)
{
    const QHash<QString, QString> os = readOsRelease(root);
    const QHash<QString, qint64> mem = readMemInfo(root);
    Properties p;
    // NAME stands in only when PRETTY_NAME is absent; one that is present but empty leaves the
    // caption out.
    add(p, "Caption", os.value(QStringLiteral("PRETTY_NAME"), os.value(QStringLiteral("NAME"))));
    add(p, "Version", os.value(QStringLiteral("VERSION_ID")));
    add(p, "BuildNumber", readLine(root, QStringLiteral("proc/sys/kernel/osrelease")));
    add(p, "BuildType", readLine(root, QStringLiteral("proc/sys/kernel/version")));
    // The program's ANSI code page, whatever the locale.
    add(p, "CodeSet", QStringLiteral("932"));
    const QString langId = platform::userDefaultLanguageId();
    // The id is hexadecimal text and is shown here in decimal: "0411" becomes 1041. Locale below
    // keeps the text as it is.
    add(p, "OSLanguage", QString::number(langId.toInt(nullptr, 16)));
    add(p, "Locale", langId);
    // The computer's name stays out of a report that users paste into public bug reports.
    add(p, "FreePhysicalMemory", number(mem, {"MemFree"}));
    add(p, "FreeSpaceInPagingFiles", number(mem, {"SwapFree"}));
    add(p, "FreeVirtualMemory", number(mem, {"MemFree", "SwapFree"}));
    add(p, "TotalVirtualMemorySize", number(mem, {"MemTotal", "SwapTotal"}));
    add(p, "TotalVisibleMemorySize", number(mem, {"MemTotal"}));
    add(p, "SizeStoredInPagingFiles", number(mem, {"SwapTotal"}));
    // Minutes east of UTC at this moment, summer time included: 32400 s gives 540, and zones west
    // of UTC give a negative number.
    add(p, "CurrentTimeZone", QString::number(QDateTime::currentDateTime().offsetFromUtc() / 60));
    return p;
}

QList<Properties> Processors(const QString& root)
{
    QList<Properties> result;
    QStringList seen;
    const QString text = readText(root, QStringLiteral("proc/cpuinfo"));
    // A blank line separates the blocks, one for each logical processor.
    for (const QString& block : text.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts)) {
        QHash<QString, QString> f;
        for (const QString& line : block.split(u'\n')) {
            const qsizetype colon = line.indexOf(u':');
            if (colon > 0)
                f.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
        }
        // Some machines add a block about the board, which has no processor number.
        if (!f.contains(QStringLiteral("processor")))
            continue;
        // Logical processors of one package are one processor to the report.
        const QString package = f.value(QStringLiteral("physical id"));
        // The first logical processor speaks for its package: eight of them with ids 0 and 1 give
        // two entries. Where "physical id" is missing, all share the id "" and give one entry.
        if (seen.contains(package))
            continue;
        seen.append(package);

        Properties p;
        add(p, "Name", f.value(QStringLiteral("model name")));
        const QString vendor = f.value(QStringLiteral("vendor_id"));
        if (!vendor.isEmpty() && f.contains(QStringLiteral("cpu family")))
            add(p, "Caption", vendor + QStringLiteral(" Family ") + f.value(QStringLiteral("cpu family"))
                                  + QStringLiteral(" Model ") + f.value(QStringLiteral("model"))
                                  + QStringLiteral(" Stepping ") + f.value(QStringLiteral("stepping")));
        // The processor number names its folder, so processor 4 reads from cpu4.
        const QString cpu = QStringLiteral("sys/devices/system/cpu/cpu") + f.value(QStringLiteral("processor"));
        bool ok = false;
        const qint64 maxKHz = readLine(root, cpu + QStringLiteral("/cpufreq/cpuinfo_max_freq")).toLongLong(&ok);
        // cpufreq gives kHz and the report shows MHz: 3600000 becomes 3600. Without the file, ok
        // is false and the property is left out.
        if (ok)
            add(p, "MaxClockSpeed", QString::number(maxKHz / 1000));
        const double mhz = f.value(QStringLiteral("cpu MHz")).toDouble(&ok);
        if (ok)
            add(p, "CurrentClockSpeed", QString::number(qRound64(mhz)));
        result.append(p);
    }
    return result;
}

Properties ComputerSystem(const QString& root)
{
    Properties p;
    add(p, "Model", readLine(root, QStringLiteral("sys/class/dmi/id/product_name")));
    add(p, "Manufacturer", readLine(root, QStringLiteral("sys/class/dmi/id/sys_vendor")));
    add(p, "SystemType", readLine(root, QStringLiteral("proc/sys/kernel/arch")));
    // In bytes, unlike the memory values of OperatingSystem, which stay in kB: 16384 kB becomes
    // 16777216.
    add(p, "TotalPhysicalMemory", number(readMemInfo(root), {"MemTotal"}, 1024));
    return p;
}

}  // namespace SystemFacts
