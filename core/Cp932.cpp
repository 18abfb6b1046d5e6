#include "core/Cp932.h"

#include <unicode/ucnv.h>

#include <memory>

namespace Cp932 {

namespace {

struct ConverterDeleter {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

// ICU converters are not thread-safe; one per thread, opened on first use.
UConverter* converter()
{
    thread_local std::unique_ptr<UConverter, ConverterDeleter> conv = [] {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* c = ucnv_open("windows-31j", &status);
        if (U_FAILURE(status))
            qFatal("ICU has no windows-31j converter");
        status = U_ZERO_ERROR;
        ucnv_setSubstChars(c, "?", 1, &status);
        return std::unique_ptr<UConverter, ConverterDeleter>(c);
    }();
    return conv.get();
}

bool isAscii(const char16_t* s, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (s[i] >= 0x80)
            return false;
    return true;
}

bool isAscii(const char* s, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

}  // namespace

QByteArray encode(const QString& text)
{
    const auto* src = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    if (isAscii(src, n))
        return text.toLatin1();
    UConverter* c = converter();
    ucnv_resetFromUnicode(c);
    QByteArray out(n * 2 + 4, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t len = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()), src,
                                  static_cast<int32_t>(n), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(len + 1);
        status = U_ZERO_ERROR;
        ucnv_resetFromUnicode(c);
        len = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()), src,
                              static_cast<int32_t>(n), &status);
    }
    if (U_FAILURE(status))
        return {};
    out.truncate(len);
    return out;
}

QString decode(const char* bytes, qsizetype size)
{
    if (isAscii(bytes, size))
        return QString::fromLatin1(bytes, size);
    UConverter* c = converter();
    ucnv_resetToUnicode(c);
    QString out(size + 1, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t len = ucnv_toUChars(c, reinterpret_cast<UChar*>(out.data()),
                                      static_cast<int32_t>(out.size()), bytes,
                                      static_cast<int32_t>(size), &status);
    if (U_FAILURE(status))
        return {};
    out.truncate(len);
    return out;
}

QString decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

qsizetype byteLength(const QString& text)
{
    return encode(text).size();
}

QString roundTrip(const QString& text)
{
    return decode(encode(text));
}

}  // namespace Cp932
