// VoiceMenu: opening addresses in the text browser or an outside program, following links,
// reloading, and the busy lock that keeps commands out while a page loads.
#include "voicemenu/VoiceMenu.h"

#include "collections/CFavoriteList2.h"
#include "core/GlobalDef.h"
#include "core/GlobalDefFiles.h"
#include "core/VbRegExp.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "platform/Sound.h"
#include "search/CSearchSites.h"
#include "search/WebAdapters.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CMessageData.h"
#include "web/CSimpleBrowser.h"
#include "web/UrlResolution.h"

#include <QCoreApplication>

using namespace vmenu;

namespace {

const QString kStartSound = QStringLiteral("ir_begin.wav");

bool isLinkLine(int type)
{
    return type == 1 || type == 101;
}

}  // namespace

void VoiceMenu::Play_StartSound()
{
    platform::soundPlayer().PlaySync(kStartSound);
}

void VoiceMenu::Open_URL(const QString& url, int gaibu_browser)
{
    if (!m_ready)
        return;
    // A page load runs the message loop; a second open meanwhile would load into the browser
    // while it is still building the first page.
    if (m_menuFixed)
        return;
    if (IsAllRead())
        Stop_AllRead(true);
    Stop_Read();
    // A web address with a host alone gets the path "/" before any query or fragment.
    QString target = url;
    m_regexp->setPattern(QStringLiteral("^(s?https?|ftp)://"));
    m_regexp->setIgnoreCase(true);
    m_regexp->setGlobal(false);
    if (m_regexp->Test(target))
        target = UrlResolution::Normalize(target);
    const QString mode = Setting(Option::WhereWebPagesOpen);
    if (mode != QLatin1String("2") && gaibu_browser <= 0 &&
        (mode != QLatin1String("1") || m_browser->IsTextContents(target))) {
        Go_URL(target, QString(), !IsReadingMenu(m_menu));
        return;
    }
    if (target.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        m_text = S(Caption::FileUrlRefused);
        Speak(m_text);
        return;
    }
    Play_StartSound();
    // The address goes to the program as one argument of its own; the template decides which
    // program, never a shell. The first outside program is the web browser of setting WebProgram;
    // the second, MailProgram, is given web addresses here as well; without either the user's
    // default handler opens it.
    GlobalDef::ExternalCommand command;
    const bool made = gaibu_browser == 1
                          ? GlobalDef::Get_ExternalCommand(1, target, command)
                          : GlobalDef::Get_ExternalCommand(3, target, command,
                                                           gaibu_browser == 2 ? Setting(Option::MailProgram) : QString());
    if (!made)
        return;
    const bool mail = target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
    if (!GlobalDef::Open_External(command, mail ? 2 : 1))
        GlobalDef::Log(QStringLiteral("vmenu:open_url: could not start ") + command.program);
}

QString VoiceMenu::Load_FailureText() const
{
    if (m_browser->IsCancelled())
        return m_browser->Get_FailureText();
    const QString why = m_browser->Get_FailureText();
    return why.isEmpty() ? S(Caption::PageNotOpened) : S(Caption::PageNotOpened) + QLatin1Char(' ') + why;
}

void VoiceMenu::Go_URL(const QString& url, const QString& title, bool direct)
{
    (void)title;  // the origin of a new history is named after the page now open
    if (!m_ready || m_menuFixed)
        return;
    m_menuFixed = true;
    const int r = m_browser->Go(url, Get_MessageSubject(), direct, false);
    if (r < 0 || r > 1) {
        // Said once, with what happened; the current text stays what it was, so the caller's
        // repeat of it says where the user still is.
        Speak(Load_FailureText(), true);
        m_menuFixed = false;
        return;
    }
    Change_Menu(Menu::WebPage);
    if (r == 1)
        m_text = S(Caption::TextCut) + m_text;
    Speak(m_text);
    m_readable = true;
    m_reading = true;
    m_host->Set_Caption(QStringLiteral("Ferlane") + QStringLiteral("     ") + Get_MessageSubject());
    m_menuFixed = false;
}

void VoiceMenu::Open_Bookmark(int gaibu_browser)
{
    if (m_menu != Menu::Favourites || m_cursor <= 0)
        return;
    const int v = FindIndex(m_cursor) - 1;
    if (m_favorites->IsFolder(v)) {
        m_favorites->Go(v);
        m_cursor = 0;
        Change_Menu(Menu::Favourites);
        return;
    }
    m_favorites->MemoryVidx(v);
    Open_URL(m_favorites->Get_(1, v), gaibu_browser);
    m_favorites->Incriment(v, false, false);
    if (gaibu_browser >= 1) {
        Change_Menu(Menu::Favourites);
        Set_Cursor(m_favorites->RemmenberVidx() + 1, true, false);
        m_host->Update_CursorList(m_cursor, false);
    }
}

void VoiceMenu::Open_Link(int gaibu_browser)
{
    if (!IsReadingMenu(m_menu) || m_mdata->Get_MessageMaxNum() <= 0)
        return;
    Stop_AutoRead(false);
    int type = GlobalDef::g_LineType;
    GlobalDef::g_LineText = m_mdata->Get_Message(0, type, false, false, false);
    GlobalDef::g_LineType = type;
    if (!isLinkLine(type))
        return;
    QString address = GlobalDef::g_LineText;
    address.remove(QLatin1Char('\r'));
    address.remove(QLatin1Char('\n'));
    Open_URL(address.trimmed(), gaibu_browser);
}

void VoiceMenu::Open_CurrentURL(int gaibu_browser)
{
    QString url;
    if (m_menu == Menu::WebPage) {
        if (!IsBrowser())
            return;
        url = m_browser->Get_URL();
    } else if (m_menu == Menu::ResultText || (m_menu == Menu::SearchResults && m_cursor > 0)) {
        if (m_messageIdx <= 0)
            return;
        url = m_ssite->Get_URL(m_messageIdx);
    } else {
        return;
    }
    Open_URL(url, gaibu_browser);
}

void VoiceMenu::reload()
{
    if (m_menu == Menu::WebPage) {
        if (!IsBrowser())
            return;
        Stop_Read();
        m_text = S(Caption::Reloading);
        Speak(m_text);
        QCoreApplication::processEvents();
        m_menuFixed = true;
        const int r = m_browser->reload();
        m_menuFixed = false;
        if (r < 0)
            Speak(Load_FailureText(), true);  // the page as it was stays open
        if (!m_mdata->IsDataDisp()) {
            m_host->Set_MessageDocument(*m_mdata);
            m_mdata->Set_DataDisp(true);
        }
        m_readable = true;
        return;
    }
    if (m_menu == Menu::SearchSites) {
        m_text = S(Caption::Reloading);
        Speak(m_text);
        m_ssite->InitInstance(m_httpAdapter.get(), true);
        Change_Menu(Menu::SearchSites);
        m_host->Init_Tree();
        m_host->Update_CursorTree(FindIndex(m_cursor), true);
        m_host->Switch_FontSize();
        m_host->Switch_TreeView(0);
        m_host->Update_List(false);
    }
}
