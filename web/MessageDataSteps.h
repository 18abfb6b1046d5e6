#pragma once

#include "core/TextBuffers.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <Qt>

class CHtmlTag2;

// What the files of CMessageData share: the document's tokens, the event-loop pauses of its
// long steps and the handing on of its whole texts.
namespace MessageDataSteps {

extern const QString kCrLf;
extern const QString kRr;  // the line-break token
extern const QString kHl;  // the headline token

// Lets the event loop run if it is due (at most every 20 ms).
void yieldNow();
// For steps taken many times over small texts: looks at the clock only now and then.
void yieldSoon();

// Each step's result replaces the text it was made from, whose memory the next step reuses.
using TextBuffers::Advance;

// The scanned text with the scanner's tags replaced; the scanner lets go of the text first, so
// that its memory is reused.
void ReplaceScannedTags(QString& text, CHtmlTag2& scanner, const QStringList& replacements);

// Every CR LF with a line-break token before it (a text without sentence ends breaks at every
// line end).
QString BreakTokensBeforeLineEnds(const QString& text);
// The text cut at every line-break token, as QString::split cuts it (case kept).
QStringList SplitAtBreakTokens(const QString& text);
// `head` and then `text`, in reused memory.
QString Prepended(const QString& head, const QString& text);

bool containsAny(const QString& text, QStringView chars);

// Once per process: where the C library puts memory blocks the size of a whole page (see the
// definition).
void placeLargeBuffers();

}  // namespace MessageDataSteps
