#include "core/MigemoQuery.h"

#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "platform/SystemLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <migemo.h>

namespace {

// libmigemo, loaded with the first dictionary opened rather than at program start.
struct MigemoLibrary {
    decltype(&migemo_open) open = nullptr;
    decltype(&migemo_is_enable) is_enable = nullptr;
    decltype(&migemo_close) close = nullptr;
    decltype(&migemo_setproc_int2char) setproc_int2char = nullptr;
    decltype(&migemo_query) query = nullptr;
    decltype(&migemo_release) release = nullptr;

    static const MigemoLibrary* Get()
    {
        return platform::SystemLibrary::Load<MigemoLibrary>("libmigemo.so.1", [](auto& lib, auto& m) {
            const bool ok = lib.bind("migemo_open", m.open)
                            && lib.bind("migemo_is_enable", m.is_enable)
                            && lib.bind("migemo_close", m.close)
                            && lib.bind("migemo_setproc_int2char", m.setproc_int2char)
                            && lib.bind("migemo_query", m.query)
                            && lib.bind("migemo_release", m.release);
            return ok;
        });
    }
};


// Writes one character of an answer in CP932. Every ASCII character that is not a letter, a
// digit or a blank gets a backslash, so letters typed as keys ("c++", "a.b", "[x]") stand for
// themselves in our regular-expression engine, inside and outside character classes; the
// groups and alternatives libmigemo writes itself come from its operators, not through here.
// `out` holds at least 16 bytes or is null when only the length is asked.
int escapingInt2Char(unsigned int in, unsigned char* out)
{
    if (in >= 0x100) {
        if (out) {
            out[0] = static_cast<unsigned char>((in >> 8) & 0xFF);
            out[1] = static_cast<unsigned char>(in & 0xFF);
        }
        return 2;
    }
    const bool special = in < 0x80 && in > 0x20 && in != 0x7F && !(in >= '0' && in <= '9') &&
                         !(in >= 'A' && in <= 'Z') && !(in >= 'a' && in <= 'z');
    int len = 0;
    if (special) {
        if (out)
            out[len] = '\\';
        ++len;
    }
    if (out)
        out[len] = static_cast<unsigned char>(in);
    return len + 1;
}

// libmigemo reads its files as C strings and crashes on a line that holds a NUL byte: a
// dictionary, or a table beside it, with one is not handed to it. Read in blocks, once.
bool holdsNulByte(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QByteArray block = file.read(1 << 20);
        if (block.isEmpty() || block.contains('\0'))
            return !block.isEmpty();
    }
    return false;
}

}  // namespace

LibMigemoQuery::LibMigemoQuery(const QString& dictionary)
{
    if (!QFile::exists(dictionary))
        return;
    const QDir folder = QFileInfo(dictionary).dir();
    for (const QString& file : {dictionary, folder.filePath(QStringLiteral("roma2hira.dat")),
                                folder.filePath(QStringLiteral("hira2kata.dat")), folder.filePath(QStringLiteral("han2zen.dat")),
                                folder.filePath(QStringLiteral("zen2han.dat"))}) {
        if (holdsNulByte(file)) {
            GlobalDef::Log(QStringLiteral("migemo: not opened, a NUL byte in ") + file);
            return;
        }
    }
    if (!MigemoLibrary::Get())
        return;
    m_migemo = MigemoLibrary::Get()->open(QFile::encodeName(dictionary).constData());
    if (m_migemo && !MigemoLibrary::Get()->is_enable(m_migemo)) {
        MigemoLibrary::Get()->close(m_migemo);
        m_migemo = nullptr;
    }
    if (m_migemo)
        MigemoLibrary::Get()->setproc_int2char(m_migemo, escapingInt2Char);
}

LibMigemoQuery::~LibMigemoQuery()
{
    if (m_migemo)
        MigemoLibrary::Get()->close(m_migemo);
}

bool LibMigemoQuery::IsOpen() const
{
    return m_migemo != nullptr;
}

QString LibMigemoQuery::Query(const QString& key)
{
    if (!m_migemo || key.isEmpty())
        return QString();
    const QByteArray bytes = Cp932::encode(key);
    unsigned char* answer = MigemoLibrary::Get()->query(m_migemo, reinterpret_cast<const unsigned char*>(bytes.constData()));
    if (!answer)
        return QString();
    const QString pattern = Cp932::decode(QByteArray(reinterpret_cast<const char*>(answer)));
    MigemoLibrary::Get()->release(m_migemo, answer);
    return pattern;
}

bool LibMigemoQuery::IsWorking()
{
    return IsOpen() && Query(QStringLiteral("kigou")).contains(QStringLiteral("記号"));
}

QString LibMigemoQuery::DictionaryFor(const QString& programFolder)
{
    const QString own = QDir(programFolder).filePath(QStringLiteral("migemo-dict"));
    if (QFileInfo::exists(own))
        return own;
    return QFileInfo::exists(SystemDictionary()) ? SystemDictionary() : QString();
}
