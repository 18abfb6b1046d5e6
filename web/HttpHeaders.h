#pragma once

#include <QByteArray>
#include <QList>

// The header lines of a transfer's last response, as libcurl hands them over one at a time.
// A status line ("HTTP/…") begins a new response (after a redirect or an interim answer), so
// only the final response's headers are kept. A server cannot make the list grow without
// bound: lines past kMaxLines, or past kMaxBytes in all, are passed over.
class HttpHeaders {
public:
    static constexpr qsizetype kMaxLines = 1000;
    static constexpr qsizetype kMaxBytes = 1 << 20;

    // One line as received, its line end included.
    void Add(const QByteArray& line);
    // The value of the first header named `name` (any case), blanks trimmed; empty without one.
    QByteArray Value(const char* name) const;
    // A 200 whose "Title" header says "404 …": some servers answer a missing page so.
    bool SaysNotFound() const;
    const QList<QByteArray>& Lines() const { return m_lines; }

private:
    QList<QByteArray> m_lines;
    qsizetype m_bytes = 0;
};
