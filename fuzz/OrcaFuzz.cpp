// Orca's settings for one program, which the program reads and rewrites to turn Orca's speech
// off in its windows: the program's file, and Orca's own settings, whose starting profile
// names the part to change. Input: the program's file, NUL, Orca's own settings file (the
// second piece absent: Orca keeps none). A damaged file is never written; after a write
// speech reads as off, and everything else the file said stays.
#include "FuzzSupport.h"

#include "speech/OrcaAppSetting.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <cstring>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    const QString home = fuzz::programFolder() + QStringLiteral("/orca-data");
    QDir(home).removeRecursively();
    const bool ownSettings = std::memchr(data, 0, size) != nullptr;
    const QList<QByteArray> pieces = fuzz::split(data, size, 2);
    const OrcaAppSetting setting(QStringLiteral("ferlane"), home);
    fuzz::placeFile(setting.Path(), pieces[0]);
    if (ownSettings)
        fuzz::placeFile(home + QStringLiteral("/orca/user-settings.conf"), pieces[1]);

    const OrcaAppSetting::State before = setting.Read();
    setting.StartingProfile();
    QString error;
    const bool written = setting.Write_SpeechOff(&error);
    if (before == OrcaAppSetting::Damaged) {
        if (written || readBytes(setting.Path()) != pieces[0])
            std::abort();  // the user's damaged file was overwritten
        return 0;
    }
    if (written) {
        if (setting.Read() != OrcaAppSetting::SpeechOff)
            std::abort();
        // Every top-level key the file had is still there.
        const QJsonObject old = QJsonDocument::fromJson(pieces[0]).object();
        const QJsonObject now = QJsonDocument::fromJson(readBytes(setting.Path())).object();
        for (auto it = old.begin(); it != old.end(); ++it)
            if (!now.contains(it.key()))
                std::abort();
    }
    return 0;
}
