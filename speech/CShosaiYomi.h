#pragma once

#include "speech/DetailedReading.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The detailed reading: every character of a text named as a spoken word (which kanji,
// hiragana or katakana, full or half width, capital or small), the phonetic and the plain
// reading, built from the per-language tables "exp_read*" in lang\<code>\ and their cache
// "exp_read.<code>.bin". One instance serves the whole program.
class CShosaiYomi : public DetailedReading {
public:
    static constexpr int kMaxEntry = 7510;
    static constexpr int kSjisCells = 32768;
    static constexpr int kAnsiCells = 257;

    // Loads the tables of the interface language (GlobalDef::g_Lang: "ja" Japanese, anything
    // else English) from the cache, or from the text tables when the cache is missing or does
    // not fit. Always true.
    bool InitInstance();
    // The same for a given language and program folder (tests).
    bool InitInstance(bool lang_ja, const QString& folder);

    QString Get_ShosaiYomi(const QString& text, bool phonetic, bool normal, bool vc_enable,
                           bool max_shosai) override;
    QString Get_NamerakaYomi(const QString& text, const QString& kuten_read,
                             const QString& kakko_read, const QString& kigou_read);
    QString Get_NextClause(const QString& text, int pos, bool is_back, int& next_pos);
    QString Get_AsciiYomi(int code, bool phonetic, bool vc_enable);
    QString Get_CharAlphaNumeric(QString& text);

    // What the last load did, for the debug log and tests: "cache", "tables" or
    // "tables (incomplete)".
    const QString& LoadedFrom() const { return m_loaded_from; }
    int Count() const { return m_count; }

    // The cache path and the text-table paths of a language under a program folder.
    static QString CachePath(const QString& folder, bool lang_ja);

private:
    struct Entry {
        quint8 ctype = 0;
        quint8 attr = 0;
        QString shosai;
        QString phonetic;
        QString plain;
    };

    static int Get_AnsiLength(const QString& text);
    static int Get_SjisIndex(const QString& text);
    int EntryOf(QChar c, int* kind) const;
    int Get_CharType(QChar c) const;
    QString Get_CharYomi(QChar c, bool phonetic, bool normal, bool single, int& ctype, int& kind,
                         int& attr) const;

    void Clear();
    bool Load_TextTables(const QString& folder);
    bool Load_Table(const QString& path, int kind, QStringList& problems);
    bool Load_KanjiTable(const QString& path, QStringList& problems);
    static bool IsOneCharacter(const QString& character, int bytes, int cell);
    bool Room(const QString& path, QStringList& problems) const;
    QByteArray Serialize() const;
    bool Deserialize(const QByteArray& bytes);
    bool Save_BinTable(const QString& path) const;

    bool m_lang_ja = false;
    QStringList m_ctype_name;
    int m_count = 0;
    std::vector<Entry> m_entries = std::vector<Entry>(kMaxEntry + 1);
    std::vector<qint16> m_sjis_index = std::vector<qint16>(kSjisCells, 0);
    std::array<qint16, kAnsiCells> m_ansi_index{};
    QString m_loaded_from;
};
