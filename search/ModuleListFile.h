#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The installed-module list file ("module.ini"): a record-list file of 8 fields per record,
// read in the text form ("," between fields) or the binary form and always written back in the
// binary form, atomically. Stands in for the core's record-list class on this one file.
class ModuleListFile {
public:
    static constexpr int kFields = 8;

    // A missing file gives an empty list. A text file is written back at once in binary form.
    bool InitInstance(const QString& path);
    int Get_Num() const { return static_cast<int>(m_records.size()); }
    QString Get_Param(int idx, int param_idx) const;
    // Fields 1..8 at indices 1..8; element 0 empty. Empty list when idx is out of range.
    QStringList Get_Params(int idx) const;
    int Exist2(const QString& key, int param_idx) const;
    bool Add(const QStringList& params, bool no_save, bool no_check);
    void Update(int idx, const QStringList& params, bool no_save);
    bool Remove(int idx, bool no_save);
    void Move(int source, int dest, bool no_save);
    bool Save();

private:
    bool loadBinary(const QByteArray& bytes);
    void loadText(const QByteArray& bytes);

    QString m_path;
    QList<QStringList> m_records;  // each holds fields 1..8 at 0..7
};
