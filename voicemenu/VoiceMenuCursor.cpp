// VoiceMenu: moving the cursor and speaking what it lands on.
#include "voicemenu/VoiceMenu.h"

#include "collections/FolderList.h"
#include "core/CAppColor.h"
#include "core/GlobalDef.h"
#include "search/CSearchSites.h"
#include "speech/CSpeech.h"
#include "voicemenu/CHierarchicalFind.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CMessageData.h"

#include <cstdlib>

using namespace vmenu;

void VoiceMenu::Set_Cursor(int idx, bool through_find, bool force)
{
    m_cursor = through_find && m_hfind ? m_hfind->get_vidx(idx, force) : idx;
}

void VoiceMenu::Clamp_Cursor()
{
    if (m_cursor < 0)
        m_cursor = 0;
    if (m_cursor > Get_ItemNum())
        m_cursor = Get_ItemNum();
}

QString VoiceMenu::EntryText(int d, const QString& marked) const
{
    const QString entry = Get_Item(d);
    const QString numbered = QString::number(m_cursor) + QStringLiteral("  ") + entry;
    const QString mode = Setting(29);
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
    FolderList* list = (m_menu >= 2 && m_menu <= 4) || m_menu == 20 ? CollectionOf(m_menu) : nullptr;
    QString place = list && list->Get_Depth() > 0 ? list->Get_Path() + S(25) : m_menudata.Get_MenuName(m_menu) + S(24);
    if (!IsReadingMenu(m_menu) && m_cursor >= 1 && m_cursor <= Get_ItemNum()) {
        const int d = FindIndex(m_cursor);
        if (d >= 0 && d < m_items.size())
            place += QStringLiteral(" ") + EntryText(d, QString());
    }
    return place;
}

void VoiceMenu::Preview(int d)
{
    switch (m_menu) {
    case 59: m_speech.Set_Volume(d, false); break;
    case 60: m_speech.Set_Speed(d, false); break;
    case 61: m_speech.Set_Pitch(d, false); break;
    case 63: m_speech.Set_Volume(d, true); break;
    case 64: m_speech.Set_Speed(d, true); break;
    case 65: m_speech.Set_Pitch(d, true); break;
    case 106:
    case 107:
        if (m_color) {
            const qint64 fore = m_menu == 106 ? d : -1;
            const qint64 back = m_menu == 106 ? -1 : d;
            m_color->Set_ForeBackColor(m_host->MessageColorTarget(), 4, fore, back);
            m_color->Set_ForeBackColor(m_host->ListColorTarget(), 4, fore, back);
            m_color->Set_ForeBackColor_Tree(m_host->TreeColorTargetOf(), 4, fore, back);
        }
        break;
    case 108:
    case 109:
        if (m_color) {
            m_color->Set_HighLightColor(4, m_menu == 108 ? d : -1, m_menu == 108 ? -1 : d);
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
    const int step = absolute ? menu_delta - m_cursor : menu_delta;
    Set_Cursor(m_cursor + step, false, false);
    m_text.clear();

    bool failed = false;
    if (IsReadingMenu(m_menu)) {
        if (Get_ItemNum() > 0) {
            Find_Select();
            int type = GlobalDef::g_LineType;
            GlobalDef::g_LineText = m_mdata->Get_Message(m_cursor, type, true, Setting(45) == QLatin1String("1"), hl_jump);
            GlobalDef::g_LineType = type;
            if (!m_prefix.isEmpty()) {
                GlobalDef::g_LineText = m_prefix + GlobalDef::g_LineText;
                m_prefix.clear();
            }
            m_text = GlobalDef::g_LineText;
        }
        m_cursor = m_mdata->Get_MessageCurrentNum();
    } else {
        QString marked;
        const auto mark = [&] { marked = QString::number(m_cursor) + QStringLiteral("  "); };
        if (m_cursor <= 0) {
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
            if (m_menu == 12 && d > 0)
                m_items[d] = m_ssite->Get_Title(d);
            m_text = EntryText(d, marked);
            switch (m_menu) {
            case 1: m_siteIdx = d; break;
            case 3: m_scrapIdx = d; break;
            case 12:
                Set_MessageIdx(d);
                if (!m_prefix.isEmpty()) {
                    m_text = m_prefix + m_text;
                    m_prefix.clear();
                }
                break;
            case 59: case 60: case 61: case 63: case 64: case 65:
                m_text = Get_Item(d);
                Preview(d);
                break;
            case 106: case 107: case 108: case 109:
                Preview(d);
                break;
            case 62: case 66:
                m_text = marked + Get_Item(d);
                break;
            case 16: case 37: case 39: case 40: case 41: case 98:
                m_text = Get_Item(d);
                break;
            default:
                break;
            }
        }
    }
    if (failed) {
        m_cursor = 0;
        m_text = S(27);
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
    if (m_menu == 1)
        m_host->Update_CursorTree(0, true);
}

void VoiceMenu::Go_Bottom()
{
    Select_(Get_ItemNum(), true, false, false);
    m_host->Update_CursorList(-1, false);
    if (m_menu == 1)
        m_host->Update_CursorTree(0, true);
}
