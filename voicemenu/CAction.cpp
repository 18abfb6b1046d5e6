// CAction: the action table, the enable test, pending and deferred running, the action menu,
// the toolbar, key training and the Alt tap. The dispatch table is in CActionDispatch.cpp.
#include "voicemenu/CAction.h"

#include "core/GlobalDef.h"
#include "data/names/ActionCodes.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "platform/CKeyTable.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/WindowsVersion.h"
#include "speech/CSpeech.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/VoiceMenu.h"
#include "voicemenu/VoiceMenuShared.h"

#include <QTimer>

using namespace vmenu;

namespace {

// Far enough in the past that the time since "Alt down" exceeds kAltTapSeconds, so no special test
// for "not pressed" is needed.
constexpr double kNoAltDown = -1.0e9;
constexpr double kTrainingSeconds = 5.0;
constexpr double kAltTapSeconds = 0.2;
constexpr quint32 kAltKey = 18;
constexpr quint32 kTabKey = 9;

// Actions that leave continuous reading running: Enter, Back, the unread and link and
// paragraph jumps, the reading toggle itself and the cursor moves.
bool KeepsAllRead(int idx)
{
    return idx == 1 || idx == 5 || (idx >= 28 && idx <= 31) || idx == 47 || (idx >= 66 && idx <= 73)
           || (idx >= 94 && idx <= 99);
}

bool IsNavigationKey(quint32 code)
{
    return code == 13 || code == 27 || (code >= 37 && code <= 40) || (code >= 48 && code <= 57) || code == 72
           || code == 74 || code == 75 || code == 76 || (code >= 96 && code <= 105);
}

}  // namespace

CAction::~CAction()
{
    ExitInstance();
}

void CAction::ExitInstance()
{
    // Another instance may have registered itself since; its registration must survive this one.
    // The destructor calls in here again, which does no harm once the pointers are null.
    if (m_vmenu && m_vmenu->m_action == this)
        m_vmenu->m_action = nullptr;
    if (m_timer)
        m_timer->stop();
    if (m_trainingTimer)
        m_trainingTimer->stop();
    m_vmenu = nullptr;
    m_timer = nullptr;
    m_trainingTimer = nullptr;
    m_pending = false;
    m_busy = false;
}

QString CAction::ActionFile(const QString& lang)
{
    return platform::joinPath(platform::programFolder(),
                              QStringLiteral("lang\\") + lang + QStringLiteral("\\action.") + lang);
}

void CAction::InitInstance(VoiceMenu* vmenu, QTimer* timer, CMenuData* menu)
{
    m_table.InitInstance(ActionFile(GlobalDef::g_Lang), 9, QStringLiteral("\t"), true);
    m_vmenu = vmenu;
    m_timer = timer;
    m_menu = menu;
    // The member starts at 0, which on a clock that itself starts near 0 could pass for a fresh
    // press.
    m_altDownTime = kNoAltDown;
    if (m_vmenu)
        m_vmenu->m_action = this;
    if (m_timer) {
        m_timer->stop();
        m_timer->setInterval(20);
        // The timer repeats, so a request runs once only because Execute stops it.
        m_timer->setSingleShot(false);
    }
}

double CAction::Now()
{
    // A clock that never goes back: the key-training and Alt-tap intervals stay right across
    // midnight.
    return platform::monotonicSeconds();
}

void CAction::Beep() const
{
    if (m_beep)
        m_beep();
}

// Allows an action when the current menu's ID is in the rule, or is absent from a rule with "NOT".
// For menu 12, "3;12" allows, "NOT;3;12" refuses and "NOT;3" allows. An empty rule refuses
// everywhere, since match and negate are then both false.
bool CAction::IsActionEnable(int idx, bool for_menu) const
{
    if (!m_vmenu || !m_menu)
        return false;
    const QString id = QString::number(m_menu->Get_ID(m_vmenu->Get_MenuNo()));
    const QString rule = m_table.Get_Param(idx, for_menu ? 5 : 4);
    const QStringList entries = rule.isEmpty() ? QStringList() : rule.split(QLatin1Char(';'));
    const bool reading = m_vmenu->InReadMenu(m_vmenu->Get_MenuNo());
    const QString types = m_table.Get_Param(idx, 6);
    bool negate = false;
    bool match = false;
    for (const QString& entry : entries) {
        // The loop ends at the first matching ID, so "NOT" has to stand before the IDs it negates:
        // "12;NOT" would still allow menu 12.
        if (entry == QLatin1String("NOT")) {
            negate = true;
            continue;
        }
        if (entry != id)
            continue;
        // In a reading menu an ID counts only for the line types of field 6. Under "NOT" this
        // turns round: a line type not listed there leaves the action allowed.
        if (reading && !types.isEmpty()
            && !types.split(QLatin1Char(';')).contains(QString::number(GlobalDef::g_LineType)))
            continue;
        match = true;
        break;
    }
    if (match == negate)
        return false;
    return m_table.Get_Param(idx, 8) == QLatin1String("1") || m_vmenu->Get_Index() > 0;
}

void CAction::Entry(int idx, bool now_go)
{
    if (idx < 1 || idx > Get_Num())
        return;
    // One request at a time: a later one is dropped, not queued, until Execute has finished the
    // first.
    if (m_pending || !IsActionEnable(idx, false))
        return;
    if (m_vmenu->IsAllRead() && !KeepsAllRead(idx))
        m_vmenu->Stop_AllRead(true);
    m_pending = true;
    m_action = idx;
    if (now_go)
        Go();
}

void CAction::Go()
{
    // Reached when Entry refused the request and nothing older was waiting; the beep is how the
    // user learns of it.
    if (!m_pending) {
        Beep();
        return;
    }
    m_busy = true;
    if (m_timer)
        m_timer->start();
}

bool CAction::IsEntried(bool ex_func) const
{
    // A waiting function key action is reported as no request at all when the caller asks with
    // ex_func.
    if (ex_func && m_action >= Action::FunctionKeyF5 && m_action <= Action::FunctionKeyF12)
        return false;
    return m_pending;
}

void CAction::Execute()
{
    // Stopped before the action runs, because an action that opens a dialog keeps the event loop
    // going and a further tick would run it again.
    if (m_timer)
        m_timer->stop();
    if (m_training) {
        // Cleared before speaking, so the mark covers this one request. The action is described by
        // its name and description fields and not run.
        m_training = false;
        if (m_vmenu)
            m_vmenu->Speak(m_table.Get_Param(m_action, 1) + S(Caption::CommaSeparator) + m_table.Get_Param(m_action, 9), false, 5);
    } else if (m_vmenu) {
        Dispatch(m_action);
    }
    // Reset only after the action returns: while it runs, IsBusy holds and Entry turns new
    // requests away.
    m_busy = false;
    m_pending = false;
}

// ---- the action menu and the toolbar -------------------------------------------------------

void CAction::Make_ActionMenu()
{
    m_menuList.clear();
    for (int n = 1; n <= m_table.Get_Num(); ++n)
        if (IsActionEnable(n, true))
            m_menuList.append(n);
}

QString CAction::Get_ActionMenuParam(int idx, int param_idx) const
{
    if (idx < 1 || idx > Get_ActionMenuNum())
        return QString();
    return m_table.Get_Param(m_menuList[idx - 1], param_idx);
}

void CAction::Entry_ActionMenu(int idx, bool cont)
{
    if (idx < 1 || idx > Get_ActionMenuNum())
        return;
    // Drops a request still waiting. Otherwise Entry would refuse the chosen action and Go would
    // run the older one.
    if (cont)
        m_pending = false;
    Entry(m_menuList[idx - 1], false);
    Go();
}

void CAction::Entry_Toolbar(int idx)
{
    if (idx < 1 || idx > 8)
        return;
    // Buttons 1 to 8 stand for actions 109 to 116, so those numbers must stay together and in
    // button order.
    Entry(108 + idx, false);
    Go();
}

// ---- key training and the Alt tap ----------------------------------------------------------

void CAction::Restart_TrainingTimer(bool on)
{
    if (!m_trainingTimer)
        return;
    m_trainingTimer->stop();
    if (on)
        m_trainingTimer->start();
}

void CAction::Apply_TrainingRule()
{
    // The key's action must already be waiting through Entry. A key with no action, or one refused
    // here, starts no training.
    const bool on = Setting(Option::KeyTraining) == QLatin1String("1") && m_pending;
    Restart_TrainingTimer(on);
    m_training = on;
}

void CAction::Remember_Key(quint32 code, bool cntl, bool Shift, bool Alt)
{
    m_lastKey = code;
    m_lastCtrl = cntl;
    m_lastShift = Shift;
    m_lastAlt = Alt;
}

// With training on, the first press of a key describes its action and a repeat within five seconds
// runs it. Take a plain key pressed at 10.0: it is described. Again at 12.0, the gap is 2, so it
// runs and m_lastKey becomes 0, making the next press a first one again. Had the repeat come at
// 16.0, it would be described once more. Returns true just for Alt without Ctrl or Shift.
bool CAction::Set_KeyInput(quint32 code, bool cntl, bool Shift, bool Alt)
{
    const double now = Now();
    bool result = false;
    if (code == kAltKey && !cntl && !Shift) {
        m_altDownTime = now;
        Remember_Key(code, cntl, Shift, Alt);
        result = true;
    } else {
        // Another key between Alt down and Alt up makes it a key combination, not a tap.
        m_altDownTime = kNoAltDown;
    }

    if (IsNavigationKey(code)) {
        Restart_TrainingTimer(false);
        m_training = false;
        Remember_Key(code, cntl, Shift, Alt);
    } else if (code == 16 || code == 17 || code == kAltKey) {
        // These keys leave the remembered key alone, so pressing them again for the same
        // combination does not spoil the repeat.
        Restart_TrainingTimer(false);
        m_training = false;
    } else if (code == m_lastKey && cntl == m_lastCtrl && Shift == m_lastShift && Alt == m_lastAlt) {
        if (qAbs(now - m_lastKeyTime) < kTrainingSeconds) {
            Restart_TrainingTimer(false);
            m_training = false;
            m_lastKey = 0;
        } else {
            Apply_TrainingRule();
            m_lastKey = code;
        }
        m_lastCtrl = false;
        m_lastShift = false;
        m_lastAlt = false;
        m_lastKeyTime = now;
    } else {
        Remember_Key(code, cntl, Shift, Alt);
        Apply_TrainingRule();
        m_lastKeyTime = now;
    }
    return result;
}

bool CAction::IsContextMenuEnable(quint32 code, bool cntl, bool Shift)
{
    m_contextMark = false;
    if (code != kAltKey || cntl || Shift)
        return false;
    // Down at 10.00 and up at 10.15 is a tap; up at 10.30 is not. Either way the time is reset, so
    // one press cannot count twice.
    if (Now() - m_altDownTime >= kAltTapSeconds) {
        m_altDownTime = kNoAltDown;
        return false;
    }
    const bool pcTalker = platform::windowsVersion().major >= 6 && m_vmenu && m_vmenu->m_speech.IsActive(5);
    if (!pcTalker)
        CKeyTable::Emit_Command2(kTabKey, false, false, false, false);
    // With the mark still set, Execute would describe the action menu instead of opening it.
    m_training = false;
    Entry(Action::ActionMenu, true);
    m_contextMark = true;
    m_altDownTime = kNoAltDown;
    return true;
}

bool CAction::IsContextDo()
{
    // Reading the mark also clears it, so each tap is reported once.
    const bool mark = m_contextMark;
    m_contextMark = false;
    return mark;
}
