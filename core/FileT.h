#pragma once

#include <QDateTime>
#include <QString>

// Time stamps of files and folders as text, and plain file copy and move. Paths may use "\" or
// "/" between their parts.
class FileT {
public:
    enum FILETIME_TYPE { CreationTime = 0, LastAccessTime = 1, LastWriteTime = 2 };

    // Measures the local-time offset (local minus UTC) once, from the program's clock.
    void InitInstance();
    void ExitInstance() {}

    // The stamp in UTC in the standard form ("2005/03/01 09:05:07"), or with localTime the
    // local time in the regional form, brought back to the standard form with std_fmt. Empty
    // when the file is missing or the stamp cannot be read (a file system without creation
    // times has none).
    QString Get_Time(const QString& filepath, int type, bool localTime, bool std_fmt) const;
    // The last-write time in local time, compact: "20050301-0905071230" + "00" (20 characters).
    QString Get_TimeStr(const QString& filepath) const;
    // Replaces an existing target atomically. False when the copy failed.
    bool CopyFile(const QString& from_path, const QString& to_path) const;
    // Fails when the target exists.
    bool MoveFile(const QString& from_path, const QString& to_path) const;
    // A date (and time) in the regional form as the standard form; ok false when it is none.
    QString Convert_StandardTime(const QString& dtime, bool* ok = nullptr) const;

    int TimeZoneBias() const { return m_bias; }
    // The regional date-and-time form of a local time (the date alone at exactly midnight).
    static QString Format_Regional(const QDateTime& localTime);
    static QString Format_SystemTime(const QDateTime& time);

private:
    int m_bias = 0;
};
