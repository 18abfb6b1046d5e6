#pragma once

#include <QList>
#include <QString>

// The names of the keys the program writes in key texts ("CTRL+SHIFT+A") with their Windows
// virtual-key codes, the conversions between the two, and the key strokes the program sends
// (through platform::keySender()). It is not a key binding table: which key runs which
// action is the main window's key map and the action table.
class CKeyTable {
public:
    // Fills the table: CTRL, SHIFT, ALT, PAUSE, A-Z, F1-F12, 0-9 (52 names).
    void InitInstance();
    int Get_Count() const { return static_cast<int>(m_keys.size()); }

    // The code of one key name (compared in capitals, no trimming); 0 when unknown.
    quint32 Get_VtKey(const QString& command) const;
    // The name of a code; "" when unknown.
    QString Get_Command(quint32 vt_key) const;
    // Appends the codes of a key text to vt_keys and counts them in num (callers pass 0 and an
    // empty list). False for an empty text, and at the first unknown name, keeping what was
    // found before it.
    bool Get_VtKeys(const QString& command, int& num, QList<quint32>& vt_keys) const;
    // The key text of the first num codes; "??" for a code without a name.
    QString Get_Commands(int num, const QList<quint32>& vt_key) const;
    QString Get_Commands2(bool ctrl, bool Shift, bool Alt, quint32 vt_key) const;

    // Presses the keys of a key text in order, then releases them in reverse order; a text
    // with an unknown name sends nothing.
    void Emit_Command(const QString& command) const;
    // The modifiers down, the key down and up, the modifiers up (Windows, Alt, Shift, Ctrl).
    static void Emit_Command2(quint32 vt_key, bool ctrl, bool Shift, bool Alt, bool win);

private:
    struct Key {
        quint32 code;
        QString name;
    };
    QList<Key> m_keys;
};
