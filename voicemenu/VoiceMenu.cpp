// VoiceMenu: construction, the menu state and history (Change_Menu), the accessors, and the
// operations whose commands are still to come.
#include "voicemenu/VoiceMenu.h"

#include "collections/CFavoriteList2.h"
#include "collections/CScrapBook.h"
#include "collections/CSiteBookmark.h"
#include "core/GlobalDef.h"
#include "core/VbRegExp.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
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
    static HeadlessMenuHost host;
    return host;
}

}  // namespace

VoiceMenu::VoiceMenu(CMenuData& mdata, CSpeech& speech, MenuHost* host, MenuDialogs* dialogs)
    : m_menudata(mdata), m_speech(speech), m_host(host ? host : &noHost()), m_dialogs(dialogs), m_voice(&speech)
{
}

VoiceMenu::~VoiceMenu()
{
    // Runs while the owned objects still exist, as members are destroyed only after the destructor
    // body.
    ExitInstance();
}

void VoiceMenu::Set_SpeechOutput(SpeechOutput* output)
{
    // The output is not owned: it must outlive its use here or be taken out again by passing null.
    m_voice = output ? output : &m_speech;
}

void VoiceMenu::Set_SearchServices(SearchInputDialog* dialog, SearchHost* host)
{
    m_searchDialog = dialog;
    m_searchHost = host;
    // Before the search sites exist only the two pointers are stored; afterwards a call hands them
    // on at once, together with the adapters.
    if (m_ssite)
        m_ssite->Set_Services(m_tagAdapter.get(), m_chrefAdapter.get(), m_searchHost, m_searchDialog);
}

void VoiceMenu::Speak(const QString& text, bool block_mode, int line_type, bool focus_move)
{
    // An empty text stops here, so it never reaches the output with the purge argument set.
    if (text.isEmpty())
        return;
    m_voice->Speak(text, block_mode, line_type, false, true, focus_move);
}

// ---- state and history -------------------------------------------------------------------

FolderList* VoiceMenu::CollectionOf(int menu_no)
{
    // The chooser value counts only in the folder chooser; elsewhere a value left in m_chooser
    // must not override the menu number. With m_chooser 2 the folder chooser works on the
    // favourites.
    const int chooser = menu_no == Menu::FolderChoice ? m_chooser : 0;
    if (!m_bookmark)
        return nullptr;
    if (menu_no == Menu::SiteBookmarks || chooser == 1)
        return m_bookmark.get();
    if (menu_no == Menu::Favourites || chooser == 2)
        return m_favorites.get();
    if (menu_no == Menu::Scrapbook || chooser == 3)
        return m_scrlist.get();
    return nullptr;
}

void VoiceMenu::ResetFolders(int new_menu)
{
    // The bookmarks stand for all three collections: the other two are used below without a test,
    // so they must exist whenever this one does.
    if (!m_bookmark)
        return;
    bool bookmarks = true, scraps = true, favorites = true;
    switch (new_menu) {
    case Menu::SiteBookmarks: bookmarks = false; break;
    case Menu::Scrapbook: scraps = false; break;
    case Menu::Favourites: favorites = false; break;
    // These menus leave every collection in its current folder, so the user's place is still there
    // on the way back.
    case Menu::SearchResults: case Menu::ResultText: case Menu::WebPage: case Menu::ScrapText: case Menu::FindResults: case Menu::ActionMenu: case Menu::FolderChoice: return;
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

// A number above Top pushes the current place, Top drops to depth 0, and a lower number goes back
// one step. The current menu's own number leaves the history alone but still rebuilds text and
// list. Leaving the top menu on entry 3 stores cursor 3 in record 0 and sets depth 1; going back
// restores depth 0 and cursor 3.
void VoiceMenu::Change_Menu(int menu)
{
    const int old = m_menu;
    if (menu != m_menu) {
        if (menu > Menu::Top) {
            // Brings the history to exactly m_depth + 1 records, so that the index below is valid
            // and deeper records from an earlier path are gone.
            while (m_history.size() > m_depth + 1)
                m_history.removeLast();
            while (m_history.size() < m_depth + 1)
                m_history.append(HistoryRecord());
            HistoryRecord& rec = m_history[m_depth];
            rec.cursor = m_cursor;
            rec.menu = m_menu;
            // Must be read before m_menu changes, because Get_Item picks its source by the current
            // menu.
            if (m_cursor > 0)
                rec.text = Get_Item(m_cursor);
            ++m_depth;
            m_menu = menu;
            m_cursor = 0;
        } else if (menu == Menu::Top) {
            m_depth = 0;
            m_menu = 0;
            // The records are not cleared, so record 0 still gives the entry from which the top
            // menu was last left.
            m_cursor = m_history.isEmpty() ? 0 : m_history[0].cursor;
        } else if (m_depth > 0) {
            --m_depth;
            m_cursor = m_history[m_depth].cursor;
            m_menu = m_history[m_depth].menu;
        }
    }
    // Tests the menu just left but passes the new one; coming from menu 20, no folder is reset
    // here.
    if (old != 20)
        ResetFolders(m_menu);
    m_suffix.clear();
    GlobalDef::g_LineType = 0;
    const int realIdx = FindIndex(m_cursor);
    m_text = m_menudata.Get_MenuName(m_menu) + S(Caption::MenuNameEnd);
    // The find results take no list from the menu data; m_items stays as it was until Build_List.
    if (m_menu != Menu::FindResults)
        m_items = m_menudata.Get_MenuLists(m_menu);
    Build_List(realIdx);
    // The folder chooser without a collection ends before the clamp.
    if (m_menu == Menu::FolderChoice && (m_chooser < 1 || m_chooser > 3))
        return;
    // A cursor restored from the history can lie past a list that has since become shorter.
    Clamp_Cursor();
}

void VoiceMenu::Get_Setting(int& volume, int& speed, int& pitch) const
{
    volume = SettingNumber(Option::MainVolume);
    speed = SettingNumber(Option::MainSpeed);
    pitch = SettingNumber(Option::MainPitch);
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
    // At depth 3, prev_no 1 reads record 2 and prev_no 3 reads record 0; prev_no 4 gives 0, which
    // is also the number of the top menu.
    if (prev_no < 1 || m_depth - prev_no < 0 || m_depth - prev_no >= m_history.size())
        return 0;
    return m_history[m_depth - prev_no].menu;
}

int VoiceMenu::Get_MenuLevel()
{
    // The folder chooser reports the depth of the collection it is choosing in, found through
    // CollectionOf.
    if (m_menu != Menu::SiteBookmarks && m_menu != Menu::Scrapbook && m_menu != Menu::Favourites && m_menu != Menu::FolderChoice)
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
    // A reading menu whose m_items is filled is answered from that list instead, like other menus.
    if (IsReadingMenu(m_menu) && m_items.isEmpty()) {
        // A reading menu's entries are the open document's lines, without their line ends.
        if (!m_mdata || idx < 1)
            return QString();
        int line = idx;
        QString text = m_mdata->Get_OrgMessage(line);
        text.remove(QStringLiteral("\r\n"));
        return text;
    }
    return idx >= 0 && idx < m_items.size() ? m_items[idx] : QString();
}

int VoiceMenu::Get_ItemNum() const
{
    if (IsFindModeOn())
        return Find_ItemNum();
    if (IsReadingMenu(m_menu))
        return m_mdata ? m_mdata->Get_MessageMaxNum() : 0;
    // Slot 0 is not an entry: five strings count as 4, and an empty list as 0 rather than -1.
    return m_items.isEmpty() ? 0 : static_cast<int>(m_items.size()) - 1;
}

void VoiceMenu::Set_Index(int idx)
{
    // An index out of range leaves the cursor where it was; 0 is allowed and means no entry.
    if (idx >= 0 && idx <= Get_ItemNum())
        m_cursor = idx;
}

bool VoiceMenu::IsReverse_LRKey() const
{
    return Setting(Option::LeftRightKeys) == QLatin1String("0");
}

QString VoiceMenu::Get_MessageSubject() const
{
    // Gives the address of the open page, under the same condition as IsBrowser.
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
    // The voice menu keeps ownership; the result is null while no reading document exists.
    return m_readingDoc.get();
}
