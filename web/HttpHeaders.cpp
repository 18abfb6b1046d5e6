/*
 * Gathers one response's header lines within two limits and finds values by a linear search.
 */
#include "web/HttpHeaders.h"

void HttpHeaders::Add(const QByteArray& received)
{
    const QByteArray line = received.trimmed();
    if (line.startsWith("HTTP/")) {
        m_lines.clear();
        m_bytes = 0;
    }
    // The blank line ending the headers is dropped here; after a line too long for the remaining
    // bytes, a shorter one can still fit.
    if (line.isEmpty() || m_lines.size() >= kMaxLines || m_bytes + line.size() > kMaxBytes)
        return;
    m_bytes += line.size();
    m_lines.append(line);
}

QByteArray HttpHeaders::Value(const char* name) const
{
    // With the colon in the prefix, "Title" does not match "Title-X: 1".
    const QByteArray prefix = QByteArray(name).toLower() + ':';
    for (const QByteArray& h : m_lines)
        if (h.size() >= prefix.size() && h.left(prefix.size()).toLower() == prefix)
            return h.mid(prefix.size()).trimmed();
    return {};
}

bool HttpHeaders::SaysNotFound() const
{
    return Value("Title").startsWith("404 ");
}
