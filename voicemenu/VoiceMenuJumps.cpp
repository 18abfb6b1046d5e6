// VoiceMenu: the jumps to fixed menus, the exit commands, the typed URL, copying a title and
// URL, and the context-dependent "special" command.
#include "voicemenu/VoiceMenu.h"

#include "collections/CFavoriteList2.h"
#include "collections/CScrapBook.h"
#include "collections/CSiteBookmark.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "search/CSearchSites.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/MenuDialogs.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CMessageData.h"
#include "web/CSimpleBrowser.h"
#include "web/CUrl.h"
#include "web/UrlResolution.h"

using namespace vmenu;

// Takes the user straight to a fixed menu, to a typed address or out of the program, and acts on
// the current entry by copying it or by the "special" command. Most menu jumps share Jump_To,
// which calls End_Find and Return_Setting and drops both reading flags before Change_Menu sets the
// new menu. The callers then speak m_text, with m_suffix where it matters, and refresh the list
// through m_host. Ordinary jumps give up at once while m_menuFixed is set; the exit commands do
// not ask it.
void VoiceMenu::Jump_To(int menu, bool no_browser, bool clear_history, FolderList* reset)
{
    End_Find();
    Return_Setting(no_browser);
    m_readable = false;
    m_reading = false;
    // Done before the menu changes, because Build_List reads the entries and the path of a
    // collection from this same list.
    if (reset)
        reset->Back(true, false);
    // The top menu is entered first, so the target is reached from there and not from the menu the
    // user was in.
    if (clear_history)
        Change_Menu(Menu::Top);
    Change_Menu(menu);
}

void VoiceMenu::Jump_SearchSites(bool no_tree_update)
{
    // Do_AllDownload holds m_menuFixed while it walks the module list by position; a jump in that
    // time would change the menu under its loop.
    if (m_menuFixed)
        return;
    Jump_To(1, false, true);
    Speak(m_text);
    m_host->Update_List(false);
    if (!no_tree_update)
        m_host->Update_CursorTree(0, true);
}

void VoiceMenu::Jump_Bookmark()
{
    if (m_menuFixed)
        return;
    Jump_To(2, true, true, m_bookmark.get());
    Speak(m_text);
    m_host->Update_List(false);
}

void VoiceMenu::Jump_Scrapbook()
{
    if (m_menuFixed)
        return;
    Jump_To(3, true, true, m_scrlist.get());
    Speak(m_text);
    m_host->Update_List(false);
}

void VoiceMenu::JumpConfig()
{
    if (m_menuFixed)
        return;
    Jump_To(5, false, true);
    Speak(m_text);
    m_host->Update_List(false);
}

void VoiceMenu::JumpAudioConfig(int menu)
{
    if (m_menuFixed)
        return;
    Jump_To(menu, true, false);
    // For the voice and reading menus Build_List puts the current values into m_suffix, so it is
    // spoken here and then emptied to keep it out of the next announcement.
    Speak(Join(m_text, m_suffix));
    m_suffix.clear();
    m_host->Update_List(false);
}

void VoiceMenu::Jump_Menu(int menu_no)
{
    if (m_menuFixed)
        return;
    Jump_To(menu_no, false, false);
    m_host->Update_List(false);
    Speak(m_text);
    // The suffix is dropped unspoken here: this jump says only m_text.
    m_suffix.clear();
}

// Repeats the steps of Jump_To instead of calling it, because an empty collection must leave the
// user in the present menu with only a message.
void VoiceMenu::JumpBBookMark()
{
    if (m_menuFixed)
        return;
    End_Find();
    Return_Setting(false);
    m_readable = false;
    m_reading = false;
    if (m_favorites->Get_Num() <= 0) {
        m_text = S(Caption::NoFavourites);
    } else {
        if (IsReadingMenu(m_menu))
            Change_Menu(-1);
        m_favorites->Back(true, false, true);
        m_cursor = 0;
        Change_Menu(Menu::Favourites);
        m_host->Update_List(false);
    }
    Speak(m_text);
    m_suffix.clear();
}

// The first case that applies wins: a finished update, then the tray, then the ExitCommand
// setting. That setting is therefore not read while the program starts with the computer, unless a
// move to the tray or an emergency end is already under way.
void VoiceMenu::JumpExit(bool silent)
{
    Return_Setting(false);
    m_readable = false;
    m_reading = false;
    End_Find();
    Change_Menu(Menu::Top);
    Select_(10, true, true, false);
    m_host->Update_List(false);
    if (m_host->IsUpdateEnd()) {
        m_text = S(Caption::UpdateExit);
        m_host->Set_End();
    } else if (Setting(Option::StartWithComputer).compare(QLatin1String("1"), Qt::CaseInsensitive) == 0 && !m_host->IsGoingInTray()
               && !m_host->IsEmergencyEnd()) {
        m_text = S(Caption::GoingToTray);
        m_host->Set_GoingInTray();
    } else {
        // "1" ends the program, "2" only opens the exit choice, and "3" ends it with m_shutdown
        // set. Another value ends nothing.
        const QString how = Setting(Option::ExitCommand);
        bool end = false;
        if (how == QLatin1String("1")) {
            m_text = Farewell(false);
            end = true;
        } else if (how == QLatin1String("2")) {
            Change_Menu(Menu::ExitChoice);
            m_host->Update_List(false);
        } else if (how == QLatin1String("3")) {
            m_text = Farewell(true);
            m_shutdown = true;
            end = true;
        }
        // Asked before Set_End below, so it reports an exit begun earlier and not the one being
        // made now.
        if (m_host->IsEnd()) {
            Disp_Msg(S(Caption::EmergencyExit), true);
            m_host->Set_EmergencyEnd();
        }
        if (end)
            m_host->Set_End();
    }
    // silent leaves out only this last announcement; the menu change and the exit state stay the
    // same.
    if (!silent)
        Speak(Join(m_text, m_suffix));
    m_suffix.clear();
}

void VoiceMenu::JumpEmergencyExit()
{
    // "Already closing" only when an exit is under way; a first emergency exit says goodbye.
    Disp_Msg(m_host->IsEnd() ? S(Caption::EmergencyExit) : Farewell(false), true);
    End_Find();
    m_host->Set_EmergencyEnd();
}

void VoiceMenu::Jump_URLInput()
{
    if (m_menuFixed)
        return;
    // Cleared because it is the test of success at the end: if it is still false after Go_URL,
    // m_text is spoken.
    m_readable = false;
    // The dialog hands its text back through this global. Emptying it first makes a missing dialog
    // object count as a cancel instead of reusing an older entry.
    GlobalDef::g_LineEditResult.clear();
    if (m_dialogs) {
        m_host->Open_Dlg();
        m_dialogs->LineEdit(S(Caption::UrlCaption), S(Caption::UrlComment), 4, QString());
        m_host->Close_Dlg();
    }
    const QString typed = GlobalDef::g_LineEditResult;
    if (!typed.isEmpty() && typed.compare(GlobalDef::kEscapeCancel, Qt::CaseInsensitive) != 0) {
        // An address typed without a scheme is a web address; it is opened as browsers open
        // it (a host alone gets the path "/", a path is kept as typed).
        QString url = UrlResolution::StripBlanks(typed);
        if (CUrl().Get_Protocol(url).isEmpty())
            url = QStringLiteral("http://") + url;
        Go_URL(UrlResolution::Normalize(url), QString(), true);
    } else {
        m_text = S(Caption::Cancelled);
    }
    GlobalDef::g_LineEditResult.clear();
    // An opened page has announced itself; after a failure, which was said, the text says
    // where the user still is.
    if (!m_readable)
        Speak(m_text);
}

void VoiceMenu::Clip_TitleURL()
{
    QString clip;
    QString message;
    if (IsBrowser()) {
        const QString title = m_browser->Get_Title();
        // A title equal to the NoTitle caption is no real title, so the address is copied alone.
        if (title.compare(S(Caption::NoTitle), Qt::CaseInsensitive) != 0) {
            clip = title + QStringLiteral("\r\n") + m_browser->Get_URL();
            message = S(Caption::TitleAndUrlCopied);
        } else {
            clip = m_browser->Get_URL();
            message = S(Caption::AddressCopied);
        }
    } else if ((m_menu == Menu::SearchResults || m_menu == Menu::ResultText) && m_messageIdx >= 1) {
        clip = m_ssite->Get_Title(m_messageIdx) + QStringLiteral("\r\n") + m_ssite->Get_URL(m_messageIdx);
        message = S(Caption::TitleAndUrlCopied);
    } else if ((m_menu == Menu::Scrapbook || m_menu == Menu::ScrapText) && m_scrapIdx > 0 && !m_scrlist->IsFolder(m_scrapIdx - 1)) {
        // m_scrapIdx counts from 1 with 0 for none, while the scrapbook counts from 0: index 1
        // reads entry 0.
        const QString text = m_scrlist->Get_(1, m_scrapIdx - 1);
        // The last line of the scrap's text is taken as its address. For "ab\r\nX" cut is 2 and
        // mid(4) gives "X"; a text without a line break is used whole.
        const qsizetype cut = text.lastIndexOf(QStringLiteral("\r\n"));
        clip = m_scrlist->Get_(0, m_scrapIdx - 1) + QStringLiteral("\r\n") + (cut < 0 ? text : text.mid(cut + 2));
        message = S(Caption::TitleAndUrlCopied);
    } else {
        return;
    }
    m_host->Set_Clipboard(clip);
    m_text = message;
    Speak(m_text);
}

void VoiceMenu::Special()
{
    if (!IsBrowser() && m_cursor == 0)
        return;
    if (m_menu == Menu::SearchSites) {
        Add_FI_Item(1, false, false);
    } else if (IsReadingMenu(m_menu)) {
        // With the cursor at 0, which gets this far only in the browser, the line globals keep
        // what they already held.
        if (m_cursor > 0) {
            int type = GlobalDef::g_LineType;
            GlobalDef::g_LineText = m_mdata->Get_Message(0, type, false, false, false);
            GlobalDef::g_LineType = type;
        }
        const int type = GlobalDef::g_LineType;
        if (type == 2 || type == 102) {
            // A mail address line writes a mail, as the key promises; the handler's sound is
            // the answer, so no earlier text is said again.
            QString line = GlobalDef::g_LineText;
            // trimmed() reaches only the ends, so line breaks inside the address are taken out
            // first.
            line.remove(QStringLiteral("\r\n"));
            m_text.clear();
            Do_ReadingAction(line.trimmed(), type, false);
        } else if (!IsBrowser() && !(m_menu == Menu::ResultText && m_messageIdx > 0)) {
            // Nothing to keep or write from another line of a scrap or a text without a page.
            m_text.clear();
        } else {
            Add_FI_Item(2, false, false);
        }
    } else {
        m_text.clear();
    }
    Speak(m_text);
}
