#include "platform/ProcessList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace platform {

namespace {

// The first file-backed mapping other than the program itself, in address order.
QString secondModuleOf(const QString& mapsFile, const QString& program)
{
    QFile f(mapsFile);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // Fields: address perms offset dev inode path; the path begins at the first "/".
    // Files in /proc report no size, so the whole text is read at once.
    const QByteArray text = f.readAll();
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype slash = line.indexOf(" /");
        if (slash < 0)
            continue;
        QString path = QFile::decodeName(line.mid(slash + 1));
        if (path.endsWith(QLatin1String(" (deleted)")))
            path.chop(10);
        if (path != program)
            return path;
    }
    return QString();
}

}  // namespace

ProcProcessSource::ProcProcessSource(QString procRoot) : m_root(std::move(procRoot)) {}

QList<ProcessInfo> ProcProcessSource::processes()
{
    QList<ProcessInfo> list;
    const QStringList entries = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QList<qint64> pids;
    for (const QString& e : entries) {
        bool ok = false;
        const qint64 pid = e.toLongLong(&ok);
        if (ok && pid > 0)
            pids.append(pid);
    }
    std::sort(pids.begin(), pids.end());
    for (const qint64 pid : pids) {
        const QString dir = m_root + QLatin1Char('/') + QString::number(pid);
        // Kernel threads and processes we may not inspect have no readable program link.
        QString exe = QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget();
        if (exe.endsWith(QLatin1String(" (deleted)")))
            exe.chop(10);
        if (exe.isEmpty())
            continue;
        ProcessInfo info;
        info.pid = pid;
        info.programPath = exe;
        info.secondModule = secondModuleOf(dir + QStringLiteral("/maps"), exe);
        list.append(info);
    }
    return list;
}

namespace {
std::unique_ptr<ProcessSource>& processSourceInstance()
{
    static std::unique_ptr<ProcessSource> instance;
    return instance;
}
}  // namespace

ProcessSource& processSource()
{
    auto& instance = processSourceInstance();
    if (!instance)
        instance = std::make_unique<ProcProcessSource>();
    return *instance;
}

void setProcessSource(std::unique_ptr<ProcessSource> source)
{
    processSourceInstance() = std::move(source);
}

}  // namespace platform
