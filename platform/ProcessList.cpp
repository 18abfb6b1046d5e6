#include "platform/ProcessList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

namespace platform {

namespace {

// The path of one line of a maps file, or empty: fields are address perms offset dev inode
// path, and the path begins at the first "/".
QString mappedPath(const QByteArray& raw)
{
    const QByteArray line = raw.trimmed();
    const qsizetype slash = line.indexOf(" /");
    if (slash < 0)
        return QString();
    QString path = QFile::decodeName(line.mid(slash + 1));
    if (path.endsWith(QLatin1String(" (deleted)")))
        path.chop(10);
    return path;
}

// The first file-backed mapping other than the program itself, in address order. Read in
// blocks and only as far as needed: the maps of a large program run to thousands of lines
// (and files in /proc report no size to read by).
QString secondModuleOf(const QString& mapsFile, const QString& program)
{
    QFile f(mapsFile);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray pending;
    for (;;) {
        const QByteArray block = f.read(16384);
        pending += block;
        qsizetype start = 0;
        for (qsizetype end; (end = pending.indexOf('\n', start)) >= 0 || (block.isEmpty() && start < pending.size());
             start = end + 1) {
            if (end < 0)
                end = pending.size();  // the last line, without a line end
            const QString path = mappedPath(pending.mid(start, end - start));
            if (!path.isEmpty() && path != program)
                return path;
        }
        if (block.isEmpty())
            return QString();
        pending.remove(0, start);
    }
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
        // The folder belongs to the process's effective user (to root while it is not dumpable).
        struct stat st {};
        if (::stat(QFile::encodeName(dir).constData(), &st) == 0)
            info.uid = st.st_uid;
        list.append(info);
    }
    return list;
}

QStringList ProcProcessSource::arguments(qint64 pid)
{
    QStringList list;
    QFile f(m_root + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/cmdline"));
    if (!f.open(QIODevice::ReadOnly))
        return list;
    // NUL-separated; a command line runs to a few kilobytes at most.
    for (const QByteArray& arg : f.read(65536).split('\0')) {
        if (!arg.isEmpty())
            list.append(QFile::decodeName(arg));
    }
    return list;
}

QString ProcProcessSource::environmentValue(qint64 pid, const QString& name)
{
    QFile f(m_root + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/environ"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // NUL-separated "NAME=value"; an environment runs to a few hundred kilobytes at most.
    const QByteArray prefix = QFile::encodeName(name) + '=';
    for (const QByteArray& entry : f.read(1 << 20).split('\0')) {
        if (entry.startsWith(prefix))
            return QFile::decodeName(entry.mid(prefix.size()));
    }
    return QString();
}

QString ProcProcessSource::currentFolder(qint64 pid)
{
    QString folder = QFileInfo(m_root + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/cwd")).symLinkTarget();
    if (folder.endsWith(QLatin1String(" (deleted)")))
        return QString();
    return folder;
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
