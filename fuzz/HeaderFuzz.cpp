// The header lines of an HTTP response as the client keeps them (libcurl hands them over one
// line at a time, after a redirect the next response's too) and what it reads from them: the
// compression, the content type's charset, the "Title: 404" of a missing page. Input: the
// lines, each ended by LF. The kept lines stay within their bounds.
#include "FuzzSupport.h"

#include "web/Charsets.h"
#include "web/HttpHeaders.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    const QByteArray input = fuzz::bytes(data, size);
    HttpHeaders headers;
    qsizetype start = 0;
    while (start < input.size()) {
        qsizetype end = input.indexOf('\n', start);
        end = end < 0 ? input.size() : end + 1;
        headers.Add(input.mid(start, end - start));
        start = end;
    }
    qsizetype bytes = 0;
    for (const QByteArray& line : headers.Lines())
        bytes += line.size();
    if (headers.Lines().size() > HttpHeaders::kMaxLines || bytes > HttpHeaders::kMaxBytes)
        std::abort();
    for (const char* name : {"Content-Type", "Content-Encoding", "Title", "Location", "content-type", ""})
        headers.Value(name);
    headers.SaysNotFound();
    const QByteArray contentType = headers.Value("Content-Type").toLower();
    Charsets::ContentTypeCharset(QString::fromLatin1(contentType));
    return 0;
}
