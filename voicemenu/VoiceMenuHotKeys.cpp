// VoiceMenu: the global hot keys, the function keys, the action menu, a few commands of the
// search-site lists (mail to a module's author, input comments, downloading the catalogue,
// searching again) and of the display (font size, measuring texts).
#include "voicemenu/VoiceMenu.h"

#include "core/CFontMetrix.h"
#include "core/mFontInfo.h"
#include "core/CWinVersion.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "core/GlobalDefFiles.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "platform/Sound.h"
#include "search/CSearchSites.h"
#include "speech/CSpeech.h"
#include "voicemenu/CAction.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/MenuDialogs.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/modUrlEncode.h"

#include <QGuiApplication>

using namespace vmenu;

namespace {

constexpr int kModAlt = 1;
constexpr int kModControl = 2;
constexpr int kModShift = 4;
constexpr int kModWin = 8;
constexpr int kKeyF1 = 112;

// A mail address as a module states it: one plain address, nothing that could add a header
// field, a second recipient or a line to the mail command.
bool isPlainMailAddress(const QString& mail)
{
    const qsizetype at = mail.indexOf(QLatin1Char('@'));
    if (at <= 0 || at != mail.lastIndexOf(QLatin1Char('@')) || at == mail.size() - 1)
        return false;
    for (const QChar c : mail) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F)
            return false;
        if (QStringLiteral("<>?&#%\"',;:()[]\\/").contains(c))
            return false;
    }
    return true;
}

// The module's name inside the subject: the characters that would end the subject or add
// another header field of the mail address are written as percent escapes.
QString subjectSafe(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('&') || c == QLatin1Char('#') || c == QLatin1Char('%') || c == QLatin1Char('?')
            || c.unicode() < 0x20)
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

}  // namespace

void VoiceMenu::Go_ContextMenu()
{
    Stop_AllRead(true);
    Stop_Read();
    if (m_action)
        m_action->Make_ActionMenu();
    Change_Menu(Menu::ActionMenu);
    m_host->Update_List(false);
    CWinVersion version;
    version.Initialize();
    if (version.Get_MajorVersion() >= 6 && m_speech.IsActive(5))
        return;  // the main window hands the screen reader a Ctrl+Tab and calls Go_ContextSpeak
    Go_ContextSpeak();
}

void VoiceMenu::Go_ContextSpeak()
{
    Speak(Join(m_text, m_suffix));
    m_suffix.clear();
}

void VoiceMenu::Regist_HotKey()
{
    if (!IsNTLine())
        return;
    const QString how = Setting(Option::HotKeyModifiers);
    int modifiers = kModControl | kModShift;
    if (how.compare(QLatin1String("1"), Qt::CaseInsensitive) == 0)
        modifiers = kModWin | kModControl;
    else if (how.compare(QLatin1String("2"), Qt::CaseInsensitive) == 0)
        modifiers = kModWin | kModAlt;
    // A key that another program holds stays unregistered without a message.
    m_host->Add_HotKey(1, kKeyF1, modifiers);
    for (int id = 2; id <= 9; ++id)
        m_host->Add_HotKey(id, id + 114, modifiers);
}

void VoiceMenu::Unregist_HotKey()
{
    if (!IsNTLine())
        return;
    for (int id = 1; id <= 9; ++id)
        m_host->Remove_HotKey(id);
}

void VoiceMenu::Do_Function(int func_no, const QString& default_key)
{
    if (func_no < 1 || func_no > 8)
        return;
    int site = m_ssite->Get_FunctionSiteIdx(func_no + 4);
    if (site <= 0)
        m_text = QStringLiteral("F") + QString::number(func_no + 4) + S(Caption::KeyUnassigned);
    else
        Jump_Search(site, false, default_key, false);
    m_host->Update_List(false);
    Speak(m_text);
}

void VoiceMenu::Regist_Function(int func_no)
{
    if (m_menu != Menu::SearchSites || m_cursor <= 0 || func_no < 1 || func_no > 8 || m_siteIdx == 0)
        return;
    const int site = m_siteIdx;
    const QString key = QStringLiteral("F") + QString::number(func_no + 4);
    const bool assigned = m_ssite->Regist_FunctionKey(site, func_no + 4);
    Change_Menu(m_menu);
    const QString name = m_ssite->Get_ModuleName(site);
    m_text = assigned ? name + S(Caption::KeyAssigned) + key + S(Caption::KeyAssignedAfter) : name + S(Caption::KeyTakenOff) + key + S(Caption::KeyTakenOffAfter);
    m_host->Update_List(false);
    m_host->Switch_FontSize();
    m_host->Switch_TreeView(0);
    Speak(m_text);
}

void VoiceMenu::Do_BackFromResult()
{
    if (m_menu != Menu::SearchResults && m_menu != Menu::ResultText)
        return;
    int item = 0;
    Jump_Search(item, true, QString(), false);
    m_host->Update_List(false);
    Speak(m_text);
}

void VoiceMenu::Do_CommentOnOff()
{
    if (m_menu != Menu::SearchSites || m_siteIdx == 0)
        return;
    m_text = S(m_ssite->Set_CommentOnOff(m_siteIdx) ? Caption::InputCommentsOn : Caption::InputCommentsOff);
    Speak(m_text);
}

void VoiceMenu::Do_AllDownload()
{
    if (m_menu != Menu::WebModules)
        return;
    GlobalDef::g_ConfirmResult = false;
    if (m_dialogs) {
        m_host->Open_Dlg();
        m_dialogs->ConfirmYN(S(Caption::DownloadAllQuestion));
        m_host->Close_Dlg();
    }
    if (!GlobalDef::g_ConfirmResult)
        return;
    m_menuFixed = true;
    int done = 0;
    const int count = Get_ItemNum();
    for (int i = 1; i <= count; ++i) {
        if (m_ssite->Download_WebModule(FindIndex(i)))
            ++done;
        GlobalDef::Speak_Progress(i, Get_ItemNum(), -1);
    }
    m_menuFixed = false;
    m_text = Count(done, Caption::CountWord) + S(Caption::Downloaded);
    m_host->Init_Tree();
    Speak(m_text);
}

void VoiceMenu::Make_Mailto_author()
{
    if (m_menu != Menu::SearchSites || m_cursor == 0)
        return;
    const QString mail = m_ssite->Get_Mail(m_siteIdx);
    if (mail.isEmpty()) {
        m_text = S(Caption::NoMailAddress);
        Speak(m_text);
        return;
    }
    if (!isPlainMailAddress(mail)) {
        // The address comes from the module file: anything but one plain address is refused
        // rather than handed to the mail program.
        GlobalDef::Log(QStringLiteral("vmenu:Make_Mailto_author: not a plain mail address: ") + mail);
        m_text = S(Caption::NoMailAddress);
        Speak(m_text);
        return;
    }
    const QString author = m_ssite->Get_Author(m_siteIdx);
    QString address = author.isEmpty()
                          ? QStringLiteral("mailto:<") + mail + QStringLiteral(">?subject=")
                          : QStringLiteral("mailto:") + modUrlEncode::Encode_SJIS(author, true) + QStringLiteral(" <") + mail
                                + QStringLiteral(">?subject=");
    const QString name = subjectSafe(m_ssite->Get_ModuleName(m_siteIdx));
    address += CStringTable::Fill(S(Caption::ModuleMailSubject), {name});
    Stop_Read();
    platform::soundPlayer().PlaySync(QStringLiteral("ir_begin.wav"));
    GlobalDef::ExternalCommand command{QString(), {address}};
    GlobalDef::Open_External(command, 2);
}

void VoiceMenu::Zoom_UpDown(bool up)
{
    const QString size = mFontInfo::Step_Size(m_menudata.Get_MenuLists(Menu::FontSize), Setting(Option::FontSize), up);
    if (size.isEmpty())
        return;
    Set_Setting(Option::FontSize, size);
    const int points = size.toInt();
    if (points > 27 || m_host->Get_FormWindowState() == 2) {
        m_host->Set_WindowState(2);
        Set_Setting(Option::WindowState, QStringLiteral("1"));
    } else {
        m_host->Set_WindowState(0);
        Set_Setting(Option::WindowState, QStringLiteral("0"));
    }
    m_host->Set_ListLargeFont(points > 36);
    m_host->Switch_FontSize();
    Speak(size + S(Caption::PointSuffix));
}

int VoiceMenu::Get_TextWidth(const QString& str)
{
    // Measuring needs the fonts of a graphical session; a run without one has no tree to size.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 0;
    CFontMetrix metrics;
    metrics.Setfontname(Setting(Option::Font));
    metrics.SetFontSize(Setting(Option::FontSize).trimmed().toDouble());
    int width = 0;
    int height = 0;
    metrics.GetTextSize(str, width, height);
    return width;
}

int VoiceMenu::Get_FocusedTreeWidth()
{
    QString longest;
    for (int i = 1; i <= m_ssite->Get_Num(); ++i) {
        const QString text = m_host->Get_TreeNodeText(QStringLiteral("n") + QString::number(i));
        if (text.size() > longest.size())
            longest = text;
    }
    return Get_TextWidth(longest);
}
