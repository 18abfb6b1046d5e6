#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

// The whole-text steps of the page document that are matched by hand instead of by their
// patterns: each runs in one linear pass, also over the long runs of blanks, markers and "<"
// that hostile pages hold, with the result the pattern named in its comment gives (the
// agreement tests run those patterns through VbRegExp side by side). Where a step departs from
// its pattern on purpose, the comment says how.
namespace PageMatchers {

// Whether text[i] is half of a surrogate pair without its other half: the engine's patterns
// never match such a character, so the hand-written steps stop at it as they do.
bool IsLoneSurrogateAt(QStringView text, qsizetype i);
// Whether the line-break or headline token ("&_rr;", "&_hl;") starts at i, case ignored.
bool IsTokenAt(QStringView text, qsizetype i);
// Whether the line-break token "&_rr;" starts at i, case ignored.
bool IsBreakTokenAt(QStringView text, qsizetype i);

// The heading and table header tags, case ignored: with `closing` false,
// "(<[ \r\n\t]*h([0-9]+)([ \r\n\t]+[^>]*){0,1}>|<[ \r\n\t]*th([ \r\n\t]+[^>]*){0,1}>)", with
// `closing` true "(<[ \r\n\t]*/[ \r\n\t]*h([0-9]+)[ \r\n\t]*>|<[ \r\n\t]*/[ \r\n\t]*th[ \r\n\t]*>)",
// replaced by `replacement`.
QString ReplaceHeadingTags(const QString& text, bool closing, QStringView replacement);

// Every element with an id gets an anchor right after its tag:
// "(<[^a][a-z]*( [^ <>]+)* id=[\"']?([^\"' <>]+)[\"']?( [^ >]+)* */?>)" replaced by
// "$1<a id=\"$3\"></a>" (case ignored).
QString AnchorElementIds(const QString& text);

// "<option[^>]+>[^<]*" removed (case ignored): an option's tag and its text.
QString RemoveOptionTexts(const QString& text);

// Whether a tag starts at i: a "<" followed by a letter, "/", "!" or "?". Any other "<" is
// text, as browsers read it ("x<5", "a < b").
bool IsTagStartAt(QStringView text, qsizetype i);

// Where a run of tags that holds a block or control element's tag (a list item, a division, a
// button …) stands between two characters that are no blanks and no CJK characters, and no tag
// of the run becomes a line break or a cell's blank later on, one blank goes in: after the
// run's last end tag, or before the run when it has none, so that it belongs to no element on
// either side. Browsers show such words apart.
QString SeparateBlockWords(const QString& text);

// The line breaks of HTML and the removal of every other tag:
// "(<dd>|<dt>)" -> CRLF CRLF, then "<[ \r\n\t]*p([ \r\n\t]+[^>]*){0,}>" -> CRLF CRLF (a
// paragraph starts whatever white space stands around it), then
// "(<[ \r\n\t]*br([ \r\n\t]+[^>]*){0,}>|<[ \r\n\t]*/[ \r\n\t]*p([ \r\n\t]+[^>]*){0,}>|<[ \r\n\t]*tr([ \r\n\t]+[^>]*){0,}>)"
// -> CRLF, then RemoveTags without `lineBreaks` (case ignored throughout).
QString HtmlBreaksAndTags(const QString& text);
// "(<[a-z/!?][^>]*>|\t)" removed, and with `lineBreaks` "(<[a-z/!?][^>]*>|[\t\r\n]|&_hl;|&_rr;)"
// (case ignored; a "<" that starts no tag is text), except that where a tab, a line break, a
// "<br>" or a table cell's tag goes from between two characters that are no CJK characters,
// one blank stays, so that the words on either side do not run together.
QString RemoveTags(const QString& text, bool lineBreaks);

// Every run of `blanks` removed ("([" + E12 + "])" replaced by ""), except that a run between
// two characters that are no CJK characters becomes one blank ("RFC 3526" keeps it, while
// blanks that space out Japanese text go).
QString RemoveCjkBlanks(const QString& text, QStringView blanks);

// Every CR LF removed, except that one between two characters that are no CJK characters
// becomes one blank.
QString JoinLines(const QString& text);

// The link and mail forms of a line,
// "(" + O + "([^" + O + C + "]+)){0,1}" + O + "([^" + C + "]+)" + C: each match becomes
// O + text + C (display) or the target (reading). False when nothing matched.
bool ReplaceLinks(QString& text, QChar open, QChar close, bool display);
// "M7([^M8]+)M8" replaced by "$1".
bool ReplaceAttachments(QString& text, QChar open, QChar close);
// "M5([^M5M6]*)M5([^M5M6]+)M6" replaced by "$1" (display) or "$2" (reading).
bool ReplaceAnchors(QString& text, QChar open, QChar close, bool display);
// Every occurrence of a key of `cleaned` replaced by its value. Keys are marked spans: an open
// marker, at most one more open marker, then the close marker, with no other marker between.
QString ReplaceMarkedSpans(const QString& text, const QHash<QString, QString>& cleaned, QStringView opens,
                           QStringView closes, QStringView marks);
// Where a marked span stands in a text: from its first character, so many characters.
struct MarkedSpan {
    qsizetype start;
    qsizetype length;
};
// The non-overlapping matches, left to right, of
// "([" + opens + "][^" + marks + "]+){0,1}[" + opens + "][^" + marks + "]+[" + closes + "]"
// (a marked span with at most one open marker more inside it); `opens` and `closes` are part
// of `marks`.
std::vector<MarkedSpan> FindMarkedSpans(QStringView text, QStringView opens, QStringView marks, QStringView closes);

// The matches, left to right, of
// "([-_.!~*'a-zA-Z0-9?&=+$%#]+@[-_!~*'a-zA-Z0-9?&=+$%#]+\.[-_.!~*'a-zA-Z0-9?&=+$%#]+)" (case
// ignored): the mail addresses of a text.
std::vector<MarkedSpan> FindMailAddresses(QStringView text);

// "((s?https?|ftp):/{2,}[-_.!~*'()a-zA-Z0-9;/?:@&=+$,%#]+)" (case ignored) replaced by
// before + "$1" + after: the web addresses of a text marked.
QString MarkWebAddresses(const QString& text, QStringView before, QStringView after);
// "(file:/{2,}[^,;*?\"<>| \r\n\t]+)" (case ignored) replaced by before + "$1" + after.
QString MarkFileAddresses(const QString& text, QStringView before, QStringView after);

// "(&_rr;|&_hl;|[" + marks + "])" removed (case ignored).
QString WithoutMarkup(const QString& text, QStringView marks);
// What the language test counts: the text without every match of
// "([" + M1 + M3 + M5 + "][^" + M1..M6 + "]+[" + M2 + M4 + M6 + "]|[" + M1..M4 + " \r\n\t]|&_rr;|&_hl;)",
// `marks` holding M1 to M6.
QString WithoutMarkedText(const QString& text, QStringView marks);

// "([" + blanks + "]*" + CRLF + "[" + blanks + "]*){2,}" replaced by CRLF CRLF "&_rr;": every
// blank line ends a document line.
QString BreakParagraphs(const QString& text, QStringView blanks);
// "((([" + E12 + "\t]*Q){0,}[" + E13 + E12 + "\t]*(Q)*" + CRLF + "){2,})" replaced by "$1&_rr;"
// (Q a quote marker "<&&quo" n ";" or ";" n "quo&&>"), with `blanks` E12 and `prefixes` E13.
QString EndQuoteBlankRuns(const QString& text, QStringView blanks, QStringView prefixes);
// "((\r\n[" + blanks + "]*){3,})" replaced by CRLF CRLF: three or more line breaks with only
// blanks between them make one blank line.
QString CollapseBlankLines(const QString& text, QStringView blanks);
// "([" + blanks + "]*&_hl;&_rr;[" + blanks + "]*){1,}" replaced by CRLF CRLF "&_hl;&_rr;".
QString JoinHeadlineRuns(const QString& text, QStringView blanks);

// "([" + blanks + "]*&_rr;){1,}(M5M5[^M6]+M6)(&_rr;[" + blanks + "]*){1,}" replaced by
// CR LF "&_rr;$2&_rr;" (case ignored): an anchor between line breaks gets a line of its own.
QString AnchorsOnLinesOfTheirOwn(const QString& text, QChar m5, QChar m6, QStringView blanks);
// Whether "(^|\r\n)([" + Q + "].*)" matches (`quotes` Q): a line starts with a quote
// character.
bool HasQuotedLine(QStringView text, QStringView quotes);
// "(^|\r\n)([^" + Q + "].*)(\r\n)([" + Q + "])" replaced by "$1$2\r\n$3$4" (`quotes` Q): a
// line break more before a quoted line that follows an unquoted one.
QString BreakBeforeQuotes(const QString& text, QStringView quotes);
// "(^|\r\n)([" + Q + "].*)(\r\n{1,})([^" + Q + "])" replaced by "$1$2\r\n\r\n$4": a blank
// line after a quoted line that an unquoted one follows.
QString BreakAfterQuotes(const QString& text, QStringView quotes);

// The end of each English sentence gets a line-break token: "([" + P + "]+)([ \t\r\n]+)"
// replaced by "$1&_rr;$2" (`punctuation` P), or with `capitalAfter`
// "([" + P + "]+)([ \t\r\n]+([A-Z]|$))" replaced by "$1&_rr;$2" (case kept).
QString MarkSentenceEnds(const QString& text, QStringView punctuation, bool capitalAfter);
// The end of each sentence of a text that is not English gets a line-break token:
// "([^0-9０-９][,，．]+|[。！？、]+)" (with `commas`) or "([^0-9０-９][．]+|[。！？]+)"
// replaced by "$1&_rr;" (case ignored): a full stop or comma after a digit is no sentence end.
QString MarkJapaneseSentenceEnds(const QString& text, bool commas);
// "(\r\n){3,}&_rr;" replaced by CR LF CR LF "&_rr;" (case ignored).
QString ShortenBreakRunsBeforeTokens(const QString& text);

// The quote levels of a text's lines (the lines end at CR LF; `quotes` E13, `blanks` E12):
// level by level, as long as a line starts with a quote character (at most 95 levels), a run
// of lines quoted at that level opens with "<&&quo" n ";" before its first line that holds
// more than quote characters, blanks and tabs, and closes with ";" n "quo&&>" after its
// last line, the line before the first one that is neither empty nor quoted; then every line's
// leading quote character goes, with one blank after it. Each line comes back with its open
// markers before it, its close markers after it (the deepest first) and CR LF, except that a
// text that ended with CR LF gets no CR LF after its last (empty) line. `tick` is called now
// and then.
QString MarkQuoteLevels(const QString& text, QStringView quotes, QStringView blanks,
                        void (*tick)() = nullptr);

// The page document's base address: group 1 of "^<base +href=[\"']*([^\"' >]+)" (case ignored),
// "" when the text does not start so.
QString BaseHrefAtStart(QStringView text);
// The title line at the start of a page's text: where a match of
// "^[" + B + "]*(&_hl;&_rr;){0,1}[" + B + "]*" + T + "([" + B + "]+)" (`headline` true) or
// "^[" + B + "]*" + T + "([" + B + "]+)" (false) ends its T, T being `title` read literally and
// B `blanks` (case ignored), or -1 when none matches.
qsizetype TitleLineEnd(QStringView text, QStringView title, QStringView blanks, bool headline);
// The text from there on (replaced by "$2", or "$1" without `headline`), or the text itself.
QString WithoutTitleLine(const QString& text, QStringView title, QStringView blanks, bool headline);
// "[（(][^）)]+[）)]$" removed from a title.
QString WithoutBracketedEnd(const QString& title);
// The non-overlapping matches, left to right, of
// "([" + closes + "]&_rr;)[" + blanks + "]*(&_rr;([" + opens + "][^" + marks + "]+|" + M5 + M5 + "))"
// (case ignored): a link, mail address or textless anchor right after another link line.
std::vector<MarkedSpan> FindLinkRows(QStringView text, QStringView closes, QStringView opens, QStringView marks,
                                     QChar m5, QStringView blanks);
// Such a match as it becomes: "$1" + (" " when "$3" is shorter than 10 characters, else CR LF)
// + "$2".
QString JoinedLinkRow(QStringView row, QStringView blanks);
// "&_rr;(;[0-9]{1,2}quo&&>)" replaced by "$1&_rr;" (case ignored): a line break token before a
// quote's close marker goes after it.
QString MoveBreaksAfterQuoteEnds(const QString& text);

// The browser's searches of a whole page, case ignored throughout.
// The title: group 1 of the first match of
// "<[ \r\n\t]*title[^>]*>([^<]+)<[ \r\n\t]*/[ \r\n\t]*title[^>]*>"; false when none.
bool FindPageTitle(QStringView page, QString& title);
// Whether "(^[ \r\n\t]*<![^>]+>|^[ \r\n\t]*<[ \r\n\t]*html[^>]*>|^[ \r\n\t]*<[ \r\n\t]*script[^>]*>|"
// "[ \r\n\t]*/[ \r\n\t]*html[^>]*>[ \r\n\t]*$)" matches.
bool LooksLikeHtml(QStringView text);
// Whether "^\s*.?<" matches; whether ">\s*$" matches.
bool StartsLikeMarkup(QStringView text);
bool EndsLikeMarkup(QStringView text);
// The first match of "(<base[^>]+>)", of "<[ \r\n\t]*body[^>]*>" ({-1, 0} when none), and where
// the last match of a global "<[ \r\n\t]*/[ \r\n\t]*body[^>]*>" starts (-1 when none).
MarkedSpan FirstBaseTag(QStringView text);
MarkedSpan FirstBodyTag(QStringView text);
qsizetype LastBodyEndTag(QStringView text);
// "<!--[^->]+-->" removed.
QString WithoutShortComments(const QString& text);

}  // namespace PageMatchers
