// CAction's dispatch table: which voice-menu command each action number runs, with which
// arguments, and the steps some actions add around the call.
#include "voicemenu/CAction.h"

#include "core/GlobalDef.h"
#include "data/names/ActionCodes.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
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
    case Action::Open: entry(false, false); break;
    case Action::OpenQuietly: entry(true, false); break;
    case Action::Confirm: entry(false, true); break;
    case Action::ConfirmQuietly: entry(true, true); break;
    case Action::Back: call("GoBack", [&] { vm.GoBack(); }); break;
    case Action::TopMenu: call("GoMain", [&] { vm.GoMain(); }); break;
    case Action::Special:
    case Action::AddToSiteBookmarks:
    case Action::AddToFavourites: call("Special", [&] { vm.Special(); }); break;
    case Action::OpenLineLink:
    case Action::FollowLineLink: {
        Read_CurrentLine();
        QString line = GlobalDef::g_LineText;
        line.remove(QStringLiteral("\r\n"));
        line = line.trimmed();
        Trace(QStringLiteral("Do_ReadingAction(%1,%2,false)").arg(line).arg(GlobalDef::g_LineType));
        vm.Do_ReadingAction(line, GlobalDef::g_LineType, false);
        break;
    }
    case Action::CopyLine:
    case Action::CopyEntry:
    case Action::CopyByKey:
    case Action::Copy: copy(false); break;
    case Action::CopyAll: copy(true); break;
    case Action::CutByKey:
    case Action::Cut: cut(false); break;
    case Action::CutAll: cut(true); break;
    case Action::PasteByKey:
    case Action::Paste: paste(false); break;
    case Action::PasteAll: paste(true); break;
    case Action::OpenLinkInWebProgram: call1("Open_Link", QStringLiteral("1"), [&] { vm.Open_Link(1); }); break;
    case Action::OpenLinkInMailProgram: call1("Open_Link", QStringLiteral("2"), [&] { vm.Open_Link(2); }); break;
    case Action::RenameSiteBookmark: call("Rename_SearchBookmark", [&] { vm.Rename_SearchBookmark(); }); break;
    case Action::RenameFavourite: call("Rename_Bookmark", [&] { vm.Rename_Bookmark(); }); break;
    case Action::RenameScrap: call("Rename_Scrapbook", [&] { vm.Rename_Scrapbook(); }); break;
    case Action::DeleteByKey:
    case Action::Delete: call("Delete", [&] { vm.Delete(); }); break;
    case Action::MarkRead:
    case Action::MarkReadByKey: call("Change_ReadState", [&] { vm.Change_ReadState(); }); break;
    case Action::NewSiteBookmarkFolder:
    case Action::NewScrapFolder:
    case Action::NewFavouriteFolder:
    case Action::NewFolder: call("Add", [&] { vm.Add(); }); break;
    case Action::NextUnreadResult:
    case Action::NextHeadline: unread(false, false); break;
    case Action::PreviousUnreadResult:
    case Action::PreviousHeadline: unread(true, false); break;
    case Action::NextResult: unread(false, true); break;
    case Action::PreviousResult: unread(true, true); break;
    case Action::MoreResults: call1("Do_ContinueResult", B(false), [&] { vm.Do_ContinueResult(false); }); break;
    case Action::AllFurtherResults: call1("Do_ContinueResult", B(true), [&] { vm.Do_ContinueResult(true); }); break;
    case Action::SearchAllResults: call("Do_SearchAllResult", [&] { vm.Do_SearchAllResult(); }); break;
    case Action::ShowResultInViewer:
    case Action::ShowPageInViewer:
    case Action::ShowScrapInViewer: call("Open_EditModeViewer", [&] { vm.Open_EditModeViewer(); }); break;
    case Action::FindInTexts:
    case Action::Find: {
        const bool body = action == Action::FindInTexts;
        Trace(QStringLiteral("Find_(%1)").arg(B(body)));
        if (m_find)
            m_find(body);
        else
            vm.HFind().Find_(body);
        break;
    }
    case Action::Reload:
    case Action::ReloadByKey: call("reload", [&] { vm.reload(); }); break;
    case Action::EditModule:
    case Action::EditText:
    case Action::EditWebPage: call("Edit", [&] { vm.Edit(); }); break;
    case Action::ReadLineInFull:
    case Action::ReadEntryInFull: call("Read_AllInfo", [&] { vm.Read_AllInfo(); }); break;
    case Action::MailAuthor: call("Make_Mailto_author", [&] { vm.Make_Mailto_author(); }); break;
    case Action::DownloadAll: call("Do_AllDownload", [&] { vm.Do_AllDownload(); }); break;
    case Action::ContinuousReading:
        if (vm.IsAllRead())
            call1("Stop_AllRead", B(false), [&] { vm.Stop_AllRead(false); });
        else
            call1("Start_AllRead", B(false), [&] { vm.Start_AllRead(false); });
        break;
    case Action::CopyTitleAndAddress: call("Clip_TitleURL", [&] { vm.Clip_TitleURL(); }); break;
    case Action::OpenResultInWebProgram:
    case Action::OpenPageInWebProgram: call1("Open_CurrentURL", QStringLiteral("1"), [&] { vm.Open_CurrentURL(1); }); break;
    case Action::OpenResultInMailProgram:
    case Action::OpenPageInMailProgram: call1("Open_CurrentURL", QStringLiteral("2"), [&] { vm.Open_CurrentURL(2); }); break;
    case Action::OpenFavouriteInWebProgram: call1("Open_Bookmark", QStringLiteral("1"), [&] { vm.Open_Bookmark(1); }); break;
    case Action::OpenFavouriteInMailProgram: call1("Open_Bookmark", QStringLiteral("2"), [&] { vm.Open_Bookmark(2); }); break;
    case Action::AddReadResultToScrapbook:
    case Action::AddResultToScrapbook: call1("Add_FI_Item", QStringLiteral("3,false,false"), [&] { vm.Add_FI_Item(3, false, false); }); break;
    case Action::AddAllToScrapbook: call1("Add_FI_Item", QStringLiteral("3,false,true"), [&] { vm.Add_FI_Item(3, false, true); }); break;
    case Action::SearchAgain: call("Do_BackFromResult", [&] { vm.Do_BackFromResult(); }); break;
    case Action::InputComments: call("Do_CommentOnOff", [&] { vm.Do_CommentOnOff(); }); break;
    case Action::AnalyseForms: call("Edit_HtmlFormInfo", [&] { vm.Edit_HtmlFormInfo(); }); break;
    case Action::NextCharacterInDetail: call1("Set_AutoShosai", QStringLiteral("1"), [&] { vm.Set_AutoShosai(1); }); break;
    case Action::PreviousCharacterInDetail: call1("Set_AutoShosai", QStringLiteral("2"), [&] { vm.Set_AutoShosai(2); }); break;
    case Action::Down100:
    case Action::Down10:
    case Action::Down:
    case Action::Up100:
    case Action::Up10:
    case Action::Up: {
        static const int kDelta[] = {100, 10, 1, -100, -10, -1};
        const int delta = kDelta[action - Action::Down100];
        const bool back = action >= Action::Up100;
        Trace(QStringLiteral("Stop_AutoRead(%1)").arg(B(back)));
        vm.Stop_AutoRead(back);
        Trace(QStringLiteral("Select_(%1,false,false,false)").arg(delta));
        vm.Select_(delta, false, false, false);
        Cursor_Refresh();
        break;
    }
    case Action::JumpUp:
    case Action::JumpDown: {
        bool numeric = false;
        const int position = SettingNumber(Option::JumpSize, &numeric);
        if (!numeric || !m_menu)
            break;
        Trace(QStringLiteral("Stop_AutoRead(true)"));
        vm.Stop_AutoRead(true);
        const int n = m_menu->Get_MenuList(Menu::JumpSize, position).toInt();
        const int delta = action == Action::JumpUp ? -n : n;
        Trace(QStringLiteral("Select_(%1,false,false,false)").arg(delta));
        vm.Select_(delta, false, false, false);
        Cursor_Refresh();
        break;
    }
    case Action::MoveEntryDown100:
    case Action::MoveEntryDown10:
    case Action::MoveEntryDown:
    case Action::MoveEntryUp100:
    case Action::MoveEntryUp10:
    case Action::MoveEntryUp: {
        static const int kMove[] = {100, 10, 1, -100, -10, -1};
        const int move = kMove[action - Action::MoveEntryDown100];
        call1("Move_MenuItem", QString::number(move), [&] { vm.Move_MenuItem(move); });
        break;
    }
    case Action::Volume:
    case Action::Speed:
    case Action::Pitch: {
        const int menu = Menu::MainVolume + action - Action::Volume;
        call1("JumpAudioConfig", QString::number(menu), [&] { vm.JumpAudioConfig(menu); });
        break;
    }
    case Action::Help: call("Help", [&] { vm.Help(); }); break;
    case Action::GoSearchSites: call1("Jump_SearchSites", B(false), [&] { vm.Jump_SearchSites(false); }); break;
    case Action::GoSiteBookmarks: call("Jump_Bookmark", [&] { vm.Jump_Bookmark(); }); break;
    case Action::GoFavourites: call("JumpBBookMark", [&] { vm.JumpBBookMark(); }); break;
    case Action::GoScrapbook: call("Jump_Scrapbook", [&] { vm.Jump_Scrapbook(); }); break;
    case Action::OpenAddress: call("Jump_URLInput", [&] { vm.Jump_URLInput(); }); break;
    case Action::GoSettings: call("JumpConfig", [&] { vm.JumpConfig(); }); break;
    case Action::NextLink: call1("Jump_NextLink", B(false), [&] { vm.Jump_NextLink(false); }); break;
    case Action::PreviousLink: call1("Jump_NextLink", B(true), [&] { vm.Jump_NextLink(true); }); break;
    case Action::NextParagraph: call1("Jump_NextParagraph", B(false), [&] { vm.Jump_NextParagraph(false); }); break;
    case Action::PreviousParagraph: call1("Jump_NextParagraph", B(true), [&] { vm.Jump_NextParagraph(true); }); break;
    case Action::FirstEntry: call("Go_First", [&] { vm.Go_First(); }); break;
    case Action::LastEntry: call("Go_Bottom", [&] { vm.Go_Bottom(); }); break;
    case Action::ActionMenu: call("Go_ContextMenu", [&] { vm.Go_ContextMenu(); }); break;
    case Action::Exit: call1("JumpExit", B(false), [&] { vm.JumpExit(false); }); break;
    case Action::ExitAtOnce: call("JumpEmergencyExit", [&] { vm.JumpEmergencyExit(); }); break;
    case Action::LargerText: call1("Zoom_UpDown", B(true), [&] { vm.Zoom_UpDown(true); }); break;
    case Action::SmallerText: call1("Zoom_UpDown", B(false), [&] { vm.Zoom_UpDown(false); }); break;
    default:
        if (action >= Action::FunctionKeyF5 && action <= Action::FunctionKeyF12) {
            const int f = action - Action::FunctionKeyF5 + 1;
            call1("Do_Function", QString::number(f) + QStringLiteral(","), [&] { vm.Do_Function(f, QString()); });
        } else if (action >= Action::AssignF5 && action <= Action::AssignF12) {
            const int f = action - Action::AssignF5 + 1;
            call1("Regist_Function", QString::number(f), [&] { vm.Regist_Function(f); });
        }
        // Action::Nothing and numbers outside the table do nothing.
        break;
    }

    if (action >= Action::Open && action <= Action::Special) {
        vm.m_host->Update_List(false);
        vm.m_host->Set_Counter(vm.Get_Index(), vm.Get_ItemNum());
    }
}
