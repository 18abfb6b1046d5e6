#include "core/MigemoQuery.h"

#include "core/Cp932.h"

#include <QFile>

#include <migemo.h>

LibMigemoQuery::LibMigemoQuery(const QString& dictionary)
{
    if (!QFile::exists(dictionary))
        return;
    m_migemo = migemo_open(QFile::encodeName(dictionary).constData());
    if (m_migemo && !migemo_is_enable(m_migemo)) {
        migemo_close(m_migemo);
        m_migemo = nullptr;
    }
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
