#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A 1-based list of records of P text fields, kept in memory and mirrored in one file (the
// installed-module list, the action table, the input histories). The file is either binary or
// text (one record per line, fields joined by the delimiter); a text file opened with the
// binary flag is converted on its first load. A record passed in or handed out is a list of
// P + 1 texts, field j at index j; index 0 is not a field.
//
// Every save replaces the file atomically. A file that could not be read completely (a
// damaged binary file, text lines that had to be dropped) is kept aside as "<file>.broken"
// before the first save overwrites it. A file that exists but cannot be opened gives an empty
// list and is never rewritten while the list stays bound to it.
class BookmarkList {
public:
    bool InitInstance(const QString& path, int param_num, const QString& delimitter, bool is_binary);
    void Extend(int param_num);
    int Exist(const QStringList& params, int last_idx = 0) const;
    int Exist2(const QString& key, int param_idx) const;
    void Update(int idx, const QStringList& params, bool no_save = false);
    bool Add(const QStringList& params, bool no_save = false, bool no_check = false);
    bool Remove(int idx, bool no_save = false);
    void Clear(bool no_save = false);
    void Move(int source, int dest, bool no_save = false);
    // The middle-pivot quicksort on one field (not stable: equal keys end where its exchanges put
    // them), carried out without recursion and in n log² n on every order.
    void Sort(int sort_idx, bool ascending, bool numeric_sort);
    // False when the file could not be written (memory stays as it is).
    bool Save();

    int Get_Num() const { return m_records.isEmpty() ? 0 : static_cast<int>(m_records.size()) - 1; }
    int Get_ParamNum() const { return m_paramNum; }
    QString Get_Param(int idx, int param_idx) const;
    QStringList Get_Params(int idx) const;
    // One display text per record at indices 1..N: field 1, then each non-empty field 2..last_idx
    // after a space. last_idx 0 becomes P. Empty list for an empty list.
    QStringList get_items(int& last_idx) const;

    QString Path() const { return m_path; }
    // True while the bound file could not be read completely and has not been kept aside yet.
    bool IsDamaged() const { return m_damaged; }

    // The binary form of the records as Save writes it (tests, and the longest-field rule).
    QByteArray Encode_Binary() const;

private:
    struct Record {
        bool dimensioned = false;
        qint32 lower = 0;
        QStringList elements;
        QString field(int j) const;
    };

    bool Load_Binary(const QByteArray& bytes);
    void Load_Text(const QByteArray& bytes);
    QString Escape_Field(const QString& field) const;
    QString Unescape_Field(const QString& field) const;
    void SaveUnlessAsked(bool no_save);

    QString m_path;
    int m_paramNum = 0;
    QString m_delimiter;
    bool m_binary = false;
    qint32 m_marker = 0;
    bool m_damaged = false;
    bool m_unreadable = false;
    // Indices 0..N; index 0 is never a record. Empty while no array exists (a fresh list, and
    // after Clear), which the binary form shows as no blocks at all.
    QList<Record> m_records;
};
