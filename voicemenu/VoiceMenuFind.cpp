// VoiceMenu: the narrowing find as the menus see it. While a find level is open in the
// current menu, the item count and the cursor are those of the level; these helpers map
// between the level's positions and the full list, and step out of the find.
#include "voicemenu/VoiceMenu.h"

#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "speech/CSpeech.h"
#include "voicemenu/CHierarchicalFind.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CMessageData.h"
#include "web/CSimpleBrowser.h"

using namespace vmenu;

// Creates the find on first use and ties it to this menu. The query helpers below test m_hfind
// themselves, so that merely asking about a find does not create one.
CHierarchicalFind& VoiceMenu::HFind()
{
    if (!m_hfind) {
        m_hfind = std::make_shared<CHierarchicalFind>();
        m_hfind->InitInstance(*this);
    }
    return *m_hfind;
}

bool VoiceMenu::IsFindModeOn() const
{
    return m_hfind && m_hfind->IsFindMode();
}

int VoiceMenu::Find_Level() const
{
    return m_hfind ? m_hfind->Get_Level() : 0;
}

int VoiceMenu::Find_ItemNum() const
{
    return m_hfind ? m_hfind->Get_ItemNum() : 0;
}

// Without a find object the cursor is already the position in the full list. The false asks for
// that position; Entry_FindHit and Build_FindHits pass true to get a line of the text.
int VoiceMenu::FindIndex(int cursor) const
{
    return m_hfind ? m_hfind->Get_Index(cursor, false) : cursor;
}

void VoiceMenu::Find_Select()
{
    if (m_hfind)
        m_hfind->Select_(m_cursor);
}

// Steps back one find level, then restores the cursor and the menu. False tells the caller that
// there was no find to leave, so the key can have its other meaning.
bool VoiceMenu::Find_GoBack()
{
    if (!m_hfind || !(m_hfind->IsFindMode() || m_menu == Menu::FindResults))
        return false;
    m_hfind->Back(false);
    m_cursor = m_hfind->Get_CurrentIndex();
    Change_Menu(m_menu);
    if (!IsReadingMenu(m_menu))
        m_browser->Clear();
    Find_BackText();
    Speak(Join(m_text, m_suffix));
    return true;
}

void VoiceMenu::Find_BackText()
{
    if (!IsFindModeOn())
        return;
    // Saved before Change_Menu can replace it, then worked into m_text. m_suffix is emptied at the
    // end because Find_GoBack joins it on and would speak it twice.
    const QString suffix = m_suffix;
    Change_Menu(m_menu);
    m_text = m_hfind->Get_Keyword() + QStringLiteral(" ") + m_menudata.Get_MenuName(Menu::FindResults) + QStringLiteral(" - ") +
             QString::number(Get_ItemNum()) + S(Caption::HitCountWord) + QStringLiteral(" ") + suffix;
    m_suffix.clear();
}

// Leaves the whole find at once, unlike Find_GoBack. The restored cursor is clamped, and reading
// is switched off.
bool VoiceMenu::Find_GoMain()
{
    if (!m_hfind)
        return false;
    if (!m_hfind->IsFindMode() && m_menu != Menu::FindResults) {
        m_hfind->Clear();
        return false;
    }
    m_hfind->Back(true);
    Change_Menu(m_menu);
    m_cursor = m_hfind->Get_CurrentIndex();
    Clamp_Cursor();
    m_readable = false;
    m_reading = false;
    m_suffix.clear();
    Speak(m_text);
    return true;
}

bool VoiceMenu::Entry_FindHit(int d, int n, bool jump, bool is_enter)
{
    CHierarchicalFind& find = HFind();
    // Fetched before the menu changes and the find is cleared, since the hit positions are gone
    // afterwards. Change_Menu must also have left FindResults by the last line, or Entry_Dispatch
    // would come straight back here.
    const int line = find.Get_Index(m_cursor, true);
    Change_Menu(-1);
    if (IsReadingMenu(find.Get_MenuNo())) {
        m_speech.SpeakStop(false, m_speech.Get_VoiceSourceID());
        m_readOnce = true;
    } else {
        m_readOnce = false;
    }
    m_mdata->Set_Index(line);
    find.Clear();
    return Entry_Dispatch(d, n, jump, is_enter);
}

void VoiceMenu::Build_FindHits()
{
    CHierarchicalFind& find = HFind();
    // The blank at index 0 keeps hit k at index k, matching the one-based cursor: two hits make
    // three strings.
    m_items = QStringList{QString()};
    const int count = find.Get_ItemNum();
    m_items.reserve(count + 1);
    for (int k = 1; k <= count; ++k) {
        int line = find.Get_Index(k, true);
        QString text = m_mdata->Get_OrgMessage(line);
        text.remove(QStringLiteral("\r\n"));
        m_items.append(text);
    }
}

void VoiceMenu::End_Find()
{
    if (m_hfind)
        m_hfind->Clear();
}
