// CAction's dispatch table: which voice-menu command each action number runs, with which
// arguments, and the steps some actions add around the call.
#include "voicemenu/CAction.h"

#include "core/GlobalDef.h"
#include "voicemenu/CHierarchicalFind.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenu.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CMessageData.h"

using namespace vmenu;

namespace {

QString B(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

void CAction::Cursor_Refresh()
{
    m_vmenu->m_host->Update_CursorList(-1, false);
    m_vmenu->m_host->Update_CursorTree(0, true);
}

void CAction::Read_CurrentLine()
{
    int type = GlobalDef::g_LineType;
    GlobalDef::g_LineText = m_vmenu->Document().Get_Message(0, type, false, false, false);
    GlobalDef::g_LineType = type;
}

void CAction::Dispatch(int action)
{
    VoiceMenu& vm = *m_vmenu;
    const auto entry = [&](bool no_speak, bool is_enter) {
        Trace(QStringLiteral("Entry(false,%1,%2)").arg(B(no_speak), B(is_enter)));
        vm.Entry(false, no_speak, is_enter);
    };
    const auto copy = [&](bool all) {
        Trace(QStringLiteral("Copy(%1)").arg(B(all)));
        vm.Copy(all);
    };
    const auto cut = [&](bool all) {
        Trace(QStringLiteral("Cut(%1)").arg(B(all)));
        vm.Cut(all);
    };
    const auto paste = [&](bool all) {
        Trace(QStringLiteral("Paste(%1)").arg(B(all)));
        vm.Paste(all);
    };
    const auto unread = [&](bool back, bool no_midoku) {
        Trace(QStringLiteral("Jump_NextUnread(%1,%2)").arg(B(back), B(no_midoku)));
        vm.Jump_NextUnread(back, no_midoku);
    };
    const auto call = [&](const char* name, auto&& f) {
        Trace(QLatin1String(name) + QStringLiteral("()"));
        f();
    };
    const auto call1 = [&](const char* name, const QString& arg, auto&& f) {
        Trace(QLatin1String(name) + QLatin1Char('(') + arg + QLatin1Char(')'));
        f();
    };

    switch (action) {
    case 1: entry(false, false); break;
    case 2: entry(true, false); break;
    case 3: entry(false, true); break;
    case 4: entry(true, true); break;
    case 5: call("GoBack", [&] { vm.GoBack(); }); break;
    case 6: call("GoMain", [&] { vm.GoMain(); }); break;
    case 7:
    case 62:
    case 63: call("Special", [&] { vm.Special(); }); break;
    case 8:
    case 11: {
        Read_CurrentLine();
        QString line = GlobalDef::g_LineText;
        line.remove(QStringLiteral("\r\n"));
        line = line.trimmed();
        Trace(QStringLiteral("Do_ReadingAction(%1,%2,false)").arg(line).arg(GlobalDef::g_LineType));
        vm.Do_ReadingAction(line, GlobalDef::g_LineType, false);
        break;
    }
    case 9:
    case 10:
    case 14:
    case 101: copy(false); break;
    case 91: copy(true); break;
    case 15:
    case 102: cut(false); break;
    case 92: cut(true); break;
    case 16:
    case 103: paste(false); break;
    case 93: paste(true); break;
    case 12: call1("Open_Link", QStringLiteral("1"), [&] { vm.Open_Link(1); }); break;
    case 13: call1("Open_Link", QStringLiteral("2"), [&] { vm.Open_Link(2); }); break;
    case 17: call("Rename_SearchBookmark", [&] { vm.Rename_SearchBookmark(); }); break;
    case 18: call("Rename_Bookmark", [&] { vm.Rename_Bookmark(); }); break;
    case 19: call("Rename_Scrapbook", [&] { vm.Rename_Scrapbook(); }); break;
    case 20:
    case 105: call("Delete", [&] { vm.Delete(); }); break;
    case 21:
    case 22: call("Change_ReadState", [&] { vm.Change_ReadState(); }); break;
    case 23:
    case 24:
    case 25:
    case 104: call("Add", [&] { vm.Add(); }); break;
    case 26:
    case 28: unread(false, false); break;
    case 27:
    case 29: unread(true, false); break;
    case 30: unread(false, true); break;
    case 31: unread(true, true); break;
    case 32: call1("Do_ContinueResult", B(false), [&] { vm.Do_ContinueResult(false); }); break;
    case 33: call1("Do_ContinueResult", B(true), [&] { vm.Do_ContinueResult(true); }); break;
    case 34: call("Do_SearchAllResult", [&] { vm.Do_SearchAllResult(); }); break;
    case 35:
    case 36:
    case 37: call("Open_EditModeViewer", [&] { vm.Open_EditModeViewer(); }); break;
    case 38:
    case 84: {
        const bool body = action == 38;
        Trace(QStringLiteral("Find_(%1)").arg(B(body)));
        if (m_find)
            m_find(body);
        else
            vm.HFind().Find_(body);
        break;
    }
    case 39:
    case 40: call("reload", [&] { vm.reload(); }); break;
    case 41:
    case 45:
    case 46: call("Edit", [&] { vm.Edit(); }); break;
    case 42:
    case 108: call("Read_AllInfo", [&] { vm.Read_AllInfo(); }); break;
    case 43: call("Make_Mailto_author", [&] { vm.Make_Mailto_author(); }); break;
    case 44: call("Do_AllDownload", [&] { vm.Do_AllDownload(); }); break;
    case 47:
        if (vm.IsAllRead())
            call1("Stop_AllRead", B(false), [&] { vm.Stop_AllRead(false); });
        else
            call1("Start_AllRead", B(false), [&] { vm.Start_AllRead(false); });
        break;
    case 48: call("Clip_TitleURL", [&] { vm.Clip_TitleURL(); }); break;
    case 49:
    case 50: call1("Open_CurrentURL", QStringLiteral("1"), [&] { vm.Open_CurrentURL(1); }); break;
    case 51:
    case 52: call1("Open_CurrentURL", QStringLiteral("2"), [&] { vm.Open_CurrentURL(2); }); break;
    case 53: call1("Open_Bookmark", QStringLiteral("1"), [&] { vm.Open_Bookmark(1); }); break;
    case 54: call1("Open_Bookmark", QStringLiteral("2"), [&] { vm.Open_Bookmark(2); }); break;
    case 56:
    case 57: call1("Add_FI_Item", QStringLiteral("3,false,false"), [&] { vm.Add_FI_Item(3, false, false); }); break;
    case 58: call1("Add_FI_Item", QStringLiteral("3,false,true"), [&] { vm.Add_FI_Item(3, false, true); }); break;
    case 59: call("Do_BackFromResult", [&] { vm.Do_BackFromResult(); }); break;
    case 60: call("Do_CommentOnOff", [&] { vm.Do_CommentOnOff(); }); break;
    case 61: call("Edit_HtmlFormInfo", [&] { vm.Edit_HtmlFormInfo(); }); break;
    case 64: call1("Set_AutoShosai", QStringLiteral("1"), [&] { vm.Set_AutoShosai(1); }); break;
    case 65: call1("Set_AutoShosai", QStringLiteral("2"), [&] { vm.Set_AutoShosai(2); }); break;
    case 66:
    case 67:
    case 68:
    case 69:
    case 70:
    case 71: {
        static const int kDelta[] = {100, 10, 1, -100, -10, -1};
        const int delta = kDelta[action - 66];
        const bool back = action >= 69;
        Trace(QStringLiteral("Stop_AutoRead(%1)").arg(B(back)));
        vm.Stop_AutoRead(back);
        Trace(QStringLiteral("Select_(%1,false,false,false)").arg(delta));
        vm.Select_(delta, false, false, false);
        Cursor_Refresh();
        break;
    }
    case 72:
    case 73: {
        bool numeric = false;
        const int position = SettingNumber(79, &numeric);
        if (!numeric || !m_menu)
            break;
        Trace(QStringLiteral("Stop_AutoRead(true)"));
        vm.Stop_AutoRead(true);
        const int n = m_menu->Get_MenuList(41, position).toInt();
        const int delta = action == 72 ? -n : n;
        Trace(QStringLiteral("Select_(%1,false,false,false)").arg(delta));
        vm.Select_(delta, false, false, false);
        Cursor_Refresh();
        break;
    }
    case 74:
    case 75:
    case 76:
    case 77:
    case 78:
    case 79: {
        static const int kMove[] = {100, 10, 1, -100, -10, -1};
        const int move = kMove[action - 74];
        call1("Move_MenuItem", QString::number(move), [&] { vm.Move_MenuItem(move); });
        break;
    }
    case 80:
    case 81:
    case 82: {
        const int menu = 59 + action - 80;
        call1("JumpAudioConfig", QString::number(menu), [&] { vm.JumpAudioConfig(menu); });
        break;
    }
    case 83: call("Help", [&] { vm.Help(); }); break;
    case 85: call1("Jump_SearchSites", B(false), [&] { vm.Jump_SearchSites(false); }); break;
    case 86: call("Jump_Bookmark", [&] { vm.Jump_Bookmark(); }); break;
    case 87: call("JumpBBookMark", [&] { vm.JumpBBookMark(); }); break;
    case 88: call("Jump_Scrapbook", [&] { vm.Jump_Scrapbook(); }); break;
    case 89: call("Jump_URLInput", [&] { vm.Jump_URLInput(); }); break;
    case 90: call("JumpConfig", [&] { vm.JumpConfig(); }); break;
    case 94: call1("Jump_NextLink", B(false), [&] { vm.Jump_NextLink(false); }); break;
    case 95: call1("Jump_NextLink", B(true), [&] { vm.Jump_NextLink(true); }); break;
    case 96: call1("Jump_NextParagraph", B(false), [&] { vm.Jump_NextParagraph(false); }); break;
    case 97: call1("Jump_NextParagraph", B(true), [&] { vm.Jump_NextParagraph(true); }); break;
    case 98: call("Go_First", [&] { vm.Go_First(); }); break;
    case 99: call("Go_Bottom", [&] { vm.Go_Bottom(); }); break;
    case 100: call("Go_ContextMenu", [&] { vm.Go_ContextMenu(); }); break;
    case 106: call1("JumpExit", B(false), [&] { vm.JumpExit(false); }); break;
    case 107: call("JumpEmergencyExit", [&] { vm.JumpEmergencyExit(); }); break;
    case 125: call1("Zoom_UpDown", B(true), [&] { vm.Zoom_UpDown(true); }); break;
    case 126: call1("Zoom_UpDown", B(false), [&] { vm.Zoom_UpDown(false); }); break;
    default:
        if (action >= 109 && action <= 116) {
            const int f = action - 108;
            call1("Do_Function", QString::number(f) + QStringLiteral(","), [&] { vm.Do_Function(f, QString()); });
        } else if (action >= 117 && action <= 124) {
            const int f = action - 116;
            call1("Regist_Function", QString::number(f), [&] { vm.Regist_Function(f); });
        }
        // Action 55 and numbers outside the table do nothing.
        break;
    }

    if (action >= 1 && action <= 7) {
        vm.m_host->Update_List(false);
        vm.m_host->Set_Counter(vm.Get_Index(), vm.Get_ItemNum());
    }
}
