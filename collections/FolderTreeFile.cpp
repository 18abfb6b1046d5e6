/*
 * Turns lists of folder and item records into a little-endian binary form and back, and also reads
 * a comma-separated text form. Encode sends the records through a Writer that appends to the
 * caller's byte array. Decode takes the same fields in the same order through a Reader, so a
 * change on one side needs its match on the other. The Reader stops for good at its first problem,
 * while a mere note lets it read on; either one makes Decode return false with the records read so
 * far kept. Text parsing goes line by line, so a bad line costs only itself.
 */
#include "collections/FolderTreeFile.h"

#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "core/TextFile.h"

#include <QtEndian>

namespace {

// Holds a reference to the output array, which must outlive the writer.
class Writer {
public:
    explicit Writer(QByteArray& out) : m_out(out) {}
    template <typename T>
    void number(T v)
    {
        char b[sizeof(T)];
        // Fixes the byte order whatever the machine: an Int32 of 1 becomes 01 00 00 00.
        qToLittleEndian(v, b);
        m_out.append(b, sizeof(T));
    }
    void i16(int16_t v) { number(v); }
    void i32(int32_t v) { number(v); }
    bool str(const QString& s)
    {
        const QByteArray bytes = Cp932::encode(s);
        // Checked before anything is appended, because the cast below would wrap: 65536 bytes
        // would be stored as length 0 and the text itself then read as the next fields.
        if (bytes.size() > FolderTreeFile::kMaxStringBytes)
            return false;
        number(static_cast<uint16_t>(bytes.size()));
        m_out.append(bytes);
        return true;
    }
    // The header of a one-dimensional array; an empty one has no dimension at all.
    void arrayHeader(qsizetype count)
    {
        // Takes two bytes instead of ten; the reader expects neither count nor lower bound after a
        // zero here.
        if (count == 0) {
            i16(0);
            return;
        }
        i16(1);
        i32(static_cast<int32_t>(count));
        i32(0);
    }

private:
    QByteArray& m_out;
};

// Reads forward through bytes it only refers to, so they must outlive it. A problem means the
// position can no longer be relied on; a note means the content is odd but the fields still line
// up.
class Reader {
public:
    explicit Reader(const QByteArray& in) : m_in(in) {}
    bool ok() const { return m_problem.isEmpty(); }
    bool atEnd() const { return m_pos >= m_in.size(); }
    const QString& problem() const { return m_problem; }
    bool damaged() const { return !m_problem.isEmpty() || !m_note.isEmpty(); }
    // A problem goes ahead of a note, even an earlier one, since it is what ended the reading.
    QString firstNote() const { return m_problem.isEmpty() ? m_note : m_problem; }
    void note(const QString& what)
    {
        if (m_note.isEmpty())
            m_note = what;
    }
    void fail(const QString& what)
    {
        // Later reads fail as well, so only the first call may set the text and position.
        if (m_problem.isEmpty())
            m_problem = what + QStringLiteral(" at byte %1").arg(m_pos);
    }

    template <typename T>
    bool number(T& v)
    {
        // Testing ok() here makes a failure stick: callers may go on reading without checking each
        // result. On failure v keeps its old value and the position does not move.
        if (!ok() || m_in.size() - m_pos < qsizetype(sizeof(T))) {
            fail(QStringLiteral("file cut short"));
            return false;
        }
        v = qFromLittleEndian<T>(m_in.constData() + m_pos);
        m_pos += sizeof(T);
        return true;
    }
    bool i16(int16_t& v) { return number(v); }
    bool i32(int32_t& v) { return number(v); }
    bool str(QString& s)
    {
        if (!ok() || m_in.size() - m_pos < 2) {
            fail(QStringLiteral("file cut short"));
            return false;
        }
        const qsizetype n = qFromLittleEndian<uint16_t>(m_in.constData() + m_pos);
        // Compares by subtraction from what is left, before the position moves, so a length
        // running past the end is never followed.
        if (m_in.size() - m_pos - 2 < n) {
            fail(QStringLiteral("file cut short"));
            return false;
        }
        const QByteArray bytes = m_in.mid(m_pos + 2, n);
        m_pos += 2 + n;
        s = Cp932::decode(bytes);
        // Decoding may lose bytes without saying so; encoding the result again shows it. It is
        // only a note because the length was good and the next field starts where expected.
        if (Cp932::encode(s) != bytes)
            note(QStringLiteral("text that is not CP932"));
        return true;
    }
    // The element count of an array, checked against what is left of the file so that a
    // damaged count cannot make us allocate or loop for long.
    bool arrayHeader(int32_t& count, qsizetype minElementSize)
    {
        int16_t dims = 0;
        if (!i16(dims))
            return false;
        if (dims == 0) {
            count = 0;
            return true;
        }
        if (dims != 1) {
            fail(QStringLiteral("array with %1 dimensions").arg(dims));
            return false;
        }
        int32_t lower = 0;
        if (!i32(count) || !i32(lower))
            return false;
        // With 100 bytes left and at least 14 per element, a count of 7 passes and 8 is refused.
        // After a refusal count may hold the bad value, so callers must not use it.
        if (count < 0 || (m_in.size() - m_pos) / minElementSize < count) {
            fail(QStringLiteral("array count %1 beyond the end of the file").arg(count));
            return false;
        }
        // The elements follow in the same order whatever the lower bound is, so reading can
        // continue.
        if (lower != 0)
            note(QStringLiteral("array lower bound %1").arg(lower));
        return true;
    }

private:
    const QByteArray& m_in;
    qsizetype m_pos = 0;
    QString m_problem;
    QString m_note;
};

// False leaves the record half filled; the caller drops it.
bool readFolder(Reader& r, FolderRec& f)
{
    int32_t count = 0;
    if (!r.i32(f.id) || !r.str(f.name) || !r.i32(f.depth) || !r.i32(f.parent))
        return false;
    if (!r.arrayHeader(count, 4))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if (!r.i32(id))
            return false;
        f.items.append(id);
    }
    int32_t itemCount = 0;
    if (!r.i32(itemCount))
        return false;
    // The ids actually read win over the stored count: a count of 3 after two ids leaves two ids
    // and a note.
    if (itemCount != f.items.size())
        r.note(QStringLiteral("folder %1 item count %2 for %3 ids").arg(f.id).arg(itemCount).arg(f.items.size()));
    return true;
}

bool readItem(Reader& r, int paramNum, ItemRec& item)
{
    int32_t count = 0;
    if (!r.i32(item.id) || !r.i32(item.refCount) || !r.i32(item.useCount))
        return false;
    // The smallest param is an empty string, which is just its two-byte length.
    if (!r.arrayHeader(count, 2))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        QString s;
        if (!r.str(s))
            return false;
        item.params.append(s);
    }
    if (item.params.size() != paramNum) {
        r.note(QStringLiteral("record %1 with %2 params").arg(item.id).arg(item.params.size()));
        // Extra params are kept in the .broken copy; the store works with its own number.
        item.params = FolderTreeFile::FitParamCount(item.params, paramNum);
    }
    return true;
}

// Blanks around the digits are allowed.
bool toNumber(const QString& s, int32_t& v)
{
    bool ok = false;
    // Empty text and values outside the int range fail too, leaving 0 in v.
    v = s.toInt(&ok);
    return ok;
}

}  // namespace

bool FolderTreeFile::IsBinary(const QByteArray& bytes)
{
    // The size test comes first so that the four-byte read stays inside the array.
    return bytes.size() >= 4 && qFromLittleEndian<int32_t>(bytes.constData()) == 1;
}

bool FolderTreeFile::Encode(const QList<FolderRec>& folders, const QList<ItemRec>& items,
                            QByteArray& out, QString* tooLong)
{
    out.clear();
    Writer w(out);
    // Empties the output as well, so a refused store never leaves a partial file image with the
    // caller.
    auto refuse = [&](const QString& s) {
        if (tooLong)
            *tooLong = s.left(40);
        out.clear();
        return false;
    };
    w.i32(1);
    w.arrayHeader(folders.size());
    for (const FolderRec& f : folders) {
        w.i32(f.id);
        if (!w.str(f.name))
            return refuse(f.name);
        w.i32(f.depth);
        w.i32(f.parent);
        w.arrayHeader(f.items.size());
        for (int32_t id : f.items)
            w.i32(id);
        // Repeats the count already in the array header; readFolder compares the two.
        w.i32(static_cast<int32_t>(f.items.size()));
    }
    w.i32(static_cast<int32_t>(folders.size()));
    w.arrayHeader(items.size());
    for (const ItemRec& item : items) {
        w.i32(item.id);
        w.i32(item.refCount);
        w.i32(item.useCount);
        w.arrayHeader(item.params.size());
        for (const QString& p : item.params)
            if (!w.str(p))
                return refuse(p);
    }
    w.i32(static_cast<int32_t>(items.size()));
    return true;
}

bool FolderTreeFile::Decode(const QByteArray& bytes, int paramNum, QList<FolderRec>& folders,
                            QList<ItemRec>& items, QString* problem)
{
    folders.clear();
    items.clear();
    Reader r(bytes);
    int32_t version = 0;
    int32_t count = 0;
    // The result can be ignored: if the bytes run out here, the problem is set and the array
    // headers below fail as well.
    r.i32(version);
    // Smallest records: a folder of 18 bytes, an item of 14.
    if (r.arrayHeader(count, 18)) {
        for (int32_t i = 0; i < count; ++i) {
            FolderRec f;
            // A record that breaks off is dropped whole. The problem it set also makes the item
            // part below read nothing.
            if (!readFolder(r, f))
                break;
            folders.append(f);
        }
    }
    int32_t folderCount = 0;
    if (r.i32(folderCount) && folderCount != folders.size())
        r.note(QStringLiteral("folder count %1 for %2 folders").arg(folderCount).arg(folders.size()));
    if (r.arrayHeader(count, 14)) {
        for (int32_t i = 0; i < count; ++i) {
            ItemRec item;
            if (!readItem(r, paramNum, item))
                break;
            items.append(item);
        }
    }
    int32_t itemCount = 0;
    if (r.i32(itemCount) && itemCount != items.size())
        r.note(QStringLiteral("item count %1 for %2 records").arg(itemCount).arg(items.size()));
    // Asked only without a problem, since after one the position is somewhere inside the data
    // anyway.
    if (r.ok() && !r.atEnd())
        r.note(QStringLiteral("bytes after the end of the store"));
    if (problem)
        *problem = r.firstNote();
    return !r.damaged();
}

QString FolderTreeFile::DecodeTextField(const QString& field)
{
    // Trimming goes first so that it cannot touch characters the replacements put in. For example,
    // "a&com:b" becomes "a,b"; the line was already split at its real commas.
    QString s = GlobalDef::Trim_AsciiSpaces(field);
    s.replace(QLatin1String("&com:"), QLatin1String(","), Qt::CaseInsensitive);
    s.replace(QLatin1String("&sem:"), QLatin1String(";"), Qt::CaseInsensitive);
    s.replace(QLatin1String("&ret:"), QLatin1String("\r\n"), Qt::CaseInsensitive);
    return s;
}

bool FolderTreeFile::ParseText(const QByteArray& bytes, int paramNum, QList<FolderRec>& folders,
                               QList<ItemRec>& items, QString* problem)
{
    folders.clear();
    items.clear();
    const QString text = Cp932::decode(bytes);
    QString first;
    // Keeps only the first reason, and an empty one doubles as the sign of success at the end.
    auto skipped = [&](const QString& line, const QString& why) {
        if (first.isEmpty())
            first = why + QStringLiteral(": ") + line.left(60);
    };
    // Skips no line: parsing goes on, but the result will be false.
    if (Cp932::encode(text) != bytes)
        skipped(QString(), QStringLiteral("text that is not CP932"));
    const QStringList lines = TextFile::splitLines(text);
    for (const QString& line : lines) {
        if (GlobalDef::Trim_AsciiSpaces(line).isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        // A split gives at least one field, so at(0) is valid; an empty one yields a null
        // character and ends in the last branch.
        const QChar kind = fields.at(0).isEmpty() ? QChar() : fields.at(0).at(0).toUpper();
        int32_t id = 0;
        if (kind == QLatin1Char('F')) {
            // "F3,Work,1,0,5;7" gives folder 3 named Work with depth 1, parent 0 and items 5 and
            // 7.
            if (fields.size() != 5 || !toNumber(fields.at(0).mid(1), id)) {
                skipped(line, QStringLiteral("folder line skipped"));
                continue;
            }
            FolderRec f;
            f.id = id;
            f.name = DecodeTextField(fields.at(1));
            bool numbers = toNumber(fields.at(2), f.depth) && toNumber(fields.at(3), f.parent);
            for (const QString& part : fields.at(4).split(QLatin1Char(';'))) {
                // Lets an empty id list or a trailing ";" pass without adding an id.
                if (GlobalDef::Trim_AsciiSpaces(part).isEmpty())
                    continue;
                int32_t itemId = 0;
                // Once false, numbers stays false; the zeros appended after that vanish with the
                // record below.
                numbers = numbers && toNumber(part, itemId);
                f.items.append(itemId);
            }
            if (!numbers) {
                skipped(line, QStringLiteral("folder line with a bad number"));
                continue;
            }
            folders.append(f);
        } else if (kind == QLatin1Char('I')) {
            // The three extra fields are the letter with the id, refCount and useCount. With two
            // params, "I5,1,0,a,b" has the five fields needed, and an unescaped comma in a param
            // would make six.
            if (fields.size() != paramNum + 3 || !toNumber(fields.at(0).mid(1), id)) {
                skipped(line, QStringLiteral("item line skipped"));
                continue;
            }
            ItemRec item;
            item.id = id;
            if (!toNumber(fields.at(1), item.refCount) || !toNumber(fields.at(2), item.useCount)) {
                skipped(line, QStringLiteral("item line with a bad number"));
                continue;
            }
            for (int i = 0; i < paramNum; ++i)
                item.params.append(DecodeTextField(fields.at(3 + i)));
            items.append(item);
        } else {
            skipped(line, QStringLiteral("line skipped"));
        }
    }
    if (problem)
        *problem = first;
    return first.isEmpty();
}

QStringList FolderTreeFile::FitParamCount(QStringList params, int paramNum)
{
    while (params.size() < paramNum)
        params.append(QString());
    while (params.size() > paramNum)
        params.removeLast();
    return params;
}

// Counts on at most two CP932 bytes per UTF-16 unit: 32767 units pass at once, 32768 are measured.
bool FolderTreeFile::FitsField(const QString& text)
{
    // Most texts are far below the limit; count bytes only when they might not be.
    return text.size() * 2 <= kMaxStringBytes || Cp932::byteLength(text) <= kMaxStringBytes;
}

QString FolderTreeFile::FitToField(const QString& text)
{
    if (FitsField(text))
        return text;
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair is measured and kept as one step, so the cut cannot fall between its
        // halves.
        const qsizetype step = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const qsizetype n = Cp932::byteLength(text.mid(i, step));
        // At 65534 bytes a one-byte character still fits, but a two-byte one ends the text there.
        if (bytes + n > kMaxStringBytes)
            break;
        bytes += n;
        i += step;
    }
    return text.left(i);
}
