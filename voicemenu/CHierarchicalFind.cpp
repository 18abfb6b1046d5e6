/*
 * Keeps a stack of hit lists over the open menu and converts between positions in that stack and
 * places in the full list. Find_ asks for a key, Make_Pattern turns it into a regular expression,
 * Find_Items runs that over the current level or the whole list, and two or more hits become a new
 * level. A level's hits are in ascending order and are a subset of the level below, which Back and
 * Delete rely on. InitInstance has to come first, since it sets both the menu pointer and the
 * expression object.
 */
#include "voicemenu/CHierarchicalFind.h"

#include "collections/CScrapBook.h"
#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "core/MigemoQuery.h"
#include "core/VbRegExp.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "search/CSearchSites.h"
#include "voicemenu/MenuDialogs.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenu.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CMessageData.h"

using namespace vmenu;

// Builds the reverse of hits: {0, 2, 5, 9} gives 2->1, 5->2 and 9->3. It has to run after each
// change to hits, or get_vidx answers with old positions.
void CHierarchicalFind::FindLevel::Build_Map()
{
    map.clear();
    map.reserve(count());
    for (int p = 1; p <= count(); ++p)
        map.insert(hits[p], p);
}

CHierarchicalFind::CHierarchicalFind() : m_levels{FindLevel()} {}

// Defined here because the header only forward-declares VbRegExp, and unique_ptr needs the full
// type to delete it.
CHierarchicalFind::~CHierarchicalFind() = default;

void CHierarchicalFind::InitInstance(VoiceMenu& vmenu)
{
    m_vmenu = &vmenu;
    m_regexp = std::make_unique<VbRegExp>();
    m_regexp->setIgnoreCase(true);
    m_levels = {FindLevel()};
}

bool CHierarchicalFind::IsFindMode() const
{
    // Levels outlive a move to another menu: the find is suspended there and counts again once
    // both menu number and menu level are those it started in.
    return m_vmenu && Get_Level() > 0 && m_vmenu->Get_MenuNo() == m_startMenu &&
           m_vmenu->Get_MenuLevel() == m_startLevel;
}

int CHierarchicalFind::Get_CurrentIndex() const
{
    return Current().cursor;
}

int CHierarchicalFind::Get_ItemNum() const
{
    return Get_Level() > 0 ? Current().count() : 0;
}

void CHierarchicalFind::Select_(int vidx)
{
    if (IsFindMode())
        Current().cursor = vidx;
}

int CHierarchicalFind::Get_Index(int idx, bool force_find_mode) const
{
    if (!force_find_mode && !IsFindMode())
        return idx;
    if (Get_Level() == 0 || idx <= 0)
        return 0;
    const FindLevel& level = Current();
    // A position past the end is cut to the last hit: with hits {0, 2, 5, 9}, position 2 gives 5
    // and position 7 gives 9. A level emptied by Delete gives hits[0], which is 0.
    return level.hits[qMin(idx, level.count())];
}

int CHierarchicalFind::get_vidx(int idx, bool force) const
{
    if (!force && !IsFindMode())
        return idx;
    if (Get_Level() == 0)
        return 0;
    return Current().map.value(idx, 0);
}

QString CHierarchicalFind::Get_Keyword() const
{
    return Current().keyword;
}

QString CHierarchicalFind::Get_Item(int idx) const
{
    if (!m_vmenu)
        return {};
    return m_vmenu->Get_Item(IsFindMode() ? Get_Index(idx, false) : idx);
}

QString CHierarchicalFind::Get_MessageParam(int idx, int param_idx) const
{
    if (!m_vmenu)
        return {};
    const int r = IsFindMode() ? Get_Index(idx, false) : idx;
    const CSearchSites& sites = m_vmenu->Sites();
    switch (param_idx) {
    case 1: return sites.IsRead(r) ? QString() : QStringLiteral("*");
    case 2: return sites.Get_Title(r);
    case 3: return sites.Get_ModuleName(m_vmenu->Get_SiteIdx());
    case 4: return sites.Get_Date(r);
    default: return {};
    }
}

void CHierarchicalFind::Clear()
{
    const int saved = m_levels.first().cursor;
    m_levels = {FindLevel()};
    m_levels.first().cursor = saved;
    // Get_NextUnread and Get_NextMessage test m_startMenu before the number of levels, so an old
    // value would send them down the route for a running find.
    m_startMenu = -1;
    m_startLevel = 0;
    if (m_vmenu && m_vmenu->Get_MenuNo() == Menu::FindResults)
        m_vmenu->Change_Menu(-1);
}

void CHierarchicalFind::Back(bool top)
{
    // The underlying index is taken before any level goes, as it identifies the entry in the wider
    // list. Position 2 of {0, 2, 5, 9} is entry 5; if the level below holds {0, 1, 2, 5, 9}, the
    // cursor lands on position 3 there.
    const int idx = Get_Index(Current().cursor, false);
    if (!top && Get_Level() >= 2 && m_vmenu->Get_MenuNo() != Menu::FindResults) {
        m_levels.removeLast();
        Current().cursor = get_vidx(idx, false);
        return;
    }
    Clear();
    m_levels.first().cursor = idx;
}

void CHierarchicalFind::Delete(int vidx)
{
    const int index = Get_Index(vidx, false);
    if (index <= 0)
        return;
    for (int l = 1; l <= Get_Level(); ++l) {
        FindLevel& level = m_levels[l];
        const int p = level.map.value(index, 0);
        if (p == 0)
            continue;
        level.hits.remove(p);
        // Hits ascend, so those from p on are just the ones above the removed entry. Deleting
        // entry 5 from {0, 2, 5, 9} leaves {0, 2, 8}.
        for (int k = p; k <= level.count(); ++k)
            --level.hits[k];
    }
    for (int l = 1; l <= Get_Level(); ++l)
        m_levels[l].Build_Map();
}

void CHierarchicalFind::Find_(bool body_search)
{
    if (!m_vmenu || m_vmenu->Get_ItemNum() == 0)
        return;
    VoiceMenu& vm = *m_vmenu;
    MenuHost& host = *vm.m_host;
    vm.Stop_Read();
    // Levels left over from another menu must go, or Find_Items would search their hits instead of
    // the open list.
    if (!IsFindMode())
        Clear();

    // Without dialogs the find answers as Esc would.
    GlobalDef::g_FindResult = GlobalDef::kEscapeCancel;
    host.Open_Dlg();
    if (vm.m_dialogs)
        vm.m_dialogs->FindDlg(body_search ? S(Caption::BodyFindCaption) : QString());
    host.Close_Dlg();

    const QString answer = GlobalDef::g_FindResult;
    QString keyword = answer;
    // An empty answer repeats the last key; with no last key it counts as cancelled, and
    // m_prevKeyword stays as it was.
    if (answer == GlobalDef::kEscapeCancel || (answer.isEmpty() && m_prevKeyword.isEmpty())) {
        vm.Disp_Msg(S(Caption::Cancelled), false);
        GlobalDef::g_FindResult.clear();
        return;
    }
    if (answer.isEmpty())
        keyword = m_prevKeyword;

    QVector<int> hits;
    const int n = Find_Items(keyword, body_search, hits);
    vm.Stop_Read();
    if (n == 0) {
        vm.Disp_Msg(S(Caption::NotFound), false);
    } else if (n == 1) {
        // A single hit opens no level; the cursor just moves to it. get_vidx turns the underlying
        // index into a position when a find is already on.
        vm.Select_(get_vidx(hits[1], false), true, false, false);
        host.Update_CursorList(vm.Get_Index(), true);
        host.Update_CursorTree(0, true);
    } else {
        if (Get_Level() == 0 || keyword != Current().keyword) {
            Current().cursor = vm.Get_Index();
            FindLevel level;
            level.hits = hits;
            level.keyword = keyword;
            level.Build_Map();
            m_levels.append(level);
            // Only the first level records where the find began, and it must do so before the
            // switch to Menu::FindResults below, so that m_startMenu keeps the reading menu's
            // number.
            if (Get_Level() == 1) {
                m_startMenu = vm.Get_MenuNo();
                m_startLevel = vm.Get_MenuLevel();
            }
        }
        if (IsReadingMenu(vm.Get_MenuNo()))
            vm.Change_Menu(Menu::FindResults);
        vm.Disp_Msg(QString::number(n) + S(Caption::HitCountWord), false);
        vm.Set_Index(0);
        host.Update_List(false);
    }
    // Reached with no hits too, so a key that found nothing can also be repeated by an empty
    // answer.
    m_prevKeyword = keyword;
    GlobalDef::g_FindResult.clear();
}

QString CHierarchicalFind::Make_Pattern(const QString& keyword)
{
    MigemoQuery* migemo = m_vmenu->m_host->Migemo();
    // Only a key of single-byte characters goes to C/Migemo; a character CP932 cannot hold
    // would come back as "?", so the key must also survive the round trip.
    const QByteArray bytes = Cp932::encode(keyword);
    if (migemo && migemo->IsOpen() && bytes.size() == keyword.size() && Cp932::decode(bytes) == keyword) {
        QString pattern = migemo->Query(keyword);
        pattern.remove(QStringLiteral("|:-)"));
        if (!pattern.isEmpty())
            return pattern;
    }
    // Global makes Replace escape each special character and not just the first: "a.b+c" becomes
    // "a\.b\+c". The same object runs the search, so Find_Items has to set Global and the pattern
    // again after this call.
    m_regexp->setGlobal(true);
    m_regexp->setPattern(QStringLiteral("([\\(\\)\\[\\]\\{\\}\\\\\\|\\.\\+\\?\\/\\$\\^\\*])"));
    return m_regexp->Replace(keyword, QStringLiteral("\\$1"));
}

int CHierarchicalFind::Find_Items(const QString& keyword, bool body_search, QVector<int>& hits)
{
    VoiceMenu& vm = *m_vmenu;
    hits = {0};
    const QString pattern = Make_Pattern(keyword);
    m_regexp->setGlobal(false);
    m_regexp->setIgnoreCase(true);
    m_regexp->setPattern(pattern);
    // A pattern that does not compile (only C/Migemo can give one) matches nothing.
    const bool valid = m_regexp->isValid();
    if (!valid)
        GlobalDef::Log(QStringLiteral("hfind:find_items: ") + m_regexp->errorMessage());

    const int menu = vm.Get_MenuNo();
    const bool level = Get_Level() > 0;
    const int total = level ? Current().count() : 0;
    // The entries searched: the current level's hits, or the whole list.
    const auto underlying = [&](int k) { return level ? Current().hits[k] : k; };
    // What goes into hits is the underlying index and not k, so a level made from another level
    // still refers to the full list.
    const auto search = [&](int count, auto text) {
        for (int k = 1; k <= count; ++k) {
            const int idx = underlying(k);
            if (valid && m_regexp->Test(text(idx)))
                hits.append(idx);
        }
    };

    if (IsReadingMenu(menu)) {
        CMessageData& doc = vm.Document();
        search(level ? total : doc.Get_MessageMaxNum(), [&](int idx) { return doc.Get_OrgMessage(idx); });
    } else if (!body_search && menu == Menu::SearchResults) {
        CSearchSites& sites = vm.Sites();
        search(level ? total : sites.Get_ResultNum(), [&](int idx) { return sites.Get_Title(idx); });
    } else if (!body_search) {
        search(level ? total : vm.Get_ItemNum(), [&](int idx) { return vm.Get_Item(idx); });
    } else {
        // The flag is taken back at the end of this branch, so an early return in between would
        // leave it set. Outside Menu::SearchResults no entry is tested and the count is 0.
        vm.Set_MenuFix(true);
        if (menu == Menu::SearchResults) {
            CSearchSites& sites = vm.Sites();
            const int count = level ? total : vm.Get_ItemNum();
            for (int k = 1; k <= count; ++k) {
                const int idx = underlying(k);
                if (valid && m_regexp->Test(sites.Get_Title(idx) + sites.Get_Contents(idx)))
                    hits.append(idx);
                GlobalDef::Speak_Progress(k, count, 100);
            }
        }
        vm.Set_MenuFix(false);
    }
    return static_cast<int>(hits.size()) - 1;
}

int CHierarchicalFind::Get_NextUnread(int message_idx, bool back_search, int& menu) const
{
    if (!m_vmenu)
        return 0;
    if (menu == -1)
        menu = m_vmenu->Get_MenuNo();
    if (menu != Menu::SearchResults && menu != Menu::ResultText)
        return 0;
    const CSearchSites& sites = m_vmenu->Sites();
    if (m_startMenu != Menu::SearchResults)
        return sites.Get_NextUnread(message_idx, back_search);
    // Forced, because in Menu::ResultText IsFindMode() is false although the find in the results
    // still applies. A result outside the hits gives p = 0: the forward search then starts at the
    // first hit and the backward one finds nothing.
    const int p = get_vidx(message_idx, true);
    if (Get_Level() == 0)
        return 0;
    const FindLevel& level = Current();
    if (back_search) {
        for (int q = p - 1; q >= 1; --q)
            if (!sites.IsRead(level.hits[q]))
                return q;
    } else {
        for (int q = p + 1; q <= level.count(); ++q)
            if (!sites.IsRead(level.hits[q]))
                return q;
    }
    return 0;
}

int CHierarchicalFind::Get_NextMessage(int message_idx, bool back_search) const
{
    if (!m_vmenu)
        return 0;
    const int menu = m_vmenu->Get_MenuNo();
    if (m_startMenu != Menu::SearchResults && menu == Menu::ResultText) {
        if (back_search)
            return message_idx <= 1 ? 0 : message_idx - 1;
        return message_idx + 1 > m_vmenu->Sites().Get_ResultNum() ? 0 : message_idx + 1;
    }
    if (m_startMenu == Menu::Scrapbook || menu != Menu::ScrapText) {
        if (Get_Level() == 0)
            return 0;
        // The answer is a position: with hits {0, 2, 5, 9}, going forward from entry 5 gives 3 and
        // from entry 9 gives 0.
        const int p = get_vidx(message_idx, true);
        if (back_search)
            return p <= 1 ? 0 : p - 1;
        return p + 1 > Current().count() ? 0 : p + 1;
    }
    CScrapBook& scraps = m_vmenu->Scrapbook();
    // Going back stops above the folder numbers: with 3 folders, 5 gives 4 and 4 gives 0.
    if (back_search)
        return message_idx - 1 > scraps.Get_FolderNum() ? message_idx - 1 : 0;
    return message_idx + 1 > scraps.Get_Num() ? 0 : message_idx + 1;
}
