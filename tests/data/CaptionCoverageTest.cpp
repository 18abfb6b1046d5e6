// Every interface text the code asks for by number is written, in both languages, and both
// languages write the same entries.
#include "core/CStringTable.h"
#include "data/names/CaptionEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The macro has to be a string literal, because it is joined to "/.." at compile time.
const QString kRoot = QStringLiteral(FERLANE_TEST_SOURCE_DIR "/..");

// The entries written in one language's fragments: number -> text.
QMap<int, QString> writtenEntries(const QString& lang)
{
    // A number written twice keeps the text read last, since insert replaces the earlier one.
    QMap<int, QString> entries;
    const QString dir = kRoot + QStringLiteral("/data/lang/%1/caption.%1.d").arg(lang);
    QDirIterator it(dir, {QStringLiteral("*.numbered")}, QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        // A fragment that cannot be opened is passed over, so its entries count as not written.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            // The number, one tab, then the text up to the line's end. The lazy group leaves a
            // closing carriage return out, and a line of any other form is ignored. The text may
            // be empty: "12", a tab and nothing more still makes entry 12.
            static const QRegularExpression entry(QStringLiteral("^(\\d+)\\t(.*?)\\r?$"));
            const auto m = entry.match(line);
            if (m.hasMatch())
                entries.insert(m.captured(1).toInt(), m.captured(2));
        }
    }
    return entries;
}

// The numbers the program's code reads: every named entry, and the numbers written bare at the
// string-table accessors, with where.
QMap<int, QString> referencedEntries()
{
    QMap<int, QString> found;
#define FERLANE_NAMED_ENTRY(name, number, english) found.insert(number, QStringLiteral("data/names/CaptionEntries.h"));
    // The named entries go in first, so a number that is also written bare somewhere keeps this
    // header as its place.
    FERLANE_CAPTION_NAMES(FERLANE_NAMED_ENTRY)
#undef FERLANE_NAMED_ENTRY
    static const QRegularExpression call(QStringLiteral(
        "(?:\\b(?:S|Str|str|String|caption|stringEntry|stringTableEntry|text|entry)\\(|"
        "(?:StringTable\\w*|\\bm_strings)(?:->|\\.)Get_(?:AtFocus)?\\(|Get_AtFocus\\()\\s*(\\d{1,3})\\s*[,)]"));
    // Calls are looked for in these folders alone; a new source folder must be added here or its
    // numbers go unchecked.
    const QStringList folders = {"app", "collections", "controls", "core", "dialogs", "libs", "modules", "platform",
                                 "search", "shell", "speech", "textentry", "tools", "update", "voicemenu", "web"};
    for (const QString& folder : folders) {
        QDirIterator it(kRoot + QLatin1Char('/') + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString code = QString::fromUtf8(f.readAll());
            // Only a literal of one to three digits as the first argument counts: Str(120) gives
            // 120, while Str(n) and Str(1200) give nothing. The source is searched as plain text,
            // so a call inside a comment counts too.
            for (auto m = call.globalMatch(code); m.hasNext();) {
                const int n = m.next().captured(1).toInt();
                // Bare numbers from 0 to 8 are passed over; an entry with such a number is checked
                // only if it has a name. The first file that uses a number is the one reported.
                if (n >= 9 && n <= CStringTable::kMaxEntries && !found.contains(n))
                    found.insert(n, QDir(kRoot).relativeFilePath(path));
            }
        }
    }
    return found;
}

bool isPlaceholder(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("TODO|FIXME|XXX|TBD|\\?\\?\\?|placeholder|lorem"),
                                                QRegularExpression::CaseInsensitiveOption);
    return placeholder.match(text).hasMatch();
}

}  // namespace

TEST(ShippedCaptions, EveryEntryTheCodeReadsIsWrittenInBothLanguages)
{
    const QMap<int, QString> used = referencedEntries();
    // With nothing found, the loops below would pass without checking anything.
    ASSERT_GT(used.size(), 100) << "the scan found too few uses; were the accessors renamed?";
    for (const char* lang : {"ja", "en"}) {
        const QMap<int, QString> written = writtenEntries(QLatin1String(lang));
        for (auto it = used.cbegin(); it != used.cend(); ++it) {
            // A number that is not written yields an empty string, so a missing entry and an empty
            // one fail the same check.
            const QString text = written.value(it.key());
            // The separator is one blank and the list of blank characters holds blanks alone;
            // every other entry must say something.
            const bool blank = it.key() == Caption::PartSeparator || it.key() == Caption::BlankCharacters
                ? text.isEmpty()
                : text.trimmed().isEmpty();
            EXPECT_FALSE(blank) << lang << " entry " << it.key() << " (read in " << it.value().toStdString()
                                << ") is not written";
        }
    }
}

TEST(ShippedCaptions, BothLanguagesWriteTheSameEntriesAndNoPlaceholders)
{
    const QMap<int, QString> ja = writtenEntries(QStringLiteral("ja"));
    const QMap<int, QString> en = writtenEntries(QStringLiteral("en"));
    // Only the numbers are compared, so an entry added to one language must be added to the other
    // as well.
    EXPECT_EQ(QSet<int>(ja.keyBegin(), ja.keyEnd()), QSet<int>(en.keyBegin(), en.keyEnd()));
    for (const auto* entries : {&ja, &en}) {
        for (auto it = entries->cbegin(); it != entries->cend(); ++it) {
            // This covers every written entry, including those the scan of the code never found.
            EXPECT_FALSE(isPlaceholder(it.value())) << "entry " << it.key() << ": " << it.value().toStdString();
            if (it.key() != Caption::PartSeparator && it.key() != Caption::BlankCharacters) {
                EXPECT_FALSE(it.value().trimmed().isEmpty()) << "entry " << it.key() << " is blank";
            }
        }
    }
}
