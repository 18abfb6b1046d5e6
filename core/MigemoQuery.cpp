#include "core/MigemoQuery.h"

#include "core/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <migemo.h>

namespace {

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

}  // namespace

LibMigemoQuery::LibMigemoQuery(const QString& dictionary)
{
    if (!QFile::exists(dictionary))
        return;
    m_migemo = migemo_open(QFile::encodeName(dictionary).constData());
    if (m_migemo && !migemo_is_enable(m_migemo)) {
        migemo_close(m_migemo);
        m_migemo = nullptr;
    }
    if (m_migemo)
        migemo_setproc_int2char(m_migemo, escapingInt2Char);
}

LibMigemoQuery::~LibMigemoQuery()
{
    if (m_migemo)
        migemo_close(m_migemo);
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
    unsigned char* answer = migemo_query(m_migemo, reinterpret_cast<const unsigned char*>(bytes.constData()));
    if (!answer)
        return QString();
    const QString pattern = Cp932::decode(QByteArray(reinterpret_cast<const char*>(answer)));
    migemo_release(m_migemo, answer);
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
