#pragma once

#include "platform/VirtualKey.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace shell {

// Key codes are the virtual-key numbers of the platform layer.
namespace Vk = platform::Vk;

// The digit a digit key stands for, or -1.
int DigitOfKey(int vk);

// An item number typed digit by digit. Digits beyond the length of the item count's decimal
// text are ignored: no item needs them, and the number can never overflow.
class TypedNumber {
public:
    void Add(int digit, int itemCount);
    int Value() const { return m_value; }
    // True when the number has as many digits as the item count (nothing more can follow).
    bool IsComplete(int itemCount) const;
    void Clear() { m_value = 0; m_digits = 0; }

private:
    int m_value = 0;
    int m_digits = 0;
};

// The click queue: codes in arrival order, of which the interpreter reads the first two. The
// count stops at the queue's size instead of rising on, so a flood of clicks can neither
// overflow it nor write past the queue.
class ClickQueue {
public:
    static constexpr int kCapacity = 10001;
    void Push(int code);
    int Count() const { return m_count; }
    int At(int i) const { return i < qMin(m_count, 2) ? m_first[i] : 0; }
    void Clear() { m_count = 0; }

private:
    int m_first[2] = {0, 0};
    int m_count = 0;
};

}  // namespace shell

namespace shell {

// The codes the keys put in the click queue. The mouse's codes end in the same digits: a last
// digit 1 or 5 is the forward group, 2 or 6 the back group.
namespace ClickCode {
enum : int { Forward = 1, Back = 2, Enter = 5, Escape = 6, ShiftEnter = 15, CtrlShiftEnter = 115 };
}  // namespace ClickCode

// What a key-down asks of the key dispatcher, by key and held modifiers.
struct KeyRow {
    enum Special { None, CursorUp, CursorDown, InsertHeld };
    QList<int> actions;       // candidate actions, in order; the first allowed one is entered
    bool nowGo = false;       // the entered action starts at once
    int click = 0;            // a click code for the click interpreter, 0 = none
    bool swallow = false;     // the row itself swallows the key
    bool letterSearch = false;
    Special special = None;
};

// The key table. `reversed` is the voice menu's IsReverse_LRKey; `setting32` and `setting34`
// are the values of those settings (Q's exit and which of Delete and D deletes).
KeyRow KeyTableRow(int vk, bool ctrl, bool shift, bool alt, bool reversed, const QString& setting32,
                   const QString& setting34);

}  // namespace shell
