#include "tools/updater/MainForm.h"

#include "core/ReleaseStatement.h"
#include "platform/ProcessList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

namespace zelmark {

namespace {

constexpr int kPollMs = 200;
// How many polls the program has to end in: about 30 s. It ends at once after it started the
// updater; one still there by then is hung or stopped and would never let go.
constexpr int kMaxPolls = 150;

QString canonical(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(path) : c;
}

QByteArray readAll(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return {};
    const QByteArray bytes = file.readAll();
    return file.error() == QFileDevice::NoError ? bytes : QByteArray();
}

bool writablePrefix(const QString& prefix)
{
    const QFileInfo top(prefix);
    const QFileInfo bin(QDir(prefix).filePath(QStringLiteral("bin")));
    return top.isDir() && top.isWritable() && (!bin.exists() || bin.isWritable());
}

}  // namespace

QString MainForm::DoneMessage()
{
    return QStringLiteral("インストール完了しました\r\nOKボタンを押すと新しいバージョンのプログラムが起動します");
}

bool MainForm::Unpack_WithTar(const QString& archive, const QString& folder)
{
    QString tar;
    for (const char* candidate : {"/usr/bin/tar", "/bin/tar"}) {
        if (QFileInfo(QString::fromLatin1(candidate)).isExecutable()) {
            tar = QString::fromLatin1(candidate);
            break;
        }
    }
    if (tar.isEmpty())
        return false;
    QProcess p;
    p.setProgram(tar);
    // Files keep the user as owner and get the modes the archive gives, less the umask.
    p.setArguments({QStringLiteral("--extract"), QStringLiteral("--gzip"), QStringLiteral("--file"), archive,
                    QStringLiteral("--directory"), folder, QStringLiteral("--no-same-owner"),
                    QStringLiteral("--no-overwrite-dir")});
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    if (!p.waitForStarted(-1))
        return false;
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool MainForm::Is_CopyToWaitFor(const platform::ProcessInfo& p, const QString& program, const QString& folder) const
{
    // Another user's copy, another program of ours or a copy on another program folder goes
    // on running beside the new files: only the copy that asked for the update is waited for.
    if (p.uid != m_s.uid || canonical(p.programPath) != program)
        return false;
    const QString its = m_s.processes->currentFolder(p.pid);
    return its.isEmpty() || canonical(its) == folder;
}

bool MainForm::Wait_ForProcess(const QString& program)
{
    const QString path = canonical(program);
    const QString folder = canonical(m_s.folder);
    for (int poll = 0; poll < kMaxPolls; ++poll) {
        const QList<platform::ProcessInfo> list = m_s.processes->processes();
        // The updater itself is always listed, so an empty list means /proc could not be read:
        // the waited-for program may still run.
        if (!list.isEmpty()
            && std::none_of(list.begin(), list.end(),
                            [&](const platform::ProcessInfo& p) { return Is_CopyToWaitFor(p, path, folder); }))
            return true;
        m_s.wait(kPollMs);
    }
    return false;
}

int MainForm::Install(const QString& prefix) const
{
    const QDir folder(m_s.folder);
    const auto statement = ReleaseStatement::Read(readAll(folder.filePath(StatementName()), 4096), m_s.key);
    if (!statement)
        return ReleaseStatement::NotSigned;
    if (!statement->IsNewerThan(m_s.version))
        return ReleaseStatement::NotNewer;
    // Read once, checked, and unpacked from a copy only this user can write, so nothing can
    // swap the file between the check and the unpacking.
    const QByteArray archive = readAll(folder.filePath(InstallerName()), ReleaseStatement::kMaxSize);
    if (!statement->Matches(archive))
        return ReleaseStatement::NotMatching;
    if (!writablePrefix(prefix))
        return ReleaseStatement::NotWritable;
    QTemporaryDir privateFolder;
    if (!privateFolder.isValid())
        return ReleaseStatement::NotUnpacked;
    QFile copy(privateFolder.filePath(statement->file));
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) || copy.write(archive) != archive.size() || !copy.flush())
        return ReleaseStatement::NotUnpacked;
    copy.close();
    return m_s.unpack(copy.fileName(), prefix) ? 0 : ReleaseStatement::NotUnpacked;
}

void MainForm::Form_Load(const QStringList& commandLine)
{
    if (commandLine.isEmpty() || commandLine.first().isEmpty())
        return;
    // Only an absolute path is restarted, so the search path never chooses the program.
    const QFileInfo program(commandLine.first());
    if (!program.isAbsolute() || !program.isFile())
        return;
    const bool ended = Wait_ForProcess(program.absoluteFilePath());

    const QDir folder(m_s.folder);
    if (!QFileInfo(folder.filePath(InstallerName())).isFile())
        return;
    QDir prefix = program.absoluteDir();
    prefix.cdUp();
    // Files are never replaced under a copy that still runs; the user hears why at the next start.
    const int refusal = ended ? Install(prefix.path()) : ReleaseStatement::StillRunning;
    // A download is tried once: installed or refused, it goes.
    QFile::remove(folder.filePath(InstallerName()));
    QFile::remove(folder.filePath(StatementName()));
    if (refusal == 0) {
        QFile::remove(folder.filePath(ResultName()));
        m_s.confirm(Caption(), DoneMessage());
    } else {
        QFile note(folder.filePath(ResultName()));
        if (note.open(QIODevice::WriteOnly | QIODevice::Truncate))
            note.write(QByteArray::number(refusal) + "\r\n");
    }
    m_s.start(program.absoluteFilePath(), commandLine.mid(1), m_s.folder);
}

}  // namespace zelmark
