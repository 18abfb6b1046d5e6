#pragma once

#include "core/HostServices.h"

#include <QDateTime>
#include <QString>

#include <array>

class CSettings;
class CStringTable;
class DebugLog;

// The program's one module of shared state: the single instances every subsystem reaches, the
// program-wide flags, the answers of the modal dialogs, and shared procedures. Only the
// user-interface thread touches it. Start-up fills the instances; they live until the end.
namespace GlobalDef {

// Single instances (owned by the start-up; absent until it creates them).
inline CSettings* g_Settings = nullptr;
inline DebugLog* g_DebugLog = nullptr;
inline CStringTable* g_StringTable = nullptr;
inline SpeechOutput* g_Speech = nullptr;
// The windows' services; never null (a do-nothing host until the main window sets its own).
HostServices& Host();
void Set_Host(HostServices* host);

// Program-wide variables.
inline int g_MigemoHandle = 0;
inline QString g_FindResult;
inline QString g_SelectResult;
inline int g_SelectCount = 0;
inline QString g_LineEditResult;
inline QString g_FileSelectResult;
inline bool g_ConfirmResult = false;
inline bool g_SilentProgress = false;
inline bool g_PulldownOpen = false;
inline int g_LineType = 0;
inline QString g_LineText;
inline bool g_DebugMode = false;
inline QString g_Lang;
inline bool g_HoldAutoRead = false;
inline bool g_ForceSapi = false;
inline bool g_Force95Reader = false;
inline bool g_ForcePcTalker = false;
inline std::array<QString, 9> g_MarkChars;  // 1..8; element 0 unused
inline bool g_Inactive = false;

// Dialog answers with a special meaning.
inline const QString kEscapeCancel = QStringLiteral("__escape_cancel__");
inline const QString kCancel = QStringLiteral("cancel");

// Writes a passed-over fault to debug.log when debug mode is on; otherwise it is dropped.
void Log(const QString& message);

// "2024/03/05 09:07:02": the local time, year plain, the rest two digits.
QString Get_NowString();
QString Format_NowString(const QDateTime& time);
// The text without surrounding blanks (space, ideographic space, CR, LF, TAB, NUL).
QString Trim_Space(const QString& text);
// The text without U+0020 at either end; other blanks stay (stored forms and tag names that
// trim spaces only).
QString Trim_AsciiSpaces(const QString& text);
// Makes a text usable as one file name: trimmed, through CP932 and back, without CR, LF and
// TAB, and with \ / : * ? " < > | turned into "_".
void Make_SafeFileName(QString& text);
// Half-width katakana (with their voiced and semi-voiced marks) become full-width.
QString Conv_ZenkakuKana(const QString& text);
// A text with a run of 22 or more hiragana is split into the input method's reading clauses,
// each followed by "|"; unchanged without such a run, while a dialog is open, or without an
// input method.
QString Delimit_LongHiragana(const QString& text);
// Speaks progress as a percentage now and then, and moves the progress bar.
void Speak_Progress(int position, int total, int steps);
// Speaks how much of a body of unknown length has come, now and then, by the same rules as a
// percent: nothing in the first wait, never over speech, again while it stalls. End_Progress
// ends the task.
void Speak_Received(qint64 bytes);
// A task that reported progress ended before its total (stopped, failed, found early): the
// bar goes and the next task starts from rest.
void End_Progress();
// Speaks a running count now and then.
void Speak_Count(int count);
// Stops the speech of the SAPI engines without waiting.
void Stop_Speech();
// The top at which a control of the given height is centred on a reference control.
int Center_Vertical(int controlHeight, int referenceTop, int referenceHeight);

// Puts the progress state back to rest (tests, and the start of a new run).
void Reset_ProgressState();

}  // namespace GlobalDef
