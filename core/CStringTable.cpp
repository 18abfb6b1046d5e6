/*
 * Loads the captions for the user's language into a numbered list and builds display texts from
 * them: captions with their access key, joined parts, singular or plural forms and filled-in
 * placeholders. InitInstance has to run before the lookups, which otherwise give empty texts. The
 * static helpers do the text work on plain strings, and the members feed them entries from the
 * list. The functions in namespace captions reach the shared table through g_StringTable and
 * manage without it when it is null.
 */
#include "core/CStringTable.h"

#include "core/GlobalDef.h"
#include "core/TextFile.h"
#include "data/names/CaptionEntries.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/UserLocale.h"

#include <QFileInfo>

namespace {
const QString kApp = QStringLiteral("ferlane");
const QString kConfig = QStringLiteral("Config");
const QString kDefaultFont = QStringLiteral("MS UI Gothic");
// These take entries 1 to 8, so the first caption read from the file is number 9; adding or
// removing a mark would shift every caption after it.
constexpr char16_t kMarkChars[8] = {u'〈', u'〉', u'《', u'》', u'〔', u'〕', u'［', u'］'};
}  // namespace

QString CStringTable::CaptionFile(const QString& lang)
{
    return QStringLiteral("lang\\%1\\caption.%1").arg(lang);
}

void CStringTable::ExitInstance()
{
    m_entries.clear();
    m_lang.clear();
    m_fontName.clear();
}

bool CStringTable::InitInstance()
{
    m_regexp.setIgnoreCase(true);
    m_regexp.setGlobal(true);
    ExitInstance();
    m_langOS = QStringLiteral("ja");
    m_lang = platform::userDefaultLanguageId() == QLatin1String("0411") ? QStringLiteral("ja")
                                                                         : QStringLiteral("en");
    for (char16_t c : kMarkChars)
        m_entries.append(QString(QChar(c)));

    platform::SettingsStore& store = platform::settingsStore();
    // A stored "Lang" has no say in the choice: it is removed, and the language comes from the
    // user's locale id alone.
    if (!store.getSetting(kApp, kConfig, QStringLiteral("Lang")).isEmpty())
        store.deleteSetting(kApp, kConfig, QStringLiteral("Lang"));
    m_fontName = store.getSetting(kApp, kConfig, QStringLiteral("FontName"), kDefaultFont);

    const QString file = platform::joinPath(platform::programFolder(), CaptionFile(m_lang));
    QStringList lines;
    // The marks, language and font name set above stay in place on this failure, unlike on the
    // overflow below.
    if (!QFileInfo::exists(file) || !TextFile::readLines(file, lines))
        return false;
    for (const QString& line : lines) {
        // Skipped lines use up no number, so blank lines and "#" remarks can be added to the file
        // without moving any caption.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The limit counts the eight marks too. One caption too many empties the whole table, and
        // Get_ then gives "" for every index.
        if (m_entries.size() == kMaxEntries) {
            ExitInstance();
            return false;
        }
        QString entry = line;
        entry.replace(QLatin1String("\\r"), QLatin1String("\r\n"));
        m_entries.append(entry);
    }
    return true;
}

QString CStringTable::Get_(int index) const
{
    if (index < 1 || index > m_entries.size())
        return QString();
    return m_entries.at(index - 1);
}

QString CStringTable::Get_AtFocus(int index, int kind)
{
    return Get_AtFocus2(Get_(index), kind);
}

QString CStringTable::Get_AtFocus2(const QString& caption, int kind)
{
    // Relies on the kind words standing in the table in the same order as the kinds from Button to
    // CheckBox; any other kind adds no word.
    const QString kindWord = kind >= Button && kind <= CheckBox ? Get_(Caption::ButtonWord + kind - Button) : QString();
    m_regexp.setPattern(QStringLiteral("^([^(]+)(\\(&([A-Z])\\)){0,1}$"));
    const QList<VbMatch> matches = m_regexp.Execute(caption);
    // "Open(&O)" matches with label "Open" and key "O", giving "Open", the kind word, a blank, "O"
    // and the separator. "Size (KB)" does not match, since its bracket holds no "&", and is kept
    // whole.
    if (matches.isEmpty())
        return caption + kindWord + Get_(Caption::PartSeparator);
    const QStringList& sub = matches.first().SubMatches;
    const QString label = sub.value(0);
    const QString key = sub.value(2);
    return label + kindWord + QLatin1Char(' ') + key + Get_(Caption::PartSeparator);
}

namespace {

// Marks after which a part needs no separator of its own.
bool isPartEnd(QChar c)
{
    static const QString kEnds = QStringLiteral(".!?,:;\u2026\u3002\u3001\uff01\uff1f\uff0c\uff1a\uff1b");
    return kEnds.contains(c);
}

bool isSentenceEnd(QChar c)
{
    static const QString kStops = QStringLiteral(".!?\u3002\uff01\uff1f");
    return kStops.contains(c);
}

QString withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

QString withoutLeadingBlanks(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

}  // namespace

QString CStringTable::JoinParts(const QString& first, const QString& second, const QString& separator)
{
    const QString head = withoutTrailingBlanks(first);
    QString tail = withoutLeadingBlanks(second);
    // Emptiness is judged without blanks, but the other part is returned untouched, with its own
    // blanks.
    if (head.isEmpty())
        return second;
    if (tail.isEmpty())
        return first;
    const QChar last = head.back();
    if (!isPartEnd(last)) {
        // A separator of blanks alone still keeps the parts apart.
        return head + (separator.trimmed().isEmpty() ? QStringLiteral(" ") : separator) + tail;
    }
    // Only a sentence end raises the next letter: "Done." and "next" give "Done. Next", while
    // "Note:" and "next" give "Note: next".
    if (isSentenceEnd(last) && tail.front().isLower())
        tail[0] = tail.front().toUpper();
    // The blank a Latin stop needs before the next word; a Japanese stop needs none.
    const bool latinEnd = last.unicode() < 0x3000;
    // The limit sorts by code: the ellipsis U+2026 gets a blank, the full stop U+3002 and the
    // full-width marks from U+FF01 do not.
    return head + (latinEnd ? QStringLiteral(" ") : QString()) + tail;
}

QString CStringTable::Join_Parts(const QString& first, const QString& second) const
{
    return JoinParts(first, second, Get_(Caption::PartSeparator));
}

QString CStringTable::CountForm(qint64 n, const QString& entry)
{
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return entry;
    // With "file|files", 1 gives "file", while 0, 5 and negative numbers give "files". An entry
    // without a bar serves for every number.
    return n == 1 ? entry.left(bar) : entry.mid(bar + 1);
}

QString CStringTable::Get_CountWord(qint64 n, int index) const
{
    return CountForm(n, Get_(index));
}

QString CStringTable::Get_Filled(int index, const QStringList& args) const
{
    return Fill(Get_(index), args);
}

QString CStringTable::Fill(const QString& entry, const QStringList& args)
{
    // One pass, so that a "%2" inside a filled-in value (a module's name) stays as it is.
    QString text;
    for (qsizetype i = 0; i < entry.size(); ++i) {
        const QChar c = entry.at(i);
        if (c == QLatin1Char('%') && i + 1 < entry.size() && entry.at(i + 1) >= QLatin1Char('1') &&
            entry.at(i + 1) <= QLatin1Char('9')) {
            const qsizetype k = entry.at(i + 1).unicode() - '1';
            // A placeholder without an argument stays as written. Only one digit is read, so "%12"
            // is argument 1 followed by "2".
            if (k < args.size()) {
                text += args.at(k);
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

namespace captions {

QString joinParts(const QString& first, const QString& second)
{
    // Without a table the parts are still joined, with a blank as separator; the two functions
    // below have no entry to work on and give an empty text.
    return GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Join_Parts(first, second)
                                    : CStringTable::JoinParts(first, second, QStringLiteral(" "));
}

QString countWord(qint64 n, int index)
{
    return GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_CountWord(n, index) : QString();
}

QString filled(int index, const QStringList& args)
{
    return GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_Filled(index, args) : QString();
}

}  // namespace captions
