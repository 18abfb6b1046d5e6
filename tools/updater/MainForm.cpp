#include "tools/updater/MainForm.h"

#include "platform/ProcessList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zelmark {

namespace {

constexpr int kPollMs = 200;
constexpr int kAfterInstallerMs = 1000;

bool anyProcessBeginsWith(const QList<platform::ProcessInfo>& processes, const QString& name)
{
    for (const platform::ProcessInfo& p : processes) {
        const QString file = QFileInfo(p.programPath).fileName().toLower();
        if (file.startsWith(name))
            return true;
    }
    return false;
}

}  // namespace

QString MainForm::DoneMessage()
{
    return QStringLiteral("インストール完了しました\r\nOKボタンを押すと新しいバージョンのプログラムが起動します");
}

void MainForm::Wait_ForProcess(const QString& name)
{
    for (;;) {
        const QList<platform::ProcessInfo> list = m_s.processes->processes();
        // The updater itself is always listed, so an empty list means /proc could not be read:
        // the waited-for program may still run.
        if (!list.isEmpty() && !anyProcessBeginsWith(list, name))
            return;
        m_s.wait(kPollMs);
    }
}

QString MainForm::Copy_SignedInstaller(const QString& installer, const QString& privateFolder) const
{
    QFile sigFile(QDir(m_s.folder).filePath(SignatureName()));
    if (!sigFile.open(QIODevice::ReadOnly) || sigFile.size() > 1024)
        return {};
    const QByteArray sig = ReleaseSignature::Decode_Signature(QString::fromLatin1(sigFile.readAll()));
    QFile in(installer);
    if (sig.isEmpty() || !in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError || !ReleaseSignature::Verify(bytes, sig, m_s.key))
        return {};
    const QString copy = QDir(privateFolder).filePath(InstallerName());
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(bytes) != bytes.size() || !out.flush())
        return {};
    out.close();
    if (!QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    return copy;
}

void MainForm::Form_Load(const QStringList& commandLine)
{
    if (commandLine.isEmpty() || commandLine.first().isEmpty())
        return;
    // Only an absolute path is restarted, so the search path never chooses the program.
    const QFileInfo program(commandLine.first());
    if (!program.isAbsolute() || !program.isFile())
        return;
    Wait_ForProcess(program.fileName().toLower());

    const QString installer = QFileInfo(QDir(m_s.folder).filePath(InstallerName())).absoluteFilePath();
    if (!QFileInfo(installer).isFile())
        return;
    // The download may have been replaced since the main program checked it: check it again,
    // and run exactly the bytes that passed, from a folder only this user can write, so nothing
    // can swap the file between the check and the start.
    QTemporaryDir privateFolder;
    if (!privateFolder.isValid())
        return;
    const QString signedCopy = Copy_SignedInstaller(installer, privateFolder.path());
    if (signedCopy.isEmpty())
        return;
    if (!m_s.run(signedCopy, InstallerSwitches(), m_s.folder))
        return;
    m_s.wait(kAfterInstallerMs);
    if (!QFileInfo::exists(installer))
        return;
    Wait_ForProcess(InstallerName());

    m_s.confirm(Caption(), DoneMessage());
    m_s.start(program.absoluteFilePath(), commandLine.mid(1), m_s.folder);
}

}  // namespace zelmark
