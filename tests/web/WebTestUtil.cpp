#include "WebTestUtil.h"

#include <unicode/ucnv.h>

QByteArray encodeAs(const char* codePage, const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(codePage, &status);
    if (U_FAILURE(status))
        return {};
    QByteArray out(text.size() * 8 + 16, '\0');
    status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()),
                                      reinterpret_cast<const UChar*>(text.utf16()),
                                      static_cast<int32_t>(text.size()), &status);
    ucnv_close(conv);
    if (U_FAILURE(status))
        return {};
    out.truncate(n);
    return out;
}

QString randomText(std::mt19937& rng, const QStringList& pieces, int maxPieces)
{
    std::uniform_int_distribution<int> count(0, maxPieces);
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    QString s;
    for (int n = count(rng); n > 0; --n)
        s += pieces.at(pick(rng));
    return s;
}
