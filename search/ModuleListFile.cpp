/*
 * Keeps the module list in memory as records of eight strings and mirrors it to disk. InitInstance
 * picks the reader by the first four bytes, and Save writes the one binary layout that loadBinary
 * reads back. Callers count records and fields from 1, while m_records counts from 0, so the
 * public methods check the range and shift by one. The changing methods save at once unless
 * no_save is set, which lets a caller group several changes and call Save once.
 */
#include "search/ModuleListFile.h"

#include "core/Cp932.h"
#include "core/TextFile.h"
#include "platform/AtomicFile.h"

#include <QDataStream>
#include <QFile>

namespace {

const QString kDelimiter = QStringLiteral(",");

}  // namespace

bool ModuleListFile::InitInstance(const QString& path)
{
    m_path = path;
    m_records.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = file.readAll();
    file.close();
    // These four bytes are the number 1 in little-endian order, the marker Save puts first.
    // Anything else is read as text.
    if (bytes.size() >= 4 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0) {
        if (!loadBinary(bytes)) {
            // Keep what could be read; the damaged file is kept aside before the next save.
            platform::keepDamagedFileAside(path);
        }
        return true;
    }
    loadText(bytes);
    Save();
    return true;
}

// Records are appended as they are read, so those before a break stay in m_records when this
// returns false.
bool ModuleListFile::loadBinary(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    qint32 marker = 0;
    qint32 count = 0;
    in >> marker >> count;
    if (in.status() != QDataStream::Ok || count < 0)
        return false;
    // The loop runs to count inclusive because entry 0 is a placeholder that is read but not kept.
    // A count of 2 means three entries and two records.
    for (qint32 k = 0; k <= count; ++k) {
        qint16 dims = 0;
        in >> dims;
        if (in.status() != QDataStream::Ok)
            return false;
        if (dims == 0) {
            if (k > 0)
                m_records.append(QStringList(kFields));
            continue;
        }
        qint32 elements = 0;
        qint32 lowest = 0;
        in >> elements >> lowest;
        // Bounds the loop below, so a corrupt element count can't make it run for billions of
        // rounds.
        if (in.status() != QDataStream::Ok || elements < 0 || elements > 0x10000)
            return false;
        QStringList record(kFields);
        for (qint32 e = 0; e < elements; ++e) {
            quint16 length = 0;
            in >> length;
            QByteArray text(length, '\0');
            if (in.status() != QDataStream::Ok || in.readRawData(text.data(), length) != length)
                return false;
            // Fields are placed by their stored index. With lowest 0 and nine elements, element 0
            // is skipped and elements 1 to 8 fill the record; with lowest 1 and eight elements the
            // result is the same.
            const qint32 index = lowest + e;
            if (index >= 1 && index <= kFields)
                record[index - 1] = Cp932::decode(text);
        }
        if (k > 0)
            m_records.append(record);
    }
    return true;
}

void ModuleListFile::loadText(const QByteArray& bytes)
{
    for (const QString& line : TextFile::splitLines(Cp932::decode(bytes))) {
        if (line.isEmpty())
            continue;
        QStringList parts = line.split(kDelimiter);
        // Lines without exactly eight parts are passed over.
        if (parts.size() != kFields)
            continue;
        // Decoded after the split, so a comma inside a field doesn't divide it: "a&com;b" is one
        // part and becomes "a,b".
        for (QString& p : parts)
            p = p.replace(QStringLiteral("&com;"), kDelimiter).replace(QStringLiteral("&ret;"), QStringLiteral("\r\n"));
        m_records.append(parts);
    }
}

bool ModuleListFile::Save()
{
    if (m_path.isEmpty())
        return false;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Marker, record count, then the empty entry 0 that loadBinary steps over.
    out << qint32(1) << qint32(m_records.size()) << qint16(0);
    for (const QStringList& record : m_records) {
        // Announces nine elements starting at index 0 and writes element 0 as an empty string, so
        // the eight fields land on indices 1 to 8.
        out << qint16(1) << qint32(kFields + 1) << qint32(0) << quint16(0);
        for (const QString& field : record) {
            // The length field has 16 bits, so longer text is cut to 65535 bytes.
            const QByteArray text = Cp932::encode(field).left(0xFFFF);
            out << quint16(text.size());
            out.writeRawData(text.constData(), static_cast<int>(text.size()));
        }
    }
    return platform::writeFileAtomically(m_path, bytes);
}

QString ModuleListFile::Get_Param(int idx, int param_idx) const
{
    if (idx < 1 || idx > m_records.size() || param_idx < 1 || param_idx > kFields)
        return QString();
    return m_records[idx - 1][param_idx - 1];
}

QStringList ModuleListFile::Get_Params(int idx) const
{
    if (idx < 1 || idx > m_records.size())
        return {};
    return QStringList{QString()} + m_records[idx - 1];
}

// Returns the number of the first record whose field equals key exactly, or 0 when there is none.
int ModuleListFile::Exist2(const QString& key, int param_idx) const
{
    if (param_idx < 1 || param_idx > kFields)
        return 0;
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        if (m_records[i][param_idx - 1] == key)
            return static_cast<int>(i + 1);
    }
    return 0;
}

// Expects nine elements, as Get_Params returns them, and ignores the first. A duplicate is a
// record equal in all eight fields. The result tells whether the record was added, not whether the
// save worked.
bool ModuleListFile::Add(const QStringList& params, bool no_save, bool no_check)
{
    if (params.size() != kFields + 1)
        return false;
    const QStringList record = params.mid(1);
    if (!no_check && m_records.contains(record))
        return false;
    m_records.append(record);
    if (!no_save)
        Save();
    return true;
}

void ModuleListFile::Update(int idx, const QStringList& params, bool no_save)
{
    if (idx < 1 || idx > m_records.size() || params.size() != kFields + 1)
        return;
    m_records[idx - 1] = params.mid(1);
    if (!no_save)
        Save();
}

bool ModuleListFile::Remove(int idx, bool no_save)
{
    if (idx < 1 || idx > m_records.size())
        return false;
    m_records.removeAt(idx - 1);
    if (!no_save)
        Save();
    return true;
}

void ModuleListFile::Move(int source, int dest, bool no_save)
{
    if (source < 1 || source > m_records.size() || dest < 1 || dest > m_records.size())
        return;
    // The record ends up at position dest: moving 1 to 3 in A, B, C, D gives B, C, A, D.
    m_records.move(source - 1, dest - 1);
    if (!no_save)
        Save();
}
