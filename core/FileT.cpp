/*
 * Turns file time stamps into text and copies or moves single files. A stamp is read from the file
 * system, brought to UTC and then shifted by the one offset that InitInstance stores, so
 * InitInstance has to run before a local time is asked for; until then the offset is 0 and local
 * time equals UTC. Get_Time writes the regional text first and, when the standard form is wanted,
 * parses it back with Convert_StandardTime, so the formats used for writing and reading have to
 * stay the same.
 */
#include "core/FileT.h"

#include "core/GlobalDef.h"
#include "core/GlobalDefFiles.h"
#include "platform/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTimeZone>

namespace {

// The locale's short date, always with a four-digit year so that it reads back unambiguously.
QString regionalDateFormat()
{
    QString f = QLocale::system().dateFormat(QLocale::ShortFormat);
    // "yy/MM/dd" becomes "yyyy/MM/dd". A format that already has four is left alone, because
    // replacing each "yy" in it would double them to eight.
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

const QString kRegionalTime = QStringLiteral("H:mm:ss");

// An unknown type, or a creation time the file system does not record, gives an invalid QDateTime,
// which Get_Time logs and answers with an empty string.
QDateTime stampOf(const QFileInfo& info, int type)
{
    switch (type) {
    case FileT::CreationTime: return info.birthTime();
    case FileT::LastAccessTime: return info.lastRead();
    case FileT::LastWriteTime: return info.lastModified();
    default: return QDateTime();
    }
}

}  // namespace

void FileT::InitInstance()
{
    // In seconds, positive east of Greenwich: 32400 for UTC+9.
    m_bias = platform::localNow().offsetFromUtc();
}

QString FileT::Format_SystemTime(const QDateTime& time)
{
    return GlobalDef::Format_NowString(time);
}

QString FileT::Format_Regional(const QDateTime& localTime)
{
    // The C locale is used for writing here and for reading in Convert_StandardTime, so digits and
    // month names come back as they were written; only the order of the fields follows the system.
    const QString date = QLocale::c().toString(localTime.date(), regionalDateFormat());
    if (localTime.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + QLocale::c().toString(localTime.time(), kRegionalTime);
}

QString FileT::Convert_StandardTime(const QString& dtime, bool* ok) const
{
    const QString text = dtime.trimmed();
    // Read as a plain clock reading: a local time the clocks skip is still a valid text.
    auto read = [&text](const QString& dateFormat, const QString& timeFormat) {
        const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
        // The last space splits date from time only when a colon follows it, so a date format with
        // spaces of its own, such as "1. 3. 2005", stays whole.
        if (space > 0 && text.indexOf(QLatin1Char(':'), space) > space) {
            const QDate d = QLocale::c().toDate(text.left(space).trimmed(), dateFormat);
            const QTime t = QLocale::c().toTime(text.mid(space + 1), timeFormat);
            return d.isValid() && t.isValid() ? QDateTime(d, t, QTimeZone::utc()) : QDateTime();
        }
        const QDate d = QLocale::c().toDate(text, dateFormat);
        return d.isValid() ? QDateTime(d, QTime(0, 0), QTimeZone::utc()) : QDateTime();
    };
    QDateTime dt = read(regionalDateFormat(), kRegionalTime);
    // The second try takes the standard form, also without leading zeros: "2005/3/1 9:5:7" gives
    // "2005/03/01 09:05:07".
    if (!dt.isValid())
        dt = read(QStringLiteral("yyyy/M/d"), QStringLiteral("H:m:s"));
    if (ok)
        *ok = dt.isValid();
    return dt.isValid() ? Format_SystemTime(dt) : QString();
}

QString FileT::Get_Time(const QString& filepath, int type, bool localTime, bool std_fmt) const
{
    const QFileInfo info(GlobalDef::To_NativePath(filepath));
    if (!info.exists())
        return QString();
    const QDateTime stamp = stampOf(info, type);
    if (!stamp.isValid()) {
        GlobalDef::Log(QStringLiteral("filet:get_time: no time stamp ") + QString::number(type) +
                       QStringLiteral(" for ") + filepath);
        return QString();
    }
    const QDateTime utc = stamp.toUTC();
    if (!localTime)
        return Format_SystemTime(utc);
    // The offset measured at start, applied to the UTC time as a plain local clock reading.
    const QDateTime shifted = utc.addSecs(m_bias);
    const QDateTime local(shifted.date(), shifted.time(), QTimeZone::utc());
    const QString regional = Format_Regional(local);
    if (!std_fmt)
        return regional;
    bool ok = false;
    const QString standard = Convert_StandardTime(regional, &ok);
    if (!ok) {
        GlobalDef::Log(QStringLiteral("filet:get_time: not a date: ") + regional);
        return regional;
    }
    return standard;
}

QString FileT::Get_TimeStr(const QString& filepath) const
{
    const QFileInfo info(GlobalDef::To_NativePath(filepath));
    if (!info.exists() || !info.isFile())
        return QString();
    const QDateTime stamp = info.lastModified();
    if (!stamp.isValid())
        return QString();
    // From here on this is the local clock reading, still labelled UTC so that Qt converts nothing
    // more.
    const QDateTime utc = stamp.toUTC().addSecs(m_bias);
    const QDate d = utc.date();
    const QTime t = utc.time();
    // Pairs are packed into one number before padding: 1 March is 3 * 100 + 1 = 301, written
    // "0301". The fixed widths let the texts sort in time order.
    return QStringLiteral("%1%2-%3%4%5")
               .arg(d.year(), 4, 10, QLatin1Char('0'))
               .arg(d.month() * 100 + d.day(), 4, 10, QLatin1Char('0'))
               .arg(t.hour() * 100 + t.minute(), 4, 10, QLatin1Char('0'))
               .arg(t.second(), 2, 10, QLatin1Char('0'))
               .arg(t.msec(), 3, 10, QLatin1Char('0')) +
           QStringLiteral("00");
}

bool FileT::CopyFile(const QString& from_path, const QString& to_path) const
{
    QFile from(GlobalDef::To_NativePath(from_path));
    const QFileInfo fromInfo(from);
    if (!fromInfo.isFile() || !from.open(QIODevice::ReadOnly)) {
        GlobalDef::Log(QStringLiteral("filet:copyfile: cannot read ") + from_path);
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failure before
    // that leaves an old target as it was.
    QSaveFile to(GlobalDef::To_NativePath(to_path));
    if (!to.open(QIODevice::WriteOnly)) {
        GlobalDef::Log(QStringLiteral("filet:copyfile: cannot write ") + to_path);
        return false;
    }
    while (!from.atEnd()) {
        const QByteArray block = from.read(1 << 16);
        // An empty block before the end of the file means a read error; without this test the loop
        // would not end.
        if (block.isEmpty() || to.write(block) != block.size()) {
            to.cancelWriting();
            GlobalDef::Log(QStringLiteral("filet:copyfile: copy failed ") + from_path);
            return false;
        }
    }
    if (!to.commit()) {
        GlobalDef::Log(QStringLiteral("filet:copyfile: cannot write ") + to_path);
        return false;
    }
    return true;
}

bool FileT::MoveFile(const QString& from_path, const QString& to_path) const
{
    const QString to = GlobalDef::To_NativePath(to_path);
    // exists() follows links and misses one whose target is gone, so the link itself is tested
    // too.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink() ||
        !QFile::rename(GlobalDef::To_NativePath(from_path), to)) {
        GlobalDef::Log(QStringLiteral("filet:movefile: cannot move ") + from_path + QStringLiteral(" to ") + to_path);
        return false;
    }
    return true;
}
