#pragma once

#include "speech/DetailedReading.h"

#include <QString>

// The detailed reading as the speaking text entry uses it (the program's one CShosaiYomi).
// With an interface language other than Japanese every reading gives the text back unchanged.
class TextEntryReading : public DetailedReading {
public:
    // Loads the reading tables of the interface language.
    virtual bool InitInstance() = 0;
    // Punctuation, brackets and other symbols read out when their flag is "1".
    virtual QString Get_NamerakaYomi(const QString& str, const QString& kuten_read, const QString& kakko_read,
                                     const QString& kigou_read) = 0;
    // The reading of the clause (a run of one character category) after or before the 1-based
    // position `pos`; `next_pos` := its 1-based start. "" and `next_pos` = `pos` when none.
    virtual QString Get_NextClause(const QString& str, int pos, bool is_back, int& next_pos) = 0;
    // The reading of one single-byte character code; "" for codes of 256 or more.
    virtual QString Get_AsciiYomi(int code, bool phonetic, bool vc) = 0;
};
