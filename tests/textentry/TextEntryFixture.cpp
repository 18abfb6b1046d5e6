/*
 * Sets up and tears down the surroundings of a text entry test and supplies a predictable reading
 * in place of a real one. The constructor points the program's globals at members of the fixture,
 * and the destructor clears them again before those members die. A test then makes a hooked box
 * with lineEdit() or plainEdit(), sends it key events and collects with spoken() what the
 * recording speech took down.
 */
#include "TextEntryFixture.h"

#include "core/GlobalDef.h"
#include "data/names/OptionIndex.h"
#include "textentry/mSpeakTextBox.h"

#include <QApplication>
#include <QTest>

namespace {

enum class Kind { Letter, Blank, Other };

Kind kindOf(QChar c)
{
    if (c.isLetterOrNumber())
        return Kind::Letter;
    if (c.isSpace())
        return Kind::Blank;
    return Kind::Other;
}

}  // namespace

QString FakeReading::Get_ShosaiYomi(const QString& text, bool phonetic, bool normal, bool vc_enable, bool max_shosai)
{
    // Each flag leaves its own mark, so a test can see which were passed: "ab" with vc_enable and
    // without normal gives "&&pitch;0a|&&pitch;0b|". Empty text stays empty even with max_shosai.
    QString out;
    for (QChar c : text) {
        if (vc_enable)
            out += QStringLiteral("&&pitch;0");
        if (phonetic)
            out += QLatin1Char('P');
        out += c;
        if (!normal)
            out += QLatin1Char('|');
    }
    return max_shosai && !out.isEmpty() ? QStringLiteral("M:") + out : out;
}

QString FakeReading::Get_NamerakaYomi(const QString& str, const QString&, const QString&, const QString&)
{
    QString out = str;
    for (QChar& c : out)
        if (c.unicode() < 0x80)
            c = c.toUpper();
    return out;
}

// Positions count from 1, and size + 1 is allowed as the place after the last character. In "ab
// cd", going forward from 1 skips "ab" and finds the blank at 3; going back from 5 finds "cd" at
// 4, the start of the run it is in. When there is no such clause, next_pos keeps pos.
QString FakeReading::Get_NextClause(const QString& str, int pos, bool is_back, int& next_pos)
{
    next_pos = pos;
    if (pos < 1 || pos > str.size() + 1)
        return QString();
    int i = pos - 1;
    if (!is_back) {
        if (i >= str.size())
            return QString();
        const Kind kind = kindOf(str.at(i));
        while (i < str.size() && kindOf(str.at(i)) == kind)
            ++i;
        if (i >= str.size())
            return QString();
    } else {
        if (i < 1)
            return QString();
        i -= 1;
        const Kind kind = kindOf(str.at(i));
        while (i > 0 && kindOf(str.at(i - 1)) == kind)
            --i;
    }
    const Kind kind = kindOf(str.at(i));
    int end = i;
    while (end < str.size() && kindOf(str.at(end)) == kind)
        ++end;
    next_pos = i + 1;
    return QStringLiteral("clause:") + str.mid(i, end - i);
}

QString FakeReading::Get_AsciiYomi(int code, bool, bool)
{
    if (code == 32)
        return QStringLiteral("space");
    if (code == 13)
        return QStringLiteral("enter");
    // Control codes have no Japanese reading; in other languages they have names, as the
    // shipped English table gives them ("backspace", "vertical tab").
    if (code > 0 && code < 32 && GlobalDef::g_Lang != QLatin1String("ja"))
        return QStringLiteral("control ") + QString::number(code);
    if (code > 32 && code < 127)
        return QString(QChar(code));
    return QString();
}

TextEntryTest::TextEntryTest(const QString& lang)
{
    home.writeFixtureCaption(QStringLiteral("ja"));
    home.writeFixtureCaption(QStringLiteral("en"));
    settings.InitInstance();
    table.InitInstance();
    m_oldLang = GlobalDef::g_Lang;
    GlobalDef::g_Lang = lang;
    GlobalDef::g_Settings = &settings;
    GlobalDef::g_StringTable = &table;
    GlobalDef::g_Speech = &speech;
    // Short readings: no pitch marks unless a test asks for them.
    settings.Set_(Option::InputTextPitchMarks, QStringLiteral("0"));
    settings.Set_(Option::CaretPitchMarks, QStringLiteral("0"));
    settings.Set_(Option::CaretReadingStyle, QStringLiteral("0"));
    // The reading, the speech and the globals are in place before Init_SpeakTextBox, so start-up
    // already meets the test's objects.
    mSpeakTextBox::Set_Reading(&reading);
    mSpeakTextBox::Set_Speech(&srSpeech);
    mSpeakTextBox::Init_SpeakTextBox();
}

TextEntryTest::~TextEntryTest()
{
    // x11Press leaves its keyboard installed, so it is taken out here for the next test.
    X11Keyboard::uninstall();
    mSpeakTextBox::Exit_SpeakTextBox();
    mSpeakTextBox::Set_Reading(nullptr);
    mSpeakTextBox::Set_Speech(nullptr);
    mSpeakTextBox::Set_Shell(nullptr);
    // Deletes the box now, while the globals are still set; left to the member's own destructor,
    // it would go after they are null.
    window.reset();
    GlobalDef::g_Speech = nullptr;
    GlobalDef::g_Settings = nullptr;
    GlobalDef::g_StringTable = nullptr;
    GlobalDef::g_Lang = m_oldLang;
}

QLineEdit* TextEntryTest::lineEdit(const QString& text, int caret, int kind, const QString& name)
{
    window = std::make_unique<QWidget>();
    auto* edit = new QLineEdit(window.get());
    edit->setText(text);
    edit->setCursorPosition(caret < 0 ? static_cast<int>(text.size()) : caret);
    box = edit;
    mSpeakTextBox::Hook_TextBox(edit, kind, name);
    // Drops what hooking the box may have said, so the first spoken() holds only the test's own
    // actions.
    speech.spoken.clear();
    return edit;
}

QPlainTextEdit* TextEntryTest::plainEdit(const QString& text, int caret, int kind)
{
    window = std::make_unique<QWidget>();
    auto* edit = new QPlainTextEdit(window.get());
    edit->setPlainText(text);
    QTextCursor cursor = edit->textCursor();
    // The caret counts a line break as one character here, as toPlainText() does, not as CR LF.
    cursor.setPosition(caret < 0 ? static_cast<int>(edit->toPlainText().size()) : caret);
    edit->setTextCursor(cursor);
    box = edit;
    mSpeakTextBox::Hook_TextBox(edit, kind, QString());
    speech.spoken.clear();
    return edit;
}

void TextEntryTest::keyDown(int key, Qt::KeyboardModifiers mods)
{
    QTest::keyPress(box, static_cast<Qt::Key>(key), mods);
}

void TextEntryTest::keyUp(int key, Qt::KeyboardModifiers mods)
{
    QTest::keyRelease(box, static_cast<Qt::Key>(key), mods);
}

void TextEntryTest::press(int key, Qt::KeyboardModifiers mods)
{
    keyDown(key, mods);
    keyUp(key, mods);
}

void TextEntryTest::pressHeld(int key, Qt::KeyboardModifiers mods)
{
    QKeyEvent down(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(box, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(box, &up);
}

void TextEntryTest::x11Press(const X11Keyboard& keyboard, quint32 code, Qt::KeyboardModifiers mods)
{
    keyboard.install();
    QKeyEvent down = keyboard.event(QEvent::KeyPress, code, mods);
    QApplication::sendEvent(box, &down);
    QKeyEvent up = keyboard.event(QEvent::KeyRelease, code, mods);
    QApplication::sendEvent(box, &up);
}

void TextEntryTest::type(const QString& text)
{
    // toLatin1() gives 0 for a character outside Latin-1, so Japanese text has to come through
    // input method events instead.
    for (QChar c : text)
        QTest::keyClick(box, c.toLatin1());
}

QStringList TextEntryTest::spoken()
{
    QStringList out = speech.spoken;
    speech.spoken.clear();
    return out;
}
