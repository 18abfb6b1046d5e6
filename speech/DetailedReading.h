#pragma once

#include <QString>

// The detailed character reading (the program's one CShosaiYomi) as the speech interface
// uses it for line type 302.
class DetailedReading {
public:
    virtual ~DetailedReading() = default;
    // The reading of `text` as a pitch-marked text ("&&pitch;" + digit before each part).
    virtual QString Get_ShosaiYomi(const QString& text, bool phonetic, bool normal,
                                   bool vc_enable, bool max_shosai) = 0;
};
