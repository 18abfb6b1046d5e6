#pragma once

#include <QString>
#include <QStringList>

// Orca's own setting for one program: "<data home>/orca/app-settings/<app>.conf", the JSON
// file Orca keeps per program ({"profiles": {<profile>: {"general": {...}, ...}}}). Speech off
// there ("enableSpeech": false in the general settings of the profile Orca starts with)
// silences Orca in this program's windows only; Orca still speaks everywhere else. Orca names
// a program by its accessible application name, which for us is the application name.
class OrcaAppSetting {
public:
    enum State {
        Absent,   // no file, or nothing said of speech for the profile
        SpeechOn,
        SpeechOff,
        Damaged,  // a file that is not Orca's JSON: it is never overwritten
    };

    // `dataHome` empty: the user's data folder ($XDG_DATA_HOME, else ~/.local/share), where
    // Orca keeps its settings.
    explicit OrcaAppSetting(QString appName = QStringLiteral("ferlane"), QString dataHome = QString());

    QString Path() const;
    // The profile Orca starts with (its own settings' "startingProfile"), "default" without one.
    QString StartingProfile() const;
    State Read() const;
    // Writes speech off for the starting profile (and "default"), keeping everything else the
    // file holds. False, with `error` saying why, when the file is damaged or cannot be written.
    bool Write_SpeechOff(QString* error = nullptr) const;

private:
    QString m_app;
    QString m_orcaDir;
};
