#pragma once

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>

#include <vector>

namespace shell {

// Global hot keys on the X11 display: each key is grabbed on the root window (also with Caps
// Lock and Num Lock, which must not stop it) and its presses are taken out of the event
// stream by a native event filter. Without an X11 display there are none, and the program
// says so once in debug.log.
class GlobalHotKeys final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // The modifier bits as the hot keys are registered.
    enum Modifier { ModAlt = 1, ModControl = 2, ModShift = 4, ModWin = 8 };

    explicit GlobalHotKeys(QObject* parent = nullptr);
    ~GlobalHotKeys() override;
    bool IsAvailable() const { return m_connection != nullptr; }
    // Grabs the key (a virtual-key code) with the modifiers; false when the display has no such
    // key or another program holds the chord.
    bool Add(int id, int vk, int modifiers);
    void Remove(int id);
    void RemoveAll();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The X11 modifier mask of a chord (exposed for tests).
    static quint16 X11Mask(int modifiers);
    // The keysym of a virtual-key code, 0 when it has none.
    static quint32 KeysymOf(int vk);

signals:
    void pressed(int id);

private:
    struct Grab {
        int id;
        quint8 keycode;
        quint16 mask;
    };
    quint8 KeycodeOf(quint32 keysym);
    void Ungrab(const Grab& grab);

    void* m_connection = nullptr;  // xcb_connection_t
    quint32 m_root = 0;
    QList<Grab> m_grabs;
    std::vector<quint32> m_keysyms;  // the keyboard mapping, read at the first key
    int m_keysymsPerKeycode = 0;
};

}  // namespace shell
