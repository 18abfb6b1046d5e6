/*
 * Builds the program's version text from three build-time numbers and reads such texts back so
 * that they can be compared. Read cuts at the first point and passes each piece to number; one bad
 * piece rejects the whole text. IsNewer and NeedsLater both compare the resulting Parts and differ
 * only in what an unreadable text leads to.
 */
#include "core/ProgramVersion.h"

namespace ProgramVersion {

namespace {
// Enough digits for any version, few enough that no number overflows.
constexpr qsizetype kMaxDigits = 9;

std::optional<qint64> number(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > kMaxDigits)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}
}  // namespace

QString Text()
{
    return QString::number(FERLANE_VERSION_MAJOR) + QLatin1Char('.') + QString::number(FERLANE_VERSION_MINOR)
        + QString::number(FERLANE_VERSION_REVISION);
}

std::optional<Parts> Read(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype point = trimmed.indexOf(u'.');
    const QStringView whole(trimmed);
    const auto major = number(point < 0 ? whole : whole.left(point));
    if (!major)
        return std::nullopt;
    if (point < 0)
        return Parts{*major, 0, 0};
    const QStringView fraction = whole.mid(point + 1);
    if (fraction.isEmpty())
        return std::nullopt;
    if (fraction.size() == 1) {
        const auto minor = number(fraction);
        return minor ? std::optional<Parts>(Parts{*major, *minor, 0}) : std::nullopt;
    }
    // "0.100" splits into "10" and "0". A second point lands in one of the two pieces and fails
    // there: "1.2.3" leaves "2." as the minor part.
    const auto minor = number(fraction.chopped(1));
    const auto revision = number(fraction.right(1));
    if (!minor || !revision)
        return std::nullopt;
    return Parts{*major, *minor, *revision};
}

bool IsNewer(const QString& offered, const QString& running)
{
    const auto a = Read(offered);
    const auto b = Read(running);
    return a && b && *a > *b;
}

bool NeedsLater(const QString& needed, const QString& running)
{
    const auto a = Read(needed);
    const auto b = Read(running);
    if (a && b)
        return *a > *b;
    // Text order goes character by character: "1.3a" counts as later than "1.24" because "3"
    // follows "2".
    return needed > running;
}

}  // namespace ProgramVersion
