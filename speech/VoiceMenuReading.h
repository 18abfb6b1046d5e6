#pragma once

#include <QString>

class ReadingDocument;

// What the speech output asks of the voice menu. The voice menu implements it.
class VoiceMenuReading {
public:
    virtual ~VoiceMenuReading() = default;
    // Menu `menu_no` (-1 = the current one) is a reading menu (13, 14 or 15).
    virtual bool InReadMenu(int menu_no) const = 0;
    // The current speech text of the menu.
    virtual QString Get_Text() const = 0;
    // A text is open for automatic reading.
    virtual bool IsReadable() const = 0;
    // The page document of the reading menus; null when there is none.
    virtual ReadingDocument* Get_Document() = 0;
};
