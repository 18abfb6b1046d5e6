#pragma once

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"
#include "shell/MainForm.h"
#include "tests/support/ScriptedMenuDialogs.h"

#include <QFile>
#include <QStringList>

#include <memory>

// A started main window in a private program folder, English interface, the recording speech
// engine writing what is spoken to a log that spoken() reads.
class ShellSession {
public:
    ShellSession()
        : lang("LC_ALL", QByteArray("C.UTF-8")),
          engine("FERLANE_SPEECH_ENGINE", QByteArray("recording")),
          log("FERLANE_SPEECH_LOG", (home.root() + QStringLiteral("/speech.log")).toUtf8())
    {
    }
    // Starts the window and waits until it has been activated (the welcome is spoken then).
    bool start();
    // Lines spoken since the last mark, as "<line type>\t<text>".
    QStringList spoken() const;
    void mark();
    // Waits until a line spoken after the mark contains `text`.
    bool waitFor(const QString& text);
    // Sends a key press and release to the focused widget of the window.
    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Waits until every key, click and button has done its work: no action is entered or
    // running, no click or typed number waits for its timer. A key pressed before would be
    // passed over.
    bool idle();
    // Waits until the window has done all it does by itself after what came before: idle(),
    // then two full runs of the main tick (which says what the window says late: a return from
    // another window, the end of a speech). What spoken() lacks then is not said at all.
    bool quiet();
    // How often a spoken line after the mark equals "<type>\t<text>" for any type.
    int count(const QString& text) const;

    TempHome home;
    // The window's dialogs answer from a script (none left: cancelled), never modally.
    ScriptedMenuDialogs dialogs;
    ScopedEnv lang;
    ScopedEnv engine;
    ScopedEnv log;
    std::unique_ptr<shell::MainForm> form;

private:
    QStringList allLines() const;
    int m_mark = 0;
};
