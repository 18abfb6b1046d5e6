/*
 * Supplies the web tests with inputs and with a plain form for comparing results. Inputs are text
 * encoded through ICU, seeded random strings put after hand-picked ones, and HTML pages read from
 * disk; spans and matches are both flattened to the same string form, so one can be compared
 * directly with the other.
 */
#include "WebTestUtil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <unicode/ucnv.h>

// An unknown code page or a failed conversion gives an empty array, the same result as empty text.
QByteArray encodeAs(const char* codePage, const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(codePage, &status);
    if (U_FAILURE(status))
        return {};
    // Sized generously because one UTF-16 unit can become several bytes and stateful encodings add
    // escape sequences.
    QByteArray out(text.size() * 8 + 16, '\0');
    status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()),
                                      reinterpret_cast<const UChar*>(text.utf16()),
                                      static_cast<int32_t>(text.size()), &status);
    // Closed before the status check so that a failed conversion releases the converter too.
    ucnv_close(conv);
    if (U_FAILURE(status))
        return {};
    out.truncate(n);
    return out;
}

QString randomText(std::mt19937& rng, const QStringList& pieces, int maxPieces)
{
    std::uniform_int_distribution<int> count(0, maxPieces);
    // Both bounds are inclusive, so pieces must not be empty.
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    QString s;
    for (int n = count(rng); n > 0; --n)
        s += pieces.at(pick(rng));
    return s;
}

QStringList texts(const QStringList& tricky, const QStringList& pieces, unsigned seed, int count, int length)
{
    QStringList all = tricky;
    // One generator runs through the whole loop: a larger count keeps the earlier texts and adds
    // new ones after them.
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i)
        all.append(randomText(rng, pieces, length));
    return all;
}

QStringList realPages(int count, qint64 maxBytes)
{
    QStringList paths;
    // Only the documentation of packages that scripts/install-deps names: all of /usr/share/doc
    // differs from machine to machine, and so would the pages taken and what they hold.
    for (const char* root : {"/usr/share/debian-reference", "/usr/share/doc/espeak-ng", "/usr/share/doc/w3m"}) {
        QDirIterator it(QString::fromLatin1(root), {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (it.fileInfo().size() <= maxBytes)
                paths.append(it.filePath());
        }
    }
    // Directory iteration has no guaranteed order; sorting makes the selection below repeatable.
    paths.sort();
    // Spread over the whole list, so that both languages and many packages come in.
    QStringList pages;
    // With 100 paths and a count of 30 the step is 3, taking indexes 0, 3, up to 87. Fewer paths
    // than count gives step 1.
    const qsizetype step = qMax<qsizetype>(1, paths.size() / qMax(count, 1));
    for (qsizetype i = 0; i < paths.size() && pages.size() < count; i += step) {
        QFile file(paths[i]);
        if (file.open(QIODevice::ReadOnly))
            pages.append(QString::fromUtf8(file.readAll()));
    }
    return pages;
}

QString renderSpans(const QString& text, const std::vector<PageMatchers::MarkedSpan>& spans)
{
    QStringList parts;
    for (const PageMatchers::MarkedSpan& s : spans)
        parts.append(QStringLiteral("%1:%2").arg(s.start).arg(text.mid(s.start, s.length)));
    return parts.join(QLatin1Char(' '));
}

QString renderMatches(const QList<VbMatch>& matches)
{
    QStringList parts;
    for (const VbMatch& m : matches)
        parts.append(QStringLiteral("%1:%2").arg(m.FirstIndex).arg(m.Value));
    return parts.join(QLatin1Char(' '));
}
