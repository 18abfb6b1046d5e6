#pragma once

// What the speech output asks of the page document open in a reading menu (the voice menu's
// m_mdata). The web-page subsystem implements it.
class ReadingDocument {
public:
    virtual ~ReadingDocument() = default;
    // Start (character offset in the shown text) and length of line `idx` (-1 = the current
    // line); in the detailed display the character being read and length 1. The out values
    // stay as they are when a step fails.
    virtual void Get_OrgMessagePos(int& start, int& length, int idx) = 0;
    // The document shows a detailed character reading.
    virtual bool IsShosaiDisp() const = 0;
};
