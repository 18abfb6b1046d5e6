/*
 * Builds the program-wide state on the first call and turns raw input into files, pieces and text
 * for the targets. The state pointer doubles as the "already set up" flag, and asking for the
 * program folder triggers the setup too, so a relative path can be placed at any time. The folder
 * and the globals are shared by all inputs of a run: what one input writes is still there for the
 * next unless a target removes it.
 */
#include "FuzzSupport.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "platform/AtomicFileSync.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace fuzz {

namespace {

struct State {
    QTemporaryDir dir;
    QString home;
    CSettings settings;
    CStringTable strings;
};

State* state = nullptr;

}  // namespace

void setUpOnce()
{
    if (state)
        return;
    // QCoreApplication keeps references to argc and argv for as long as it exists, so they must be
    // static rather than locals of this call.
    static int argc = 1;
    static char name[] = "ferlane-fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);  // lives for the whole run, as the program's does

    // Saves go to a temporary folder thrown away at the end: waiting for the disk after each
    // would make the store targets run a few dozen inputs a second.
    platform::setAtomicWritesSync(false);
    state = new State;
    const QString root = state->dir.path();
    state->home = root + QStringLiteral("/home");
    for (const char* sub : {"home", "config", "data", "runtime"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    // The environment is set before the settings and the string table are initialised, so that
    // lookups through these variables lead into the temporary folder.
    qputenv("FERLANE_HOME", QFile::encodeName(state->home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
    // A data folder already given in the environment wins over the one compiled in.
    if (!qEnvironmentVariableIsSet("FERLANE_DATA_DIR"))
        qputenv("FERLANE_DATA_DIR", QByteArray(FERLANE_FUZZ_DATA_DIR));
    platform::setSettingsStore(nullptr);
    platform::prepareProgramFolder(state->home + QStringLiteral("/lang"),
                                   platform::shippedDataFolder() + QStringLiteral("/lang"));
    QDir().mkpath(state->home + QStringLiteral("/param"));
    QDir::setCurrent(state->home);

    state->settings.InitInstance();
    state->strings.InitInstance();
    // The globals point into the state object, so it has to outlive all code that uses them.
    GlobalDef::g_Settings = &state->settings;
    GlobalDef::g_StringTable = &state->strings;
    GlobalDef::g_Lang = state->strings.Get_Lang();
    GlobalDef::g_DebugMode = false;
    for (int k = 1; k <= 8; ++k)
        GlobalDef::g_MarkChars[k] = state->strings.Get_(k);
}

QString programFolder()
{
    setUpOnce();
    return state->home;
}

QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QString placeFile(const QString& path, const QByteArray& bytes)
{
    const QString absolute = QDir::isAbsolutePath(path) ? path : programFolder() + QLatin1Char('/') + path;
    QDir().mkpath(QFileInfo(absolute).path());
    QFile file(absolute);
    // Truncating keeps the tail of a longer earlier input out of this one. A failed open is not
    // reported: the path is returned either way.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
        file.close();
    }
    return absolute;
}

QList<QByteArray> split(const uint8_t* data, size_t size, int count)
{
    QList<QByteArray> pieces;
    const char* p = reinterpret_cast<const char*>(data);
    const char* end = p + size;
    // With count 2, "a NUL b NUL c" gives "a" and "b NUL c"; with count 3, "a" alone gives "a" and
    // two empty pieces. Callers index the result unchecked, relying on exactly count pieces for a
    // count of 1 or more.
    while (static_cast<int>(pieces.size()) < count - 1) {
        const void* nul = p < end ? std::memchr(p, 0, static_cast<size_t>(end - p)) : nullptr;
        if (!nul)
            break;
        const char* stop = static_cast<const char*>(nul);
        pieces.append(QByteArray(p, stop - p));
        p = stop + 1;
    }
    pieces.append(QByteArray(p, end - p));
    while (pieces.size() < count)
        pieces.append(QByteArray());
    return pieces;
}

QString text(const QByteArray& bytes, bool raw)
{
    if (!raw)
        return QString::fromUtf8(bytes);
    // Two bytes make one unit in the machine's byte order, and an odd last byte is dropped: 5
    // bytes give 2 units.
    QString s(bytes.size() / 2, Qt::Uninitialized);
    std::memcpy(s.data(), bytes.constData(), static_cast<size_t>(s.size()) * 2);
    return s;
}

}  // namespace fuzz
