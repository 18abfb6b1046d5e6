/*
 * Gathers facts on the machine into one CR LF text and appends it, encoded as CP932, to a log
 * file. Main opens the log and calls Report, which writes its sections in a fixed order from the
 * places Sources names: launchers, running programs with their versions, the system and the
 * computer, then versions, voices and input method. The list of running programs is gathered for
 * its own section and used again at the end to find the input method, so that section has to come
 * first. Helpers return "" for what they cannot read.
 */
#include "tools/sysreport/SubMain.h"

#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "core/TList.h"
#include "core/verinfo.h"
#include "core/TextFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "tools/sysreport/SystemFacts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#ifndef FERLANE_VERSION_TEXT
#define FERLANE_VERSION_TEXT "0.1.0"
#endif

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
// Bounds how much of a launcher is read; an Exec line beyond the first 64 KB is not found.
constexpr qint64 kMaxLauncherFile = 64 * 1024;

QString versionText(QString version)
{
    // Spaces go, so "1, 2, 0, 5" is written as "Version=1,2,0,5".
    version.remove(u' ');
    return u'\t' + QStringLiteral("Version=") + version + kCrLf;
}

// The version line of a program file with a version resource, or "".
QString versionLine(const QString& path)
{
    verinfo info;
    // A bare command name such as "foo" is looked up in the current folder, not along the search
    // path, so it normally gets no version line.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !info.InitInstance(path))
        return {};
    return versionText(info.Get_Info(verinfo::FileVersion));
}

// Our own programs carry the build's version.
bool isOwnProgram(const QString& path, const QString& programs)
{
    // An empty folder must be refused first, since QDir takes "" for the current folder. The paths
    // are compared as text, without resolving symbolic links.
    if (programs.isEmpty() || QFileInfo(path).absolutePath() != QDir(programs).absolutePath())
        return false;
    const QString name = QFileInfo(path).fileName();
    return name == QLatin1String("ferlane") || name == QLatin1String("zelmark") || name == QLatin1String("mirrafel");
}

// Settings N of option.ini ("" when the file or the field is missing).
QString optionField(const QString& programFolder, int n)
{
    QStringList lines;
    if (programFolder.isEmpty() || !TextFile::readLines(QDir(programFolder).filePath(QStringLiteral("option.ini")), lines)
        || lines.isEmpty())
        return {};
    // Fields count from 0: for "a;b;c", n = 1 gives "b" and n = 5 gives "", since value() answers
    // an index out of range with an empty string.
    return lines.first().split(u';').value(n);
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
        // Each group header sets the flag anew, so an Exec line under "[Desktop Action new]" is
        // passed over.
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
    // Starts after the opening quote and stops at the next unescaped one: "/opt/My App/run" -x
    // gives /opt/My App/run.
    for (qsizetype i = 1; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == u'"')
            break;
        // A backslash makes the next character literal, so \" does not end the word; one at the
        // very end of the line is kept.
        if (c == u'\\' && i + 1 < exec.size())
            program += exec.at(++i);
        else
            program += c;
    }
    return program;
}

QStringList launchers(const QString& folder)
{
    // Without this check an empty path would list the current folder.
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
    // applicationDirPath() needs the application object; without one the folder stays empty and
    // isOwnProgram answers false for every path.
    s.programs = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    s.programFolder = platform::programFolder();
    s.environment = QProcessEnvironment::systemEnvironment().toStringList();
    return s;
}

QString Dump_RunKey(const QString& folder)
{
    QString text;
    for (const QString& file : launchers(folder)) {
        // A launcher without an Exec line still gets its heading, with nothing after "Command=".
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
    // Any entry is longer than this, so the test means "not empty". The last line end goes because
    // Report's line() adds its own.
    if (text.size() >= 3)
        text.chop(2);
    return text;
}

QString Report(const Sources& sources, const QDateTime& now)
{
    QString r;
    // Adds CR LF to whatever it is given. Text that already ends its lines is added with +=
    // instead, unless a blank line is to follow it, as after Dump_RunKey.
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
    QStringList running;
    // When the process list cannot be had, this section stays empty and InputMethod later gets an
    // empty list.
    if (procs.InitInstance()) {
        // TList counts from 1 and running from 0, so process 1 becomes running[0].
        for (int i = 1; i <= procs.Get_Num(); ++i)
            running.append(procs.Get_ProcPath(i));
        // Linux programs carry no version resource: the package that installed them tells it.
        const QList<QString> packaged = ProgramFacts::PackageVersionsOf(sources.root, running);
        // packaged[i] must belong to running[i]; filtering or sorting one list alone would give
        // programs the wrong versions.
        for (int i = 0; i < running.size(); ++i) {
            const QString& path = running[i];
            line(u'[' + path + u']');
            // Three sources are tried and the first with an answer wins: the file's version
            // resource, the build's version for our own programs, the package that installed it. A
            // program known to none of them gets just its path.
            QString version = versionLine(path);
            if (version.isEmpty() && isOwnProgram(path, sources.programs))
                version = versionText(QStringLiteral(FERLANE_VERSION_TEXT));
            if (version.isEmpty() && !packaged[i].isEmpty())
                version = versionText(packaged[i]);
            r += version;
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
    line();
    // What a report for a bug in Ferlane needs: versions, speech and the input method.
    line(QStringLiteral("■Ferlane■"));
    line();
    line(QStringLiteral("Ferlane: ") + QStringLiteral(FERLANE_VERSION_TEXT));
    line(QStringLiteral("Qt: ") + QString::fromLatin1(qVersion()));
    r += propertyLines(ProgramFacts::Packages(sources.root));
    // Fields are zero-based, so 77 is the 78th on the first line of option.ini. The label is
    // written even when the field is missing.
    line(QStringLiteral("Speech output: ") + optionField(sources.programFolder, 77));
    line(QStringLiteral("Main voice: ") + optionField(sources.programFolder, 4));
    line(QStringLiteral("Second-language voice: ") + optionField(sources.programFolder, 8));
    const QList<ProgramFacts::Engine> engines = sources.engines ? sources.engines() : ProgramFacts::MachineEngines();
    for (const ProgramFacts::Engine& engine : engines) {
        line(engine.name + QStringLiteral(": ") + engine.state);
        for (const QString& voice : engine.voices)
            line(u'\t' + QStringLiteral("Voice=") + voice);
    }
    r += propertyLines(ProgramFacts::InputMethod(sources.environment, running));
    return r;
}

bool Main(const Sources& sources, const QString& logPath)
{
    QFile log(logPath);
    // Opened before the report is gathered, so an unwritable log fails early. Append keeps earlier
    // reports, and without the Text flag the CR LF bytes go out unchanged.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = Cp932::encode(Report(sources, QDateTime::currentDateTime()));
    // A short write counts as failure, and flush() brings out errors that QFile's buffer would
    // otherwise hold back until closing.
    return log.write(bytes) == bytes.size() && log.flush();
}

}  // namespace SubMain
