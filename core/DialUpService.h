#pragma once

#include <QString>

// Dial-up as the global module asks for it. The connection manager of the web layer implements
// DialUpService and installs it with GlobalDef::Set_DialUpService; the voice menu implements
// DialUpListener (its message display and the speech switch) and installs it with
// GlobalDef::Set_DialUpListener. Until then web access simply goes on.
class DialUpService {
public:
    virtual ~DialUpService() = default;
    // 0 dialled, -1 already connected, -2 on a LAN, -3 no phonebook entries, else the dial
    // error code.
    virtual int Dial(const QString& entryName, bool autoDial) = 0;
    virtual int HangUp() = 0;
};

class DialUpListener {
public:
    virtual ~DialUpListener() = default;
    // Shows and speaks a message; `error` makes it the current text and clears reading.
    virtual void Disp_Msg(const QString& message, bool error) = 0;
    // Turns speech off or back on.
    virtual void Set_NoSpeak(bool noSpeak) = 0;
};
