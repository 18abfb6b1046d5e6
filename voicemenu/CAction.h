#pragma once

#include "core/BookmarkList.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class CMenuData;
class VoiceMenu;

// The numbered user commands (actions 1 to 126). Keys, the text toolbar, the action menu and
// the click interpreter request an action by number; CAction decides whether it is allowed
// here (the rules of the action file), keeps it pending, and runs it from the 20 ms action
// timer, never inside the key or mouse event that asked for it. Running is one call into the
// voice menu (or the narrowing find) chosen by the built-in dispatch table. Key training and
// the Alt tap live here too.
//
// The action file "lang/<code>/action.<code>" is a record list of 9 TAB-separated fields:
// name, two unused, key rule, action-menu rule, line types, key text, "1" = allowed with
// nothing selected, description. A rule is menu IDs separated by ";", with "NOT" negating.
class CAction {
public:
    static constexpr int kActionCount = 126;

    CAction() = default;
    ~CAction();
    CAction(const CAction&) = delete;
    CAction& operator=(const CAction&) = delete;

    // Loads the action file of the interface language (every error ignored: the table then
    // stays empty and nothing is allowed) and binds the voice menu, the main window's action
    // timer (its tick calls Execute) and the menu data. The voice menu reaches the action
    // menu through this instance from then on.
    void InitInstance(VoiceMenu* vmenu, QTimer* timer, CMenuData* menu);
    // Lets go of the voice menu and the timers before their owner ends them; nothing is
    // allowed or run afterwards.
    void ExitInstance();
    int Get_Num() const { return kActionCount; }

    void Entry(int idx, bool now_go);
    void Go();
    void Execute();
    bool IsEntried(bool ex_func) const;
    bool IsBusy() const { return m_busy; }
    int Get_EntriedAction() const { return m_action; }

    // Key training and the Alt tap, fed by the main window's key map.
    bool Set_KeyInput(quint32 code, bool cntl, bool Shift, bool Alt);
    bool IsContextMenuEnable(quint32 code, bool cntl, bool Shift);
    bool IsContextDo();

    // The action menu: the actions the action-menu rule allows here.
    void Make_ActionMenu();
    int Get_ActionMenuNum() const { return static_cast<int>(m_menuList.size()); }
    QString Get_ActionMenuParam(int idx, int param_idx) const;
    void Entry_ActionMenu(int idx, bool cont);
    void Entry_Toolbar(int idx);

    bool IsActionEnable(int idx, bool for_menu) const;
    // Field param_idx (1 to 9) of action idx; "" outside the table.
    QString Get_Param(int idx, int param_idx) const { return m_table.Get_Param(idx, param_idx); }
    // The action file of a language in the program folder.
    static QString ActionFile(const QString& lang);

    // The main window's parts the actions use: the 5-second training timer (its tick beeps and
    // stops itself), the system beep, and the narrowing find (Action::FindInTexts and
    // Action::Find).
    void Set_TrainingTimer(QTimer* timer) { m_trainingTimer = timer; }
    void Set_Beeper(std::function<void()> beep) { m_beep = std::move(beep); }
    void Set_Find(std::function<void(bool body_search)> find) { m_find = std::move(find); }
    bool IsTrainingMarked() const { return m_training; }

private:
    void Dispatch(int action);
    void Cursor_Refresh();
    void Read_CurrentLine();
    void Restart_TrainingTimer(bool on);
    void Apply_TrainingRule();
    void Remember_Key(quint32 code, bool cntl, bool Shift, bool Alt);
    void Beep() const;
    static double Now();

    BookmarkList m_table;
    VoiceMenu* m_vmenu = nullptr;
    CMenuData* m_menu = nullptr;
    // The timers belong to the main window, which may go first.
    QPointer<QTimer> m_timer;
    QPointer<QTimer> m_trainingTimer;
    std::function<void()> m_beep;
    std::function<void(bool)> m_find;

    bool m_pending = false;
    int m_action = 0;
    bool m_busy = false;
    bool m_training = false;
    quint32 m_lastKey = 0;
    bool m_lastCtrl = false;
    bool m_lastShift = false;
    bool m_lastAlt = false;
    double m_lastKeyTime = 0;
    double m_altDownTime = 0;
    bool m_contextMark = false;
    QList<int> m_menuList;
};
