#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include <memory>

class VbRegExp;
class VoiceMenu;

// The narrowing find over the list in front of the user: a key reduces the list to the entries that
// hold it, a further key narrows that result again, and Back steps out one level at a time. It
// searches the items of a menu, the titles (or titles and bodies) of search results, or the lines
// of the open text, whose hits then show as a list of their own (Menu::FindResults). A key typed in
// single-byte letters is also looked up by C/Migemo when the main window has it open; any other key
// is searched for literally. Case is ignored.
//
// Two kinds of index: an underlying index counts the entries of the full list of the menu the
// find started in; a position counts the hits of the current level (both 1-based, 0 = none).
// While find mode is on the voice menu's item count and cursor are those of the current level.
class CHierarchicalFind {
public:
    CHierarchicalFind();
    ~CHierarchicalFind();
    CHierarchicalFind(const CHierarchicalFind&) = delete;
    CHierarchicalFind& operator=(const CHierarchicalFind&) = delete;

    void InitInstance(VoiceMenu& vmenu);
    // The find command (Action::Find and Action::FindInTexts); body_search also searches result
    // bodies.
    void Find_(bool body_search);
    // Keeps the cursor position of the current level (in find mode only).
    void Select_(int vidx);
    // One level back, or out of find mode (at level 1, in Menu::FindResults, or with top).
    void Back(bool top);
    // Takes the entry at position vidx, just removed from the underlying list, out of every
    // level; the indices after it move down by one.
    void Delete(int vidx);
    int Get_CurrentIndex() const;
    void Set_CurrentIndex(int idx) { Select_(idx); }
    int Get_ItemNum() const;
    int Get_MenuNo() const { return m_startMenu; }
    // Position to underlying index (unchanged outside find mode unless forced).
    int Get_Index(int idx, bool force_find_mode) const;
    // Underlying index to position (unchanged outside find mode unless forced); 0 when the
    // index is not among the current level's hits.
    int get_vidx(int idx, bool force) const;
    QString Get_Keyword() const;
    // The text of the entry at position idx, for the main window's list.
    QString Get_Item(int idx) const;
    // A column of the search result at position idx: 1 "*" when unread, 2 title, 3 the
    // current site's name, 4 date.
    QString Get_MessageParam(int idx, int param_idx) const;
    bool IsFindMode() const;
    int Get_Level() const { return static_cast<int>(m_levels.size()) - 1; }
    void Clear();
    // The next (previous) unread result from message_idx; a position when the result list is
    // under a find, else a result index. menu -1 is the current menu (written back).
    int Get_NextUnread(int message_idx, bool back_search, int& menu) const;
    // The next (previous) result or scrap from message_idx.
    int Get_NextMessage(int message_idx, bool back_search) const;

private:
    struct FindLevel {
        QVector<int> hits{0};  // underlying indices at 1..count; hits[0] stays 0
        QHash<int, int> map;   // underlying index -> position
        int cursor = 0;
        QString keyword;
        int count() const { return static_cast<int>(hits.size()) - 1; }
        void Build_Map();
    };

    int Find_Items(const QString& keyword, bool body_search, QVector<int>& hits);
    QString Make_Pattern(const QString& keyword);
    const FindLevel& Current() const { return m_levels.last(); }
    FindLevel& Current() { return m_levels.last(); }

    VoiceMenu* m_vmenu = nullptr;
    std::unique_ptr<VbRegExp> m_regexp;
    QList<FindLevel> m_levels;  // [0] is never a find level
    int m_startMenu = 0;
    int m_startLevel = 0;
    QString m_prevKeyword;
};
