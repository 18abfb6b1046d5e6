#pragma once

#include "MenuTestSupport.h"

#include "core/GlobalDef.h"
#include "platform/KeySender.h"
#include "voicemenu/CAction.h"

#include <QTimer>

// Dialogs that remember the text and caption each text viewer was opened with.
class ViewerDialogs final : public MenuDialogs {
public:
    void ConfirmYN(const QString&) override { GlobalDef::g_ConfirmResult = false; }
    void LineEdit(const QString&, const QString&, int, const QString&) override
    {
        GlobalDef::g_LineEditResult = GlobalDef::kEscapeCancel;
    }
    void FileSelect(const QString&, const QString&, const QString&, int, const QString&) override
    {
        GlobalDef::g_FileSelectResult = GlobalDef::kCancel;
    }
    void ColorSelect() override { GlobalDef::g_FindResult = GlobalDef::kEscapeCancel; }
    void EditModeViewer(const QString& text, int, bool, const QString& caption) override
    {
        viewers.append({caption, text});
    }
    void InitialWizard() override {}
    // Left with Esc: the slot keeps the caller's "__escape_cancel__".
    void FindDlg(const QString&) override {}

    struct Viewer {
        QString caption;
        QString text;
    };
    QList<Viewer> viewers;
};

// The main window as the dispatcher and the help reach it, as a list of calls.
class ActionHost final : public HeadlessMenuHost {
public:
    void Open_Dlg() override { calls.append(QStringLiteral("Open_Dlg")); }
    void Close_Dlg() override { calls.append(QStringLiteral("Close_Dlg")); }
    void Update_List(bool centerize) override { calls.append(QStringLiteral("Update_List %1").arg(centerize)); }
    void Update_CursorList(int idx, bool centerize) override
    {
        calls.append(QStringLiteral("Update_CursorList %1 %2").arg(idx).arg(centerize));
    }
    void Update_CursorTree(int idx, bool ensure_visible) override
    {
        calls.append(QStringLiteral("Update_CursorTree %1 %2").arg(idx).arg(ensure_visible));
    }
    void Set_Counter(int index, int count) override
    {
        calls.append(QStringLiteral("Set_Counter %1 %2").arg(index).arg(count));
    }
    QStringList calls;
};

// A voice-menu session with the action dispatcher as the main window sets it up: its action
// timer (run by drain() instead of the clock), a training timer, a recorded beep, every call
// of the dispatch table traced, a recording key sender and a clock the test moves.
class ActionSession {
public:
    explicit ActionSession(const QString& lang = QStringLiteral("ja"), bool shippedCaptions = false);
    ~ActionSession();

    // Replaces the action file of the session's language with these records (before start).
    void writeActionFile(const QStringList& records);
    // Starts the voice menu and binds the dispatcher; false when the menus did not load.
    bool start();
    // Requests an action as a key would and lets it run.
    void run(int action);
    // Runs every tick the action timer owes.
    void drain();
    QStringList takeCalls();

    MenuSession s;
    ActionHost host;
    ViewerDialogs viewer;
    CAction action;
    QTimer timer;
    QTimer training;
    platform::RecordingKeySender keys;
    QStringList calls;
    int beeps = 0;
    double now = 1000.0;
};

// A record of the action file: name, two unused fields, rules and texts.
QString actionRecord(const QString& name, const QString& keyRule, const QString& menuRule = QString(),
                     const QString& lineTypes = QString(), const QString& keyText = QString(),
                     const QString& noSelection = QStringLiteral("1"), const QString& description = QString());
