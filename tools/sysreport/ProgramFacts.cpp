/*
 * Collects facts about the machine for a report: package versions, the packages that own given
 * program files, the input method setup and the speech engines with their voices. The package
 * functions read dpkg's files below a given root, and the input method is judged only from the
 * lists passed in, whereas the engine query starts real engines and reads this process's
 * environment. The functions share no state and can be called in any order. What cannot be read or
 * started shows up as a missing entry, an empty string or a state word, not as an error.
 */
#include "tools/sysreport/ProgramFacts.h"

#include "speech/EspeakEngine.h"
#include "speech/SpeechDispatcherEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace ProgramFacts {

namespace {

// The packages whose versions decide how the program behaves: its toolkit, speech, Japanese
// readings and converters, the web, the romaji find and the input methods.
const char* const kPackages[] = {
    "libqt6core6",   "libqt6gui6",       "espeak-ng-data", "libespeak-ng1", "speech-dispatcher",
    "libspeechd2",   "libmecab2",        "mecab-ipadic-utf8", "libicu72",   "libcurl4",
    "libpcre2-16-0", "libmigemo1",       "cmigemo-common", "libsodium23",   "orca",
    "ibus",          "ibus-anthy",       "ibus-mozc",      "fcitx5",        "fcitx5-mozc",
};

// A status or list file is read in bounded pieces: the largest seen are a few megabytes.
constexpr qint64 kMaxStatusFile = 64LL * 1024 * 1024;
// Paths whose owner has not turned up after this many lists keep their empty result.
constexpr int kMaxListFiles = 20000;

// The relative part must not begin with a slash: QDir::filePath returns an absolute path
// unchanged, which would leave the root.
QString underRoot(const QString& root, const QString& relative)
{
    return QDir(root).filePath(relative);
}

// The names a running program's path can have in dpkg's lists: on a merged-/usr system a
// package lists "/bin/x" for what runs as "/usr/bin/x".
QStringList listedNames(const QString& path)
{
    // Cutting four characters keeps the slash, so "/usr/bin/x" also gives "/bin/x". A path that is
    // not absolute gets no second name.
    QStringList names{path};
    if (path.startsWith(QLatin1String("/usr/")))
        names.append(path.mid(4));
    else if (path.startsWith(u'/'))
        names.append(QStringLiteral("/usr") + path);
    return names;
}

// Installed packages and their versions, from dpkg's status file.
QHash<QString, QString> installedVersions(const QString& root)
{
    // An unreadable or oversized file gives an empty table, so callers then see no package as
    // installed.
    QHash<QString, QString> versions;
    QFile f(underRoot(root, QStringLiteral("var/lib/dpkg/status")));
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxStatusFile)
        return versions;
    QString package;
    QString version;
    bool installed = false;
    // Stores the finished record and resets all three values, so that nothing carries over into
    // the next package. The order of the fields within a record does not matter, because they are
    // judged only here.
    auto flush = [&] {
        if (!package.isEmpty() && installed && !version.isEmpty())
            versions.insert(package, version);
        package.clear();
        version.clear();
        installed = false;
    };
    while (!f.atEnd()) {
        const QByteArray line = f.readLine(64 * 1024).trimmed();
        if (line.isEmpty())
            flush();
        else if (line.startsWith("Package:"))
            package = QString::fromUtf8(line.mid(8).trimmed());
        else if (line.startsWith("Version:"))
            version = QString::fromUtf8(line.mid(8).trimmed());
        else if (line.startsWith("Status:"))
            installed = line.endsWith(" installed");
    }
    // The last record may end with the file instead of an empty line.
    flush();
    return versions;
}

}  // namespace

// Keeps the order of kPackages and leaves out packages that are not installed.
Properties Packages(const QString& root)
{
    const QHash<QString, QString> versions = installedVersions(root);
    Properties p;
    for (const char* name : kPackages) {
        const QString package = QString::fromLatin1(name);
        if (versions.contains(package))
            p.append({package, versions.value(package)});
    }
    return p;
}

// The result runs parallel to paths: each entry is "package_version", or empty when no list names
// the file. Every path is looked up under both of its possible names, which lead to the same
// index.
QList<QString> PackageVersionsOf(const QString& root, const QStringList& paths)
{
    QHash<QString, int> wanted;
    for (int i = 0; i < paths.size(); ++i)
        for (const QString& name : listedNames(paths[i]))
            wanted.insert(name, i);
    QList<QString> found(paths.size());
    const QHash<QString, QString> versions = installedVersions(root);
    const QDir info(underRoot(root, QStringLiteral("var/lib/dpkg/info")));
    const QStringList lists = info.entryList({QStringLiteral("*.list")}, QDir::Files, QDir::Name);
    // Counts the paths still without an owner, so that reading stops as soon as all are found.
    int left = static_cast<int>(paths.size());
    for (int n = 0; n < lists.size() && n < kMaxListFiles && left > 0; ++n) {
        QFile f(info.filePath(lists[n]));
        if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxStatusFile)
            continue;
        // "libfoo:amd64.list" belongs to the package "libfoo".
        const QString package = lists[n].chopped(5).section(u':', 0, 0);
        while (!f.atEnd() && left > 0) {
            const QString file = QString::fromUtf8(f.readLine(64 * 1024).trimmed());
            const auto it = wanted.constFind(file);
            // The first list in name order that has the file wins. The check also keeps left from
            // being lowered twice for one path.
            if (it == wanted.constEnd() || !found[it.value()].isEmpty())
                continue;
            // A package without a known version still gives "package_", which is not empty and so
            // counts as found.
            found[it.value()] = package + u'_' + versions.value(package);
            --left;
        }
    }
    return found;
}

// A variable that is set but empty is reported with an empty value, an unset one not at all. The
// "Running" entry is present in either case.
Properties InputMethod(const QStringList& environment, const QStringList& runningPrograms)
{
    Properties p;
    for (const char* variable : {"QT_IM_MODULE", "XMODIFIERS", "GTK_IM_MODULE"}) {
        // The equals sign makes the name match in full, so QT_IM_MODULES is not taken for
        // QT_IM_MODULE.
        const QString prefix = QString::fromLatin1(variable) + u'=';
        for (const QString& entry : environment)
            if (entry.startsWith(prefix))
                p.append({QString::fromLatin1(variable), entry.mid(prefix.size())});
    }
    QStringList daemons;
    for (const QString& program : runningPrograms) {
        // Only the file name is compared, and it must be equal: "/usr/bin/fcitx5" counts as
        // fcitx5, not as fcitx. Several processes of one daemon are listed once.
        const QString name = QFileInfo(program).fileName();
        for (const char* daemon : {"ibus-daemon", "fcitx5", "fcitx", "uim-xim", "kinput2"})
            if (name == QLatin1String(daemon) && !daemons.contains(name))
                daemons.append(name);
    }
    p.append({QStringLiteral("Running"), daemons.isEmpty() ? QStringLiteral("none") : daemons.join(QStringLiteral(", "))});
    return p;
}

// Returns two entries, espeak-ng first, whether or not the engines work. Voices are asked for only
// after a successful start; otherwise the list stays empty and the state keeps its initial word.
QList<Engine> MachineEngines()
{
    QList<Engine> engines;
    auto voicesOf = [](const TtsEngine& engine) {
        QStringList names;
        for (const TtsVoice& v : engine.voices())
            names.append(v.name + QStringLiteral(" (") + v.language + u')');
        return names;
    };
    {
        // The inner block ends this engine's lifetime before speech-dispatcher is tried.
        EspeakEngine espeak(EspeakEngine::Output::Memory);
        Engine e{QStringLiteral("espeak-ng"), QStringLiteral("absent"), {}};
        if (espeak.start(5000)) {
            e.state = QStringLiteral("present");
            e.voices = voicesOf(espeak);
        }
        engines.append(e);
    }
    Engine spd{QStringLiteral("speech-dispatcher"), QStringLiteral("not running"), {}};
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A set SPEECHD_ADDRESS is enough and is not checked further. Without the test for an empty
    // runtime folder, the socket would be looked for directly under "/".
    const bool socket = !qEnvironmentVariable("SPEECHD_ADDRESS").isEmpty()
        || (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/speech-dispatcher/speechd.sock")));
    // With no sign of a server the engine is not started at all; a failed start leaves the same
    // "not running".
    if (socket) {
        SpeechDispatcherEngine engine;
        if (engine.start(5000)) {
            spd.state = QStringLiteral("running");
            spd.voices = voicesOf(engine);
        }
    }
    engines.append(spd);
    return engines;
}

}  // namespace ProgramFacts
