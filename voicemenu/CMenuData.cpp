/*
 * Loads a language's menu file into a table and answers look-ups by menu number, display index or
 * ID. InitInstance sorts the items by the mark at their end, cuts the font sizes to the screen and
 * refuses damaged input through Fail. Marked items stay in the table and IsVisible filters them at
 * each look-up, so Set_Detail takes effect without a new load. The second-voice query has to be
 * set before InitInstance, which asks it once per load.
 */
#include "voicemenu/CMenuData.h"

#include "core/GlobalDef.h"
#include "core/TextFile.h"
#include "data/names/MenuNumbers.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace {

// A menu number, compared with the line order, whereas kFontSizeId is compared with the ID in the
// first field. Inside the class the name Menu would mean the private struct.
constexpr int kSecondLangMenu = Menu::SpeechSettings;  // its second-voice items hide without a second voice
constexpr int kFontSizeId = Menu::FontSizeId;          // its large sizes are cut on small screens

std::function<int()>& screenHeightQuery()
{
    static std::function<int()> query;
    return query;
}

bool isDecimal(const QString& text)
{
    // Five digits at most keep toInt() within range; a sign or a blank fails below.
    if (text.isEmpty() || text.size() > 5)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

}  // namespace

QString CMenuData::MenuFile(const QString& lang)
{
    return QStringLiteral("lang\\") + lang + QStringLiteral("\\menu.") + lang;
}

void CMenuData::Set_ScreenHeightQuery(std::function<int()> query)
{
    screenHeightQuery() = std::move(query);
}

int CMenuData::ScreenHeight()
{
    if (screenHeightQuery())
        return screenHeightQuery()();
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->geometry().height() : 0;
}

bool CMenuData::Fail(const QString& why)
{
    m_error = why;
    // m_idTable is left alone, but with m_count at 0 Get_Index turns every ID away, so its old
    // entries cannot be reached.
    m_menus.clear();
    m_count = 0;
    GlobalDef::Log(QStringLiteral("menudata:init: ") + why);
    return false;
}

bool CMenuData::InitInstance(const QString& Locale, bool detail)
{
    m_count = 0;
    m_menus.clear();
    m_locale = Locale;
    m_detail = detail;
    m_error.clear();

    const QString path = platform::joinPath(platform::programFolder(), MenuFile(Locale));
    QStringList lines;
    if (!QFileInfo(path).isFile() || !TextFile::readLines(path, lines))
        return Fail(QStringLiteral("missing ") + MenuFile(Locale));

    const bool secondLang = m_secondLang && m_secondLang();
    int lineNo = 0;
    for (const QString& line : lines) {
        ++lineNo;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() < 2)
            continue;
        // A table of 114 menus has no slot for more lines, nor room for an ID outside 0..114.
        if (m_count >= kMenuCount)
            return Fail(QStringLiteral("more than %1 menus at line %2").arg(kMenuCount).arg(lineNo));
        if (!isDecimal(fields[0]) || fields[0].toInt() > kMenuCount)
            return Fail(QStringLiteral("bad menu ID at line %1").arg(lineNo));
        Menu menu;
        menu.id = fields[0].toInt();
        menu.name = fields[1];
        const int menuNo = m_count;
        for (int f = 2; f < fields.size(); ++f) {
            QString item = fields[f];
            // Without a second voice, later items that contain the text of the first one get the
            // hidden mark. If the first item is "Voice", then "Voice 2" becomes "Voice 2@" and
            // ends up with flag 2.
            if (menuNo == kSecondLangMenu && f >= 3 && !secondLang && !menu.items.isEmpty() &&
                item.contains(menu.items.first()))
                item += QLatin1Char('@');
            int flag = 0;
            if (item.endsWith(QLatin1Char('$')))
                flag = 1;
            else if (item.endsWith(QLatin1Char('@')))
                flag = 2;
            if (flag != 0)
                item.chop(1);
            menu.items.append(item);
            menu.flags.append(flag);
        }
        if (menu.id == kFontSizeId) {
            for (const QString& item : menu.items)
                if (!isDecimal(item))
                    return Fail(QStringLiteral("font size that is not a number at line %1").arg(lineNo));
            const int height = ScreenHeight();
            // A limit of 0 means no cut. A height of 720 gives 96, so 48, 72, 96, 120 keeps the
            // first three; a height of 480 gives 72 and keeps two.
            const int limit = height <= 0 || height >= 768 ? 0 : (height < 600 ? 72 : 96);
            if (limit > 0) {
                for (int k = 0; k < menu.items.size(); ++k) {
                    if (menu.items[k].toInt() > limit) {
                        // Everything from the first size over the limit goes, whatever follows it.
                        // The flags list stays longer, but its tail is not read, as look-ups run
                        // over items.
                        menu.items = menu.items.mid(0, k);
                        break;
                    }
                }
            }
        }
        m_menus.append(menu);
        // The ID was checked above to fit the array. If two lines share an ID, the later one wins.
        m_idTable[static_cast<size_t>(menu.id)] = menuNo;
        ++m_count;
    }
    // Too few lines also fail the load, but unlike Fail this keeps the menus read so far.
    if (m_count != kMenuCount) {
        m_error = QStringLiteral("%1 menus instead of %2").arg(m_count).arg(kMenuCount);
        GlobalDef::Log(QStringLiteral("menudata:init: ") + m_error);
        return false;
    }
    return true;
}

bool CMenuData::IsVisible(const Menu& menu, int k) const
{
    const int flag = k - 1 < menu.flags.size() ? menu.flags[k - 1] : 0;
    return flag == 0 || (flag == 1 && m_detail);
}

QString CMenuData::Get_MenuName(int menu_no) const
{
    return ValidMenu(menu_no) ? m_menus[menu_no].name : QString();
}

int CMenuData::Get_MenuListNum(int menu_no) const
{
    if (!ValidMenu(menu_no))
        return 0;
    const Menu& menu = m_menus[menu_no];
    int n = 0;
    for (int k = 1; k <= menu.items.size(); ++k)
        if (IsVisible(menu, k))
            ++n;
    return n;
}

QStringList CMenuData::Get_MenuLists(int menu_no) const
{
    if (!ValidMenu(menu_no))
        return {};
    const Menu& menu = m_menus[menu_no];
    QStringList list{QString()};
    for (int k = 1; k <= menu.items.size(); ++k)
        if (IsVisible(menu, k))
            list.append(menu.items[k - 1]);
    return list;
}

// With items A, B$ and C outside detail mode, display index 2 gives real index 3, as B is passed
// over: && stops before ++seen for an item that is not visible.
int CMenuData::Get_Index_Disp2Real(int menu_no, int disp_idx) const
{
    if (!ValidMenu(menu_no) || disp_idx < 1)
        return 0;
    const Menu& menu = m_menus[menu_no];
    int seen = 0;
    for (int k = 1; k <= menu.items.size(); ++k)
        if (IsVisible(menu, k) && ++seen == disp_idx)
            return k;
    return 0;
}

QString CMenuData::Get_MenuList(int menu_no, int disp_idx) const
{
    const int k = Get_Index_Disp2Real(menu_no, disp_idx);
    return k > 0 ? m_menus[menu_no].items[k - 1] : QString();
}

// An item that is not visible gets the number of the last visible one before it: for A, B$ and C
// outside detail mode, real index 3 gives 2 and real index 2 gives 1.
int CMenuData::Get_Index_Real2Disp(int menu_no, int real_idx) const
{
    if (!ValidMenu(menu_no) || real_idx < 1 || real_idx > m_menus[menu_no].items.size())
        return 0;
    const Menu& menu = m_menus[menu_no];
    int seen = 0;
    for (int k = 1; k <= real_idx; ++k)
        if (IsVisible(menu, k))
            ++seen;
    return seen;
}

int CMenuData::Get_Index(int id) const
{
    if (id < 0 || id > m_count - 1)
        return 0;
    return m_idTable[static_cast<size_t>(id)];
}

int CMenuData::Get_ID(int menu_no) const
{
    return ValidMenu(menu_no) ? m_menus[menu_no].id : 0;
}
