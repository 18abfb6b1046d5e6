/*
 * Converts text to percent-escaped form and back, leaving the choice of characters to the caller.
 */
#include "platform/PercentEscape.h"

namespace platform {

QString percentEscape(const QString& text, const std::function<bool(qsizetype, QChar)>& mustEscape)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The rule should cover '%' itself, or a literal "%41" would come back as "A".
        if (!mustEscape(i, c)) {
            out += c;
            continue;
        }
        for (const char b : QString(c).toUtf8()) {
            const auto byte = static_cast<uchar>(b);
            out += QLatin1Char('%');
            // High half first: "é" is C3 A9 in UTF-8 and becomes "%C3%A9".
            out += QLatin1Char(kHex[byte >> 4]);
            out += QLatin1Char(kHex[byte & 0xF]);
        }
    }
    return out;
}

QString percentUnescape(const QString& text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

}  // namespace platform
