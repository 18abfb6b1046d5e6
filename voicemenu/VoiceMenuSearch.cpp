// VoiceMenu: running a search module, opening its result list, fetching further result pages,
// and the detailed reading of the character under the character cursor.
#include "voicemenu/VoiceMenu.h"

#include "core/LoadStop.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "search/CSearchSites.h"
#include "voicemenu/MenuHost.h"
#include "core/CStringTable.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CHttp.h"
#include "web/CMessageData.h"

using namespace vmenu;

namespace {
// CSearchSites result codes.
enum { kReady = 0, kCancelled = 3, kFailed = 4, kUnparsable = 5, kNoContinueRule = 6, kNoNextPage = 7, kMissing = 8,
       kTooNew = 9 };
}  // namespace

// Runs the search of one site and leaves the outcome in m_text. An item_no of 0 means the current
// site and is replaced in the caller's variable as well. A single result is opened at once;
// several are listed with their counts in front of the list's own text.
void VoiceMenu::Jump_Search(int& item_no, bool back_from_result, const QString& default_key, bool is_all)
{
    if (m_menuFixed)
        return;
    if (item_no == 0)
        item_no = m_siteIdx;
    m_longCancel = false;
    End_Find();
    // Return_Setting goes by m_menu, so a preview can be taken back only while the old menu is
    // still current. The argument true keeps it from clearing the browser.
    Return_Setting(true);
    m_readable = false;
    m_reading = false;
    m_siteIdx = item_no;
    const QString name = m_ssite->Get_ModuleName(m_siteIdx);
    QString error;
    const int code = m_ssite->Search(m_siteIdx, back_from_result, error, default_key, is_all);
    if (code == kReady) {
        if (m_menu == Menu::ResultText) {
            // From an open result the menu is walked back to the site list first. The site is set
            // again afterwards, so that the new result list belongs to item_no whatever the two
            // changes did to m_siteIdx.
            Change_Menu(Menu::Top);
            Change_Menu(Menu::SearchSites);
            m_siteIdx = item_no;
        } else if (m_menu == Menu::SearchResults) {
            m_cursor = 0;
        } else if (m_menu == Menu::SearchSites) {
            m_cursor = m_siteIdx;
        }
        Change_Menu(Menu::SearchResults);
        if (m_ssite->Get_ResultNum() == 1) {
            Select_(1, true, true, false);
            Entry(true, false, false);
            return;
        }
        QString announce;
        // The site's own total is text and may be empty, in which case only the fetched number is
        // told. With a total of 120 and 20 fetched, the order is 120, then 20, then the note that
        // more can be fetched.
        if (!m_ssite->Get_MaxNum().isEmpty())
            announce += m_ssite->Get_MaxNum() + captions::countWord(m_ssite->Get_MaxNum().toLongLong(), Caption::TotalHits);
        announce += Count(m_ssite->Get_ResultNum(), Caption::CountWord);
        if (m_ssite->HasContinue())
            announce = Join(announce, S(Caption::MoreResults));
        m_text = Join(announce, m_text);
        // m_longCancel was cleared at the start, so if it is set now the user stopped the loading
        // during this search, and no further pages are asked for.
        if (m_ssite->HasContinue() && is_all && !m_longCancel)
            Do_ContinueResult(true);
        m_host->Update_List(false);
        return;
    }
    // Any other code leaves the menu and m_text as they were.
    if (code != kCancelled && code != kFailed && code != kUnparsable && code != kMissing && code != kTooNew)
        return;
    // Opening the same menu again renews its text in m_text, and most of the cases below put their
    // reason in front of it.
    Change_Menu(m_menu);
    switch (code) {
    case kCancelled:
        m_text = Join(S(Caption::Cancelled), m_text);
        break;
    case kFailed:
        // The reasons are tried from the most exact to the most general: the search's own error,
        // which replaces the menu text, then the site's failure, then the module's comment, then
        // the plain failure caption.
        if (!error.isEmpty()) {
            m_text = error;
        } else if (const QString why = m_ssite->Get_FailureText(); !why.isEmpty()) {
            // The site failed: that is said, never that nothing was found.
            m_text = Join(why, m_text);
        } else {
            const QString comment = m_ssite->Get_ErrorComment();
            m_text = Join(comment.isEmpty() ? S(Caption::SearchFailed) : comment, m_text);
        }
        break;
    case kUnparsable:
    case kMissing:
        m_text = name + S(code == kUnparsable ? Caption::ModuleDamaged : Caption::ModuleMissing);
        m_host->Update_List(false);
        m_host->Init_Tree();
        break;
    case kTooNew:
        m_text = error + m_text;
        break;
    default:
        break;
    }
}

// Fetches one further page, or with is_all page after page until the site has no more, a fetch
// fails or the user stops it. Only the last state is spoken: with totals of 20, 40 and 60 the user
// hears 60.
void VoiceMenu::Do_ContinueResult(bool is_all)
{
    if (m_menu != Menu::SearchResults && m_menu != Menu::ResultText)
        return;
    m_longCancel = false;
    bool refresh = true;
    for (;;) {
        // The lock covers the fetch alone. It is down again before the result is looked at, so
        // every way out of the loop leaves the menu usable.
        m_menuFixed = true;
        const int code = m_ssite->Search_Continue(m_siteIdx, is_all);
        m_menuFixed = false;
        // A stop by the user also comes back as a code other than kReady, so this test has to
        // stand before the failure branch or the stop would be treated as a failure.
        if (code != kReady && m_longCancel) {
            // Esc stopped the page that was arriving: the results so far stay, and more can
            // still be fetched.
            if (m_menu == Menu::SearchResults)
                Change_Menu(Menu::SearchResults);
            else
                m_text.clear();
            m_text = Join(Join(Join(S(Caption::Cancelled), Count(m_ssite->Get_ResultNum(), Caption::CountWord)), S(Caption::MoreResults)), m_text);
            m_host->Hide_Progress();
            m_longCancel = false;
            break;
        }
        if (code != kReady) {
            const QString why = m_ssite->Get_FailureText();
            if (m_ssite->RefusedLocalAddress())
                m_text = S(Caption::FileReadStopped);
            else if (code == kNoNextPage)
                m_text = why.isEmpty() ? S(Caption::NoFurtherResults) : why;
            else
                m_text.clear();
            // No page was added, so the list need not be drawn again.
            refresh = false;
            break;
        }
        if (m_menu == Menu::SearchResults)
            Change_Menu(Menu::SearchResults);
        else
            m_text.clear();
        const QString count = Count(m_ssite->Get_ResultNum(), Caption::CountWord);
        if (!m_ssite->HasContinue()) {
            m_text = Join(count, m_text);
            break;
        }
        m_text = Join(Join(count, S(Caption::MoreResults)), m_text);
        if (is_all && !m_longCancel)
            continue;
        // Here the stop came when the page had already arrived whole. Its results are kept, and
        // the flag is cleared so that it cannot end a later command.
        if (m_longCancel) {
            m_host->Hide_Progress();
            m_longCancel = false;
        }
        break;
    }
    if (m_menu == Menu::SearchResults && refresh)
        m_host->Update_List(true);
    Speak(m_text);
}

// Two kinds of work count as loading: a running HTTP request and a page still being built from
// what was fetched.
bool VoiceMenu::Is_Loading() const
{
    return CHttp::Is_AnyRunning() || LoadStop::Running();
}

void VoiceMenu::Cancel_Loads()
{
    CHttp::Cancel_All();
    LoadStop::Request();  // a page being built stops as well
}

// The flag goes up before the loads are cancelled, so that the fetch broken off finds it set and
// reports a stop. Taking the flag down cancels nothing.
void VoiceMenu::Set_LongCancel(bool enable)
{
    m_longCancel = enable;
    if (enable)
        Cancel_Loads();  // Esc stops the page that is arriving, not only the pages after it
}

// m_searchAll is up only for the length of this one Entry. A stop that no inner step has cleared
// is cleared here, together with its progress display.
void VoiceMenu::Do_SearchAllResult()
{
    m_searchAll = true;
    Entry(false, false, false);
    m_searchAll = false;
    if (m_longCancel) {
        m_host->Hide_Progress();
        m_longCancel = false;
    }
}

void VoiceMenu::Set_AutoShosai(int direction)
{
    if (!IsReadingMenu(m_menu))
        return;
    // Automatic reading is stopped first, so that it does not run on over the description of the
    // character.
    Stop_AutoRead(true);
    int pos_type = 1;
    m_text = m_mdata->Get_ShosaiYomi(direction, pos_type);
    Speak(m_text, false, 302);
}
