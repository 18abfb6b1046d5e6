// VoiceMenu: what each menu lists, its text and suffix, and where its cursor starts.
#include "voicemenu/VoiceMenu.h"

#include "collections/CFavoriteList2.h"
#include "collections/CScrapBook.h"
#include "collections/CSiteBookmark.h"
#include "core/CAppColor.h"
#include "core/mFontInfo.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "search/CSearchSites.h"
#include "speech/CSpeech.h"
#include "voicemenu/CAction.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/HelpMenu.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CInetConnect.h"
#include "web/CMessageData.h"
#include "web/CSimpleBrowser.h"

#include <QGuiApplication>

#include <array>

using namespace vmenu;

namespace {

// Value lists that show a stored setting: {menu, setting, offset}. Enter stores the chosen
// entry under the same pairs, so the two must stay in step.
struct Preselect {
    // The menu whose entries are the possible values; preselectOf searches by it.
    int menu;
    // Index of the stored setting that the menu shows.
    int setting;
    // Added to the stored number to get the list entry: 1 where the stored values count from 0, 0
    // where the number is already the entry. A HotKeyModifiers of 1 therefore stands at entry 2.
    int offset;
};

// The row count is part of the type: a new row needs a higher number, or the table does not
// compile. A number that is too high would add zeroed rows, which would match menu 0.
constexpr std::array<Preselect, 65> kPreselect = {{
    {Menu::ExitCommand, Option::ExitCommand, 0},
    {Menu::ClickWait, Option::ClickWait, 0},
    {Menu::ItemNumberWait, Option::ItemNumberWait, 0},
    {Menu::EditFieldDelay, Option::EditFieldDelay, 0},
    {Menu::FocusTalkEditFieldDelay, Option::FocusTalkEditFieldDelay, 0},
    {Menu::JumpSize, Option::JumpSize, 0},
    {Menu::SpeechOutput, Option::SpeechOutput, 0},
    {Menu::MainVolume, Option::MainVolume, 0},
    {Menu::MainSpeed, Option::MainSpeed, 0},
    {Menu::MainPitch, Option::MainPitch, 0},
    {Menu::SecondVolume, Option::SecondVolume, 0},
    {Menu::SecondSpeed, Option::SecondSpeed, 0},
    {Menu::SecondPitch, Option::SecondPitch, 0},
    {Menu::MenuDetail, Option::MenuDetail, 1},
    {Menu::StartWithComputer, Option::StartWithComputer, 1},
    {Menu::HotKeyModifiers, Option::HotKeyModifiers, 1},
    {Menu::KeyTraining, Option::KeyTraining, 1},
    {Menu::LeftRightKeys, Option::LeftRightKeys, 1},
    {Menu::DialogSounds, Option::DialogSounds, 1},
    {Menu::FullKeyMode, Option::FullKeyMode, 1},
    {Menu::AnnounceNewModules, Option::AnnounceNewModules, 1},
    {Menu::DebugMode, Option::DebugMode, 1},
    {Menu::WhereWebPagesOpen, Option::WhereWebPagesOpen, 1},
    {Menu::SkippedLinkBeep, Option::SkippedLinkBeep, 1},
    {Menu::LinkLayout, Option::LinkLayout, 1},
    {Menu::ImagesAndBareLinks, Option::ImagesAndBareLinks, 1},
    {Menu::Frames, Option::Frames, 1},
    {Menu::InlineFrames, Option::InlineFrames, 1},
    {Menu::ImageMapAreas, Option::ImageMapAreas, 1},
    {Menu::ProxyUse, Option::ProxyUse, 1},
    {Menu::FavouritesOrder, Option::FavouritesOrder, 1},
    {Menu::LinkFavouritesFolder, Option::LinkFavouritesFolder, 1},
    {Menu::UseSecondVoice, Option::UseSecondVoice, 1},
    {Menu::ItemNumbers, Option::ItemNumbers, 1},
    {Menu::LinkAddresses, Option::LinkAddresses, 1},
    {Menu::OpeningHeader, Option::OpeningHeader, 1},
    {Menu::EndOfTextAnnouncement, Option::EndOfTextAnnouncement, 1},
    {Menu::EnglishLineBreaks, Option::EnglishLineBreaks, 1},
    {Menu::JumpsThatStopReading, Option::JumpsThatStopReading, 1},
    {Menu::SentenceCount, Option::SentenceCount, 1},
    {Menu::AutoReading, Option::AutoReading, 1},
    {Menu::LineNumbers, Option::LineNumbers, 1},
    {Menu::EnglishTypingEcho, Option::EnglishTypingEcho, 1},
    {Menu::InputTextDetail, Option::InputTextDetail, 1},
    {Menu::InputTextPitchMarks, Option::InputTextPitchMarks, 1},
    {Menu::EchoMode, Option::EchoMode, 1},
    {Menu::CaretDetail, Option::CaretDetail, 1},
    {Menu::CaretPitchMarks, Option::CaretPitchMarks, 1},
    {Menu::CaretReadingStyle, Option::CaretReadingStyle, 1},
    {Menu::Punctuation, Option::Punctuation, 1},
    {Menu::Brackets, Option::Brackets, 1},
    {Menu::OtherSymbols, Option::OtherSymbols, 1},
    {Menu::ContinuousLinkAddresses, Option::ContinuousLinkAddresses, 1},
    {Menu::ContinuousHeader, Option::ContinuousHeader, 1},
    {Menu::ContinuousEndOfText, Option::ContinuousEndOfText, 1},
    {Menu::ContinuousItemNumber, Option::ContinuousItemNumber, 1},
    {Menu::ContinuousRemaining, Option::ContinuousRemaining, 1},
    {Menu::ColourScheme, Option::ColourScheme, 1},
    {Menu::ReadingHighlight, Option::ReadingHighlight, 1},
    {Menu::WindowState, Option::WindowState, 1},
    {Menu::SiteTree, Option::SiteTree, 1},
    {Menu::TextToolbar, Option::TextToolbar, 1},
    {Menu::UseDialUp, Option::UseDialUp, 1},
    {Menu::DialAutomatically, Option::DialAutomatically, 1},
    {Menu::HangUpAtExit, Option::HangUpAtExit, 1},
}};

// Plain search from the front, so the first row for a menu counts. The pointer leads into the
// constant table and stays valid; nullptr means the menu has no such setting.
const Preselect* preselectOf(int menu)
{
    for (const Preselect& p : kPreselect)
        if (p.menu == menu)
            return &p;
    return nullptr;
}

}  // namespace

// Opens the private table to code outside this namespace. On false, setting and offset keep the
// caller's values, so the result must be checked first.
bool vmenu::PreselectPair(int menu, int& setting, int& offset)
{
    const Preselect* p = preselectOf(menu);
    if (!p)
        return false;
    setting = p->setting;
    offset = p->offset;
    return true;
}

// Begins with a separator because the phrase is meant to follow the menu's own text as its suffix.
QString VoiceMenu::ValuePhrase(const QString& value) const
{
    return S(Caption::PartSeparator) + S(Caption::ValueBefore) + value + S(Caption::ValueAfter);
}

QString VoiceMenu::StoredValuePhrase(const QString& text, const QString& value) const
{
    return S(Caption::PartSeparator) + text + S(Caption::PartSeparator) + S(Caption::ValueBefore) + value + S(Caption::ValueAfter);
}

QString VoiceMenu::ThreeValuePhrase(const QStringList& values) const
{
    // QStringList::value gives an empty string for a missing position, so a list shorter than
    // three still yields a phrase.
    return S(Caption::PartSeparator) + S(Caption::ValueBefore) + values.value(0) + S(Caption::PartSeparator) + values.value(1) + S(Caption::PartSeparator) + values.value(2) + S(Caption::ValueAfter);
}

// Puts the cursor on the entry that matches a stored number and names that entry in the suffix.
// With a stored 0 and offset 1, real entry 1 is looked up and turned into its displayed position,
// which is what m_cursor holds.
void VoiceMenu::Preselect_Setting(int setting, int offset, const QString& text)
{
    bool ok = false;
    const int value = SettingNumber(setting, &ok);
    // When the setting gives no number the cursor stays where it was, and the suffix below names
    // the entry there.
    if (ok)
        m_cursor = m_menudata.Get_Index_Real2Disp(m_menu, value + offset);
    m_suffix = StoredValuePhrase(text, Get_Item(m_cursor));
}

void VoiceMenu::Show_Document()
{
    // The flag lives in the document itself, so returning to one already on display does not send
    // it to the window again.
    if (m_mdata->IsDataDisp())
        return;
    m_host->Set_MessageDocument(*m_mdata);
    m_mdata->Set_DataDisp(true);
}

// Works on m_menu, which must already be the new menu, and fills whichever of m_items, m_text,
// m_suffix and m_cursor that menu needs. realIdx matters only for sites, scraps and search
// results, where it becomes the current index. Handled menus return from their case; the others go
// on to the kPreselect lookup at the end.
void VoiceMenu::Build_List(int realIdx)
{
    if (!m_bookmark)
        return;
    switch (m_menu) {
    case Menu::Top:
        // Zero means none chosen: commands such as Regist_Function and Clip_TitleURL test these
        // indexes before they act.
        m_siteIdx = 0;
        m_messageIdx = 0;
        return;
    case Menu::SearchSites:
        m_items = m_ssite->Get_ModuleNames();
        m_siteIdx = realIdx;
        return;
    case Menu::SiteBookmarks:
    case Menu::Scrapbook:
    case Menu::Favourites: {
        FolderList* list = CollectionOf(m_menu);
        m_items = list->Get_DispLists();
        const QString path = list->Get_Path();
        // At the top of the collection the path is empty and the text set earlier stays; inside a
        // folder the path replaces it.
        if (!path.isEmpty())
            m_text = path + S(Caption::FolderPathEnd);
        if (m_menu == Menu::SiteBookmarks) {
            m_siteIdx = 0;
        } else if (m_menu == Menu::Scrapbook) {
            m_siteIdx = 0;
            m_scrapIdx = realIdx;
        } else {
            m_messageIdx = 0;
        }
        return;
    }
    case Menu::Settings:
        m_siteIdx = 0;
        return;
    case Menu::WebModules:
        // The update site's modules that are not installed yet.
        m_items = m_ssite->Make_WebModuleList();
        // Added to the existing text, and only after m_items is filled, because the number comes
        // from Get_ItemNum.
        m_text += QStringLiteral("(") + S(Caption::ModuleCountLabel) + QString::number(Get_ItemNum()) + S(Caption::CountWord) + QStringLiteral(")");
        return;
    case Menu::HelpTopics:
        HelpMenu::Global().Get_Tops(m_items);
        m_siteIdx = 0;
        return;
    case Menu::SearchResults: {
        m_messageIdx = realIdx;
        const int n = m_ssite->Get_ResultNum();
        m_items.clear();
        // Only the number of entries is set up here, with empty strings. Results count from 1, so
        // position 0 is a filler: 3 results give 4 strings, while no results leave the list empty.
        if (n > 0) {
            m_items.reserve(n + 1);
            for (int i = 0; i <= n; ++i)
                m_items.append(QString());
        }
        return;
    }
    case Menu::ResultText:
    case Menu::WebPage:
    case Menu::ScrapText: {
        // A single blank is what remains when none of the headers below applies.
        m_text = QStringLiteral(" ");
        // Takes up the document's current line, held to its last line.
        m_cursor = qMin(m_mdata->Get_MessageCurrentNum(), m_mdata->Get_MessageMaxNum());
        // The entries are the document's lines, read from it as they are asked for (Get_Item):
        // a copy of them here would hold a large page once more.
        m_items.clear();
        // Continuous reading has a header setting of its own, so the one that fits the present way
        // of reading decides.
        const bool header = IsAllRead() ? Setting(Option::ContinuousHeader) == QLatin1String("1") : Setting(Option::OpeningHeader) == QLatin1String("1");
        const QString count = QString::number(m_mdata->Get_MessageMaxNum());
        // An open browser page comes before a result or scrap text. A jump within the page is
        // announced even when headers are switched off.
        if (m_browser->Get_Depth() > 0) {
            if (m_browser->IsInPage())
                m_text = S(Caption::InPageJump);
            else if (header)
                m_text = S(Caption::PageHeaderBefore) + count + S(Caption::PageHeaderLines) + QString::number(m_mdata->Get_LinkNum()) + S(Caption::PageHeaderLinks) + S(Caption::InAll) + S(Caption::CommaSeparator);
        } else if (m_menu == Menu::ResultText && m_messageIdx > 0) {
            if (header)
                m_text = S(Caption::TextHeaderBefore) + count + S(Caption::TextHeaderAfter);
            // Opening the text marks the result as read, whether or not a header is spoken.
            m_ssite->Set_ReadState(m_messageIdx, true);
        } else if (m_menu == Menu::ScrapText && m_scrapIdx > 0) {
            if (header)
                m_text = S(Caption::TextHeaderBefore) + count + S(Caption::TextHeaderAfter);
        }
        Show_Document();
        return;
    }
    case Menu::FindResults:
        Build_FindHits();
        return;
    case Menu::HelpEntries:
        m_text = QStringLiteral("Help: ") + HelpMenu::Global().Get_Top(m_helpTopic);
        HelpMenu::Global().Get_Subs(m_helpTopic, m_items);
        return;
    case Menu::ActionMenu:
        Build_ActionMenuList();
        if (m_speech.IsActive(5))
            m_host->Set_PopupEnabled(false);
        return;
    case Menu::FolderChoice: {
        FolderList* list = CollectionOf(Menu::FolderChoice);
        if (!list)
            return;
        m_items = QStringList{QString()};
        // At the top level the top folder itself takes entry 1 and the subfolders begin at entry
        // 2. Deeper down there is no such entry and they begin at 1, so code that turns an entry
        // into a folder has to look at the depth.
        if (list->Get_Depth() == 0) {
            m_items.append(S(Caption::TopFolder));
        } else {
            m_text = list->Get_Path() + S(Caption::FolderPathEnd);
        }
        // Reads positions 0 up to the folder count, which relies on folders standing before the
        // other entries.
        for (int v = 0; v < list->Get_FolderNum(); ++v)
            m_items.append(list->Get_(0, v));
        return;
    }
    case Menu::MainVoice:
    case Menu::SecondLanguageSpeech: {
        // The loop below adds 0 to 2 to this base and to Menu::MainVolume, so the three settings
        // and the three value lists must keep consecutive numbers. Both voices take their wording
        // from the main voice's lists.
        const int base = m_menu == Menu::MainVoice ? Option::MainVolume : Option::SecondVolume;
        QStringList values;
        for (int k = 0; k < 3; ++k)
            values.append(m_menudata.Get_MenuList(Menu::MainVolume + k, SettingNumber(base + k)));
        m_suffix = ThreeValuePhrase(values);
        return;
    }
    case Menu::InputTextReading:
    case Menu::CaretReading:
    case Menu::SmoothReadingSymbols: {
        // One row for each of the three menus, in the order of their menu numbers; the columns
        // follow the order of the value lists.
        static constexpr int kSettings[3][3] = {
            {Option::InputTextDetail, Option::InputTextPitchMarks, Option::EchoMode},
            {Option::CaretDetail, Option::CaretPitchMarks, Option::CaretReadingStyle},
            {Option::Punctuation, Option::Brackets, Option::OtherSymbols}};
        // Works only while the three menu numbers are consecutive. SmoothReadingSymbols gives row
        // 2, so its lists start 6 after InputTextDetail.
        const int row = m_menu - Menu::InputTextReading;
        const int firstList = Menu::InputTextDetail + 3 * row;
        QStringList values;
        // The added 1 is the offset these settings have in kPreselect; a change there has to be
        // made here too.
        for (int k = 0; k < 3; ++k)
            values.append(m_menudata.Get_MenuList(firstList + k, SettingNumber(kSettings[row][k]) + 1));
        m_suffix = ThreeValuePhrase(values);
        return;
    }
    case Menu::MainVoiceName:
    case Menu::SecondVoiceName: {
        const bool second = m_menu == Menu::SecondVoiceName;
        m_items.clear();
        const int n = m_speech.Get_Num(second, true);
        // Without voices the list stays empty, and neither cursor nor suffix is set.
        if (n <= 0)
            return;
        // Voices count from 1, so position 0 gets a filler and list index and voice number agree.
        m_items.append(QString());
        for (int k = 1; k <= n; ++k)
            m_items.append(m_speech.Get_Name(k, second));
        // The stored number is the list index itself, without an offset.
        m_cursor = SettingNumber(second ? Option::SecondVoiceName : Option::MainVoiceName);
        m_suffix = ValuePhrase(Get_Item(m_cursor));
        return;
    }
    case Menu::Font: {
        // Fonts can be listed only with a window system; a headless run lists none.
        if (mFontInfo::Get_FontCount() == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            mFontInfo::Enum_Fonts(128, QString());
        m_items = mFontInfo::Get_FontNames();
        const QString font = Setting(Option::Font);
        // Starts at 1 because position 0 is no choice. A stored font that is not listed leaves
        // cursor and suffix as they were.
        for (int k = 1; k < m_items.size(); ++k) {
            if (m_items[k].compare(font, Qt::CaseInsensitive) == 0) {
                m_cursor = k;
                m_suffix = ValuePhrase(m_items[k]);
                break;
            }
        }
        return;
    }
    case Menu::FontSize: {
        const QString size = Setting(Option::FontSize);
        // The sizes must already be in m_items, since this case does not fill it. If none equals
        // the stored text the cursor stays, and the suffix names the entry it is on.
        for (int k = 1; k < m_items.size(); ++k)
            if (m_items[k].compare(size, Qt::CaseInsensitive) == 0)
                m_cursor = k;
        m_suffix = ValuePhrase(Get_Item(m_cursor));
        return;
    }
    case Menu::TextColour:
    case Menu::BackgroundColour:
    case Menu::HighlightTextColour:
    case Menu::HighlightColour: {
        if (!m_color)
            return;
        // Turns the menu into a colour number from 1 to 4, with TextColour as 1, so the four menu
        // numbers must stay consecutive and in the order CAppColor uses.
        const quint32 current = m_color->Get_CurrentColor(m_menu - Menu::TextColour + 1);
        // Compares with the 16 standard colours; a current colour outside them leaves the cursor
        // alone.
        for (int k = 1; k <= 16; ++k) {
            if (m_color->Get_StdColor(k) == current) {
                m_cursor = m_menudata.Get_Index_Real2Disp(m_menu, k);
                break;
            }
        }
        return;
    }
    case Menu::DialUpEntry: {
        CInetConnect inet;
        inet.Initialize();
        QStringList entries;
        inet.Get_Entries(entries);
        // Position 0 is a filler and entry 1 means no connection, so the system's own entries
        // start at 2.
        m_items = QStringList{QString(), S(Caption::NoDialUpEntry)};
        m_items += entries;
        // Entry 1 is the fallback when the stored name is not found. With two connections and the
        // second one stored, the loop sets the cursor to 3.
        m_cursor = 1;
        const QString name = Setting(Option::DialUpEntry);
        for (int k = 2; k < m_items.size(); ++k)
            if (m_items[k].compare(name, Qt::CaseInsensitive) == 0)
                m_cursor = k;
        m_suffix = ValuePhrase(Get_Item(m_cursor));
        return;
    }
    default:
        break;
    }
    // Reached only by menus without a case above. One that is not in the table either keeps its
    // text, cursor and suffix unchanged.
    if (const Preselect* p = preselectOf(m_menu))
        Preselect_Setting(p->setting, p->offset, QString());
}
