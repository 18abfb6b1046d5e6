// VoiceMenu: what Enter on the current entry does, by menu.
#include "voicemenu/VoiceMenu.h"

#include "collections/CFavoriteList2.h"
#include "collections/CScrapBook.h"
#include "collections/CSiteBookmark.h"
#include "core/GlobalDef.h"
#include "search/CSearchSites.h"
#include "speech/CSpeech.h"
#include "voicemenu/CAction.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/HelpMenu.h"
#include "voicemenu/MenuDialogs.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CInetConnect.h"
#include "web/CMessageData.h"

using namespace vmenu;

int vmenu::SettingsBase(int menu)
{
    switch (menu) {
    case 5: return 20;
    case 21: return 26;
    case 22: return 55;
    case 23: return 67;
    case 24: return 96;
    case 25: return 109;
    case 35: return 44;
    case 57: return 58;
    case 58: return 62;
    case 76: return 77;
    case 77: return 91;
    case 78: return 82;
    case 79: return 85;
    case 80: return 88;
    case 100: return 105;
    default: return -1;
    }
}

QString VoiceMenu::Farewell(bool shutdown) const
{
    return Text(shutdown ? BuiltIn::FarewellShutdown : BuiltIn::Farewell);
}

void VoiceMenu::Entry(bool jump, bool no_speak, bool is_enter)
{
    if (!m_ready)
        return;
    if (!IsReadingMenu(m_menu) && m_cursor == 0) {
        Speak(S(28));
        return;
    }
    const int d = FindIndex(m_cursor);
    const int n = m_menudata.Get_Index_Disp2Real(m_menu, d);
    if (!Entry_Dispatch(d, n, jump, is_enter))
        return;
    if (!no_speak)
        Speak(m_text + m_suffix);
    m_suffix.clear();
}

bool VoiceMenu::Entry_Dispatch(int d, int n, bool jump, bool is_enter)
{
    switch (m_menu) {
    case 0:
        switch (n) {
        case 4: JumpBBookMark(); return false;  // it speaks its own text
        case 8: Do_Zelmark(); break;
        case 9: Open_URL(S(165) + QStringLiteral("fl/fl_info.html"), 0); break;
        case 10: JumpExit(false); return false;  // it speaks its own text
        default: Change_Menu(n); break;
        }
        break;
    case 1: {
        int site = d;
        Jump_Search(site, false, QString(), m_searchAll);
        break;
    }
    case 2:
    case 3: {
        FolderList* list = CollectionOf(m_menu);
        const int v = d - 1;
        if (list->IsFolder(v)) {
            list->Go(v);
            m_text = list->Get_Path() + S(25);
            m_cursor = 0;
            Change_Menu(m_menu);
            break;
        }
        if (m_menu == 2) {
            const QString file = list->Get_(1, v);
            for (int site = 1; site <= m_ssite->Get_Num(); ++site) {
                if (m_ssite->Get_ModuleFileName(site).compare(file, Qt::CaseInsensitive) == 0) {
                    int item = site;
                    Jump_Search(item, false, QString(), m_searchAll);
                    return true;
                }
            }
            m_text = S(342) + QStringLiteral(" ") + file;
            break;
        }
        m_menuFixed = true;
        GlobalDef::g_SilentProgress = true;
        QString location;
        const int r = m_mdata->InitInstance(list->Get_(0, v), list->Get_(1, v), location, true);
        m_menuFixed = false;
        GlobalDef::g_SilentProgress = false;
        Open_Text(15, r, jump, true);
        break;
    }
    case 4:
        Open_Bookmark(0);
        break;
    case 5:
        Change_Menu(20 + n);
        break;
    case 6:
        m_text = Get_Item(d) + S(m_ssite->Download_WebModule(d) ? 349 : 350);
        break;
    case 7:
        m_helpTopic = d;
        Change_Menu(17);
        break;
    case 11:
        m_shutdown = n == 2;
        m_text = Farewell(m_shutdown);
        m_host->Set_End();
        break;
    case 12: {
        Set_MessageIdx(d);
        m_menuFixed = true;
        GlobalDef::g_SilentProgress = true;
        QString location = m_ssite->Get_URL(m_messageIdx);
        const int r = m_mdata->InitInstance(m_ssite->Get_Title(m_messageIdx), m_ssite->Get_Contents(m_messageIdx),
                                            location, true);
        m_menuFixed = false;
        GlobalDef::g_SilentProgress = false;
        Open_Text(13, r, jump, false);
        m_host->Update_Node(0, false);
        break;
    }
    case 13:
    case 14:
    case 15:
        if (m_readable) {
            int type = GlobalDef::g_LineType;
            GlobalDef::g_LineText = m_mdata->Get_Message(0, type, false, false, false);
            GlobalDef::g_LineType = type;
            QString line = GlobalDef::g_LineText;
            line.remove(QStringLiteral("\r\n"));
            Do_ReadingAction(line.trimmed(), GlobalDef::g_LineType, false);
            return false;
        }
        Entry_Reading();
        break;
    case 16:
        return Entry_FindHit(d, n, jump, is_enter);
    case 17:
        m_helpEntry = d;
        m_host->Open_Dlg();
        if (m_dialogs)
            m_dialogs->EditModeViewer(HelpMenu::Global().Get_Text(m_helpTopic, d), 0, true, Get_Item(d));
        m_host->Close_Dlg();
        Speak(PlaceText());
        return false;
    case 19:
        Entry_ActionMenu(d);
        return false;
    case 20:
        return Entry_FolderChooser(d, is_enter);
    default:
        if (m_menu >= 21 && m_menu <= 113) {
            if (!Entry_SettingsBranch(n))
                Entry_SettingLeaf(d, n);
        }
        break;
    }
    return true;
}

void VoiceMenu::Open_Text(int menu, int r, bool jump, bool scrap)
{
    m_readable = true;
    Change_Menu(menu);
    if (IsAllRead()) {
        if (!m_prefix.isEmpty())
            m_prefix += S(10);
        const int number = scrap ? m_scrapIdx - m_scrlist->Get_FolderNum() : m_messageIdx;
        if (Setting(59) == QLatin1String("1"))
            m_prefix += QString::number(number) + S(266);
        if (Setting(60) == QLatin1String("1") && Find_Level() == 0) {
            if (!scrap) {
                const int c = m_ssite->Get_UnreadNum(m_messageIdx);
                m_prefix += c > 0 ? S(268) + QString::number(c) + S(269) : S(267);
            } else {
                const int items = m_scrlist->Get_ItemNum();
                const int folders = m_scrlist->Get_FolderNum();
                if (items == m_scrapIdx - folders)
                    m_prefix += S(267);
                else
                    m_prefix += S(268) + QString::number(items + folders - m_scrapIdx) + S(269);
            }
        }
    } else if (!jump) {
        m_mdata->Set_Index(m_mdata->Get_HeaderLine() - 1);
        m_cursor = m_mdata->Get_MessageCurrentNum();
    }
    if (r == 1)
        m_prefix += S(270);
    if (!m_prefix.isEmpty()) {
        m_text = m_prefix + m_text;
        m_prefix.clear();
    }
    m_reading = true;
}

void VoiceMenu::Entry_Reading()
{
    const QString mode = Setting(66);
    const bool autoRead = !(mode == QLatin1String("1") || m_speech.Get_VoiceSourceID() == 1 ||
                            (mode == QLatin1String("0") && m_speech.IsActive(101)));
    if (autoRead) {
        m_readable = true;
        m_text = S(32);
        m_mdata->Rewind_Index();
    } else if (m_readOnce) {
        m_readable = true;
        m_mdata->Rewind_Index();
        m_prefix.clear();
        m_suffix.clear();
        m_text.clear();
    }
}

bool VoiceMenu::Entry_FolderChooser(int d, bool is_enter)
{
    if (m_chooser < 1 || m_chooser > 3)
        return false;
    FolderList* list = CollectionOf(20);
    int o = 0;
    if (d > 1 && list->Get_Depth() == 0)
        o = d - 1;
    else if (list->Get_Depth() > 0)
        o = d;
    if (o > 0)
        list->Go(o - 1);
    if (is_enter) {
        Change_Menu(-1);
        Add_FI_Item(m_chooser, true, false);
        list->Back(true, false);
        return false;
    }
    if (list->Get_FolderNum() == 0 || o == 0) {
        list->Back();
        Change_Menu(20);
        Set_Cursor(d, true, false);
        m_text = S(333);
    } else {
        Change_Menu(20);
        m_cursor = 0;
    }
    return true;
}

bool VoiceMenu::Entry_SettingsBranch(int n)
{
    // Entries that open a dialog instead of a menu.
    if ((m_menu == 21 && n >= 4 && n <= 6) || (m_menu == 24 && n == 5) || (m_menu == 35 && n == 9)) {
        Setting_Dialog(m_menu, n);
        return true;
    }
    const int base = SettingsBase(m_menu);
    if (base < 0)
        return false;
    if (m_menu == 25) {
        CInetConnect inet;
        inet.Initialize();
        QStringList entries;
        if (inet.Get_Entries(entries) <= 0) {
            m_text = S(362);
            Speak(m_text);
            return true;
        }
    }
    Change_Menu(base + n);
    return true;
}
