// VoiceMenu: moving the cursor and speaking what it lands on.
#include "voicemenu/VoiceMenu.h"

#include "collections/FolderList.h"
#include "core/CAppColor.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "search/CSearchSites.h"
#include "speech/CSpeech.h"
#include "voicemenu/CHierarchicalFind.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CMessageData.h"

#include <cstdlib>

using namespace vmenu;

// Moves the cursor and turns the entry under it into the text to speak. m_cursor is the position
// the user sees, counted from 1, with 0 for none; FindIndex() turns it into the index in m_items,
// which differs under a find. Select_() is the centre: it moves, wraps or clamps, records the
// entry for other methods, previews values and speaks. Go_First() and Go_Bottom() go through it
// and then bring list and tree into line.
void VoiceMenu::Set_Cursor(int idx, bool through_find, bool force)
{
    m_cursor = through_find && m_hfind ? m_hfind->get_vidx(idx, force) : idx;
}

// Needed after entries have gone: a cursor on 5 falls to 4 when 4 are left, and to 0 when the list
// is empty.
void VoiceMenu::Clamp_Cursor()
{
    if (m_cursor < 0)
        m_cursor = 0;
    if (m_cursor > Get_ItemNum())
        m_cursor = Get_ItemNum();
}

// d picks the entry, but the number spoken is m_cursor. Setting "1" gives no number, "2" numbers
// only the first and last entry, "3" puts in front only what the caller passes in marked, and
// other values number each entry.
QString VoiceMenu::EntryText(int d, const QString& marked) const
{
    const QString entry = Get_Item(d);
    const QString numbered = QString::number(m_cursor) + QStringLiteral("  ") + entry;
    const QString mode = Setting(Option::ItemNumbers);
    if (mode == QLatin1String("1"))
        return entry;
    if (mode == QLatin1String("2"))
        return m_cursor == 1 || m_cursor == Get_ItemNum() ? numbered : entry;
    if (mode == QLatin1String("3"))
        return marked + entry;
    return numbered;
}

QString VoiceMenu::PlaceText()
{
    FolderList* list = (m_menu >= Menu::SiteBookmarks && m_menu <= Menu::Favourites) || m_menu == Menu::FolderChoice ? CollectionOf(m_menu) : nullptr;
    QString place = list && list->Get_Depth() > 0 ? list->Get_Path() + S(Caption::FolderPathEnd) : m_menudata.Get_MenuName(m_menu) + S(Caption::MenuNameEnd);
    // In a reading menu m_cursor is a line of the text, not an entry, so only the place is named.
    if (!IsReadingMenu(m_menu) && m_cursor >= 1 && m_cursor <= Get_ItemNum()) {
        const int d = FindIndex(m_cursor);
        if (d >= 0 && d < m_items.size())
            place += QStringLiteral(" ") + EntryText(d, QString());
    }
    return place;
}

// Applies the value under the cursor at once, so that it can be heard or seen before it is chosen.
// The index d itself serves as the volume, speed, pitch or colour.
void VoiceMenu::Preview(int d)
{
    switch (m_menu) {
    case Menu::MainVolume: m_speech.Set_Volume(d, false); break;
    case Menu::MainSpeed: m_speech.Set_Speed(d, false); break;
    case Menu::MainPitch: m_speech.Set_Pitch(d, false); break;
    case Menu::SecondVolume: m_speech.Set_Volume(d, true); break;
    case Menu::SecondSpeed: m_speech.Set_Speed(d, true); break;
    case Menu::SecondPitch: m_speech.Set_Pitch(d, true); break;
    case Menu::TextColour:
    case Menu::BackgroundColour:
        if (m_color) {
            // -1 stands for the colour that is not being chosen in this menu.
            const qint64 fore = m_menu == Menu::TextColour ? d : -1;
            const qint64 back = m_menu == Menu::TextColour ? -1 : d;
            m_color->Set_ForeBackColor(m_host->MessageColorTarget(), 4, fore, back);
            m_color->Set_ForeBackColor(m_host->ListColorTarget(), 4, fore, back);
            m_color->Set_ForeBackColor_Tree(m_host->TreeColorTargetOf(), 4, fore, back);
        }
        break;
    case Menu::HighlightTextColour:
    case Menu::HighlightColour:
        if (m_color) {
            m_color->Set_HighLightColor(4, m_menu == Menu::HighlightTextColour ? d : -1, m_menu == Menu::HighlightTextColour ? -1 : d);
            m_host->update_list_size();
        }
        break;
    default:
        break;
    }
}

void VoiceMenu::Select_(int menu_delta, bool absolute, bool silent, bool hl_jump)
{
    if (!m_ready)
        return;
    // An absolute target becomes a distance as well, because the size of the step decides below
    // between wrapping and clamping.
    const int step = absolute ? menu_delta - m_cursor : menu_delta;
    Set_Cursor(m_cursor + step, false, false);
    m_text.clear();

    bool failed = false;
    if (IsReadingMenu(m_menu)) {
        if (Get_ItemNum() > 0) {
            Find_Select();
            int type = GlobalDef::g_LineType;
            GlobalDef::g_LineText = m_mdata->Get_Message(m_cursor, type, true, Setting(Option::LinkLayout) == QLatin1String("1"), hl_jump);
            GlobalDef::g_LineType = type;
            if (!m_prefix.isEmpty()) {
                GlobalDef::g_LineText = m_prefix + GlobalDef::g_LineText;
                m_prefix.clear();
            }
            m_text = GlobalDef::g_LineText;
        }
        // The message data decides which line was really reached, so the cursor is taken back from
        // it.
        m_cursor = m_mdata->Get_MessageCurrentNum();
    } else {
        QString marked;
        // Reads m_cursor when called, so it must run after the cursor has been corrected. The
        // number it leaves tells the user that the cursor has jumped.
        const auto mark = [&] { marked = QString::number(m_cursor) + QStringLiteral("  "); };
        if (m_cursor <= 0) {
            // Single steps wrap and wider ones stop at the end. Of 5 entries, one step up from 1
            // gives 5 and ten steps up give 1; below, one step down from 5 gives 1 and ten steps
            // down from 3 give 5.
            m_cursor = std::abs(step) == 1 ? Get_ItemNum() : 1;
            mark();
        }
        if (m_cursor > Get_ItemNum()) {
            m_cursor = std::abs(step) == 1 ? 1 : Get_ItemNum();
            mark();
        }
        const int d = FindIndex(m_cursor);
        Find_Select();
        if (d < 0 || d >= m_items.size()) {
            failed = true;
        } else {
            if (m_menu == Menu::SearchResults && d > 0)
                m_items[d] = m_ssite->Get_Title(d);
            m_text = EntryText(d, marked);
            switch (m_menu) {
            // Other methods rely on these indices: Add_Bookmark() files m_siteIdx, and
            // Next_AllRead() goes on from m_scrapIdx.
            case Menu::SearchSites: m_siteIdx = d; break;
            case Menu::Scrapbook: m_scrapIdx = d; break;
            case Menu::SearchResults:
                Set_MessageIdx(d);
                if (!m_prefix.isEmpty()) {
                    m_text = m_prefix + m_text;
                    m_prefix.clear();
                }
                break;
            case Menu::MainVolume: case Menu::MainSpeed: case Menu::MainPitch: case Menu::SecondVolume: case Menu::SecondSpeed: case Menu::SecondPitch:
                // Value entries are spoken without a position number, whatever the ItemNumbers
                // setting says.
                m_text = Get_Item(d);
                Preview(d);
                break;
            case Menu::TextColour: case Menu::BackgroundColour: case Menu::HighlightTextColour: case Menu::HighlightColour:
                Preview(d);
                break;
            case Menu::MainVoiceName: case Menu::SecondVoiceName:
                // Here a number is heard only after a wrap or clamp.
                m_text = marked + Get_Item(d);
                break;
            case Menu::FindResults: case Menu::ClickWait: case Menu::EditFieldDelay: case Menu::FocusTalkEditFieldDelay: case Menu::JumpSize: case Menu::FontSize:
                m_text = Get_Item(d);
                break;
            default:
                break;
            }
        }
    }
    // This message is spoken even when silent was asked for.
    if (failed) {
        m_cursor = 0;
        m_text = S(Caption::NothingHere);
        Speak(m_text, true, 0);
        return;
    }
    if (!silent)
        Speak(m_text, false, GlobalDef::g_LineType);
}

void VoiceMenu::Go_First()
{
    Select_(1, true, false, false);
    m_host->Update_CursorList(-1, false);
    if (m_menu == Menu::SearchSites)
        m_host->Update_CursorTree(0, true);
}

void VoiceMenu::Go_Bottom()
{
    Select_(Get_ItemNum(), true, false, false);
    m_host->Update_CursorList(-1, false);
    if (m_menu == Menu::SearchSites)
        m_host->Update_CursorTree(0, true);
}
