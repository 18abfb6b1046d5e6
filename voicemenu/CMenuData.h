#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// The menu file "lang\<code>\menu.<code>": one data line per menu ("ID,name,item,item..."),
// numbered by line order. Items ending in "$" are shown only in detail mode, items ending in
// "@" never. Converts between what the user hears (display index) and the file's order (real
// index), and between menu numbers and the IDs the action table uses. Nothing else reads the
// file; every look-up answers an empty value out of range.
class CMenuData {
public:
    static constexpr int kMenuCount = 114;

    // True only when exactly 114 data lines were read and every line was sound. A missing file
    // leaves the table empty; a damaged one (bad ID, more than 114 lines, a font-size list
    // item that is not a number) is refused and leaves the table empty too.
    bool InitInstance(const QString& Locale, bool detail);
    QString Get_MenuName(int menu_no) const;
    int Get_MenuListNum(int menu_no) const;
    // Element 0 empty, the visible items at 1..Get_MenuListNum; empty out of range.
    QStringList Get_MenuLists(int menu_no) const;
    QString Get_MenuList(int menu_no, int disp_idx) const;
    int Get_Index_Disp2Real(int menu_no, int disp_idx) const;
    int Get_Index_Real2Disp(int menu_no, int real_idx) const;
    int Get_Index(int id) const;
    int Get_ID(int menu_no) const;
    void Set_Detail(bool enable) { m_detail = enable; }

    int Get_MenuCount() const { return m_count; }
    QString Get_Locale() const { return m_locale; }
    bool IsDetail() const { return m_detail; }
    // Why the last load failed ("" after a good load), for the start-up message and the log.
    QString Get_LoadError() const { return m_error; }

    // The file a language's menus are read from, relative to the program folder.
    static QString MenuFile(const QString& lang);

    // What the load asks of its surroundings: whether a second-language voice exists, and the
    // height of the primary screen in pixels (0 when unknown: nothing is cut).
    void Set_SecondLangQuery(std::function<bool()> query) { m_secondLang = std::move(query); }
    static void Set_ScreenHeightQuery(std::function<int()> query);

private:
    struct Menu {
        int id = 0;
        QString name;
        QStringList items;  // real index k at k - 1
        QList<int> flags;   // 0 normal, 1 detail only, 2 hidden
    };

    bool IsVisible(const Menu& menu, int k) const;
    bool ValidMenu(int menu_no) const { return menu_no >= 0 && menu_no < m_count; }
    bool Fail(const QString& why);
    static int ScreenHeight();

    QList<Menu> m_menus;
    int m_count = 0;
    QString m_locale;
    bool m_detail = false;
    QString m_error;
    std::array<int, kMenuCount + 1> m_idTable{};  // ID -> menu number; kept across loads
    std::function<bool()> m_secondLang;
};
