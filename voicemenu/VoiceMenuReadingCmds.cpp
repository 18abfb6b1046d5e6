// VoiceMenu: the commands on the text being read and on the lists texts are opened from:
// following the current line, jumps by paragraph, link, headline and unread result, the read
// mark, the text viewer and speaking the whole of an entry.
#include "voicemenu/VoiceMenu.h"

#include "collections/CScrapBook.h"
#include "core/GlobalDef.h"
#include "core/GlobalDefFiles.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "platform/Sound.h"
#include "search/CSearchSites.h"
#include "speech/CSpeech.h"
#include "voicemenu/CHierarchicalFind.h"
#include "voicemenu/MenuDialogs.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CMessageData.h"
#include "web/CSimpleBrowser.h"

#include <cstdlib>

using namespace vmenu;

namespace {

// The words put in front of the line a paragraph jump lands on, in the text's own language:
// how many lines the jump passed over, and which way it went. The count is never negative.
QString skipPrefix(bool english, bool back, int lines)
{
    const QString n = QString::number(lines);
    if (english) {
        const QString unit = lines == 1 ? QStringLiteral(" sentence, ") : QStringLiteral(" sentences, ");
        return (back ? QStringLiteral("back ") : QStringLiteral("skipped ")) + n + unit;
    }
    return n + (back ? QStringLiteral("文戻って、") : QStringLiteral("文スキップ、"));
}

// Codes 101 and 102 are treated as twins of 1 and 2. Do_ReadingAction opens 1 and 101 as page
// addresses and hands 2 and 102 to the mail program.
bool isLinkOrMail(int type)
{
    return type == 1 || type == 2 || type == 101 || type == 102;
}

}  // namespace

// Acts on the line by its type code, with text as the address it holds. A type other than the four
// link and mail codes does nothing and says nothing, so the call is harmless on an ordinary line.
void VoiceMenu::Do_ReadingAction(const QString& text, int line_type, bool double_click)
{
    if (double_click)
        return;
    if (line_type == 2 || line_type == 102) {
        // The address comes from a page: it reaches the mail handler as one argument, and only
        // as a mailto: address without control characters.
        GlobalDef::ExternalCommand command;
        // The command is built before reading is stopped. An address that is refused here
        // therefore leaves the reading and its sound undisturbed.
        if (!GlobalDef::Get_ExternalCommand(3, QStringLiteral("mailto:") + text, command, QString()))
            return;
        Stop_Read();
        platform::soundPlayer().PlaySync(QStringLiteral("ir_begin.wav"));
        if (!GlobalDef::Open_External(command, 2))
            GlobalDef::Log(QStringLiteral("vmenu:do_readingaction: no mail handler for ") + text);
        return;
    }
    // With 0 for gaibu_browser, Open_URL lets the setting WhereWebPagesOpen decide between the
    // text browser and an outside program.
    if (line_type == 1 || line_type == 101)
        Open_URL(text, 0);
}

// Moves to the line m_mdata names as the next or previous paragraph. Line numbers start at 1, so 0
// is free to mean that there is none; then the cursor stays where it is and only the refusal is
// spoken.
void VoiceMenu::Jump_NextParagraph(bool back_search)
{
    if (IsFindModeOn() || !IsReadingMenu(m_menu))
        return;
    const int from = m_mdata->Get_MessageCurrentNum();
    const int to = m_mdata->Get_NextParagraph(back_search);
    if (to == 0) {
        m_text = S(back_search ? Caption::NoPreviousParagraph : Caption::NoNextParagraph);
        Speak(m_text);
        return;
    }
    // The words go in front of the line the jump lands on, in the language of the voice that
    // reads it: an English line of the text, or the title, which the interface's own voice reads.
    const bool english = to > 1 ? m_mdata->IsEnglish(QString()) : GlobalDef::g_Lang == QLatin1String("en");
    if (Setting(Option::SentenceCount) != QLatin1String("1"))
        m_prefix = skipPrefix(english, back_search, std::abs(to - from));
    Select_(to, true, false, false);
    Stop_AutoRead(back_search);
}

// Common last step of the link and headline jumps. The hold on automatic reading goes up before
// Select_ moves the cursor, and nothing here takes it down again. The caller must already have
// ruled out 0, the answer for no target.
void VoiceMenu::Jump_Line(int to, bool back_search, bool hl_jump)
{
    GlobalDef::g_HoldAutoRead = true;
    Select_(to, true, false, hl_jump);
    Stop_AutoRead(back_search);
}

void VoiceMenu::Jump_NextLink(bool back_search)
{
    if (IsFindModeOn() || !IsReadingMenu(m_menu))
        return;
    const int to = m_mdata->Get_NextLink(back_search);
    if (to == 0) {
        m_text = S(back_search ? Caption::NoPreviousLink : Caption::NoNextLink);
        Speak(m_text);
        return;
    }
    Jump_Line(to, back_search, false);
}

// Find mode is the only case that leaves without touching the list. Outside a reading menu there
// is no headline to look for, yet the list cursor is still brought into line with m_cursor at the
// end.
void VoiceMenu::Jump_NextHeadline(bool back_search)
{
    if (IsFindModeOn())
        return;
    if (IsReadingMenu(m_menu)) {
        const int to = m_mdata->Get_NextHeadline(back_search);
        if (to == 0) {
            m_text = S(back_search ? Caption::NoPreviousHeadline : Caption::NoNextHeadline);
            Speak(m_text);
        } else {
            Jump_Line(to, back_search, true);
        }
    }
    m_host->Update_CursorList(m_cursor, false);
}

// Serves several commands with one key. While the browser has a page depth of 1 or more it is a
// headline jump; otherwise it looks for the next unread result, or, with no_midoku or in a
// scrapbook text, for the next entry of any state. With no_midoku it does nothing in the result
// list itself, only in an open text.
void VoiceMenu::Jump_NextUnread(bool back_search, bool no_midoku)
{
    if (m_browser->Get_Depth() >= 1) {
        Jump_NextHeadline(back_search);
        return;
    }
    CHierarchicalFind& find = HFind();
    int target = 0;
    bool unread_kind = false;
    if (!no_midoku && (m_menu == Menu::SearchResults || m_menu == Menu::ResultText)) {
        unread_kind = true;
        m_browser->Clear();
        // Without a chosen site or without unread results the search is skipped. The target then
        // stays 0 and the command ends in the spoken refusal below.
        if (m_siteIdx > 0 && m_ssite->Get_UnreadNum(0) >= 1) {
            int menu = m_menu;
            target = find.Get_NextUnread(m_messageIdx, back_search, menu);
        }
    } else if (m_menu == Menu::ResultText) {
        target = find.Get_NextMessage(m_messageIdx, back_search);
    } else if (m_menu == Menu::ScrapText) {
        target = find.Get_NextMessage(m_scrapIdx, back_search);
    } else {
        return;
    }

    // In the result list it is enough to move the cursor. From an open text the code has to go
    // back to the list, select the target there and enter it.
    if (target > 0 && m_menu == Menu::SearchResults) {
        Select_(target, true, false, false);
    } else if (target > 0) {
        m_readable = false;
        m_reading = false;
        // g_Inactive stays up for the whole detour through the list and must come down after
        // Entry, or it would outlast this jump.
        GlobalDef::g_Inactive = true;
        Change_Menu(-1);
        // The target is an entry number of a list, so it is selected only if the step back really
        // ended in one of the two lists.
        if (m_menu == Menu::SearchResults || m_menu == Menu::Scrapbook)
            Select_(target, true, true, false);
        m_speech.SpeakStop(false, 3);
        Entry(true, false, false);
        GlobalDef::g_Inactive = false;
        m_host->Update_List(false);
    } else {
        if (unread_kind)
            m_text = S(back_search ? Caption::NoPreviousUnread : Caption::NoNextUnread);
        else
            m_text = S(back_search ? Caption::NoPreviousItem : Caption::NoNextItem);
        Speak(m_text);
    }
    m_host->Update_CursorList(m_cursor, false);
}

// Turns the read mark of the current result round. With no result chosen it leaves silently; with
// no site chosen nothing is marked or spoken, but the result list is still rebuilt.
void VoiceMenu::Change_ReadState()
{
    if (m_menu != Menu::SearchResults && m_menu != Menu::ResultText)
        return;
    QString message;
    if (m_siteIdx > 0) {
        if (m_messageIdx == 0)
            return;
        // The state is taken before it is changed, so a result that was read is announced as
        // marked unread.
        const bool read = m_ssite->IsRead(m_messageIdx);
        m_ssite->Set_ReadState(m_messageIdx, !read);
        message = S(read ? Caption::MarkedUnread : Caption::MarkedRead);
        m_host->Update_Node(0, false);
    }
    if (m_menu == Menu::SearchResults) {
        Change_Menu(m_menu);
        m_host->Update2_List(false);
    }
    // The words wait in a local variable until the list has been rebuilt, so that the menu change
    // cannot replace them in m_text.
    if (!message.isEmpty()) {
        m_text = message;
        Speak(m_text);
    }
}

// Returns the number of lines and fills text and caret, or returns 0 when there is nothing to
// show. From a list it first builds the chosen entry into m_mdata, replacing the document there;
// from a reading menu it uses the document as it stands and takes the reading flags down. Only a
// failed build is spoken, the other refusals are silent.
int VoiceMenu::Get_PageText(QString& text, int& caret)
{
    text.clear();
    caret = 0;
    int built = 0;
    if (m_menu == Menu::SearchResults || m_menu == Menu::Scrapbook) {
        QString title, body, location;
        if (m_menu == Menu::SearchResults) {
            if (m_cursor <= 0)
                return 0;
            title = m_ssite->Get_Title(m_messageIdx);
            body = m_ssite->Get_Contents(m_messageIdx);
            location = m_ssite->Get_URL(m_messageIdx);
        } else {
            // m_scrapIdx counts from 1 and the scrapbook from 0, so entry 3 is index 2. The test
            // for 0 comes first in the condition below and keeps index -1 away from IsFolder.
            // Folders have no text.
            const int v = m_scrapIdx - 1;
            if (m_scrapIdx <= 0 || m_scrlist->IsFolder(v))
                return 0;
            title = m_scrlist->Get_(0, v);
            body = m_scrlist->Get_(1, v);
        }
        // While the lock is up Open_URL and Go_URL turn away at once, so no page can be loaded
        // into the document being built. Both flags come down before the result is tested, which
        // keeps the early return from leaving the menu locked.
        m_menuFixed = true;
        GlobalDef::g_SilentProgress = true;
        built = m_mdata->InitInstance(title, body, location, true);
        m_menuFixed = false;
        GlobalDef::g_SilentProgress = false;
        if (built < 0) {
            m_text = S(Caption::TextNotBuilt);
            Speak(m_text);
            return 0;
        }
    } else if (IsReadingMenu(m_menu)) {
        m_readable = false;
        m_reading = false;
    } else {
        return 0;
    }
    const int lines = m_mdata->Get_MessageMaxNum();
    if (lines <= 0)
        return 0;
    text = m_mdata->Get_OrgMessagesText(false);
    caret = m_mdata->Get_CurrentLinePos();
    return lines;
}

// The text is fetched before the dialogs are tested for, so a failed build is spoken either way.
// Afterwards the place in the menu is spoken, to tell the user where the closed viewer has left
// them.
void VoiceMenu::Open_EditModeViewer()
{
    QString text;
    int caret = 0;
    if (Get_PageText(text, caret) < 1 || !m_dialogs)
        return;
    m_host->Open_Dlg();
    m_dialogs->EditModeViewer(text, caret, false, QString());
    m_host->Close_Dlg();
    Speak(PlaceText());
}

// Speaks the current entry in full, with its number in front in most menus. Cursor 0 is no entry
// and stays silent.
void VoiceMenu::Read_AllInfo()
{
    if (m_cursor == 0)
        return;
    const int d = FindIndex(m_cursor);
    const QString number = QString::number(m_cursor);
    const QString blank = QStringLiteral(" ");
    QString text;
    switch (m_menu) {
    case Menu::ResultText:
    case Menu::WebPage:
    case Menu::ScrapText: {
        int line = m_mdata->Get_MessageCurrentNum();
        const int type = m_mdata->Get_LineType(line);
        GlobalDef::g_LineType = type;
        // A link or mail line is read as its text alone, without the line number and with its line
        // breaks taken out.
        if (isLinkOrMail(type)) {
            text = m_mdata->Get_ReadMessage(line);
            text.remove(QStringLiteral("\r\n"));
        } else {
            text = number + S(Caption::LineNumberSeparator) + Get_Item(d);
        }
        break;
    }
    case Menu::SearchResults:
        text = number + blank + m_ssite->Get_Title(d);
        break;
    case Menu::SearchSites: {
        // An empty field is spoken as not given, so that a label is never followed directly by the
        // next label.
        const auto given = [](const QString& value) { return value.isEmpty() ? S(Caption::NotGiven) : value; };
        text = number + blank + m_ssite->Get_ModuleName(m_siteIdx) + blank + m_ssite->Get_ModuleComment(m_siteIdx) +
               blank + S(Caption::AuthorLabel) + blank + given(m_ssite->Get_Author(m_siteIdx)) + blank + S(Caption::MailLabel) + blank +
               given(m_ssite->Get_Mail(m_siteIdx)) + blank + S(Caption::DateLabel) + blank + given(m_ssite->Get_LastDate(m_siteIdx));
        break;
    }
    // These entries are read without their position, since two numbers in a row would confuse:
    // size 12 in third place is heard as "12", not as "3 12".
    case Menu::ClickWait: case Menu::ItemNumberWait: case Menu::MainVolume: case Menu::MainSpeed: case Menu::MainPitch: case Menu::MainVoiceName: case Menu::SecondVolume: case Menu::SecondSpeed: case Menu::SecondPitch: case Menu::SecondVoiceName: case Menu::FontSize:
        text = Get_Item(d);
        break;
    default:
        text = number + blank + Get_Item(d);
        break;
    }
    m_text = text;
    Speak(m_text);
}
