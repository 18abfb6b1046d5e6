// VoiceMenu: continuous reading. Every unread result of the current search, or every scrap of
// the current scrapbook folder, is opened and read to its end in turn; the main window's
// all-read timer takes one step (Next_AllRead) whenever the program rests.
#include "voicemenu/VoiceMenu.h"

#include "collections/CScrapBook.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "search/CSearchSites.h"
#include "speech/CSpeech.h"
#include "voicemenu/CHierarchicalFind.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CSimpleBrowser.h"

using namespace vmenu;

// Works as a toggle: Start_AllRead() notes the menu it began in and switches the timer on, and a
// second call stops it. Each Tick_AllRead() that finds speech silent and no text being read runs
// Next_AllRead(), which picks the next entry through Get_NextUnread() or Get_NextScrap(), selects
// it and opens it. When neither finds one, reading stops with a closing message. m_allReadMenu and
// m_allReadPos carry the state between steps.
void VoiceMenu::Start_AllRead(bool silent)
{
    if (IsAllRead()) {
        Stop_AllRead(silent);
        return;
    }
    if ((m_menu != Menu::SearchResults && m_menu != Menu::ResultText && m_menu != Menu::Scrapbook && m_menu != Menu::ScrapText) || m_browser->Get_Depth() != 0)
        return;
    m_text = S(Caption::ContinuousReadingStarts);
    Speak(m_text);
    m_allReadMenu = m_menu;
    // -1 marks that no step has been taken yet; Next_AllRead() uses it to include the selected
    // scrap.
    m_allReadPos = -1;
    m_host->Set_AllReadTimer(true);
}

void VoiceMenu::Stop_AllRead(bool silent)
{
    m_host->Set_AllReadTimer(false);
    m_readable = false;
    m_reading = false;
    m_allReadMenu = 0;
    if (!silent) {
        m_text = S(Caption::ContinuousReadingEnds);
        Speak(m_text, true);
    }
    m_allReadPos = -1;
}

bool VoiceMenu::Tick_AllRead()
{
    if (!IsAllRead() || m_reading || m_menuFixed || m_speech.Speaking(false))
        return false;
    Next_AllRead();
    return true;
}

void VoiceMenu::Next_AllRead()
{
    if (!IsAllRead())
        return;
    // While this is set, Tick_AllRead(), GoBack() and GoMain() return at once, so none of them can
    // cut into a half-done step.
    m_menuFixed = true;
    int target = 0;
    if (m_allReadMenu == Menu::SearchResults || m_allReadMenu == Menu::ResultText) {
        if (m_siteIdx > 0) {
            // Get_NextUnread() tests the start position too, so the selected result is read first
            // if it is still unread.
            m_allReadPos = m_cursor > 0 ? m_messageIdx : 1;
            target = Get_NextUnread(m_siteIdx, m_allReadPos);
        }
    } else {
        // Get_NextScrap() looks behind the given position. The first step from the list therefore
        // starts one earlier: with scrap 4 selected it passes 3 and gets 4, and the next step
        // passes 4 and gets 5.
        if (m_allReadPos == -1 && m_allReadMenu == Menu::Scrapbook)
            m_allReadPos = m_cursor > 0 ? m_scrapIdx - 1 : 0;
        else
            m_allReadPos = m_cursor > 0 ? m_scrapIdx : 1;
        target = Get_NextScrap(m_allReadPos);
    }

    if (target > 0) {
        // Select_() moves by lines in a reading menu, so the open text must be left first.
        if (IsReadingMenu(m_menu))
            Change_Menu(-1);
        Select_(m_allReadPos, true, true, false);
        m_prefix.clear();
        Entry(true, false, false);
        m_host->Update_List(false);
        m_host->Update_Tree(true);
    } else {
        // Reading that began in a list ends in that list; reading that began in an open text stays
        // there.
        if ((m_menu == Menu::ResultText || m_menu == Menu::ScrapText) && (m_allReadMenu == Menu::SearchResults || m_allReadMenu == Menu::Scrapbook)) {
            Change_Menu(-1);
            m_host->Update_List(false);
        }
        Stop_AllRead(true);
        m_text = S(Caption::NothingMoreToRead);
        Speak(m_text);
    }
    m_menuFixed = false;
}

// Returns the position of the first unread result from m_idx on and stores it in m_idx, or returns
// 0. Under a find both are positions among the hits, otherwise result numbers.
int VoiceMenu::Get_NextUnread(int f_idx, int& m_idx)
{
    if (f_idx < 1 || f_idx > m_ssite->Get_Num())
        return 0;
    if (m_hfind && m_hfind->Get_MenuNo() == Menu::SearchResults) {
        m_idx = m_hfind->get_vidx(m_idx, true);
        if (m_idx == 0)
            m_idx = 1;
        const int count = m_hfind->Get_ItemNum();
        if (m_idx >= 1 && m_idx <= count) {
            for (int p = m_idx; p <= count; ++p) {
                if (!m_ssite->IsRead(m_hfind->Get_Index(p, true))) {
                    m_idx = p;
                    return p;
                }
            }
        }
        return 0;
    }
    const int results = m_ssite->Get_ResultNum();
    if (m_idx >= 1 && m_idx <= results) {
        for (int r = m_idx; r <= results; ++r) {
            if (!m_ssite->IsRead(r)) {
                m_idx = r;
                return r;
            }
        }
    }
    return 0;
}

int VoiceMenu::Get_NextScrap(int& m_idx)
{
    if (m_idx < 0 || m_idx > m_scrlist->Get_Num())
        return 0;
    if (m_hfind && m_hfind->Get_MenuNo() == Menu::Scrapbook) {
        const int count = m_hfind->Get_ItemNum();
        int p = m_hfind->get_vidx(m_idx, true) + 1;
        // Get_Index() counts from 1 and IsFolder() from 0.
        while (p <= count && m_scrlist->IsFolder(m_hfind->Get_Index(p, true) - 1))
            ++p;
        m_idx = p;
        return p >= 1 && p <= count ? p : 0;
    }
    const int folders = m_scrlist->Get_FolderNum();
    // Folders come first and are jumped over: with 2 folders, m_idx 0 gives 3 and m_idx 3 gives 4.
    const int next = m_idx + 1 > folders ? m_idx + 1 : folders + 1;
    if (next > m_scrlist->Get_Num())
        return 0;
    m_idx = next;
    return next;
}
