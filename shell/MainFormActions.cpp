// The action seam: the numbered actions the keys, clicks and buttons request, entered on
// key-down and run by the 20 ms action timer after the key event has returned. Until the action
// table arrives every action the voice menu can run now is allowed; the others are refused, so
// the next candidate of a key gets its turn.
#include "shell/MainForm.h"

#include "core/CSettings.h"
#include "core/GlobalDef.h"
#include "speech/CSpeech.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/VoiceMenu.h"

#include <QElapsedTimer>

namespace shell {

namespace {

// Actions that do not stop continuous reading when they are entered.
bool KeepsAllRead(int action)
{
    return action == 1 || action == 5 || (action >= 28 && action <= 31) || action == 47
           || (action >= 66 && action <= 73) || (action >= 94 && action <= 99);
}

bool Known(int action)
{
    switch (action) {
    case 1: case 3: case 5: case 6: case 7: case 9: case 10: case 14: case 15: case 16: case 17: case 18:
    case 19: case 20: case 21: case 22: case 23: case 24: case 25: case 26: case 27: case 28: case 29:
    case 30: case 31: case 32: case 33: case 35: case 36: case 37: case 39: case 40: case 41: case 42:
    case 43: case 44: case 45: case 46: case 47: case 48: case 59: case 60: case 61:
    case 66: case 67: case 68: case 69: case 70: case 71: case 72: case 73: case 74: case 75: case 76:
    case 77: case 78: case 79: case 83: case 85: case 86: case 87: case 88: case 89: case 90: case 91:
    case 92: case 93: case 94: case 95: case 96: case 97: case 98: case 99: case 100: case 101: case 106:
    case 107: case 108: case 125: case 126:
        return true;
    default:
        return action >= 109 && action <= 124;
    }
}

// Actions that only mean something on the lines of an open text.
bool ReadingOnly(int action)
{
    return action == 64 || action == 65 || (action >= 94 && action <= 97);
}

qint64 NowMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

}  // namespace

bool MainForm::Entry_Action(int action, bool now_go)
{
    if (action < 1 || action > 126 || IsEntried() || !Known(action))
        return false;
    if (ReadingOnly(action) && !m_vmenu->InReadMenu(-1))
        return false;
    if (!KeepsAllRead(action) && m_vmenu->IsAllRead())
        m_vmenu->Stop_AllRead(true);
    m_entried = action;
    m_lastEntried = action;
    if (now_go)
        Go_Action();
    return true;
}

void MainForm::Go_Action()
{
    if (m_entried == 0 || m_goPending)
        return;
    m_goPending = true;
    m_timerAction.start();
}

void MainForm::Execute_Action()
{
    m_timerAction.stop();
    const int action = m_entried;
    if (action == 0) {
        m_goPending = false;
        return;
    }
    // A search started here may be given up with Esc; the flag is new for each action.
    m_longCancel = false;
    Run_Action(action);
    m_entried = 0;
    m_goPending = false;
    if (m_exited)
        return;
    Update_List(false);
    Set_Counter(m_vmenu->Get_Index(), m_vmenu->Get_ItemNum());
}

void MainForm::Run_Action(int action)
{
    VoiceMenu& vm = *m_vmenu;
    switch (action) {
    case 1: vm.Entry(false, false, false); break;
    case 3: vm.Entry(false, false, true); break;
    case 5: vm.GoBack(); break;
    case 6: vm.GoMain(); break;
    case 7: vm.Special(); break;
    case 9: case 10: case 14: case 101: vm.Copy(false); break;
    case 91: vm.Copy(true); break;
    case 15: vm.Cut(false); break;
    case 92: vm.Cut(true); break;
    case 16: vm.Paste(false); break;
    case 93: vm.Paste(true); break;
    case 17: vm.Rename_SearchBookmark(); break;
    case 18: vm.Rename_Bookmark(); break;
    case 19: vm.Rename_Scrapbook(); break;
    case 20: vm.Delete(); break;
    case 21: case 22: vm.Change_ReadState(); break;
    case 23: case 24: case 25: vm.Add(); break;
    case 26: case 28: case 30: vm.Jump_NextUnread(false, false); break;
    case 27: case 29: case 31: vm.Jump_NextUnread(true, false); break;
    case 32: vm.Do_ContinueResult(false); break;
    case 33: vm.Do_ContinueResult(true); break;
    case 35: case 36: case 37: vm.Open_EditModeViewer(); break;
    case 39: case 40: vm.reload(); break;
    case 41: case 45: case 46: vm.Edit(); break;
    case 42: case 108: vm.Read_AllInfo(); break;
    case 43: vm.Make_Mailto_author(); break;
    case 44: vm.Do_AllDownload(); break;
    case 47:
        if (vm.IsAllRead())
            vm.Stop_AllRead(false);
        else
            vm.Start_AllRead(false);
        break;
    case 48: vm.Clip_TitleURL(); break;
    case 59: vm.Do_BackFromResult(); break;
    case 60: vm.Do_CommentOnOff(); break;
    case 61: vm.Edit_HtmlFormInfo(); break;
    case 66: vm.Select_(100, false, false, false); break;
    case 67: vm.Select_(10, false, false, false); break;
    case 68: vm.Select_(1, false, false, false); break;
    case 69: vm.Select_(-100, false, false, false); break;
    case 70: vm.Select_(-10, false, false, false); break;
    case 71: vm.Select_(-1, false, false, false); break;
    case 72:
    case 73: {
        const int step = qMax(1, m_menudata->Get_MenuList(41, m_settings->Get_(79).toInt()).toInt());
        vm.Select_(action == 72 ? -step : step, false, false, false);
        break;
    }
    case 74: vm.Move_MenuItem(100); break;
    case 75: vm.Move_MenuItem(10); break;
    case 76: vm.Move_MenuItem(1); break;
    case 77: vm.Move_MenuItem(-100); break;
    case 78: vm.Move_MenuItem(-10); break;
    case 79: vm.Move_MenuItem(-1); break;
    case 83: vm.Help(); break;
    case 85: vm.Jump_SearchSites(false); break;
    case 86: vm.Jump_Bookmark(); break;
    case 87: vm.JumpBBookMark(); break;
    case 88: vm.Jump_Scrapbook(); break;
    case 89: vm.Jump_URLInput(); break;
    case 90: vm.JumpConfig(); break;
    case 94: vm.Jump_NextLink(false); break;
    case 95: vm.Jump_NextLink(true); break;
    case 96: vm.Jump_NextParagraph(false); break;
    case 97: vm.Jump_NextParagraph(true); break;
    case 98: vm.Go_First(); break;
    case 99: vm.Go_Bottom(); break;
    case 100: vm.Go_ContextMenu(); break;
    case 106: vm.JumpExit(false); break;
    case 107: vm.JumpEmergencyExit(); break;
    case 125: vm.Zoom_UpDown(true); break;
    case 126: vm.Zoom_UpDown(false); break;
    default:
        if (action >= 109 && action <= 116)
            vm.Do_Function(action - 108, QString());
        else if (action >= 117 && action <= 124)
            vm.Regist_Function(action - 116);
        break;
    }
}

bool MainForm::Set_KeyInput(int key, bool ctrl, bool shift, bool alt)
{
    Q_UNUSED(alt);
    if (m_settings->Get_(61) == QLatin1String("1"))
        m_timerTraining.start();
    if (key == VkMenu && !ctrl && !shift) {
        m_altDownAt = NowMs();
        return true;
    }
    // Another key between the press and the release of Alt is no lone tap.
    m_altDownAt = -1;
    return false;
}

bool MainForm::IsContextMenuEnable(int key, bool ctrl, bool shift)
{
    const bool tap = key == VkMenu && !ctrl && !shift && m_altDownAt >= 0 && NowMs() - m_altDownAt <= 200;
    m_altDownAt = -1;
    if (!tap)
        return false;
    if (Entry_Action(100, true))
        m_contextDo = true;
    return true;
}

}  // namespace shell
