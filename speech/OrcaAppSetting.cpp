/*
 * Reads and changes the speech switch in the JSON file Orca keeps for one program. Reading and
 * writing both go through loadObject, which tells a missing file from a damaged one, and both look
 * up Orca's starting profile first, since the switch is kept per profile. Writing loads the whole
 * file, changes it in memory and replaces it in one step.
 */
#include "speech/OrcaAppSetting.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

// Orca's settings files are small; anything far larger is not one of them.
constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

enum class Load { Missing, Ok, Damaged };

// Fills `out` only for Ok. A missing file sets no error text, because callers treat it as an empty
// start and not as a failure.
Load loadObject(const QString& path, QJsonObject& out, QString* error)
{
    QFile f(path);
    if (!f.exists())
        return Load::Missing;
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxBytes) {
        if (error)
            *error = QStringLiteral("cannot read ") + path;
        return Load::Damaged;
    }
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = path + QStringLiteral(" is not a settings file of Orca: ") + parse.errorString();
        return Load::Damaged;
    }
    out = doc.object();
    return Load::Ok;
}

}  // namespace

OrcaAppSetting::OrcaAppSetting(QString appName, QString dataHome) : m_app(std::move(appName))
{
    if (dataHome.isEmpty())
        dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    m_orcaDir = dataHome + QStringLiteral("/orca");
}

QString OrcaAppSetting::Path() const
{
    return m_orcaDir + QStringLiteral("/app-settings/") + m_app + QStringLiteral(".conf");
}

QString OrcaAppSetting::StartingProfile() const
{
    QJsonObject user;
    // A missing or damaged user file, a missing key and a list that is too short all end at
    // "default": QJsonArray::at past the end gives an undefined value, whose string is empty.
    if (loadObject(m_orcaDir + QStringLiteral("/user-settings.conf"), user, nullptr) == Load::Ok) {
        // ["Label", "name"]
        const QString name = user.value(QStringLiteral("general")).toObject()
                                 .value(QStringLiteral("startingProfile")).toArray().at(1).toString();
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("default");
}

OrcaAppSetting::State OrcaAppSetting::Read() const
{
    QJsonObject prefs;
    switch (loadObject(Path(), prefs, nullptr)) {
    case Load::Missing:
        return Absent;
    case Load::Damaged:
        return Damaged;
    case Load::Ok:
        break;
    }
    const QJsonValue speech = prefs.value(QStringLiteral("profiles")).toObject()
                                  .value(StartingProfile()).toObject()
                                  .value(QStringLiteral("general")).toObject()
                                  .value(QStringLiteral("enableSpeech"));
    // A missing step on the path gives an empty object, so the chain ends in an undefined value
    // here. A value that is not a boolean counts as nothing said.
    if (!speech.isBool())
        return Absent;
    return speech.toBool() ? SpeechOn : SpeechOff;
}

bool OrcaAppSetting::Write_SpeechOff(QString* error) const
{
    QJsonObject prefs;
    // Only Damaged stops the write; Missing goes on with empty prefs and so creates the file.
    if (loadObject(Path(), prefs, error) == Load::Damaged)
        return false;
    QJsonObject profiles = prefs.value(QStringLiteral("profiles")).toObject();
    // With the starting profile "work" both "work" and "default" are written; with "default" the
    // list keeps one name.
    QStringList names{StartingProfile()};
    if (!names.contains(QStringLiteral("default")))
        names.append(QStringLiteral("default"));
    for (const QString& name : names) {
        // toObject gives a copy, so each level must be inserted back into its parent, from general
        // up to prefs, or the change is lost.
        QJsonObject profile = profiles.value(name).toObject();
        QJsonObject general = profile.value(QStringLiteral("general")).toObject();
        general.insert(QStringLiteral("enableSpeech"), false);
        profile.insert(QStringLiteral("general"), general);
        // Orca writes all three parts for a program; it reads each with an empty default.
        for (const char* part : {"pronunciations", "keybindings"}) {
            if (!profile.value(QLatin1String(part)).isObject())
                profile.insert(QLatin1String(part), QJsonObject());
        }
        profiles.insert(name, profile);
    }
    prefs.insert(QStringLiteral("profiles"), profiles);
    if (!QDir().mkpath(QFileInfo(Path()).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot make the folder of ") + Path();
        return false;
    }
    return platform::writeFileAtomically(Path(), QJsonDocument(prefs).toJson(QJsonDocument::Indented), error);
}
