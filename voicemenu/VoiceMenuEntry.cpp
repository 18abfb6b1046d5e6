// VoiceMenu: what Enter on the current entry does, by menu.
#include "voicemenu/VoiceMenu.h"

#include "collections/CFavoriteList2.h"
#include "collections/CScrapBook.h"
#include "collections/CSiteBookmark.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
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

// Gives the number just below a settings menu's first child menu, so that adding a one-based entry
// number lands on the child: entry 1 of Settings gives GeneralSettings - 1 + 1 = GeneralSettings.
// The sum holds only while the child menus are numbered consecutively in the order of their
// entries. A menu without child menus gives -1, which Entry_SettingsBranch reads as "not a
// branch".
int vmenu::SettingsBase(int menu)
{
    switch (menu) {
    case Menu::Settings: return Menu::GeneralSettings - 1;
    case Menu::GeneralSettings: return Menu::StartWithComputer - 1;
    case Menu::SpeechSettings: return Menu::SpeechOutput - 1;
    case Menu::ReadingSettings: return Menu::ItemNumbers - 1;
    case Menu::DisplaySettings: return Menu::Font - 1;
    case Menu::ConnectionSettings: return Menu::UseDialUp - 1;
    case Menu::WebPageSettings: return Menu::WhereWebPagesOpen - 1;
    case Menu::MainVoice: return Menu::MainVolume - 1;
    case Menu::SecondLanguageSpeech: return Menu::SecondVolume - 1;
    case Menu::CharacterReading: return Menu::InputTextReading - 1;
    case Menu::ContinuousReading: return Menu::ContinuousLinkAddresses - 1;
    case Menu::InputTextReading: return Menu::InputTextDetail - 1;
    case Menu::CaretReading: return Menu::CaretDetail - 1;
    case Menu::SmoothReadingSymbols: return Menu::Punctuation - 1;
    case Menu::OwnColours: return Menu::TextColour - 1;
    default: return -1;
    }
}

QString VoiceMenu::Farewell(bool shutdown) const
{
    return Text(shutdown ? BuiltIn::FarewellShutdown : BuiltIn::Farewell);
}

// Works out two positions before dispatching: d is the cursor mapped through an open find to the
// full list, n is d turned into the real entry number of the menu. When Entry_Dispatch returns
// false nothing more is spoken here and m_suffix stays as it was.
void VoiceMenu::Entry(bool jump, bool no_speak, bool is_enter)
{
    if (!m_ready)
        return;
    // Cursor 0 means that no entry is chosen. Reading menus pass, because their branch acts on the
    // current line of the text and uses neither d nor n.
    if (!IsReadingMenu(m_menu) && m_cursor == 0) {
        Speak(S(Caption::NothingSelected));
        return;
    }
    const int d = FindIndex(m_cursor);
    const int n = m_menudata.Get_Index_Disp2Real(m_menu, d);
    if (!Entry_Dispatch(d, n, jump, is_enter))
        return;
    if (!no_speak)
        Speak(Join(m_text, m_suffix));
    // Cleared even when no_speak kept the text silent, so that the suffix cannot be joined to a
    // later text.
    m_suffix.clear();
}

// True means that m_text is ready for Entry to speak; false means that the branch has done its own
// speaking or wants none. A new branch must keep to this, or its text is spoken twice or not at
// all.
bool VoiceMenu::Entry_Dispatch(int d, int n, bool jump, bool is_enter)
{
    switch (m_menu) {
    case Menu::Top:
        switch (n) {
        case 4: JumpBBookMark(); return false;  // it speaks its own text
        case 8: Do_Zelmark(); break;
        case 9: Open_URL(S(Caption::UpdateSiteBase) + QStringLiteral("fl/fl_info.html"), 0); break;
        case 10: JumpExit(false); return false;  // it speaks its own text
        // The other top entries need no table: their entry number is itself the menu number.
        default: Change_Menu(n); break;
        }
        break;
    case Menu::SearchSites: {
        int site = d;
        Jump_Search(site, false, QString(), m_searchAll);
        break;
    }
    case Menu::SiteBookmarks:
    case Menu::Scrapbook: {
        FolderList* list = CollectionOf(m_menu);
        // Menu entries count from 1 but the folder list counts from 0, so entry 1 is list position
        // 0.
        const int v = d - 1;
        if (list->IsFolder(v)) {
            list->Go(v);
            m_text = list->Get_Path() + S(Caption::FolderPathEnd);
            m_cursor = 0;
            Change_Menu(m_menu);
            break;
        }
        if (m_menu == Menu::SiteBookmarks) {
            // The bookmark holds a module's file name, not a site number, so the sites are
            // searched for it without regard to case. The first match is opened; if there is none,
            // the text names the module that is not installed.
            const QString file = list->Get_(1, v);
            for (int site = 1; site <= m_ssite->Get_Num(); ++site) {
                if (m_ssite->Get_ModuleFileName(site).compare(file, Qt::CaseInsensitive) == 0) {
                    int item = site;
                    Jump_Search(item, false, QString(), m_searchAll);
                    return true;
                }
            }
            m_text = S(Caption::ModuleNotInstalled) + QStringLiteral(" ") + file;
            break;
        }
        // Both flags cover just the InitInstance call and must be dropped on every way out of it.
        // Edit_HtmlFormInfo, for one, refuses to start while m_menuFixed is set.
        m_menuFixed = true;
        GlobalDef::g_SilentProgress = true;
        QString location;
        const int r = m_mdata->InitInstance(list->Get_(0, v), list->Get_(1, v), location, true);
        m_menuFixed = false;
        GlobalDef::g_SilentProgress = false;
        Open_Text(Menu::ScrapText, r, jump, true);
        break;
    }
    case Menu::Favourites:
        Open_Bookmark(0);
        break;
    case Menu::Settings:
        Change_Menu(SettingsBase(Menu::Settings) + n);
        break;
    case Menu::WebModules:
        m_text = Get_Item(d) + S(m_ssite->Download_WebModule(d) ? Caption::Downloaded : Caption::DownloadFailed);
        break;
    case Menu::HelpTopics:
        m_helpTopic = d;
        Change_Menu(Menu::HelpEntries);
        break;
    case Menu::ExitChoice:
        // Set before Farewell, which picks its wording by this flag.
        m_shutdown = n == 2;
        m_text = Farewell(m_shutdown);
        m_host->Set_End();
        break;
    case Menu::SearchResults: {
        // Has to come first: the address, title and contents below, and the item number in
        // Open_Text, are all looked up by m_messageIdx.
        Set_MessageIdx(d);
        m_menuFixed = true;
        GlobalDef::g_SilentProgress = true;
        QString location = m_ssite->Get_URL(m_messageIdx);
        const int r = m_mdata->InitInstance(m_ssite->Get_Title(m_messageIdx), m_ssite->Get_Contents(m_messageIdx),
                                            location, true);
        m_menuFixed = false;
        GlobalDef::g_SilentProgress = false;
        Open_Text(Menu::ResultText, r, jump, false);
        m_host->Update_Node(0, false);
        break;
    }
    case Menu::ResultText:
    case Menu::WebPage:
    case Menu::ScrapText:
        // With the text readable, Enter acts on the current line. g_LineText keeps the line as it
        // was fetched, while the action gets a copy without line breaks and outer blanks. If the
        // text is not readable, Enter tries to resume the reading instead.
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
    case Menu::FindResults:
        return Entry_FindHit(d, n, jump, is_enter);
    case Menu::HelpEntries:
        m_helpEntry = d;
        m_host->Open_Dlg();
        if (m_dialogs)
            m_dialogs->EditModeViewer(HelpMenu::Global().Get_Text(m_helpTopic, d), 0, true, Get_Item(d));
        m_host->Close_Dlg();
        Speak(PlaceText());
        return false;
    case Menu::ActionMenu:
        Entry_ActionMenu(d);
        return false;
    case Menu::FolderChoice:
        return Entry_FolderChooser(d, is_enter);
    default:
        // The range check takes in the settings menus as one block of numbers. The branch is tried
        // first; only when it declines is the entry treated as a value to set.
        if (m_menu >= Menu::GeneralSettings && m_menu <= Menu::HangUpAtExit) {
            if (!Entry_SettingsBranch(n))
                Entry_SettingLeaf(d, n);
        }
        break;
    }
    return true;
}

// Common end of opening a scrap or a search result. r is the result of InitInstance, where 1 adds
// the notice that the text was cut, and scrap selects which list supplies the spoken numbers.
void VoiceMenu::Open_Text(int menu, int r, bool jump, bool scrap)
{
    m_readable = true;
    Change_Menu(menu);
    if (IsAllRead()) {
        QString place;
        // m_scrapIdx counts the folders ahead of the items, so they are taken off: with 2 folders,
        // index 5 is spoken as item 3.
        const int number = scrap ? m_scrapIdx - m_scrlist->Get_FolderNum() : m_messageIdx;
        if (Setting(Option::ContinuousItemNumber) == QLatin1String("1"))
            place += QString::number(number) + S(Caption::ItemNumberAfter);
        if (Setting(Option::ContinuousRemaining) == QLatin1String("1") && Find_Level() == 0) {
            if (!scrap) {
                const int c = m_ssite->Get_UnreadNum(m_messageIdx);
                place += c > 0 ? S(Caption::ItemsLeftBefore) + QString::number(c) + S(Caption::ItemsLeftAfter) : S(Caption::LastItem);
            } else {
                // With 4 items and 2 folders, index 5 leaves 4 + 2 - 5 = 1 item, and index 6 is
                // the last one because 6 - 2 equals 4.
                const int items = m_scrlist->Get_ItemNum();
                const int folders = m_scrlist->Get_FolderNum();
                if (items == m_scrapIdx - folders)
                    place += S(Caption::LastItem);
                else
                    place += S(Caption::ItemsLeftBefore) + QString::number(items + folders - m_scrapIdx) + S(Caption::ItemsLeftAfter);
            }
        }
        m_prefix = Join(m_prefix, place);
    } else if (!jump) {
        m_mdata->Set_Index(m_mdata->Get_HeaderLine() - 1);
        m_cursor = m_mdata->Get_MessageCurrentNum();
    }
    if (r == 1)
        m_prefix += S(Caption::TextCut);
    // The prefix is used once and emptied, otherwise the next text opened would start with the
    // same place and notices.
    if (!m_prefix.isEmpty()) {
        m_text = m_prefix + m_text;
        m_prefix.clear();
    }
    m_reading = true;
}

void VoiceMenu::Entry_Reading()
{
    const QString mode = Setting(Option::AutoReading);
    // Automatic reading is ruled out by mode "1", by voice source 1, or by mode "0" while
    // IsActive(101) holds. So mode "0" with source 2 and nothing active there still resumes.
    const bool autoRead = !(mode == QLatin1String("1") || m_speech.Get_VoiceSourceID() == 1 ||
                            (mode == QLatin1String("0") && m_speech.IsActive(101)));
    if (autoRead) {
        m_readable = true;
        m_text = S(Caption::ReadingResumed);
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
    FolderList* list = CollectionOf(Menu::FolderChoice);
    // o is the chosen folder counted from 1, or 0 for none. At the top level the first entry is
    // not a folder, so entry 3 gives o = 2 and Go(1); deeper down entry 3 gives o = 3 and Go(2).
    int o = 0;
    if (d > 1 && list->Get_Depth() == 0)
        o = d - 1;
    else if (list->Get_Depth() > 0)
        o = d;
    if (o > 0)
        list->Go(o - 1);
    // Enter files the item in the chosen folder. Add_FI_Item runs while the list still stands
    // there, so Back must stay after it.
    if (is_enter) {
        Change_Menu(-1);
        Add_FI_Item(m_chooser, true, false);
        list->Back(true, false);
        return false;
    }
    // Without Enter the call opens the folder to show its subfolders. One that has none is left
    // again, and the cursor returns to the entry it was on.
    if (list->Get_FolderNum() == 0 || o == 0) {
        list->Back();
        Change_Menu(Menu::FolderChoice);
        Set_Cursor(d, true, false);
        m_text = S(Caption::NoSubFolders);
    } else {
        Change_Menu(Menu::FolderChoice);
        m_cursor = 0;
    }
    return true;
}

bool VoiceMenu::Entry_SettingsBranch(int n)
{
    // Entries that open a dialog instead of a menu.
    if ((m_menu == Menu::GeneralSettings && n >= 4 && n <= 6) || (m_menu == Menu::DisplaySettings && n == 5) || (m_menu == Menu::WebPageSettings && n == 9)) {
        Setting_Dialog(m_menu, n);
        return true;
    }
    const int base = SettingsBase(m_menu);
    if (base < 0)
        return false;
    // The menus below the connection settings open only if at least one dial-up entry exists; a
    // count of zero or less gives a message instead.
    if (m_menu == Menu::ConnectionSettings) {
        CInetConnect inet;
        inet.Initialize();
        QStringList entries;
        if (inet.Get_Entries(entries) <= 0) {
            m_text = S(Caption::NoDialUpEntries);
            Speak(m_text);
            return true;
        }
    }
    Change_Menu(base + n);
    return true;
}
