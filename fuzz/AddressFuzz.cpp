// Addresses and reply headers as the HTTP client reads them: the charset of a Content-Type
// value, an address split into its parts (with and without its query) and an address with its
// unsafe characters escaped in a charset. Input: flags byte (1 raw UTF-16), then the text and a
// charset name separated by NUL.
#include "FuzzSupport.h"

#include "web/CHttp.h"
#include "web/Charsets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    if (size < 1)
        return 0;
    const bool raw = data[0] & 1;
    const QList<QByteArray> pieces = fuzz::split(data + 1, size - 1, 2);
    const QString text = fuzz::text(pieces[0], raw);
    const QString charset = QString::fromLatin1(pieces[1].left(64));

    const QString declared = Charsets::ContentTypeCharset(text);
    CHttp::UrlParts parts;
    CHttp::Split_URL(text, true, parts);
    CHttp::Split_URL(text, false, parts);
    const QString escaped = CHttp::Encode_UnsafeChars(text, charset.isEmpty() ? declared : charset);
    // Escaping is idempotent: an escaped address has nothing left to escape.
    if (CHttp::Encode_UnsafeChars(escaped, charset) != escaped && !escaped.contains(QLatin1Char('?')))
        __builtin_trap();
    return 0;
}
