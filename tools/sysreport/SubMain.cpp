#include "tools/sysreport/SubMain.h"

#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "core/TList.h"
#include "core/verinfo.h"
#include "platform/SettingsStore.h"
#include "tools/sysreport/SystemFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef MIRRAFEL_VERSION_MAJOR
#define MIRRAFEL_VERSION_MAJOR 0
#define MIRRAFEL_VERSION_MINOR 1
#define MIRRAFEL_VERSION_REVISION 0
#endif

namespace SubMain {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kBanner = QString(36, u'=');
const QString kLauncherSuffix = QStringLiteral(".desktop");
constexpr qint64 kMaxLauncherFile = 64 * 1024;

// The version line of a program file with a version resource, or "".
QString versionLine(const QString& path)
{
    verinfo info;
    if (path.isEmpty() || !QFileInfo(path).isFile() || !info.InitInstance(path))
        return {};
    QString version = info.Get_Info(verinfo::FileVersion);
    version.remove(u' ');
    return u'\t' + QStringLiteral("Version=") + version + kCrLf;
}

// The Exec value of a launcher's main group.
QString execLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    bool inMainGroup = false;
    for (const QByteArray& raw : f.read(kMaxLauncherFile).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(QStringLiteral("Exec=")))
            return line.mid(5).trimmed();
    }
    return {};
}

// The program of an Exec line: its first word, a quoted one unquoted. The rest of the line is
// left out, since arguments can carry passwords and tokens.
QString programOf(const QString& exec)
{
    if (!exec.startsWith(u'"'))
        return exec.section(u' ', 0, 0);
    QString program;
    for (qsizetype i = 1; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == u'"')
            break;
        if (c == u'\\' && i + 1 < exec.size())
            program += exec.at(++i);
        else
            program += c;
    }
    return program;
}

QStringList launchers(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    return QDir(folder).entryList({u'*' + kLauncherSuffix}, QDir::Files, QDir::Name);
}

QString propertyLines(const SystemFacts::Properties& properties)
{
    QString text;
    for (const auto& [name, value] : properties)
        text += name + QStringLiteral(": ") + value + kCrLf;
    return text;
}

}  // namespace

Sources MachineSources()
{
    Sources s;
    s.userAutostart = QDir(platform::userConfigFolder()).filePath(QStringLiteral("autostart"));
    return s;
}

QString Dump_RunKey(const QString& folder)
{
    QString text;
    for (const QString& file : launchers(folder)) {
        const QString program = programOf(execLine(QDir(folder).filePath(file)));
        text += u'[' + file.chopped(kLauncherSuffix.size()) + u']' + kCrLf;
        text += u'\t' + QStringLiteral("Command=") + program + kCrLf;
        text += versionLine(program);
    }
    return text;
}

QString List_StartupLinks(const QString& folder)
{
    QString text;
    for (const QString& file : launchers(folder))
        text += u'[' + QDir(folder).filePath(file.chopped(kLauncherSuffix.size())) + u']' + kCrLf;
    if (text.size() >= 3)
        text.chop(2);
    return text;
}

QString Report(const Sources& sources, const QDateTime& now)
{
    QString r;
    const auto line = [&r](const QString& text = QString()) { r += text + kCrLf; };
    line(kBanner);
    line(QStringLiteral("  Mirrafel ver.%1.%2.%3")
             .arg(MIRRAFEL_VERSION_MAJOR)
             .arg(MIRRAFEL_VERSION_MINOR)
             .arg(MIRRAFEL_VERSION_REVISION));
    line(QStringLiteral("  The Ferlane project"));
    line(QStringLiteral("    Date: ") + GlobalDef::Format_NowString(now));
    line(kBanner);
    line();
    line(QStringLiteral("■自動起動ﾌﾟﾛｸﾞﾗﾑ(ﾚｼﾞｽﾄﾘ)■"));
    line();
    for (const QString& folder : {sources.systemAutostart, sources.userAutostart})
        line(Dump_RunKey(folder));
    line();
    line(QStringLiteral("■自動起動ﾌﾟﾛｸﾞﾗﾑ(ｽﾀｰﾄｱｯﾌﾟﾌｫﾙﾀﾞ)■"));
    line();
    line(List_StartupLinks(sources.userAutostart));
    line(List_StartupLinks(sources.systemAutostart));
    line(QStringLiteral("■起動中ﾌﾟﾛｸﾞﾗﾑ■"));
    line();
    TList procs;
    if (procs.InitInstance()) {
        for (int i = 1; i <= procs.Get_Num(); ++i) {
            const QString path = procs.Get_ProcPath(i);
            line(u'[' + path + u']');
            r += versionLine(path);
        }
    }
    line();
    line(QStringLiteral("■OS情報■"));
    line();
    r += propertyLines(SystemFacts::OperatingSystem(sources.root));
    line();
    line(QStringLiteral("■ｺﾝﾋﾟｭｰﾀ情報■"));
    line();
    for (const SystemFacts::Properties& cpu : SystemFacts::Processors(sources.root))
        r += propertyLines(cpu);
    r += propertyLines(SystemFacts::ComputerSystem(sources.root));
    return r;
}

bool Main(const Sources& sources, const QString& logPath)
{
    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = Cp932::encode(Report(sources, QDateTime::currentDateTime()));
    return log.write(bytes) == bytes.size() && log.flush();
}

}  // namespace SubMain
