/*
 * Reads a file of records into memory, answers lookups by index or field value, and writes the
 * whole list back after changes. InitInstance comes first: it sets the path, field count and
 * delimiter the other methods rely on, then picks Load_Binary or Load_Text by the first four
 * bytes. Add, Update, Remove, Move and Clear edit m_records and reach Save through
 * SaveUnlessAsked, while Sort and Extend leave saving to the caller. Element 0 of a non-empty
 * m_records is a placeholder, so records count from 1. m_damaged and m_unreadable decide whether
 * Save may overwrite the file.
 */
#include "core/BookmarkList.h"

#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "core/PartitionSort.h"
#include "core/TextFile.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr qint32 kBinaryMarker = 1;
// The largest field the 16-bit length can carry; longer fields are cut when written.
constexpr qsizetype kMaxFieldBytes = 0xFFFF;

void putU16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void putI32(QByteArray& out, qint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// The CP932 bytes of a field, cut at a character boundary when they would not fit the length.
QByteArray fieldBytes(const QString& text)
{
    QByteArray bytes = Cp932::encode(text);
    if (bytes.size() <= kMaxFieldBytes)
        return bytes;
    QString cut = text;
    // A UTF-16 unit takes at most two CP932 bytes, so cutting half the excess never removes too
    // much; the minimum of one unit keeps the loop moving when the excess is 1. For 32,770
    // two-byte characters (65,540 bytes) it cuts 2, leaving 65,536 bytes, then 1, leaving 65,534.
    while (!cut.isEmpty() && Cp932::byteLength(cut) > kMaxFieldBytes)
        cut.chop(std::max<qsizetype>(1, (Cp932::byteLength(cut) - kMaxFieldBytes) / 2));
    return Cp932::encode(cut);
}

// A read that does not fit returns 0, leaves pos where it was and sets failed, which stays set, so
// a caller can do several reads and test once. The byte array is held by reference and must
// outlive the reader.
struct Reader {
    const QByteArray& data;
    qsizetype pos = 0;
    bool failed = false;
    qsizetype remaining() const { return data.size() - pos; }
    quint16 u16()
    {
        if (remaining() < 2) {
            failed = true;
            return 0;
        }
        const auto v = qFromLittleEndian<quint16>(data.constData() + pos);
        pos += 2;
        return v;
    }
    qint32 i32()
    {
        if (remaining() < 4) {
            failed = true;
            return 0;
        }
        const auto v = qFromLittleEndian<qint32>(data.constData() + pos);
        pos += 4;
        return v;
    }
};

// The number key of the numeric sort: the field rounded to a 32-bit integer when it is a
// number, else 0.
qint64 numberKey(const QString& field)
{
    bool ok = false;
    const double v = field.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 0;
    const double rounded = std::nearbyint(v);  // halves to even, as the integer conversion does
    if (rounded > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (rounded < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return static_cast<qint64>(rounded);
}

}  // namespace

QString BookmarkList::Record::field(int j) const
{
    // elements starts at index lower, so the offset is j - lower, taken in 64 bits because a lower
    // read from a file may be any 32-bit value. With lower 1 and three elements, field 1 is
    // elements[0] and field 0 is empty.
    const qint64 at = static_cast<qint64>(j) - lower;
    if (!dimensioned || at < 0 || at >= elements.size())
        return QString();
    return elements.at(at);
}

// Returns false only for a field count below 1, before anything is changed; a missing or
// unreadable file gives an empty list and true.
bool BookmarkList::InitInstance(const QString& path, int param_num, const QString& delimitter,
                                bool is_binary)
{
    if (param_num <= 0)
        return false;
    m_path = path;
    m_paramNum = param_num;
    m_delimiter = delimitter;
    m_binary = is_binary;
    m_records.clear();
    m_damaged = false;
    m_unreadable = false;
    m_marker = 0;

    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return true;
    QFile f(path);
    const bool opened = f.open(QIODevice::ReadOnly);
    const QByteArray bytes = opened ? f.readAll() : QByteArray();
    // readAll can return part of the data when reading fails midway, so error() is tested too; a
    // partial list must not pass for the whole file.
    if (!opened || f.error() != QFileDevice::NoError) {
        // The list is empty for this run, but the records in the file are not gone: the
        // file is never replaced by what this run knows.
        m_unreadable = true;
        GlobalDef::Log(QStringLiteral("bookmarklist:init: cannot read ") + path +
                       QStringLiteral("; it will not be rewritten"));
        return true;
    }
    f.close();
    if (bytes.size() >= 4)
        m_marker = qFromLittleEndian<qint32>(bytes.constData());
    if (m_marker == kBinaryMarker) {
        if (!Load_Binary(bytes)) {
            m_damaged = true;
            GlobalDef::Log(QStringLiteral("bookmarklist:init: damaged file, ") +
                           QString::number(Get_Num()) + QStringLiteral(" records read: ") + path);
        }
        return true;
    }
    Load_Text(bytes);
    // Rewrites the file in the form m_binary asks for, which is what converts text to binary. If
    // Load_Text dropped lines, m_damaged is already set and Save keeps the original aside first.
    Save();
    return true;
}

// After the marker come a count N and N + 1 blocks, the first for index 0. A block starts with a
// 16-bit 0 or 1; after a 1 follow the element count, the lower index and the elements, each a
// 16-bit length and its bytes. One record with fields A and B makes a file of 4 + 4 + 2 + 18 = 28
// bytes. Reading stops at the first bad block, and the records before it are kept.
bool BookmarkList::Load_Binary(const QByteArray& bytes)
{
    Reader r{bytes, 4};
    const qint32 count = r.i32();
    if (r.failed || count < 0)
        return false;
    // What a save after Clear writes: the marker and a count of 0, and no block at all.
    if (count == 0 && r.remaining() == 0)
        return true;
    // Every block takes at least two bytes; a count beyond that is damage, not a reason to
    // allocate.
    const qint64 blocks = static_cast<qint64>(count) + 1;
    const bool countFits = blocks <= r.remaining() / 2;
    for (qint64 b = 0; b < blocks; ++b) {
        Record rec;
        const quint16 dims = r.u16();
        if (r.failed || dims > 1)
            break;
        if (dims == 1) {
            const qint32 elementCount = r.i32();
            const qint32 lower = r.i32();
            if (r.failed || elementCount < 0 || elementCount > r.remaining() / 2)
                break;
            rec.dimensioned = true;
            rec.lower = lower;
            bool complete = true;
            for (qint32 e = 0; e < elementCount; ++e) {
                const quint16 len = r.u16();
                if (r.failed || r.remaining() < len) {
                    complete = false;
                    break;
                }
                rec.elements.append(Cp932::decode(bytes.constData() + r.pos, len));
                r.pos += len;
            }
            if (!complete)
                break;
        }
        m_records.append(rec);
    }
    // What could be read is used either way.
    return m_records.size() == blocks && countFits;
}

void BookmarkList::Load_Text(const QByteArray& bytes)
{
    const QStringList lines = TextFile::splitLines(Cp932::decode(bytes));
    int dropped = 0;
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        // Nothing to split at: the whole line is one part.
        const QStringList parts = m_delimiter.isEmpty() ? QStringList{line} : line.split(m_delimiter);
        if (parts.size() != m_paramNum) {
            ++dropped;
            continue;
        }
        // The placeholder is added only with the first accepted line, so a file with no usable
        // line leaves m_records empty.
        if (m_records.isEmpty())
            m_records.append(Record());
        Record rec;
        rec.dimensioned = true;
        rec.elements.append(QString());
        for (const QString& p : parts)
            rec.elements.append(Unescape_Field(p));
        m_records.append(rec);
    }
    if (dropped > 0) {
        // The conversion save would lose those lines for good.
        m_damaged = true;
        GlobalDef::Log(QStringLiteral("bookmarklist:load: ") + QString::number(dropped) +
                       QStringLiteral(" lines with a wrong field count dropped: ") + m_path);
    }
}

// Keeps a field on one line and free of the delimiter. CRLF is replaced before the single
// characters, else it would become two markers. All line ends share one marker, so a lone LF comes
// back from Unescape_Field as CRLF.
QString BookmarkList::Escape_Field(const QString& field) const
{
    QString s = field;
    if (!m_delimiter.isEmpty())
        s.replace(m_delimiter, QStringLiteral("&com;"));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("&ret;"));
    s.replace(QLatin1Char('\r'), QStringLiteral("&ret;"));
    s.replace(QLatin1Char('\n'), QStringLiteral("&ret;"));
    return s;
}

QString BookmarkList::Unescape_Field(const QString& field) const
{
    QString s = field;
    s.replace(QStringLiteral("&com;"), m_delimiter);
    s.replace(QStringLiteral("&ret;"), QStringLiteral("\r\n"));
    return s;
}

// Rebuilds each record with fields 0..param_num from lower index 0; new fields are empty because
// field() returns an empty text past the end. A count below the present one is ignored.
void BookmarkList::Extend(int param_num)
{
    if (param_num < m_paramNum)
        return;
    for (int i = 1; i < m_records.size(); ++i) {
        Record& rec = m_records[i];
        Record widened;
        widened.dimensioned = true;
        widened.elements.append(rec.field(0));
        for (int j = 1; j <= param_num; ++j)
            widened.elements.append(rec.field(j));
        rec = widened;
    }
    m_paramNum = param_num;
}

// Gives the lowest record whose fields 1..k equal those of params, or 0. last_idx limits the match
// to the leading fields; 0 or a value beyond P compares all P. Index 0 of params is not compared.
int BookmarkList::Exist(const QStringList& params, int last_idx) const
{
    const int n = Get_Num();
    if (n == 0 || params.size() != m_paramNum + 1)
        return 0;
    const int k = (last_idx > 0 && last_idx <= m_paramNum) ? last_idx : m_paramNum;
    for (int i = 1; i <= n; ++i) {
        bool same = true;
        for (int j = 1; j <= k && same; ++j)
            same = m_records[i].field(j) == params[j];
        if (same)
            return i;
    }
    return 0;
}

int BookmarkList::Exist2(const QString& key, int param_idx) const
{
    if (param_idx < 1 || param_idx > m_paramNum)
        return 0;
    for (int i = 1; i <= Get_Num(); ++i)
        if (m_records[i].field(param_idx) == key)
            return i;
    return 0;
}

// Replaces the whole record without the duplicate test Add makes. Index 0 of params is stored too,
// and the binary form writes it.
void BookmarkList::Update(int idx, const QStringList& params, bool no_save)
{
    if (idx < 1 || idx > Get_Num() || params.size() != m_paramNum + 1)
        return;
    Record rec;
    rec.dimensioned = true;
    rec.elements = params;
    m_records[idx] = rec;
    SaveUnlessAsked(no_save);
}

// Refuses a record equal to an existing one in all P fields unless no_check is set. Before a
// successful InitInstance P is 0 and nothing can be added.
bool BookmarkList::Add(const QStringList& params, bool no_save, bool no_check)
{
    if (m_paramNum <= 0 || params.size() != m_paramNum + 1)
        return false;
    if (!no_check && Exist(params, 0) != 0)
        return false;
    if (m_records.isEmpty())
        m_records.append(Record());
    Record rec;
    rec.dimensioned = true;
    rec.elements.append(QString());
    for (int j = 1; j <= m_paramNum; ++j)
        rec.elements.append(params[j]);
    m_records.append(rec);
    SaveUnlessAsked(no_save);
    return true;
}

// Later records move down by one, so indices a caller holds beyond idx go stale. Removing the only
// record leaves the placeholder: a binary save then writes count 0 and one block, where Clear
// leaves no block.
bool BookmarkList::Remove(int idx, bool no_save)
{
    if (idx < 1 || idx > Get_Num())
        return false;
    m_records.removeAt(idx);
    SaveUnlessAsked(no_save);
    return true;
}

void BookmarkList::Clear(bool no_save)
{
    m_records.clear();
    SaveUnlessAsked(no_save);
}

void BookmarkList::Move(int source, int dest, bool no_save)
{
    const int n = Get_Num();
    // Out-of-range indices are refused rather than trusted.
    if (source < 1 || source > n || dest < 1 || dest > n)
        return;
    // The record ends at index dest and those between shift by one: with A B C D, moving 1 to 3
    // gives B C A D.
    if (source != dest)
        m_records.move(source, dest);
    SaveUnlessAsked(no_save);
}

void BookmarkList::Sort(int sort_idx, bool ascending, bool numeric_sort)
{
    const int n = Get_Num();
    if (sort_idx < 1 || sort_idx > m_paramNum || n == 0)
        return;
    // Keys of records 1..N at positions 0..N-1.
    QStringList texts;
    std::vector<qint64> numbers;
    for (int i = 1; i <= n; ++i) {
        if (numeric_sort)
            numbers.push_back(numberKey(m_records[i].field(sort_idx)));
        else
            texts.append(m_records[i].field(sort_idx));
    }
    auto before = [&](int a, int b) {
        if (numeric_sort)
            return ascending ? numbers[a] < numbers[b] : numbers[a] > numbers[b];
        const int c = texts.at(a).compare(texts.at(b), Qt::CaseSensitive);
        return ascending ? c < 0 : c > 0;
    };
    // The keys stay in their original order while records are swapped, so the comparisons must be
    // finished before the first swap; the swaps then work from the ranks alone. Position a stands
    // for record a + 1, which leaves the placeholder at 0.
    std::vector<int> ranks = PartitionSort::ranksOf(n, before);
    PartitionSort::sort(ranks, [this](int a, int b) { m_records.swapItemsAt(a + 1, b + 1); });
}

QByteArray BookmarkList::Encode_Binary() const
{
    QByteArray out;
    putI32(out, kBinaryMarker);
    putI32(out, Get_Num());
    for (const Record& rec : m_records) {
        if (!rec.dimensioned) {
            putU16(out, 0);
            continue;
        }
        putU16(out, 1);
        putI32(out, static_cast<qint32>(rec.elements.size()));
        putI32(out, rec.lower);
        for (const QString& e : rec.elements) {
            const QByteArray bytes = fieldBytes(e);
            putU16(out, static_cast<quint16>(bytes.size()));
            out.append(bytes);
        }
    }
    return out;
}

bool BookmarkList::Save()
{
    if (m_path.isEmpty())
        return false;
    if (m_unreadable) {
        GlobalDef::Log(QStringLiteral("bookmarklist:save: not written, the file could not be read: ") + m_path);
        return false;
    }
    // The damaged file must be kept aside before the write below replaces it. If that fails,
    // nothing is written and the flag stays set, so the next Save tries again. The flag is cleared
    // before the write because the original is preserved by then, whether or not the write
    // succeeds.
    if (m_damaged) {
        if (QFileInfo::exists(m_path) && !platform::keepDamagedFileAside(m_path)) {
            GlobalDef::Log(QStringLiteral("bookmarklist:save: cannot keep the damaged file aside: ") + m_path);
            return false;
        }
        m_damaged = false;
    }
    bool ok = false;
    QString error;
    if (m_binary) {
        ok = platform::writeFileAtomically(m_path, Encode_Binary(), &error);
        if (ok)
            m_marker = kBinaryMarker;
    } else {
        QStringList lines;
        for (int i = 1; i <= Get_Num(); ++i) {
            QStringList fields;
            for (int j = 1; j <= m_paramNum; ++j)
                fields.append(Escape_Field(m_records[i].field(j)));
            lines.append(fields.join(m_delimiter));
        }
        ok = TextFile::writeLines(m_path, lines, &error);
    }
    if (!ok)
        GlobalDef::Log(QStringLiteral("bookmarklist:save: ") + m_path + QStringLiteral(": ") + error);
    return ok;
}

// Drops the result of Save: Add and Remove report the change in memory, and a failed write shows
// in the log.
void BookmarkList::SaveUnlessAsked(bool no_save)
{
    if (!no_save)
        Save();
}

QString BookmarkList::Get_Param(int idx, int param_idx) const
{
    if (idx < 1 || idx > Get_Num() || param_idx < 1 || param_idx > m_paramNum)
        return QString();
    return m_records[idx].field(param_idx);
}

// Index 0 is included so that the result has the P + 1 texts Update, Add and Exist require.
QStringList BookmarkList::Get_Params(int idx) const
{
    if (idx < 1 || idx > Get_Num())
        return QStringList();
    QStringList out;
    for (int j = 0; j <= m_paramNum; ++j)
        out.append(m_records[idx].field(j));
    return out;
}

QStringList BookmarkList::get_items(int& last_idx) const
{
    const int n = Get_Num();
    if (n == 0)
        return QStringList();
    if (last_idx == 0)
        last_idx = m_paramNum;
    QStringList out{QString()};
    for (int i = 1; i <= n; ++i) {
        QString text = m_records[i].field(1);
        for (int j = 2; j <= last_idx && j <= m_paramNum; ++j) {
            const QString f = m_records[i].field(j);
            if (!f.isEmpty())
                text += QLatin1Char(' ') + f;
        }
        out.append(text);
    }
    return out;
}
