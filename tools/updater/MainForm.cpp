#include "tools/updater/MainForm.h"

#include "platform/ProcessList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

bool MainForm::Installer_IsSigned(const QString& installer) const
{
    QFile sigFile(QDir(m_s.folder).filePath(SignatureName()));
    if (!sigFile.open(QIODevice::ReadOnly) || sigFile.size() > 1024)
        return false;
    const QByteArray sig = ReleaseSignature::Decode_Signature(QString::fromLatin1(sigFile.readAll()));
    return ReleaseSignature::Verify_File(installer, sig, m_s.key);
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
    // and give it the right to run only after the check has passed.
    if (!Installer_IsSigned(installer))
        return;
    QFile::setPermissions(installer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!m_s.run(installer, InstallerSwitches(), m_s.folder))
        return;
    m_s.wait(kAfterInstallerMs);
    if (!QFileInfo::exists(installer))
        return;
    Wait_ForProcess(InstallerName());

    m_s.confirm(Caption(), DoneMessage());
    m_s.start(program.absoluteFilePath(), commandLine.mid(1), m_s.folder);
}

}  // namespace zelmark
