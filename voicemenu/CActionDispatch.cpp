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

// Brings the host's list and tree cursors in line after the selection has moved, so it has to
// follow Select_.
void CAction::Cursor_Refresh()
{
    m_vmenu->m_host->Update_CursorList(-1, false);
    m_vmenu->m_host->Update_CursorTree(0, true);
}

// Refreshes the global line text and type together, so that whoever reads them next gets a pair
// belonging to the same line.
void CAction::Read_CurrentLine()
{
    int type = GlobalDef::g_LineType;
    GlobalDef::g_LineText = m_vmenu->Document().Get_Message(0, type, false, false, false);
    GlobalDef::g_LineType = type;
}

// Called from Execute, which has checked m_vmenu; the reference below relies on that. The request
// still counts as pending throughout, so an Entry made from inside a command is refused.
void CAction::Dispatch(int action)
{
    VoiceMenu& vm = *m_vmenu;
    // The four opening actions differ in two flags only: whether the result is spoken and whether
    // the call counts as Enter.
    const auto entry = [&](bool no_speak, bool is_enter) { vm.Entry(false, no_speak, is_enter); };

    switch (action) {
    case Action::Open: entry(false, false); break;
    case Action::OpenQuietly: entry(true, false); break;
    case Action::Confirm: entry(false, true); break;
    case Action::ConfirmQuietly: entry(true, true); break;
    case Action::Back: vm.GoBack(); break;
    case Action::TopMenu: vm.GoMain(); break;
    // Several numbers often share one command here and below. Each number has its own record in
    // the action file, so key, menus and description can differ while the work stays the same.
    case Action::Special:
    case Action::AddToSiteBookmarks:
    case Action::AddToFavourites: vm.Special(); break;
    case Action::OpenLineLink:
    case Action::FollowLineLink: {
        // Must come first: the text and the line type used below are the globals it refreshes.
        Read_CurrentLine();
        QString line = GlobalDef::g_LineText;
        // Line breaks inside the text are taken out without a blank in their place, so an address
        // wrapped over two lines becomes whole again; trimmed() then removes blanks at both ends.
        line.remove(QStringLiteral("\r\n"));
        line = line.trimmed();
        vm.Do_ReadingAction(line, GlobalDef::g_LineType, false);
        break;
    }
    case Action::CopyLine:
    case Action::CopyEntry:
    case Action::CopyByKey:
    case Action::Copy: vm.Copy(false); break;
    case Action::CopyAll: vm.Copy(true); break;
    case Action::CutByKey:
    case Action::Cut: vm.Cut(false); break;
    case Action::CutAll: vm.Cut(true); break;
    case Action::PasteByKey:
    case Action::Paste: vm.Paste(false); break;
    case Action::PasteAll: vm.Paste(true); break;
    // The argument selects the receiving program, 1 for web and 2 for mail, as in the
    // Open_CurrentURL and Open_Bookmark calls further down.
    case Action::OpenLinkInWebProgram: vm.Open_Link(1); break;
    case Action::OpenLinkInMailProgram: vm.Open_Link(2); break;
    case Action::RenameSiteBookmark: vm.Rename_SearchBookmark(); break;
    case Action::RenameFavourite: vm.Rename_Bookmark(); break;
    case Action::RenameScrap: vm.Rename_Scrapbook(); break;
    case Action::DeleteByKey:
    case Action::Delete: vm.Delete(); break;
    case Action::MarkRead:
    case Action::MarkReadByKey: vm.Change_ReadState(); break;
    case Action::NewSiteBookmarkFolder:
    case Action::NewScrapFolder:
    case Action::NewFavouriteFolder:
    case Action::NewFolder: vm.Add(); break;
    // The first flag turns the search backwards. The second is set for the plain result jumps,
    // which do not look for unread entries only.
    case Action::NextUnreadResult:
    case Action::NextHeadline: vm.Jump_NextUnread(false, false); break;
    case Action::PreviousUnreadResult:
    case Action::PreviousHeadline: vm.Jump_NextUnread(true, false); break;
    case Action::NextResult: vm.Jump_NextUnread(false, true); break;
    case Action::PreviousResult: vm.Jump_NextUnread(true, true); break;
    case Action::MoreResults: vm.Do_ContinueResult(false); break;
    case Action::AllFurtherResults: vm.Do_ContinueResult(true); break;
    case Action::SearchAllResults: vm.Do_SearchAllResult(); break;
    case Action::ShowResultInViewer:
    case Action::ShowPageInViewer:
    case Action::ShowScrapInViewer: vm.Open_EditModeViewer(); break;
    case Action::FindInTexts:
    case Action::Find: {
        const bool body = action == Action::FindInTexts;
        // The find set through Set_Find takes precedence; without one the voice menu's own find
        // runs, with the same flag for searching in the texts.
        if (m_find)
            m_find(body);
        else
            vm.HFind().Find_(body);
        break;
    }
    case Action::Reload:
    case Action::ReloadByKey: vm.reload(); break;
    case Action::EditModule:
    case Action::EditText:
    case Action::EditWebPage: vm.Edit(); break;
    case Action::ReadLineInFull:
    case Action::ReadEntryInFull: vm.Read_AllInfo(); break;
    case Action::MailAuthor: vm.Make_Mailto_author(); break;
    case Action::DownloadAll: vm.Do_AllDownload(); break;
    case Action::ContinuousReading:
        // One action both starts and stops the reading. That works because Entry leaves continuous
        // reading running for it; were it stopped there, this test would see it as off and start
        // it again.
        if (vm.IsAllRead())
            vm.Stop_AllRead(false);
        else
            vm.Start_AllRead(false);
        break;
    case Action::CopyTitleAndAddress: vm.Clip_TitleURL(); break;
    case Action::OpenResultInWebProgram:
    case Action::OpenPageInWebProgram: vm.Open_CurrentURL(1); break;
    case Action::OpenResultInMailProgram:
    case Action::OpenPageInMailProgram: vm.Open_CurrentURL(2); break;
    case Action::OpenFavouriteInWebProgram: vm.Open_Bookmark(1); break;
    case Action::OpenFavouriteInMailProgram: vm.Open_Bookmark(2); break;
    case Action::AddReadResultToScrapbook:
    case Action::AddResultToScrapbook: vm.Add_FI_Item(3, false, false); break;
    // The last flag is what separates adding all entries from adding one.
    case Action::AddAllToScrapbook: vm.Add_FI_Item(3, false, true); break;
    case Action::SearchAgain: vm.Do_BackFromResult(); break;
    case Action::InputComments: vm.Do_CommentOnOff(); break;
    case Action::AnalyseForms: vm.Edit_HtmlFormInfo(); break;
    case Action::NextCharacterInDetail: vm.Set_AutoShosai(1); break;
    case Action::PreviousCharacterInDetail: vm.Set_AutoShosai(2); break;
    case Action::Down100:
    case Action::Down10:
    case Action::Down:
    case Action::Up100:
    case Action::Up10:
    case Action::Up: {
        static const int kDelta[] = {100, 10, 1, -100, -10, -1};
        // The action codes index the table, so they must be consecutive in the order of the case
        // labels. Up10 is four after Down100, which picks -10.
        const int delta = kDelta[action - Action::Down100];
        // Relies on the same order: the three upward moves come last, so Up100 and what follows
        // count as backwards.
        const bool back = action >= Action::Up100;
        // Automatic reading ends before the selection moves, so it does not go on from the old
        // place.
        vm.Stop_AutoRead(back);
        vm.Select_(delta, false, false, false);
        Cursor_Refresh();
        break;
    }
    case Action::JumpUp:
    case Action::JumpDown: {
        bool numeric = false;
        // The setting holds a position in the jump size menu, not the size itself.
        const int position = SettingNumber(Option::JumpSize, &numeric);
        // Leaving here comes before reading is stopped, so an unusable setting changes nothing.
        if (!numeric || !m_menu)
            break;
        vm.Stop_AutoRead(true);
        // The entry's text is the number of lines: "20" moves by -20 for JumpUp and by 20 for
        // JumpDown. Text that is no number gives 0.
        const int n = m_menu->Get_MenuList(Menu::JumpSize, position).toInt();
        const int delta = action == Action::JumpUp ? -n : n;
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
        // Same scheme as the cursor moves, with its own run of codes: MoveEntryUp is five after
        // MoveEntryDown100 and gives -1. This moves the entry itself, not the selection.
        const int move = kMove[action - Action::MoveEntryDown100];
        vm.Move_MenuItem(move);
        break;
    }
    case Action::Volume:
    case Action::Speed:
    case Action::Pitch: {
        // Volume, Speed and Pitch must follow each other in the same order as their menus: the
        // action one after Volume opens the menu one after MainVolume.
        const int menu = Menu::MainVolume + action - Action::Volume;
        vm.JumpAudioConfig(menu);
        break;
    }
    case Action::Help: vm.Help(); break;
    case Action::GoSearchSites: vm.Jump_SearchSites(false); break;
    case Action::GoSiteBookmarks: vm.Jump_Bookmark(); break;
    case Action::GoFavourites: vm.JumpBBookMark(); break;
    case Action::GoScrapbook: vm.Jump_Scrapbook(); break;
    case Action::OpenAddress: vm.Jump_URLInput(); break;
    case Action::GoSettings: vm.JumpConfig(); break;
    // The flag means backwards, here and in the paragraph jumps.
    case Action::NextLink: vm.Jump_NextLink(false); break;
    case Action::PreviousLink: vm.Jump_NextLink(true); break;
    case Action::NextParagraph: vm.Jump_NextParagraph(false); break;
    case Action::PreviousParagraph: vm.Jump_NextParagraph(true); break;
    case Action::FirstEntry: vm.Go_First(); break;
    case Action::LastEntry: vm.Go_Bottom(); break;
    case Action::ActionMenu: vm.Go_ContextMenu(); break;
    case Action::Exit: vm.JumpExit(false); break;
    case Action::ExitAtOnce: vm.JumpEmergencyExit(); break;
    case Action::LargerText: vm.Zoom_UpDown(true); break;
    case Action::SmallerText: vm.Zoom_UpDown(false); break;
    default:
        if (action >= Action::FunctionKeyF5 && action <= Action::FunctionKeyF12) {
            // F5 becomes slot 1 and F12 slot 8. The assigning actions below count the same way, so
            // a key runs what was stored under it; change both or neither.
            const int f = action - Action::FunctionKeyF5 + 1;
            vm.Do_Function(f, QString());
        } else if (action >= Action::AssignF5 && action <= Action::AssignF12) {
            const int f = action - Action::AssignF5 + 1;
            vm.Regist_Function(f);
        }
        // Action::Nothing and numbers outside the table do nothing.
        break;
    }

    // Applies to the codes from Open to Special, so a new code placed between them is included
    // too. It runs after the command because index and item count may have changed, and the
    // counter has to show the new values.
    if (action >= Action::Open && action <= Action::Special) {
        vm.m_host->Update_List(false);
        vm.m_host->Set_Counter(vm.Get_Index(), vm.Get_ItemNum());
    }
}
