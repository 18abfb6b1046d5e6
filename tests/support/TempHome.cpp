/*
 * Builds a throwaway program folder tree for a test and points the process at it through
 * environment variables and the current folder. The constructor saves the old state and the
 * destructor puts it back. The file helpers resolve relative paths against the home folder, while
 * the static caption writer takes its folder from the caller.
 */
#include "TempHome.h"

#include "core/TextFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const char* const kVariables[] = {"FERLANE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                  "XDG_RUNTIME_DIR", "FERLANE_FAVORITES"};
}

TempHome::TempHome()
{
    // An unset variable is kept as a null value, so the destructor unsets it again instead of
    // leaving it empty.
    for (const char* name : kVariables)
        m_savedEnv.append({name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
    const QString root = m_dir.path();
    // home must exist before it can become the current folder below.
    for (const char* sub : {"home", "config", "data", "runtime", "Favorites"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    qputenv("FERLANE_HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
    qputenv("FERLANE_FAVORITES", QFile::encodeName(root + QStringLiteral("/Favorites")));
    platform::setSettingsStore(nullptr);
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(path());
}

TempHome::~TempHome()
{
    // Leaves the temporary tree first, because m_dir removes it only after this body has run.
    QDir::setCurrent(m_oldCwd);
    platform::setSettingsStore(nullptr);
    for (const auto& [name, value] : m_savedEnv) {
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
}

QString TempHome::root() const
{
    return m_dir.path();
}

QString TempHome::path() const
{
    return m_dir.path() + QStringLiteral("/home");
}

QString TempHome::path(const QString& relative) const
{
    return platform::joinPath(path(), relative);
}

bool TempHome::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString p = path(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    // A short write counts as failure too.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray TempHome::readFile(const QString& relative) const
{
    QFile f(path(relative));
    // A file that cannot be opened gives the same empty result as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TempHome::exists(const QString& relative) const
{
    return QFileInfo::exists(path(relative));
}

void TempHome::writeFixtureCaption(const QString& lang, int last) const
{
    writeFixtureCaptionInto(path(), lang, last);
}

void TempHome::writeFixtureCaptionInto(const QString& folder, const QString& lang, int last)
{
    QStringList lines{QStringLiteral("# fixture captions: entry N reads ≪N≫")};
    // With last = 10 this adds ≪9≫ and ≪10≫; below 9 only the heading line remains.
    for (int n = 9; n <= last; ++n)
        lines.append(fixtureString(n));
    // arg() works on the literal alone, giving /lang/ja/caption.ja for ja, so a % in folder stays
    // untouched.
    const QString file = folder + QStringLiteral("/lang/%1/caption.%1").arg(lang);
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(TextFile::encodeLines(lines));
}

QString fixtureString(int n)
{
    return QStringLiteral("≪%1≫").arg(n);
}
