#pragma once

#include <QString>

class CImeManager;
class QWidget;
class TextEntryReading;
class TextEntryShell;
class TextEntrySpeech;

// The speaking text entry: at most one text box of a dialog is hooked at a time, and while it
// is, what the user types, deletes, selects and moves over in it is spoken (through
// GlobalDef::g_Speech), with the input method's composition, the detailed reading, the input
// history and the reading commands.
//
// How a dialog uses it:
//   - a text box (QLineEdit or QPlainTextEdit) gets the focus: Hook_TextBox(box, kind, name),
//     then announce the field (Set_FieldAnnouncement keeps the announcement for Ctrl+=);
//   - it loses the focus, or the dialog closes: Unhook_TextBox() (harmless when nothing is
//     hooked);
//   - the user confirms: Add_History(text, kind, name) with the kind and name of the hook;
//   - Esc ends the dialog only while IsImeComposing() is False;
//   - the form is activated, a button gets the focus, the form closes: Close_Ime().
namespace mSpeakTextBox {

// History kinds.
enum HistoryKind { NoHistory = 0, FindHistory = 1, GoogleHistory = 2, FileSelectHistory = 3, UrlInputHistory = 4,
                   NamedHistory = 5 };

// Services, set by the start-up before Init_SpeakTextBox; each may stay unset (no reading
// object: texts are spoken as they stand; the default speech and shell answer as the speech
// engine with no screen reader and no menu hook). The objects stay the caller's.
void Set_Reading(TextEntryReading* reading);
TextEntryReading* Reading();
void Set_Speech(TextEntrySpeech* speech);
void Set_Shell(TextEntryShell* shell);

// Once at start, after the settings and the string table: creates the history folder and
// initialises the reading object.
void Init_SpeakTextBox();
// Unhooks and forgets everything the module holds (the end of the program, and tests).
void Exit_SpeakTextBox();

// The box must be a QLineEdit or a QPlainTextEdit. A box still hooked is unhooked first.
void Hook_TextBox(QWidget* box, int kind, const QString& name);
void Unhook_TextBox();
// Gives the hooked box its wide caret again (after its font or its dialog changed).
void Reset_Caret();
void Close_Ime();
bool IsImeComposing();
bool IsTextBoxHooked();
// No modal dialog of the program is open.
bool IsDialogClosed();
// The focused field's announcement, repeated by Ctrl+= in the hooked box.
void Set_FieldAnnouncement(const QString& text);

// Input histories: ten entries, newest first, in hist/ of the program folder.
bool IsHistoryEnabled(int kind);
void Add_History(const QString& text, int kind, const QString& name);
void Clear_History();
// The file of a history kind ("" for kind 0, and for a name that cannot be a file name in
// hist/). A kind-5 name is reduced to one safe file name; ordinary names stay as they are.
QString History_FilePath(int kind, const QString& name);

// Text helpers for spoken editing; they read the hooked box's text. Positions are 1-based,
// a caret is the 0-based count of characters before it.
void Diff_String(const QString& new_text, const QString& old_text, QString& added, QString& removed);
QString Get_LineText(int caret, int mode);
QString Get_LastWord(int caret);
QString Make_QuotedText(const QString& text);
int Get_ByteLength(const QString& text);
QString Get_Paragraph(int position, bool backwards, int& found);
QString Get_Sentence(int position, bool backwards, int& found);

// The module's input-method object (the hooked box feeds it).
CImeManager& ImeManager();
// The walk's place in the history (0: the user's own text) and the box's history kind.
int History_Index();
int History_Kind();

}  // namespace mSpeakTextBox

// The same helpers over a given text, for callers without a hooked box.
namespace TextHelpers {
QString Get_LineText(const QString& text, int caret, int mode);
QString Get_LastWord(const QString& text, int caret);
QString Get_Paragraph(const QString& text, int position, bool backwards, int& found);
QString Get_Sentence(const QString& text, int position, bool backwards, int& found);
}  // namespace TextHelpers
