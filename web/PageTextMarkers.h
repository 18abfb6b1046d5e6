#pragma once

#include <QString>

// The in-band markup of page text: marker characters 1-8 (link, mail, anchor and attachment
// brackets), their escapes, and the interface texts that page patterns are built from.
namespace PageTextMarkers {

// Marker character k (1-8), as loaded from the string table at start; the built-in one when
// the program has not loaded them.
QString Mark(int k);
// The escape of marker k in page text.
QString Escape(int k);
// What marker k (or its escape) reads as under an interface language other than Japanese.
QString BracketText(int k);

// Every marker character of the text replaced by its escape.
QString EscapeMarkers(const QString& text);
// Escapes and leftover markers back: the markers themselves under a Japanese interface, the
// bracket texts otherwise.
void RestoreEscapes(QString& text);

// String table entry n ("" without a table), with built-in texts for the entries page building
// cannot do without (the separator, the blank and quote characters, the missing title, the end
// of text and the opening of a page).
QString String(int n);
// Caption::BlankCharacters (besides TAB, CR, LF) and Caption::QuoteCharacters (mail-quote
// prefix characters), as they stand and escaped for use inside a character class.
QString BlankChars();
QString BlankClass();
QString QuoteChars();
QString QuoteClass();

// Whether a character belongs to the scripts written without blanks between words (Chinese
// characters, kana, Hangul, full-width forms and CJK punctuation).
bool IsCjk(QChar c);
// Whether two characters that come together where a line break, a tab or a table cell's
// boundary was removed need one blank to stay apart: neither is a blank or a line end, and
// neither is CJK (a Japanese sentence broken over two lines joins without one).
bool WordsNeedBlank(QChar before, QChar after);
// What a line may hold and still count as blank, besides its line end: the blank characters
// of Caption::BlankCharacters, TAB and the no-break space (pages fill empty table cells and
// paragraphs with it).
QString LineBlankChars();

// Setting n, or its built-in default when the program has not loaded the settings.
QString Setting(int n);
bool IsJapaneseInterface();

// indexOf for short needles in long texts: finds the first character the fast way first.
qsizetype FindText(QStringView text, QStringView needle, qsizetype from = 0);
inline bool HasText(QStringView text, QStringView needle)
{
    return FindText(text, needle) >= 0;
}

// The text without leading and trailing characters of the set (VB's Trim is the set " ").
QString TrimChars(const QString& text, QStringView chars);
// The same, made in the text itself.
QString TrimChars(QString&& text, QStringView chars);

// CR LF, lone CR and lone LF all become CR LF.
QString NormalizeLineEnds(const QString& text);

// Every complete "<!--" ... "-->" removed, looking again from the start after each cut; a
// comment without its end stays with everything after it.
QString RemoveComments(QString text);

}  // namespace PageTextMarkers
