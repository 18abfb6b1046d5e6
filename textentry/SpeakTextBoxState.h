#pragma once

#include "core/BookmarkList.h"
#include "core/VbRegExp.h"
#include "platform/VirtualKey.h"
#include "textentry/CImeManager.h"
#include "textentry/CTextBoxCtrl.h"
#include "textentry/CTextBoxInfo.h"
#include "textentry/TextEntryShell.h"
#include "textentry/TextEntrySpeech.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <bitset>
#include <memory>

class TextEntryReading;
class TextBoxWindowProc;

// The one set of state of the speaking text entry (a module of the program: no instances).
namespace mSpeakTextBox::detail {

struct State {
    // Services.
    TextEntryReading* reading = nullptr;
    TextEntrySpeech defaultSpeech;
    TextEntrySpeech* speech = &defaultSpeech;
    HeadlessTextEntryShell defaultShell;
    TextEntryShell* shell = &defaultShell;

    // Objects kept for the whole run.
    CImeManager ime;
    CTextBoxInfo info;
    CTextBoxCtrl tbc;
    VbRegExp regexp;
    BookmarkList history;
    std::unique_ptr<TextBoxWindowProc> proc;

    // The hooked box.
    bool hooked = false;
    QPointer<QWidget> box;
    int historyKind = 0;
    int historyIndex = 0;
    bool openState = false;
    quint32 imeConversion = 0;  // the conversion mode as last told
    int prevSelStart = -1;
    int caretPos = 0;
    bool firstBack = false;
    bool firstDelete = false;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    std::bitset<256> keysDown;  // keys whose key-down the box got and whose key-up is to come
    bool converting = false;
    bool compositionSeen = false;
    bool resultSpoken = false;
    bool compositionEmptied = false;
    bool spaceTyped = false;  // the input method's last result was a space, told with its width  // emptied, and not yet told as ended (ibus's bursts)
    QString prevComposition;
    int prevCompositionCursor = 0;
    int prevClauseNo = 0;
    QString prevClauseInfo;
    QString deferred;
    QString quoted;
    QString announcement;
};

State& state();

// Settings and string-table entries ("" before the core has loaded them).
QString setting(int n);
bool settingOn(int n);
QString entry(int n);
bool langJa();

// The hooked box's text ("" when none), whether it spans lines, whether it is read-only.
QString boxText();
bool boxMultiLine();
bool boxReadOnly();

// The reading forms of the speaking window procedure.
QString caretReading(const QString& text);
QString caretMoveReading(const QString& text);
QString imeReading(const QString& text);
QString smoothReading(const QString& text);
QString shosai(const QString& text, bool phonetic, bool normal, bool vc_enable, bool max_shosai);
QString asciiReading(int code);

// The wide caret on the hooked box.
void showWideCaret();

// Speaking with the flags every call of the text entry passes.
void speak(const QString& text, int line_type);
void stopSapi();

// One message to the hooked box, as the speaking window procedure sees it.
struct Message {
    // ImeStatus: the input method told of a new open state or mode; the box got no message of
    // its own for it (the keys that switch it go to the input method alone).
    enum Type { KeyDown, KeyUp, Char, Composition, ImeStatus };
    Type type = KeyDown;
    int vk = 0;             // virtual-key code (KeyDown, KeyUp)
    int code = 0;           // character code (Char)
    bool capsOn = false;    // Caps Lock is on after this key (KeyDown of Caps Lock)
    bool result = false;    // the composition message carries a result (Composition)
    bool compStr = false;   // the composition message carries a composition (Composition)
    bool imeTook = false;   // the input method took the key-down; only its key-up came (KeyUp)
};

// What one message makes the procedure say.
struct Call {
    QString echo;     // spoken at once, line type 300 (or with the history prefix)
    QString command;  // line type 0; from a key-down it waits for the key-up
    bool swallowed = false;
    // The input method's new state is not the user's doing in this box: taken in silently.
    bool imeQuiet = false;
};

// The virtual-key codes the procedure tells apart.
namespace Vk = platform::Vk;

// Modifier state of the last key-down.
bool ctrlOnly();
bool ctrlAltUp();   // Ctrl down, Alt up
bool noCtrlAlt();   // Ctrl and Alt up

// The selected text of the hooked box.
QString selectedText();

// The word put before a deleted character's reading, in the tone of its first part.
QString firstPressPrefix(const QString& word, const QString& reading, bool with_space);

// The actions of the keys, characters and composition messages.
void keyDownCaret(const Message& m, Call& call, int start, int length);
void keyUpCaret(const Message& m, Call& call, int start, int length);
void keyDownTyping(const Message& m, Call& call);
void onChar(const Message& m, Call& call);
void onComposition(const Message& m, Call& call);
void spaceRule(const Message& m, Call& call);
void onImeStatus(Call& call);
void keyDownCommands(const Message& m, Call& call, int start, int length, int keyPos);
void keyUpCommands(const Message& m, Call& call);
void cleanUpAfterSwitch(const Message& m);

// Runs one message through the procedure; True when it is swallowed.
bool process(const Message& m);

}  // namespace mSpeakTextBox::detail

// The hook on the box: an event filter that turns the box's key, character and input-method
// events into the spoken answers of the text entry.
class TextBoxWindowProc : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
