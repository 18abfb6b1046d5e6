// VoiceMenu: construction, the menu state and history (Change_Menu), the accessors, and the
// operations whose commands are still to come.
#include "voicemenu/VoiceMenu.h"

#include "collections/CFavoriteList2.h"
#include "collections/CScrapBook.h"
#include "collections/CSiteBookmark.h"
#include "core/GlobalDef.h"
#include "core/VbRegExp.h"
#include "search/CSearchSites.h"
#include "search/WebAdapters.h"
#include "speech/CSpeech.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CCharRef.h"
#include "web/CHtmlTag2.h"
#include "web/CHttp.h"
#include "web/CMessageData.h"
#include "web/CSimpleBrowser.h"

using namespace vmenu;

namespace {

MenuHost& noHost()
{
    static MenuHost host;
    return host;
}

}  // namespace

VoiceMenu::VoiceMenu(CMenuData& mdata, CSpeech& speech, MenuHost* host, MenuDialogs* dialogs)
    : m_menudata(mdata), m_speech(speech), m_host(host ? host : &noHost()), m_dialogs(dialogs), m_voice(&speech)
{
}

VoiceMenu::~VoiceMenu()
{
    ExitInstance();
}

void VoiceMenu::Set_SpeechOutput(SpeechOutput* output)
{
    m_voice = output ? output : &m_speech;
}

void VoiceMenu::Set_SearchServices(SearchInputDialog* dialog, SearchHost* host)
{
    m_searchDialog = dialog;
    m_searchHost = host;
    if (m_ssite)
        m_ssite->Set_Services(m_tagAdapter.get(), m_chrefAdapter.get(), m_searchHost, m_searchDialog);
}

void VoiceMenu::Speak(const QString& text, bool block_mode, int line_type, bool focus_move)
{
    if (text.isEmpty())
        return;
    m_voice->Speak(text, block_mode, line_type, false, true, focus_move);
}

void VoiceMenu::NotBuilt(const char* operation)
{
    GlobalDef::Log(QStringLiteral("vmenu:") + QLatin1String(operation) + QStringLiteral(": not built yet"));
}

// ---- state and history -------------------------------------------------------------------

FolderList* VoiceMenu::CollectionOf(int menu_no)
{
    const int chooser = menu_no == 20 ? m_chooser : 0;
    if (!m_bookmark)
        return nullptr;
    if (menu_no == 2 || chooser == 1)
        return m_bookmark.get();
    if (menu_no == 4 || chooser == 2)
        return m_favorites.get();
    if (menu_no == 3 || chooser == 3)
        return m_scrlist.get();
    return nullptr;
}

void VoiceMenu::ResetFolders(int new_menu)
{
    if (!m_bookmark)
        return;
    bool bookmarks = true, scraps = true, favorites = true;
    switch (new_menu) {
    case 2: bookmarks = false; break;
    case 3: scraps = false; break;
    case 4: favorites = false; break;
    case 12: case 13: case 14: case 15: case 16: case 19: case 20: return;
    default: break;
    }
    if (bookmarks)
        m_bookmark->Back(true, false);
    if (scraps)
        m_scrlist->Back(true, false);
    // A favourites list not built yet is at its top already; building it here would read the
    // Favorites folder for nothing.
    if (favorites && m_favorites->IsBuilt())
        m_favorites->Back(true, false, false);
}

void VoiceMenu::Change_Menu(int menu)
{
    const int old = m_menu;
    if (menu != m_menu) {
        if (menu > 0) {
            while (m_history.size() > m_depth + 1)
                m_history.removeLast();
            while (m_history.size() < m_depth + 1)
                m_history.append(HistoryRecord());
            HistoryRecord& rec = m_history[m_depth];
            rec.cursor = m_cursor;
            rec.menu = m_menu;
            if (m_cursor > 0)
                rec.text = Get_Item(m_cursor);
            ++m_depth;
            m_menu = menu;
            m_cursor = 0;
        } else if (menu == 0) {
            m_depth = 0;
            m_menu = 0;
            m_cursor = m_history.isEmpty() ? 0 : m_history[0].cursor;
        } else if (m_depth > 0) {
            --m_depth;
            m_cursor = m_history[m_depth].cursor;
            m_menu = m_history[m_depth].menu;
        }
    }
    if (old != 20)
        ResetFolders(m_menu);
    m_suffix.clear();
    GlobalDef::g_LineType = 0;
    const int realIdx = FindIndex(m_cursor);
    m_text = m_menudata.Get_MenuName(m_menu) + S(24);
    if (m_menu != 16)
        m_items = m_menudata.Get_MenuLists(m_menu);
    Build_List(realIdx);
    // The folder chooser without a collection ends before the clamp.
    if (m_menu == 20 && (m_chooser < 1 || m_chooser > 3))
        return;
    Clamp_Cursor();
}

void VoiceMenu::Get_Setting(int& volume, int& speed, int& pitch) const
{
    volume = SettingNumber(1);
    speed = SettingNumber(2);
    pitch = SettingNumber(3);
}

// ---- accessors ---------------------------------------------------------------------------

QString VoiceMenu::Get_Message()
{
    if (!m_mdata || m_mdata->Get_MessageCurrentNum() > m_mdata->Get_MessageMaxNum())
        return {};
    int idx = -1;
    return m_mdata->Get_OrgMessage(idx);
}

int VoiceMenu::Get_PrevMenuNo(int prev_no) const
{
    if (prev_no < 1 || m_depth - prev_no < 0 || m_depth - prev_no >= m_history.size())
        return 0;
    return m_history[m_depth - prev_no].menu;
}

int VoiceMenu::Get_MenuLevel()
{
    if (m_menu != 2 && m_menu != 3 && m_menu != 4 && m_menu != 20)
        return 0;
    FolderList* list = CollectionOf(m_menu);
    return list ? list->Get_Depth() : 0;
}

int VoiceMenu::Get_MenuID(int menu_no) const
{
    return m_menudata.Get_ID(menu_no == -1 ? m_menu : menu_no);
}

QString VoiceMenu::Get_Item(int idx) const
{
    return idx >= 0 && idx < m_items.size() ? m_items[idx] : QString();
}

int VoiceMenu::Get_ItemNum() const
{
    if (IsReadingMenu(m_menu))
        return m_mdata ? m_mdata->Get_MessageMaxNum() : 0;
    return m_items.isEmpty() ? 0 : static_cast<int>(m_items.size()) - 1;
}

void VoiceMenu::Set_Index(int idx)
{
    if (idx >= 0 && idx <= Get_ItemNum())
        m_cursor = idx;
}

bool VoiceMenu::IsReverse_LRKey() const
{
    return Setting(10) == QLatin1String("0");
}

QString VoiceMenu::Get_MessageSubject() const
{
    return m_browser && m_browser->Get_Depth() > 0 ? m_browser->Get_URL() : QString();
}

bool VoiceMenu::IsBrowser() const
{
    return m_browser && m_browser->Get_Depth() > 0;
}

bool VoiceMenu::InReadMenu(int menuno) const
{
    return IsReadingMenu(menuno == -1 ? m_menu : menuno);
}

ReadingDocument* VoiceMenu::Get_Document()
{
    return m_readingDoc.get();
}

// ---- commands of later steps: declared so callers can bind them, quiet until built ----------

void VoiceMenu::Stop_AutoRead(bool) { NotBuilt("Stop_AutoRead"); }
bool VoiceMenu::Move_MenuItem(int) { NotBuilt("Move_MenuItem"); return false; }
void VoiceMenu::Jump_SearchSites(bool) { NotBuilt("Jump_SearchSites"); }
void VoiceMenu::Jump_Bookmark() { NotBuilt("Jump_Bookmark"); }
void VoiceMenu::Jump_Scrapbook() { NotBuilt("Jump_Scrapbook"); }
void VoiceMenu::JumpConfig() { NotBuilt("JumpConfig"); }
void VoiceMenu::JumpAudioConfig(int) { NotBuilt("JumpAudioConfig"); }
void VoiceMenu::JumpExit(bool silent)
{
    // The narrowing find is ended here once it exists.
    Return_Setting(false);
    m_readable = false;
    m_reading = false;
    Change_Menu(0);
    Select_(10, true, true, false);
    m_host->Update_List(false);
    if (m_host->IsUpdateEnd()) {
        m_text = S(316);
        m_host->Set_End();
    } else if (Setting(86).compare(QLatin1String("1"), Qt::CaseInsensitive) == 0 && !m_host->IsGoingInTray()
               && !m_host->IsEmergencyEnd()) {
        m_text = S(363);
        m_host->Set_GoingInTray();
    } else {
        const QString how = Setting(9);
        bool end = false;
        if (how == QLatin1String("1")) {
            m_text = Farewell(false);
            end = true;
        } else if (how == QLatin1String("2")) {
            Change_Menu(11);
            m_host->Update_List(false);
        } else if (how == QLatin1String("3")) {
            m_text = Farewell(true);
            m_shutdown = true;
            end = true;
        }
        if (m_host->IsEnd()) {
            Disp_Msg(S(44), true);
            m_host->Set_EmergencyEnd();
        }
        if (end)
            m_host->Set_End();
    }
    if (!silent)
        Speak(m_text + m_suffix);
    m_suffix.clear();
}

void VoiceMenu::JumpEmergencyExit()
{
    Disp_Msg(S(44), true);
    m_host->Set_EmergencyEnd();
}
void VoiceMenu::JumpBBookMark() { NotBuilt("JumpBBookMark"); }
void VoiceMenu::Jump_Menu(int) { NotBuilt("Jump_Menu"); }
void VoiceMenu::Jump_URLInput() { NotBuilt("Jump_URLInput"); }
void VoiceMenu::Clip_TitleURL() { NotBuilt("Clip_TitleURL"); }
void VoiceMenu::Special() { NotBuilt("Special"); }
void VoiceMenu::Help() { NotBuilt("Help"); }
void VoiceMenu::Add_FI_Item(int, bool, bool) { NotBuilt("Add_FI_Item"); }
void VoiceMenu::Add() { NotBuilt("Add"); }
void VoiceMenu::Cut(bool) { NotBuilt("Cut"); }
void VoiceMenu::Copy(bool) { NotBuilt("Copy"); }
void VoiceMenu::Paste(bool) { NotBuilt("Paste"); }
void VoiceMenu::Delete() { NotBuilt("Delete"); }
void VoiceMenu::Do_ReadingAction(const QString&, int, bool) { NotBuilt("Do_ReadingAction"); }
void VoiceMenu::Open_URL(const QString&, int) { NotBuilt("Open_URL"); }
void VoiceMenu::Open_Bookmark(int) { NotBuilt("Open_Bookmark"); }
void VoiceMenu::Open_Link(int) { NotBuilt("Open_Link"); }
void VoiceMenu::Open_CurrentURL(int) { NotBuilt("Open_CurrentURL"); }
void VoiceMenu::Jump_NextParagraph(bool) { NotBuilt("Jump_NextParagraph"); }
void VoiceMenu::Jump_NextLink(bool) { NotBuilt("Jump_NextLink"); }
void VoiceMenu::Jump_NextHeadline(bool) { NotBuilt("Jump_NextHeadline"); }
void VoiceMenu::Jump_NextUnread(bool, bool) { NotBuilt("Jump_NextUnread"); }
void VoiceMenu::Change_ReadState() { NotBuilt("Change_ReadState"); }
void VoiceMenu::Open_EditModeViewer() { NotBuilt("Open_EditModeViewer"); }
void VoiceMenu::Rename_SearchBookmark() { NotBuilt("Rename_SearchBookmark"); }
void VoiceMenu::Rename_Bookmark() { NotBuilt("Rename_Bookmark"); }
void VoiceMenu::Rename_Scrapbook() { NotBuilt("Rename_Scrapbook"); }
void VoiceMenu::Read_AllInfo() { NotBuilt("Read_AllInfo"); }
void VoiceMenu::Go_URL(const QString&, const QString&, bool) { NotBuilt("Go_URL"); }
void VoiceMenu::reload() { NotBuilt("reload"); }
void VoiceMenu::Edit_HtmlFormInfo() { NotBuilt("Edit_HtmlFormInfo"); }
void VoiceMenu::Edit() { NotBuilt("Edit"); }
void VoiceMenu::Go_ContextMenu() { NotBuilt("Go_ContextMenu"); }
void VoiceMenu::Go_ContextSpeak() { NotBuilt("Go_ContextSpeak"); }
void VoiceMenu::Make_Mailto_author() { NotBuilt("Make_Mailto_author"); }
void VoiceMenu::Zoom_UpDown(bool) { NotBuilt("Zoom_UpDown"); }
void VoiceMenu::Set_AutoShosai(int) { NotBuilt("Set_AutoShosai"); }
void VoiceMenu::Do_ContinueResult(bool) { NotBuilt("Do_ContinueResult"); }
void VoiceMenu::Do_SearchAllResult() { NotBuilt("Do_SearchAllResult"); }
void VoiceMenu::Add_Bookmark() { NotBuilt("Add_Bookmark"); }
void VoiceMenu::Add_BBookmark() { NotBuilt("Add_BBookmark"); }
void VoiceMenu::Add_ScrapBook(bool) { NotBuilt("Add_ScrapBook"); }
void VoiceMenu::Do_BackFromResult() { NotBuilt("Do_BackFromResult"); }
void VoiceMenu::Do_Function(int, const QString&) { NotBuilt("Do_Function"); }
void VoiceMenu::Regist_Function(int) { NotBuilt("Regist_Function"); }
void VoiceMenu::Do_CommentOnOff() { NotBuilt("Do_CommentOnOff"); }
void VoiceMenu::Do_AllDownload() { NotBuilt("Do_AllDownload"); }
void VoiceMenu::Regist_HotKey() { NotBuilt("Regist_HotKey"); }
void VoiceMenu::Unregist_HotKey() { NotBuilt("Unregist_HotKey"); }
void VoiceMenu::Start_AllRead(bool) { NotBuilt("Start_AllRead"); }
void VoiceMenu::Stop_AllRead(bool) { NotBuilt("Stop_AllRead"); }
void VoiceMenu::Next_AllRead() { NotBuilt("Next_AllRead"); }
int VoiceMenu::Get_NextUnread(int, int&) { NotBuilt("Get_NextUnread"); return 0; }
int VoiceMenu::Get_NextScrap(int&) { NotBuilt("Get_NextScrap"); return 0; }
QString VoiceMenu::Text_MenuHelp() { NotBuilt("Text_MenuHelp"); return {}; }
int VoiceMenu::Get_FocusedTreeWidth() { NotBuilt("Get_FocusedTreeWidth"); return 0; }
int VoiceMenu::Get_TextWidth(const QString&) { NotBuilt("Get_TextWidth"); return 0; }
