/*
 * Cuts the raw text of a key line into fields and numbers, with no state kept between calls. A
 * value with escaped separators goes through applyEscape, is then split, and each field passes
 * through restore; restoring earlier would bring back separators that the split then cuts at.
 * Numbers go through toNumber first and then toInt16 or toInt32. A failed conversion gives no
 * value, so callers can tell it from a real 0.
 */
#include "modules/ModuleText.h"

#include <cmath>
#include <cstdlib>

namespace ModuleText {

// Later "=" signs stay in the value: "URL=a?b=c" gives "a?b=c".
QString valueOf(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.mid(eq + 1);
}

QString trimSpaces(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    // For text made only of spaces, start has already reached end, so this loop does not run and
    // the result is empty.
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

QString applyEscape(QString value, Escape escape)
{
    switch (escape) {
    case EscComma:
        return value.replace(QStringLiteral("\\,"), QString::fromUtf16(kComma));
    case EscSemicolon:
        return value.replace(QStringLiteral("\\;"), QString::fromUtf16(kSemicolon));
    case EscSlash:
        return value.replace(QStringLiteral("\\/"), QString::fromUtf16(kSlash));
    case EscControls:
        value.replace(QStringLiteral("\\r"), QStringLiteral("\r"));
        value.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        return value.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    }
    return value;
}

QString restore(QString field, Escape escape)
{
    switch (escape) {
    case EscComma:
        return field.replace(QString::fromUtf16(kComma), QStringLiteral(","));
    case EscSemicolon:
        return field.replace(QString::fromUtf16(kSemicolon), QStringLiteral(";"));
    case EscSlash:
        return field.replace(QString::fromUtf16(kSlash), QStringLiteral("/"));
    // Expanded control characters are final and have no token to turn back.
    case EscControls:
        break;
    }
    return field;
}

QStringList split(const QString& value, QChar separator, int limit)
{
    QStringList fields;
    // Without this test the append after the loop would return one empty field.
    if (value.isEmpty())
        return fields;
    qsizetype from = 0;
    // Stops one field early to leave the rest for the last: "a,b,c,d" with limit 3 gives "a", "b"
    // and "c,d". A trailing separator gives an empty last field.
    while (limit <= 0 || fields.size() < limit - 1) {
        const qsizetype at = value.indexOf(separator, from);
        if (at < 0)
            break;
        fields.append(value.mid(from, at - from));
        from = at + 1;
    }
    fields.append(value.mid(from));
    return fields;
}

std::optional<double> toNumber(const QString& text)
{
    const QString t = trimSpaces(text);
    qsizetype i = 0;
    const qsizetype n = t.size();
    auto digits = [&] {
        const qsizetype start = i;
        while (i < n && t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9'))
            ++i;
        return i - start;
    };
    if (i < n && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
        ++i;
    qsizetype mantissa = digits();
    if (i < n && t.at(i) == QLatin1Char('.')) {
        ++i;
        mantissa += digits();
    }
    // Digits on either side of the point are enough, so "5." and ".5" pass but "." does not.
    if (mantissa == 0)
        return std::nullopt;
    if (i < n && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
            ++i;
        if (digits() == 0)
            return std::nullopt;
    }
    // Leftover text rejects the whole value, as in "12px".
    if (i != n)
        return std::nullopt;
    // Only ASCII is left, so the C conversion reads exactly what was checked.
    const QByteArray latin = t.toLatin1();
    const double value = std::strtod(latin.constData(), nullptr);
    // An exponent that is too large, as in "1e999", converts to infinity and is refused here.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {
std::optional<int> roundInto(double number, double low, double high)
{
    const double rounded = std::nearbyint(number);  // the default mode rounds halves to even
    // The range is tested after rounding and before the cast, which is undefined for values an int
    // cannot hold. For 16 bits 32767.4 gives 32767, but 32767.5 rounds to 32768 and is refused.
    // The negated form also refuses NaN.
    if (!(rounded >= low && rounded <= high))
        return std::nullopt;
    return static_cast<int>(rounded);
}
}  // namespace

std::optional<int> toInt16(double number)
{
    return roundInto(number, -32768.0, 32767.0);
}

std::optional<int> toInt32(double number)
{
    return roundInto(number, -2147483648.0, 2147483647.0);
}

}  // namespace ModuleText
