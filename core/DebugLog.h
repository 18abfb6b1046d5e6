#pragma once

#include <QString>

// "debug.log" (time-stamped messages) and "autotest.log" (one record per step of a search or
// download), written only while logging is on, which follows debug mode. Each call opens,
// writes and closes the file, so others may read it between calls.
class DebugLog {
public:
    // Starts the lap and turns logging on or off. When on, deletes "autotest.log" in the
    // current folder and keeps "debug.log" in `folder` only while its first line is younger
    // than `keepDays`; otherwise starts it anew with the current time as its one line.
    void Initialize(const QString& folder, bool debug, int keepDays);
    // Appends "time,lap,message"; with `messageBox` the message is also shown in a box.
    // False when logging is off or the file cannot be written.
    bool Append(const QString& message, bool messageBox = false);
    // Appends the message as one line of "autotest.log" in the current folder.
    bool AutoTest(const QString& message);

    bool IsLogging() const { return m_logging; }
    QString LogPath() const { return m_path; }
    static QString AutoTestFile() { return QStringLiteral("autotest.log"); }

private:
    QString Get_LapTime();

    bool m_logging = false;
    QString m_path;
    double m_lapStart = 0;
};
