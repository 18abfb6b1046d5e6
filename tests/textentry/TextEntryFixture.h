#pragma once

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "tests/support/RecordingSpeech.h"
#include "tests/support/TempHome.h"
#include "tests/support/X11Keyboards.h"
#include "textentry/TextEntryReading.h"
#include "textentry/TextEntrySpeech.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A reading whose answers show how they were asked for: each character of a detailed
// reading carries "&&pitch;0" before it with vc_enable, "P" with phonetic and "|" after it
// without normal, and the whole reading starts with "M:" with max_shosai. The smooth reading
// upper-cases ASCII letters; the typing echo is the character itself ("space", "enter");
// clauses are runs of letters, of blanks and of other characters.
class FakeReading : public TextEntryReading {
public:
    QString Get_ShosaiYomi(const QString& text, bool phonetic, bool normal, bool vc_enable, bool max_shosai) override;
    QString Get_NamerakaYomi(const QString& str, const QString& kuten, const QString& kakko,
                             const QString& kigou) override;
    QString Get_NextClause(const QString& str, int pos, bool is_back, int& next_pos) override;
    QString Get_AsciiYomi(int code, bool phonetic, bool vc) override;
    bool InitInstance() override
    {
        ++inits;
        return true;
    }
    int inits = 0;
};

// A speech output whose screen-reader answers a test sets.
class FakeTextEntrySpeech : public TextEntrySpeech {
public:
    bool IsEditReadSR() const override { return editReadSR; }
    bool IsAllSpeakSR() const override { return allSpeakSR; }
    bool IsActive(int id) const override { return (id == 3 && sapi) || (id == 102 && ktos); }
    void Do_HookTextBox() override { ++hooks; }
    void Do_UnhookTextBox() override { ++unhooks; }
    bool editReadSR = false;
    bool allSpeakSR = false;
    bool sapi = false;
    bool ktos = false;
    int hooks = 0;
    int unhooks = 0;
};

// A program folder with fixture captions ("≪N≫"), default settings, the recording speech,
// the fake reading and an initialised text entry; `lang` is the interface language.
class TextEntryTest : public ::testing::Test {
protected:
    explicit TextEntryTest(const QString& lang = QStringLiteral("ja"));
    ~TextEntryTest() override;

    // Settings the readings depend on, put so that the fake readings stay short.
    void set(int n, const QString& value) { settings.Set_(n, value); }

    // A shown, hooked box holding `text`, the caret at `caret` (-1: the end).
    QLineEdit* lineEdit(const QString& text = QString(), int caret = -1, int kind = 0,
                        const QString& name = QString());
    QPlainTextEdit* plainEdit(const QString& text = QString(), int caret = -1, int kind = 0);

    // Key press and release on the hooked box.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void keyDown(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void keyUp(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // A press and release of `key` alone while `mods` are held from an earlier key-down, as the
    // window system delivers it; press() also presses and lets go of each modifier around it.
    void pressHeld(int key, Qt::KeyboardModifiers mods);
    void type(const QString& text);
    // A key press and release as X11 delivers them on a keyboard (a key code of X11Keyboard).
    void x11Press(const X11Keyboard& keyboard, quint32 code, Qt::KeyboardModifiers mods = Qt::NoModifier);

    // What was spoken since the last call, as "<line type><TAB><text>".
    QStringList spoken();
    static QString e(int n) { return fixtureString(n); }

    TempHome home;
    CSettings settings;
    CStringTable table;
    RecordingSpeech speech;
    FakeReading reading;
    FakeTextEntrySpeech srSpeech;
    std::unique_ptr<QWidget> window;
    QWidget* box = nullptr;

private:
    QString m_oldLang;
};
