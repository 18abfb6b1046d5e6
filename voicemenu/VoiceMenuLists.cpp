// VoiceMenu: what each menu lists, its text and suffix, and where its cursor starts.
#include "voicemenu/VoiceMenu.h"

#include "collections/CFavoriteList2.h"
#include "collections/CScrapBook.h"
#include "collections/CSiteBookmark.h"
#include "core/CAppColor.h"
#include "core/mFontInfo.h"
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
    int menu;
    int setting;
    int offset;
};

constexpr std::array<Preselect, 65> kPreselect = {{
    {33, 9, 0}, {37, 75, 0}, {38, 76, 0}, {39, 78, 0}, {40, 92, 0}, {41, 79, 0}, {56, 77, 0},
    {59, 1, 0}, {60, 2, 0}, {61, 3, 0}, {63, 5, 0}, {64, 6, 0}, {65, 7, 0},
    {26, 64, 1}, {27, 86, 1}, {28, 87, 1}, {29, 61, 1}, {34, 10, 1}, {36, 63, 1}, {42, 90, 1},
    {43, 91, 1}, {44, 33, 1}, {45, 42, 1}, {46, 47, 1}, {47, 45, 1}, {48, 46, 1}, {49, 49, 1},
    {50, 52, 1}, {51, 53, 1}, {52, 50, 1}, {54, 88, 1}, {55, 89, 1}, {67, 74, 1}, {68, 29, 1},
    {69, 54, 1}, {70, 30, 1}, {71, 57, 1}, {72, 43, 1}, {73, 48, 1}, {74, 31, 1}, {75, 66, 1},
    {81, 21, 1}, {82, 65, 1}, {83, 11, 1}, {84, 13, 1}, {85, 15, 1}, {86, 12, 1}, {87, 14, 1},
    {88, 16, 1}, {89, 17, 1}, {90, 18, 1}, {91, 19, 1}, {92, 55, 1}, {93, 56, 1}, {94, 58, 1},
    {95, 59, 1}, {96, 60, 1}, {99, 24, 1}, {102, 41, 1}, {103, 23, 1}, {104, 35, 1}, {105, 62, 1},
    {110, 82, 1}, {112, 84, 1}, {113, 85, 1},
}};

const Preselect* preselectOf(int menu)
{
    for (const Preselect& p : kPreselect)
        if (p.menu == menu)
            return &p;
    return nullptr;
}

}  // namespace

bool vmenu::PreselectPair(int menu, int& setting, int& offset)
{
    const Preselect* p = preselectOf(menu);
    if (!p)
        return false;
    setting = p->setting;
    offset = p->offset;
    return true;
}

QString VoiceMenu::ValuePhrase(const QString& value) const
{
    return S(10) + S(21) + value + S(22);
}

QString VoiceMenu::StoredValuePhrase(const QString& text, const QString& value) const
{
    return S(10) + text + S(10) + S(21) + value + S(22);
}

QString VoiceMenu::ThreeValuePhrase(const QStringList& values) const
{
    return S(10) + S(21) + values.value(0) + S(10) + values.value(1) + S(10) + values.value(2) + S(22);
}

void VoiceMenu::Preselect_Setting(int setting, int offset, const QString& text)
{
    bool ok = false;
    const int value = SettingNumber(setting, &ok);
    if (ok)
        m_cursor = m_menudata.Get_Index_Real2Disp(m_menu, value + offset);
    m_suffix = StoredValuePhrase(text, Get_Item(m_cursor));
}

void VoiceMenu::Show_Document()
{
    if (m_mdata->IsDataDisp())
        return;
    m_host->Set_MessageText(m_mdata->Get_OrgMessagesText(false));
    m_mdata->Set_DataDisp(true);
}

void VoiceMenu::Build_List(int realIdx)
{
    if (!m_bookmark)
        return;
    switch (m_menu) {
    case 0:
        m_siteIdx = 0;
        m_messageIdx = 0;
        return;
    case 1:
        m_items = m_ssite->Get_ModuleNames();
        m_siteIdx = realIdx;
        return;
    case 2:
    case 3:
    case 4: {
        FolderList* list = CollectionOf(m_menu);
        m_items = list->Get_DispLists();
        const QString path = list->Get_Path();
        if (!path.isEmpty())
            m_text = path + S(25);
        if (m_menu == 2) {
            m_siteIdx = 0;
        } else if (m_menu == 3) {
            m_siteIdx = 0;
            m_scrapIdx = realIdx;
        } else {
            m_messageIdx = 0;
        }
        return;
    }
    case 5:
        m_siteIdx = 0;
        return;
    case 6:
        // The update site's modules that are not installed yet.
        m_items = m_ssite->Make_WebModuleList();
        m_text += QStringLiteral("(") + S(52) + QString::number(Get_ItemNum()) + S(49) + QStringLiteral(")");
        return;
    case 7:
        HelpMenu::Global().Get_Tops(m_items);
        m_siteIdx = 0;
        return;
    case 12: {
        m_messageIdx = realIdx;
        const int n = m_ssite->Get_ResultNum();
        m_items.clear();
        if (n > 0) {
            m_items.reserve(n + 1);
            for (int i = 0; i <= n; ++i)
                m_items.append(QString());
        }
        return;
    }
    case 13:
    case 14:
    case 15: {
        m_text = QStringLiteral(" ");
        m_cursor = qMin(m_mdata->Get_MessageCurrentNum(), m_mdata->Get_MessageMaxNum());
        // The entries are the document's lines, read from it as they are asked for (Get_Item):
        // a copy of them here would hold a large page once more.
        m_items.clear();
        const bool header = IsAllRead() ? Setting(56) == QLatin1String("1") : Setting(30) == QLatin1String("1");
        const QString count = QString::number(m_mdata->Get_MessageMaxNum());
        if (m_browser->Get_Depth() > 0) {
            if (m_browser->IsInPage())
                m_text = S(245);
            else if (header)
                m_text = S(246) + count + S(247) + QString::number(m_mdata->Get_LinkNum()) + S(248) + S(14) + S(11);
        } else if (m_menu == 13 && m_messageIdx > 0) {
            if (header)
                m_text = S(243) + count + S(244);
            m_ssite->Set_ReadState(m_messageIdx, true);
        } else if (m_menu == 15 && m_scrapIdx > 0) {
            if (header)
                m_text = S(243) + count + S(244);
        }
        Show_Document();
        return;
    }
    case 16:
        Build_FindHits();
        return;
    case 17:
        m_text = QStringLiteral("Help: ") + HelpMenu::Global().Get_Top(m_helpTopic);
        HelpMenu::Global().Get_Subs(m_helpTopic, m_items);
        return;
    case 19:
        Build_ActionMenuList();
        if (m_speech.IsActive(5))
            m_host->Set_PopupEnabled(false);
        return;
    case 20: {
        FolderList* list = CollectionOf(20);
        if (!list)
            return;
        m_items = QStringList{QString()};
        if (list->Get_Depth() == 0) {
            m_items.append(S(332));
        } else {
            m_text = list->Get_Path() + S(25);
        }
        for (int v = 0; v < list->Get_FolderNum(); ++v)
            m_items.append(list->Get_(0, v));
        return;
    }
    case 57:
    case 58: {
        const int base = m_menu == 57 ? 1 : 5;
        QStringList values;
        for (int k = 0; k < 3; ++k)
            values.append(m_menudata.Get_MenuList(59 + k, SettingNumber(base + k)));
        m_suffix = ThreeValuePhrase(values);
        return;
    }
    case 78:
    case 79:
    case 80: {
        static constexpr int kSettings[3][3] = {{11, 13, 15}, {12, 14, 16}, {17, 18, 19}};
        const int row = m_menu - 78;
        const int firstList = 83 + 3 * row;
        QStringList values;
        for (int k = 0; k < 3; ++k)
            values.append(m_menudata.Get_MenuList(firstList + k, SettingNumber(kSettings[row][k]) + 1));
        m_suffix = ThreeValuePhrase(values);
        return;
    }
    case 62:
    case 66: {
        const bool second = m_menu == 66;
        m_items.clear();
        const int n = m_speech.Get_Num(second, true);
        if (n <= 0)
            return;
        m_items.append(QString());
        for (int k = 1; k <= n; ++k)
            m_items.append(m_speech.Get_Name(k, second));
        m_cursor = SettingNumber(second ? 8 : 4);
        m_suffix = ValuePhrase(Get_Item(m_cursor));
        return;
    }
    case 97: {
        // Fonts can be listed only with a window system; a headless run lists none.
        if (mFontInfo::Get_FontCount() == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            mFontInfo::Enum_Fonts(128, QString());
        m_items = mFontInfo::Get_FontNames();
        const QString font = Setting(36);
        for (int k = 1; k < m_items.size(); ++k) {
            if (m_items[k].compare(font, Qt::CaseInsensitive) == 0) {
                m_cursor = k;
                m_suffix = ValuePhrase(m_items[k]);
                break;
            }
        }
        return;
    }
    case 98: {
        const QString size = Setting(22);
        for (int k = 1; k < m_items.size(); ++k)
            if (m_items[k].compare(size, Qt::CaseInsensitive) == 0)
                m_cursor = k;
        m_suffix = ValuePhrase(Get_Item(m_cursor));
        return;
    }
    case 106:
    case 107:
    case 108:
    case 109: {
        if (!m_color)
            return;
        const quint32 current = m_color->Get_CurrentColor(m_menu - 105);
        for (int k = 1; k <= 16; ++k) {
            if (m_color->Get_StdColor(k) == current) {
                m_cursor = m_menudata.Get_Index_Real2Disp(m_menu, k);
                break;
            }
        }
        return;
    }
    case 111: {
        CInetConnect inet;
        inet.Initialize();
        QStringList entries;
        inet.Get_Entries(entries);
        m_items = QStringList{QString(), S(361)};
        m_items += entries;
        m_cursor = 1;
        const QString name = Setting(83);
        for (int k = 2; k < m_items.size(); ++k)
            if (m_items[k].compare(name, Qt::CaseInsensitive) == 0)
                m_cursor = k;
        m_suffix = ValuePhrase(Get_Item(m_cursor));
        return;
    }
    default:
        break;
    }
    if (const Preselect* p = preselectOf(m_menu))
        Preselect_Setting(p->setting, p->offset, QString());
}
