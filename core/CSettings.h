#pragma once

#include <QString>

#include <array>

// The program's 92 numbered settings, kept in memory and in the one-line file "option.ini" in
// the current folder (the program folder after start-up): ";" followed by the values joined by
// ";". Settings 1-4 belong to the Japanese voice and 5-8 to the English one in the file;
// callers ask for the main voice (1-4) and the second voice (5-8), so under any interface
// language but "ja" the two groups are exchanged on the way in and out.
class CSettings {
public:
    static constexpr int kCount = 92;

    static QString Get_FileName();
    static const QString& DefaultLine();

    // Loads "option.ini"; a missing, empty or over-long line gives the defaults, a short one is
    // completed from them, and the file is then written. A file that cannot be read, or whose
    // first line is empty or over-long, is first kept aside as "option.ini.broken"; when that
    // copy cannot be made the file is left alone for the whole run.
    void InitInstance();
    // Stores a value and rewrites the file when its line changes. Numbers outside 1..92 are ignored. A value holding
    // ";", CR or LF would shift or cut the later values at the next load: it is refused and the
    // old value kept; so is a value holding a character CP932 cannot keep, which would read
    // back as "?". False when refused, ignored or not written.
    bool Set_(int index, const QString& value);
    // "" outside 1..92.
    QString Get_(int index) const;

private:
    bool Save_File();
    void LoadDefaults();
    static int Exchange(int index);

    std::array<QString, kCount + 1> m_values;
    QString m_fileLine;  // the line the file holds as last read or written; null when not known
    bool m_keepFile = false;  // a damaged option.ini that could not be kept aside  // 0 holds what stood before the first ";"
};
