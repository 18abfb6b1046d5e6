#pragma once

#include "platform/VirtualKey.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// Synthesises key strokes. Keys are named by their Windows virtual-key codes, as the key table
// and the settings store them. Each call is one press or one release; the caller orders them.
class KeySender {
public:
    virtual ~KeySender() = default;
    virtual void Send(quint32 vk, bool press) = 0;
};

// Our own windows get posted Qt key events (to the focused object of the focused window);
// when none of our windows has the focus, the keys go to the program in front through the
// X server's XTest extension. Without a display nothing is sent.
class SystemKeySender final : public KeySender {
public:
    ~SystemKeySender() override;
    void Send(quint32 vk, bool press) override;
    // Only through XTest, whichever window is in front: false without a display or for a key
    // the display does not have.
    bool SendThroughXTest(quint32 vk, bool press);

private:
    bool PostToOwnWindow(quint32 vk, bool press);

    void* m_display = nullptr;  // Display*, opened on first use
    bool m_displayTried = false;
    int m_modifiers = 0;        // Qt::KeyboardModifiers held by our own posted presses
};

// Records "<code> down" / "<code> up" for each key event (tests).
class RecordingKeySender final : public KeySender {
public:
    void Send(quint32 vk, bool press) override
    {
        events.append(QString::number(vk) + (press ? QStringLiteral(" down") : QStringLiteral(" up")));
    }
    QStringList events;
};

// The process-wide sender: a SystemKeySender unless one was set.
KeySender& keySender();
// The system sender's XTest path, for keys meant for a program listening on the whole display
// (a screen reader's keys), even while one of our windows is in front.
bool sendThroughXTest(quint32 vk, bool press);
// Replaces the process-wide sender (tests); null goes back to the default. The object stays
// the caller's.
void setKeySender(KeySender* sender);

}  // namespace platform
