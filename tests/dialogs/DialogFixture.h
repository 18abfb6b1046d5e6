#pragma once

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/DialogServices.h"
#include "platform/Sound.h"
#include "tests/support/RecordingSpeech.h"
#include "tests/support/TempHome.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Records every sound asked for.
class FakeSoundPlayer : public platform::SoundPlayer {
public:
    void PlaySync(const QString& fileName) override { played.append(fileName); }
    QStringList played;
};

// The main window, dialog stack, help and menus, recorded: "open", "close", "push <name>",
// "pop", "block". Help of a title is "help(<title>)".
class FakeDialogServices : public DefaultDialogServices {
public:
    void Open_Dlg() override { log.append(QStringLiteral("open")); }
    void Close_Dlg() override { log.append(QStringLiteral("close")); }
    void Push_DialogHook(QWidget* dialog) override { log.append(QStringLiteral("push ") + dialog->objectName()); }
    void Pop_DialogHook() override { log.append(QStringLiteral("pop")); }
    void Block_SRVoice() override { log.append(QStringLiteral("block")); }
    QString Get_DlgHelp(const QString& title) override { return QStringLiteral("help(") + title + QLatin1Char(')'); }
    QStringList Get_MenuLists(int menu) override { return menu == 98 ? fontSizes : QStringList(); }
    int Get_VoiceSourceID() override { return vsource; }
    bool IsAllSpeakSR() override { return allSpeak; }
    bool IsEditReadSR() override { return editRead; }
    void Set_Volume(int level, bool) override { log.append(QStringLiteral("volume %1").arg(level)); }
    void Set_Speed(int level, bool) override { log.append(QStringLiteral("speed %1").arg(level)); }
    void Do_InitialSetting() override { log.append(QStringLiteral("initial setting")); }

    QStringList log;
    QStringList fontSizes{QStringLiteral("9"), QStringLiteral("11"), QStringLiteral("14"), QStringLiteral("28")};
    int vsource = 3;
    bool allSpeak = false;
    bool editRead = false;
};

// A program folder with fixture captions ("≪N≫"), default settings, the recording speech,
// the fake services and sounds, and an initialised text entry.
class DialogTest : public ::testing::Test {
protected:
    DialogTest();
    ~DialogTest() override;

    // Shows the dialog modal; `script` runs once the dialog has the focus. A dialog the script
    // leaves open is closed and the test fails.
    void runModal(DialogFrame& dialog, const std::function<void()>& script);
    // Key press and release on the focused widget; down/up alone.
    static void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier);
    static void down(int k, Qt::KeyboardModifiers mods = Qt::NoModifier);
    static void up(int k, Qt::KeyboardModifiers mods = Qt::NoModifier);
    static void type(const QString& text);
    // Runs `script` on the next modal dialog opened over the current one (waits for it).
    static void onNextModal(const std::function<void(DialogFrame&)>& script);
    // What was spoken with line type 0 since the last call.
    QStringList spoken();
    static QString e(int n) { return fixtureString(n); }
    QString focusText(int n) { return table.Get_AtFocus(n, CStringTable::Button); }

    TempHome home;
    CSettings settings;
    CStringTable table;
    RecordingSpeech speech;
    FakeDialogServices services;
    FakeSoundPlayer sounds;
};
