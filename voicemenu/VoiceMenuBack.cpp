// VoiceMenu: the ways out (back one level, back to the top) and the shared speaking tools.
#include "voicemenu/VoiceMenu.h"

#include "collections/CFavoriteList2.h"
#include "collections/FolderList.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "search/CSearchSites.h"
#include "speech/CSpeech.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CMessageData.h"
#include "web/CSimpleBrowser.h"

using namespace vmenu;

// Leaves the current place by one level or all the way, and holds the moving of entries and the
// small tools for stopping and speaking. GoBack() tries the exits from the inside out: a running
// find, a folder, a web page, a text being read, and last the menu itself. GoMain() gives a find
// the same first chance, unwinds open pages through GoBack(), and leaves nested folders before it
// leaves the menu. Both do nothing until m_ready is set or while m_menuFixed is held. Each exit
// puts the cursor back on the entry it came from where that is known, and then speaks the new
// place.
void VoiceMenu::GoBack()
{
    if (!m_ready || m_menuFixed)
        return;
    Return_Setting(true);
    if (Find_GoBack())
        return;
    bool left = false;
    if (FolderList* list = (m_menu >= Menu::SiteBookmarks && m_menu <= Menu::Favourites) || m_menu == Menu::FolderChoice ? CollectionOf(m_menu) : nullptr) {
        if (list->Get_Depth() > 0) {
            // Read before Back(), while the list still stands inside the folder. The index counts
            // from 0 and the cursor from 1.
            int p = list->Get_CurrentVidx() + 1;
            list->Back(false, false);
            // At its top level the folder choice places folders one further down: index 2 becomes
            // cursor 4, not 3.
            if (m_menu == Menu::FolderChoice && list->Get_Depth() == 0)
                ++p;
            Set_Cursor(p, true, false);
            Change_Menu(m_menu);
        } else {
            Change_Menu(-1);
            left = true;
        }
    } else if (IsReadingMenu(m_menu)) {
        if (m_browser->Get_Depth() >= 1) {
            // The first step back only stops the reading and stays on the page; the next one
            // leaves the page.
            if (m_readable) {
                m_text = S(Caption::ReadingStopped);
            } else {
                m_browser->Back();
                m_mdata->Set_DataDisp(false);
                if (m_browser->Get_Depth() > 0) {
                    Change_Menu(Menu::WebPage);
                    m_text = S(Caption::BackToPage) + QStringLiteral("(") + m_browser->Get_Title() + QStringLiteral(")");
                } else {
                    Change_Menu(-1);
                    // m_menu is already the menu returned to here, since Change_Menu(-1) has run.
                    // For a directly opened page the cursor goes back to the remembered favourite.
                    if (!m_browser->IsDirect())
                        m_text = S(Caption::BackFromFirstPage);
                    else if (m_menu == Menu::Favourites)
                        Set_Cursor(m_favorites->RemmenberVidx() + 1, true, false);
                }
            }
            m_readable = false;
            m_reading = false;
        } else if (m_readable) {
            if (IsAllRead())
                Stop_AllRead(false);
            m_text = S(Caption::ReadingStopped);
            m_readable = false;
            m_reading = false;
        } else {
            Change_Menu(-1);
            m_readable = false;
            m_reading = false;
            left = true;
        }
    } else {
        Change_Menu(-1);
        // Tests the menu just arrived in, not the one left.
        if (IsReadingMenu(m_menu))
            m_text = m_menudata.Get_MenuName(m_menu) + S(Caption::MenuNameEnd);
        left = true;
    }
    if (left) {
        m_suffix.clear();
        if (m_cursor >= 1 && m_cursor <= Get_ItemNum()) {
            const int d = FindIndex(m_cursor);
            // The entry may hold an older title, so it is fetched again before it is compared and
            // spoken.
            if (m_menu == Menu::SearchResults && d < m_items.size())
                m_items[d] = m_ssite->Get_Title(d);
            const QString stored = m_depth < m_history.size() ? m_history[m_depth].text : QString();
            // The number stands apart from the entry as when the cursor moves onto it; glued
            // to the text it is heard as part of the name ("2Site" as "two sites").
            if (Get_Item(d).compare(stored, Qt::CaseInsensitive) != 0)
                m_suffix = QString::number(m_cursor) + QStringLiteral("  ") + Get_Item(d);
        }
    }
    // Pages are kept only as long as a reading menu is open.
    if (!IsReadingMenu(m_menu))
        m_browser->Clear();
    Find_BackText();
    Speak(Join(m_text, m_suffix));
}

void VoiceMenu::GoMain()
{
    if (!m_ready || m_menuFixed)
        return;
    if (Find_GoMain())
        return;
    if (m_browser->Get_Depth() > 0) {
        m_browser->BackTop();
        // With m_readable still set, GoBack() would only stop the reading and stay on the page.
        m_readable = false;
        GoBack();
        return;
    }
    // Ended before the cursor is set below, so that the position is not looked up among the hits
    // of a find.
    End_Find();
    FolderList* list = (m_menu >= Menu::SiteBookmarks && m_menu <= Menu::Favourites) || m_menu == Menu::FolderChoice ? CollectionOf(m_menu) : nullptr;
    if (!list) {
        Return_Setting(false);
        Change_Menu(Menu::Top);
    } else if (list->Get_Depth() > 0) {
        // Stops at depth 1, so that the index read next is that of the outermost folder. From
        // depth 3 this takes two steps back, and the one after the reading is the third.
        while (list->Get_Depth() > 1)
            list->Back();
        int p = list->Get_CurrentVidx() + 1;
        list->Back();
        if (m_menu == Menu::FolderChoice)
            ++p;
        Set_Cursor(p, true, false);
        Change_Menu(m_menu);
    } else {
        Change_Menu(Menu::Top);
    }
    m_readable = false;
    m_reading = false;
    m_suffix.clear();
    Speak(m_text);
}

// Silences the current text but does not end continuous reading; that takes Stop_AllRead().
void VoiceMenu::Stop_Read()
{
    m_readable = false;
    m_reading = false;
    m_speech.SpeakStop(false, 3);
}

// An error ends the reading and replaces m_text. An ordinary message leaves m_text alone while a
// text is being read, but is spoken either way.
void VoiceMenu::Disp_Msg(const QString& MSG, bool Err)
{
    if (Err) {
        m_readable = false;
        m_text = MSG;
    } else if (!m_readable) {
        m_text = MSG;
    }
    Speak(MSG, true, 0, false);
}

void VoiceMenu::Update_Menu()
{
    // Change_Menu() writes its own m_text, so the present one is kept across the rebuild.
    const QString text = m_text;
    Change_Menu(m_menu);
    m_text = text;
}

// Setting "2" stops the reading for every jump, "1" only when back_search is true, and other
// values let it go on.
void VoiceMenu::Stop_AutoRead(bool back_search)
{
    if (!IsReadingMenu(m_menu))
        return;
    const QString mode = Setting(Option::JumpsThatStopReading);
    if (!(mode == QLatin1String("2") || (mode == QLatin1String("1") && back_search)))
        return;
    if (IsAllRead())
        Stop_AllRead(true);
    m_readable = false;
    m_reading = false;
}

bool VoiceMenu::Move_MenuItem(int Move)
{
    const int count = Get_ItemNum();
    // A step outwards from the first or last entry is refused, while a wide step from further in
    // is cut to the end: of 5 entries, cursor 3 moved by 10 lands on 5.
    if (InFindLevel() || m_cursor == 0 || (Move < 0 && m_cursor == 1) || (Move > 0 && m_cursor >= count))
        return false;
    const bool collection = m_menu >= Menu::SiteBookmarks && m_menu <= Menu::Favourites;
    FolderList* list = collection ? CollectionOf(m_menu) : nullptr;
    if (collection && !list)
        return false;
    if (m_menu != Menu::SearchSites && !collection)
        return false;
    const int v = m_cursor - 1;
    const bool folder = list && list->IsFolder(v);
    if (list && !folder) {
        // A sorted collection keeps its own order.
        const int sortSetting = m_menu == Menu::SiteBookmarks ? Option::SiteBookmarksOrder
                                : (m_menu == Menu::Favourites ? Option::FavouritesOrder : Option::ScrapbookOrder);
        if (Setting(sortSetting) != QLatin1String("0"))
            return false;
    }
    // Wide steps cannot overflow: the target is worked out in 64 bits, then clamped.
    qint64 t = static_cast<qint64>(m_cursor) + Move;
    QString message;
    // Folders stay in front of the other entries, and each kind is clamped to its own range. With
    // 3 folders among 8 entries, folder 2 moved by 5 stops at 3, and entry 5 moved by -4 stops at
    // 4.
    if (list) {
        const int folders = list->Get_FolderNum();
        const int num = list->Get_Num();
        if (folder && t > folders) {
            t = folders;
            message = S(Caption::MovedToEnd);
        } else if (folder && t < 1) {
            t = 1;
            message = S(Caption::MovedToStart);
        } else if (!folder && t <= folders) {
            t = folders + 1;
            message = S(Caption::MovedToStart);
        } else if (!folder && t > num) {
            t = num;
            message = S(Caption::MovedToEnd);
        }
    } else if (t > count) {
        t = count;
        message = S(Caption::MovedToEnd);
    } else if (t < 1) {
        t = 1;
        message = S(Caption::MovedToStart);
    }
    if (message.isEmpty())
        message = S(Caption::MovedToNumber) + QString::number(t) + S(Caption::MovedToNumberAfter);
    const int target = static_cast<int>(t);
    if (list) {
        // The collections count from 0, while m_ssite->Move() below takes the cursor positions as
        // they are.
        list->Move(v, target - 1);
        m_items = list->Get_DispLists();
    } else {
        m_ssite->Move(m_cursor, target);
        m_items = m_ssite->Get_ModuleNames();
        m_host->Init_Tree();
        m_host->Update_CursorTree(target, true);
        // The moved site stays the current one, so its index has to follow it.
        m_siteIdx = target;
    }
    Set_Cursor(target, false, false);
    m_host->Update_List(false);
    m_text = message;
    Speak(m_text);
    return true;
}
