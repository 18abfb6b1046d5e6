#include "speech/SentenceMarks.h"

namespace {

bool isMark(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?');
}

bool isAsciiUpper(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

bool isAsciiLower(QChar c)
{
    return c >= QLatin1Char('a') && c <= QLatin1Char('z');
}

// A letter of a script that has no capitals and never makes an address: kana and kanji.
bool isJapaneseLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3041 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x4DBF) ||
           (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xD840 && u <= 0xD87F);
}

// Does the word at `at` start a sentence: a capital followed by a small letter, the word "I",
// or a word in kana or kanji?
bool startsSentence(const QString& text, qsizetype at)
{
    const QChar c = text.at(at);
    if (isJapaneseLetter(c))
        return true;
    if (!isAsciiUpper(c))
        return false;
    if (at + 1 >= text.size())
        return c == QLatin1Char('I');
    const QChar next = text.at(at + 1);
    return isAsciiLower(next) || (c == QLatin1Char('I') && next.isSpace());
}

// Does the word around a mark look like an address or a path? The word is the run of
// characters without blanks around it.
bool isAddressLike(const QString& text, qsizetype from, qsizetype to)
{
    const QStringView word = QStringView(text).mid(from, to - from);
    return word.contains(QLatin1String("://")) || word.contains(QLatin1Char('@')) ||
           word.contains(QLatin1Char('/')) || word.contains(QLatin1Char('\\')) ||
           word.contains(QLatin1Char('=')) ||
           word.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

}  // namespace

namespace SentenceMarks {

QString withPauses(const QString& text)
{
    QString out;
    qsizetype done = 0;     // text before this is in `out` (or no change was needed yet)
    qsizetype wordFrom = 0;  // start of the blank-free word the scan is in
    qsizetype wordTo = -1;   // its end, once looked for
    bool wordIsAddress = false;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            wordFrom = i + 1;
            continue;
        }
        // "?!" counts as one mark; a mark that opens a word (".NET") is not glued to anything.
        if (!isMark(c) || isMark(text.at(i + 1)) || text.at(i - 1).isSpace() ||
            !startsSentence(text, i + 1))
            continue;
        // Each word is looked at once, however many marks it holds.
        if (wordTo < i) {
            wordTo = i;
            while (wordTo < text.size() && !text.at(wordTo).isSpace())
                ++wordTo;
            wordIsAddress = isAddressLike(text, wordFrom, wordTo);
        }
        if (wordIsAddress)
            continue;
        if (out.isEmpty())
            out.reserve(text.size() + 8);
        out += QStringView(text).mid(done, i + 1 - done);
        out += QLatin1Char(' ');
        done = i + 1;
    }
    if (done == 0)
        return text;
    out += QStringView(text).mid(done);
    return out;
}

}  // namespace SentenceMarks
