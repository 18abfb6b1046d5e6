#pragma once

#include <QString>
#include <QStringView>

// What the files of CMessageData share: the document's tokens and the event-loop pauses of
// its long steps.
namespace MessageDataSteps {

extern const QString kCrLf;
extern const QString kRr;  // the line-break token
extern const QString kHl;  // the headline token

// Lets the event loop run if it is due (at most every 20 ms).
void yieldNow();
// For steps taken many times over small texts: looks at the clock only now and then.
void yieldSoon();

bool containsAny(const QString& text, QStringView chars);

// After a step over a whole large page: gives the memory its copies left free back to the
// system. The C library keeps freed blocks of this size inside its heap, where the next
// step's blocks of another size do not fit, so without this every step of a large page adds
// to the resident memory until the end of the build.
void releaseFreed(qsizetype textSize);

}  // namespace MessageDataSteps
