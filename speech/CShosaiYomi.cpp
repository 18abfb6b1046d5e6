/*
 * Loads a table of character readings and looks them up by a character's CP932 code. InitInstance
 * takes the binary cache when it fits and otherwise reads the text tables, writing a new cache if
 * they were complete. The readings lie in m_entries; m_ansi_index leads from a single-byte code to
 * an entry number, m_sjis_index from a double-byte one. The lookups take a number below 1 as no
 * reading. Load problems go to the debug log and do not make InitInstance fail.
 */
#include "speech/CShosaiYomi.h"

#include "core/Cp932.h"
#include "core/DebugLog.h"
#include "core/GlobalDef.h"
#include "core/TextFile.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QtEndian>

namespace {

// The position in the list is the category number. Split with its empty parts kept, it gives 16
// names from 0 to 15: type 1 of the kanji table falls on ｶﾝｼﾞ, and type 15 of the line breaks on
// an empty name. Dropping an empty part would shift the names after it.
const QString kCategoryNames = QStringLiteral(",ｶﾝｼﾞ,ﾋﾗｶﾞﾅ,ｶﾀｶﾅ,ｱﾙﾌｧﾍﾞｯﾄ,ｷﾞﾘｼｬ,ﾛｼｱ,ｽｰｼﾞ,ﾛｰﾏｽｰｼﾞ,ﾀﾝｲ,,,ｹｲｾﾝ,ｷｺﾞｰ,,");

void logProblem(const QString& message)
{
    if (GlobalDef::g_DebugLog)
        GlobalDef::g_DebugLog->Append(QStringLiteral("exp_read: ") + message);
}

// A decimal byte value of a table field; no value when it is not one.
bool byteField(const QString& field, quint8& value)
{
    bool ok = false;
    const int number = field.toInt(&ok);
    // "255" is taken; "256", "-1" and an empty field are refused and leave `value` untouched.
    if (!ok || number < 0 || number > 255)
        return false;
    value = static_cast<quint8>(number);
    return true;
}

// What a table's row did to the load: taken, skipped as damaged (the table is incomplete), or
// the end of the table (more entries than there is room for).
enum class Row { Taken, Damaged, Full };

// Reads a table's lines and hands each row of `fieldCount` fields, split at `separator`, to
// `take` with its line number; other lines are not rows. False when the file cannot be read,
// a row was damaged or the table filled up.
template <typename Take>
bool forEachRow(const QString& path, QChar separator, qsizetype fieldCount, QStringList& problems, Take take)
{
    QStringList lines;
    if (!TextFile::readLines(path, lines)) {
        problems.append(QStringLiteral("cannot read ") + path);
        return false;
    }
    bool complete = true;
    int lineNo = 0;
    for (const QString& line : lines) {
        // Skipped lines count too, so the number in a problem message is the line's place in the
        // file.
        ++lineNo;
        const QStringList fields = line.split(separator);
        // A blank line or one with another number of fields is passed over silently and does not
        // make the table incomplete.
        if (fields.size() != fieldCount)
            continue;
        switch (take(fields, lineNo)) {
        case Row::Taken: break;
        case Row::Damaged: complete = false; break;
        // Rows taken before the table filled up stay in it; only the rest of the file is left
        // unread.
        case Row::Full: return false;
        }
    }
    return complete;
}

// Little-endian reading of the cache with bounds checks at every step.
class CacheReader {
public:
    // Only a reference is kept, so the byte array has to outlive the reader.
    explicit CacheReader(const QByteArray& bytes) : m_bytes(bytes) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_bytes.size(); }

    template <typename T>
    T read()
    {
        // After the first failure every read returns zero without moving on, so Deserialize can
        // run through all its loops and ask ok() once at the end.
        if (!m_ok || m_bytes.size() - m_pos < static_cast<qsizetype>(sizeof(T))) {
            m_ok = false;
            return T{};
        }
        const T value = qFromLittleEndian<T>(m_bytes.constData() + m_pos);
        m_pos += sizeof(T);
        return value;
    }
    // The descriptor of one array: one dimension of `elements` from 0.
    void expectDescriptor(quint32 elements)
    {
        // Ten bytes in all: two for the dimension count, four for the number of elements and four
        // for the lower bound. A mismatch fails the whole cache.
        if (read<qint16>() != 1 || read<quint32>() != elements || read<qint32>() != 0)
            m_ok = false;
    }
    QString readText()
    {
        // The length counts CP932 bytes, not characters: "ｱ" has 1 and "あ" has 2.
        const quint16 length = read<quint16>();
        if (!m_ok || m_bytes.size() - m_pos < length) {
            m_ok = false;
            return {};
        }
        const QString text = Cp932::decode(m_bytes.constData() + m_pos, length);
        m_pos += length;
        return text;
    }

private:
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

// Callers name T outright because it sets how many bytes go out: put<qint16> writes two, whatever
// integer type it is given.
template <typename T>
void put(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    out.append(bytes, sizeof(T));
}

// The counterpart of CacheReader::expectDescriptor; the two have to agree field by field.
void putDescriptor(QByteArray& out, quint32 elements)
{
    put<qint16>(out, 1);
    put<quint32>(out, elements);
    put<qint32>(out, 0);
}

void putText(QByteArray& out, const QString& text)
{
    // The length field has 16 bits, so a text is cut at 65535 bytes to keep the length and the
    // bytes that follow in step.
    const QByteArray bytes = Cp932::encode(text).left(0xFFFF);
    put<quint16>(out, static_cast<quint16>(bytes.size()));
    out.append(bytes);
}

}  // namespace

// Each language has its own cache, so a start in one does not overwrite the other's.
QString CShosaiYomi::CachePath(const QString& folder, bool lang_ja)
{
    return platform::joinPath(folder, lang_ja ? QStringLiteral("lang\\ja\\exp_read.ja.bin")
                                              : QStringLiteral("lang\\en\\exp_read.en.bin"));
}

bool CShosaiYomi::InitInstance()
{
    return InitInstance(GlobalDef::g_Lang == QLatin1String("ja"), platform::programFolder());
}

bool CShosaiYomi::InitInstance(bool lang_ja, const QString& folder)
{
    // Set before anything is loaded, because Load_TextTables chooses its files by it.
    m_lang_ja = lang_ja;
    m_ctype_name = lang_ja ? kCategoryNames.split(QLatin1Char(',')) : QStringList();
    const QString cache = CachePath(folder, lang_ja);
    QFile file(cache);
    // A cache that does not exist leads straight to the text tables with no log line; one that
    // exists but cannot be used is logged first.
    if (file.exists()) {
        // A cache that does not hold exactly one table of the expected shape (an older
        // layout, a cut-off write, a damaged disk) is rebuilt from the text tables.
        if (file.open(QIODevice::ReadOnly) && Deserialize(file.readAll())) {
            m_loaded_from = QStringLiteral("cache");
            return true;
        }
        logProblem(QStringLiteral("the cache does not fit and is rebuilt: ") + cache);
    }
    if (Load_TextTables(folder)) {
        m_loaded_from = QStringLiteral("tables");
        // A failed write costs only a rebuild at the next start; the table in memory is used all
        // the same.
        if (!Save_BinTable(cache))
            logProblem(QStringLiteral("cannot write ") + cache);
    } else {
        // An incomplete table is used but not cached, so the next start tries again.
        m_loaded_from = QStringLiteral("tables (incomplete)");
    }
    return true;
}

// The arrays keep their size, and index cells of 0 make every lookup come back without a reading
// until a table is loaded.
void CShosaiYomi::Clear()
{
    m_count = 0;
    std::fill(m_entries.begin(), m_entries.end(), Entry());
    std::fill(m_sjis_index.begin(), m_sjis_index.end(), 0);
    m_ansi_index.fill(0);
}

int CShosaiYomi::Get_AnsiLength(const QString& text)
{
    return static_cast<int>(Cp932::byteLength(text));
}

// Double-byte codes start at 0x8140, which becomes cell 0: "あ" is 0x82A0, so its cell is 0x160, or
// 352. Empty and single-byte text also gives 0, so callers have to check the byte length
// themselves.
int CShosaiYomi::Get_SjisIndex(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const QByteArray bytes = Cp932::encode(text);
    if (bytes.size() < 2)
        return 0;
    return static_cast<quint8>(bytes[0]) * 256 + static_cast<quint8>(bytes[1]) - 0x8140;
}

bool CShosaiYomi::Load_TextTables(const QString& folder)
{
    Clear();
    QStringList problems;
    bool complete = true;
    if (!m_lang_ja) {
        complete = Load_Table(platform::joinPath(folder, QStringLiteral("lang\\en\\exp_read.en")), 0,
                              problems);
    } else {
        const QString yomiLine = QStringLiteral("ｶｲｷﾞｮｰ");
        // Carriage return, line feed and TAB cannot stand as a field in a TAB-separated line, so
        // they are entered here as entries 1, 2 and 3. The first row taken from exp_read.ja then
        // becomes entry 4.
        const struct {
            int code;
            QString reading;
        } fixed[] = {{13, yomiLine}, {10, yomiLine}, {9, QStringLiteral("ﾀﾌﾞ")}};
        for (const auto& f : fixed) {
            Entry& e = m_entries[++m_count];
            e.shosai = e.plain = f.reading;
            e.ctype = 15;
            m_ansi_index[f.code] = static_cast<qint16>(m_count);
        }
        // Unlike &&, &= still runs the load when an earlier table was incomplete, so as many
        // readings as possible get in.
        complete &= Load_Table(platform::joinPath(folder, QStringLiteral("lang\\ja\\exp_read.ja")), 1,
                               problems);
        complete &= Load_Table(platform::joinPath(folder, QStringLiteral("lang\\ja\\exp_read2.ja")), 2,
                               problems);
        // For these kana the phonetic reading replaces the detailed one, while the plain one
        // stays. This has to follow the two tables above, because EntryOf finds only what they
        // have loaded; a character missing from them is skipped.
        for (const char16_t* kana : {u"ﾝ", u"ｦ", u"ん", u"を", u"ン", u"ヲ", u"ゐ", u"ゑ", u"ヰ", u"ヱ", u"ヴ"}) {
            const QChar c(kana[0]);
            const int entry = EntryOf(c, nullptr);
            if (entry >= 1)
                m_entries[entry].shosai = m_entries[entry].phonetic;
        }
        complete &= Load_KanjiTable(platform::joinPath(folder, QStringLiteral("lang\\ja\\exp_read3.ja")),
                                    problems);
    }
    for (const QString& problem : problems)
        logProblem(problem);
    return complete;
}

// exp_read.en (kind 0: the k-th entry is code k), exp_read.ja (kind 1: single-byte
// characters) and exp_read2.ja (kind 2: double-byte characters): five TAB fields a line.
bool CShosaiYomi::Load_Table(const QString& path, int kind, QStringList& problems)
{
    return forEachRow(path, QLatin1Char('\t'), 5, problems, [&](const QStringList& fields, int lineNo) {
        Entry entry;
        entry.phonetic = fields[1];
        // These tables have one reading for both uses; separate detailed and plain readings come
        // from the kanji table.
        entry.shosai = entry.plain = fields[2];
        if (!byteField(fields[3], entry.attr) || !byteField(fields[4], entry.ctype)) {
            problems.append(QStringLiteral("%1:%2: not a number").arg(path).arg(lineNo));
            return Row::Damaged;
        }
        int number;
        if (kind == 0) {
            if (m_count >= kAnsiCells) {
                problems.append(path + QStringLiteral(": more than 257 entries"));
                return Row::Full;
            }
            // Here numbering starts at 0 and the entry number is the code itself: the 66th row
            // taken becomes entry 65 and answers for "A".
            number = m_count++;
            m_ansi_index[number] = static_cast<qint16>(number);
        } else {
            const QString character = fields[0];
            const QByteArray encoded = Cp932::encode(character);
            // An empty field gives cell 0 here and is then refused by IsOneCharacter. The kind, 1
            // or 2, also serves as the byte length expected there.
            const int cell = kind == 1 ? static_cast<quint8>(encoded.isEmpty() ? 0 : encoded[0])
                                       : Get_SjisIndex(character);
            if (!IsOneCharacter(character, kind, cell)) {
                problems.append(QStringLiteral("%1:%2: not one %3-byte character")
                                    .arg(path)
                                    .arg(lineNo)
                                    .arg(kind));
                return Row::Damaged;
            }
            if (!Room(path, problems))
                return Row::Full;
            // Counting up first leaves entry 0 unused, so that 0 in an index can mean no entry. If
            // a character comes twice, the later row takes over its cell and the earlier entry is
            // no longer reached through it.
            number = ++m_count;
            if (kind == 1)
                m_ansi_index[cell] = static_cast<qint16>(number);
            else
                m_sjis_index[cell] = static_cast<qint16>(number);
        }
        // Stored only after the checks above, so a damaged row leaves neither an entry nor an
        // index behind.
        m_entries[number] = entry;
        return Row::Taken;
    });
}

// exp_read3.ja: "kanji unused detailed plain", split at single spaces.
bool CShosaiYomi::Load_KanjiTable(const QString& path, QStringList& problems)
{
    // Two spaces in a row make an extra empty field, so such a line no longer has four fields and
    // is skipped.
    return forEachRow(path, QLatin1Char(' '), 4, problems, [&](const QStringList& fields, int lineNo) {
        const int cell = Get_SjisIndex(fields[0]);
        if (!IsOneCharacter(fields[0], 2, cell)) {
            problems.append(QStringLiteral("%1:%2: not one double-byte character").arg(path).arg(lineNo));
            return Row::Damaged;
        }
        if (!Room(path, problems))
            return Row::Full;
        // The phonetic reading and attr stay as Clear left them, as this table has no fields for
        // them.
        Entry& e = m_entries[++m_count];
        e.shosai = fields[2];
        e.plain = fields[3];
        e.ctype = 1;
        m_sjis_index[cell] = static_cast<qint16>(m_count);
        return Row::Taken;
    });
}

// One character of `bytes` bytes in CP932 whose table cell is `cell`.
bool CShosaiYomi::IsOneCharacter(const QString& character, int bytes, int cell)
{
    // The size counts UTF-16 units, so a character outside the basic plane, which takes two, is
    // refused. The limits on `cell` keep the callers' index writes inside their arrays.
    return character.size() == 1 && Get_AnsiLength(character) == bytes && cell >= 0 && cell < kSjisCells;
}

// Room for one more character's entry; says so when there is none.
bool CShosaiYomi::Room(const QString& path, QStringList& problems) const
{
    // m_count is the last number used and callers add one before storing, so the last entry that
    // can be filled is kMaxEntry itself.
    if (m_count < kMaxEntry)
        return true;
    problems.append(path + QStringLiteral(": more than 7510 entries"));
    return false;
}

// Writes the count and then seven arrays, each behind its descriptor. Unused entries and cells are
// written too, so the element counts are the same for every table. Deserialize reads in exactly
// this order, so a change here needs the same change there.
QByteArray CShosaiYomi::Serialize() const
{
    QByteArray out;
    out.reserve(600000);
    put<qint16>(out, static_cast<qint16>(m_count));
    const quint32 n = kMaxEntry + 1;
    putDescriptor(out, n);
    for (const Entry& e : m_entries)
        out.append(static_cast<char>(e.ctype));
    putDescriptor(out, n);
    for (const Entry& e : m_entries)
        out.append(static_cast<char>(e.attr));
    putDescriptor(out, n);
    for (const Entry& e : m_entries)
        putText(out, e.shosai);
    putDescriptor(out, n);
    for (const Entry& e : m_entries)
        putText(out, e.phonetic);
    putDescriptor(out, n);
    for (const Entry& e : m_entries)
        putText(out, e.plain);
    putDescriptor(out, kSjisCells);
    for (qint16 cell : m_sjis_index)
        put<qint16>(out, cell);
    putDescriptor(out, kAnsiCells);
    for (qint16 cell : m_ansi_index)
        put<qint16>(out, cell);
    return out;
}

// Reads straight into the members, so the table held before is lost even when the bytes turn out
// not to fit; the object is then left empty.
bool CShosaiYomi::Deserialize(const QByteArray& bytes)
{
    Clear();
    CacheReader in(bytes);
    const qint16 count = in.read<qint16>();
    const quint32 n = kMaxEntry + 1;
    in.expectDescriptor(n);
    for (Entry& e : m_entries)
        e.ctype = in.read<quint8>();
    in.expectDescriptor(n);
    for (Entry& e : m_entries)
        e.attr = in.read<quint8>();
    in.expectDescriptor(n);
    for (Entry& e : m_entries)
        e.shosai = in.readText();
    in.expectDescriptor(n);
    for (Entry& e : m_entries)
        e.phonetic = in.readText();
    in.expectDescriptor(n);
    for (Entry& e : m_entries)
        e.plain = in.readText();
    in.expectDescriptor(kSjisCells);
    for (qint16& cell : m_sjis_index)
        cell = in.read<qint16>();
    in.expectDescriptor(kAnsiCells);
    for (qint16& cell : m_ansi_index)
        cell = in.read<qint16>();
    // Bytes left over at the end refuse the cache just as missing ones do, which catches a file
    // with another layout.
    bool fits = in.ok() && in.atEnd() && count >= 0 && count <= kMaxEntry;
    // An index must name an entry inside the table.
    for (qint16 cell : m_sjis_index)
        fits = fits && cell <= kMaxEntry;
    // Only the upper limit is checked, since the lookups take a cell below 1 as no entry.
    for (qint16 cell : m_ansi_index)
        fits = fits && cell <= kMaxEntry;
    if (!fits) {
        Clear();
        return false;
    }
    m_count = count;
    return true;
}

bool CShosaiYomi::Save_BinTable(const QString& path) const
{
    return platform::writeFileAtomically(path, Serialize());
}

// Returns the entry number, or 0 when the cell lies outside the double-byte table. `kind` may be
// null; otherwise it is set to 1 for a single-byte character and 2 for others, even when no entry
// is found.
int CShosaiYomi::EntryOf(QChar c, int* kind) const
{
    const QByteArray bytes = Cp932::encode(QString(c));
    const bool single = bytes.size() == 1;
    if (kind)
        *kind = single ? 1 : 2;
    if (single)
        return m_ansi_index[static_cast<quint8>(bytes[0])];
    const int cell = Get_SjisIndex(QString(c));
    return cell >= 0 && cell < kSjisCells ? m_sjis_index[cell] : 0;
}

// 0 stands for a character without an entry.
int CShosaiYomi::Get_CharType(QChar c) const
{
    const int entry = EntryOf(c, nullptr);
    return entry >= 1 ? m_entries[entry].ctype : 0;
}

QString CShosaiYomi::Get_CharYomi(QChar c, bool phonetic, bool normal, bool single, int& ctype,
                                  int& kind, int& attr) const
{
    const int entry = EntryOf(c, &kind);
    // `kind` is set by now, but ctype and attr keep the caller's values, so the caller has to give
    // them a start value.
    if (entry < 1)
        return {};
    const Entry& e = m_entries[entry];
    ctype = e.ctype;
    attr = e.attr;
    // A phonetic reading wins over `normal` and `single`; where the entry has none, the choice
    // goes on below.
    if (phonetic && !e.phonetic.isEmpty())
        return e.phonetic;
    // Types 2 and 3 get the detailed reading only when `single` is set. With `normal` false, a
    // kanji of type 1 gives its detailed reading either way, while a type 2 character gives the
    // plain one unless `single` is true. With `normal` true the plain reading is used for every
    // type.
    if (!normal && ((ctype != 2 && ctype != 3) || single))
        return e.shosai;
    return e.plain;
}
