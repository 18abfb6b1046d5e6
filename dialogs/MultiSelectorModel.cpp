/*
 * Runs a spoken chooser that browses folders and collects paths, with a candidate listing, a
 * chosen list and a cursor for each. Initialize, Load and First_Focus have to run in that order,
 * since the first listing needs the start folder and the roots. A folder change rebuilds entries
 * in List_Entries and then the numbered lines in Fill_CandidateList, which also speaks. Finds
 * stack levels of listing indices over the same entries, so Get_EntryIdx and Get_FilterPos
 * translate between line and listing numbers. Cursors count from 1, and 0 means nothing is
 * selected. The result goes into GlobalDef::g_SelectResult, and end_due asks for the close.
 */
#include "dialogs/MultiSelectorModel.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "core/GlobalDefFiles.h"
#include "core/MigemoQuery.h"
#include "core/VbRegExp.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/DialogServices.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"

#include <QFileInfo>

namespace {

QString Str(int n)
{
    return DialogFrame::Str(n);
}

void Say(const QString& text, bool block = false)
{
    DialogFrame::Speak(text, block);
}

}  // namespace

// The expression object is shared by finds and by the dot replacement in Move_Cursor, so each user
// sets its own pattern first. Level 0 is created here and Clear_Filters keeps it, which is why
// levels.first() and levels.last() need no empty check.
MultiSelectorModel::MultiSelectorModel() : m_regexp(new VbRegExp)
{
    m_regexp->setIgnoreCase(true);
    m_regexp->setGlobal(true);
    levels.resize(1);
}

// The model owns the expression object. The header only forward-declares its class, so the delete
// has to stand here, where the full type is known.
MultiSelectorModel::~MultiSelectorModel()
{
    delete m_regexp;
}

// Adds a separator only where the text so far does not end in one, so "/", "home", "a" gives
// "/home/a" and not "//home/a". An empty list gives an empty path, which is the folder text at
// depth 0.
QString MultiSelectorModel::Join(const QStringList& parts)
{
    QString out;
    for (const QString& p : parts) {
        if (out.isEmpty())
            out = p;
        else
            out += (out.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + p;
    }
    return out;
}

// Prepares one showing. Only type 0 checks that the folder exists, falling back to the program
// folder; types 1 and 2 take the text as it is.
void MultiSelectorModel::Initialize(const QString& msg, int type, const QString& cur_dir, bool group, int limit)
{
    message = msg;
    selector_type = type;
    if (type == 0) {
        const QString native = GlobalDef::To_NativePath(cur_dir);
        current_folder = !native.isEmpty() && QFileInfo(native).isDir() ? native : platform::programFolder();
    } else if (type == 1 || type == 2) {
        current_folder = cur_dir;
    }
    candidate_cursor = 0;
    chosen_cursor = 0;
    group_select = group;
    select_num = limit;
    intro_spoken = false;
    action_code = 0;
    end_due = false;
    GlobalDef::g_SelectCount = 0;
    paths.clear();
    // An earlier result, tab-separated as Confirm writes it, becomes the chosen list again. The
    // empty check matters because splitting an empty string would give one empty path.
    if (type == 0 && !GlobalDef::g_SelectResult.isEmpty()) {
        for (const QString& part : GlobalDef::g_SelectResult.split(QLatin1Char('\t'))) {
            paths.append(part);
            ++GlobalDef::g_SelectCount;
        }
    }
    Clear_Filters();
}

void MultiSelectorModel::Load()
{
    drives.clear();
    if (selector_type == 0)
        for (const QString& d : Dialogs::Services().Drives())
            drives.append({d, true});
    find_start_folder = QStringLiteral("none");
    candidate_active = true;
    candidate_cursor = 0;
}

// The find levels count only in the folder and depth where the first find was made. Entering a
// subfolder from the results therefore shows its full listing while the levels stay stored, and
// coming back with Go_Up shows the results again.
bool MultiSelectorModel::is_find_mode() const
{
    return levels.size() > 1 && current_folder == find_start_folder && depth() == find_start_depth;
}

int MultiSelectorModel::Get_EntryNum() const
{
    return is_find_mode() ? static_cast<int>(levels.last().indices.size()) : static_cast<int>(entries.size());
}

// Needs n from 1 to Get_EntryNum(), because at() does not accept an index outside the listing.
// Callers check the cursor for 0 first.
const MultiSelectorModel::Entry& MultiSelectorModel::Get_Entry(int n) const
{
    return entries.at(Get_EntryIdx(n) - 1);
}

int MultiSelectorModel::Get_EntryIdx(int n) const
{
    if (!is_find_mode())
        return n;
    const QVector<int>& idx = levels.last().indices;
    return n >= 1 && n <= idx.size() ? idx.at(n - 1) : idx.value(0);
}

int MultiSelectorModel::Get_FilterPos(int index) const
{
    return is_find_mode() ? levels.last().position.value(index, 0) : index;
}

// Splits the path into components, whose count is the depth. "/home/a/" becomes "/", "home", "a",
// so the depth is 3 and the root is a component of its own, as when it is entered from the list of
// roots. An empty path gives depth 0. current_folder is then rebuilt from the parts, so that both
// always agree.
void MultiSelectorModel::Open_Dir(const QString& folder)
{
    components.clear();
    QString f = folder;
    if (!f.isEmpty()) {
        if (f.size() > 1 && f.endsWith(QLatin1Char('/')))
            f.chop(1);
        if (f.startsWith(QLatin1Char('/')))
            components.append(QStringLiteral("/"));
        components += f.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    }
    current_folder = Join(components);
    List_Entries();
}

// Only type 0 fills entries; for other types the listing stays empty. The folder is also stored as
// the current path setting at each listing, as an empty text at depth 0.
void MultiSelectorModel::List_Entries()
{
    entries.clear();
    if (selector_type == 0) {
        platform::settingsStore().saveSetting(QStringLiteral("ferlane"), QStringLiteral("Config"),
                                              QStringLiteral("CurrentPath"), current_folder);
        if (depth() > 0) {
            const QString search =
                current_folder + (current_folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + QStringLiteral("*");
            int count = 0;
            const QStringList folders = GlobalDef::Get_FileList(search, 2, count, false, false);
            // Names are read from index 1 on. Folders go in before files, and "." and ".." are
            // left out because Go_Up does the climbing.
            for (int i = 1; i < folders.size(); ++i)
                if (folders.at(i) != QLatin1String(".") && folders.at(i) != QLatin1String(".."))
                    entries.append({folders.at(i), true});
            if (!group_select) {
                const QStringList files = GlobalDef::Get_FileList(search, 1, count, false, false);
                for (int i = 1; i < files.size(); ++i)
                    entries.append({files.at(i), false});
            }
        } else {
            entries = drives;
        }
    }
    // The old position means nothing in the new listing. Go_Up and Go_Top set the cursor again
    // after this call.
    candidate_cursor = 0;
    Fill_CandidateList();
}

// Builds the lines through Get_Entry, so in find mode they are the matches, numbered from 1
// without gaps.
void MultiSelectorModel::Fill_CandidateList()
{
    candidate_lines.clear();
    for (int n = 1; n <= Get_EntryNum(); ++n)
        candidate_lines.append(QString::number(n) + QStringLiteral("  ") + Get_Entry(n).name);
    Speak_ListState(QString());
}

// The text is a lead-in used only for type 0 outside find mode. In find mode the key of the top
// level is spoken instead of the folder.
void MultiSelectorModel::Speak_ListState(const QString& text)
{
    if (is_find_mode()) {
        Say(levels.last().key + QLatin1Char(' ') + Dialogs::Services().Get_MenuName(Menu::FindResults));
        return;
    }
    if (selector_type == 0) {
        if (depth() == 0)
            Say(text + Str(Caption::DrivesLabel));
        else if (depth() == 1)
            Say(text + components.at(0) + Str(Caption::InDriveSuffix));
        else
            Say(text + components.last() + Str(Caption::InFolderSuffix));
    } else if (selector_type == 1) {
        Say(depth() == 0 ? Str(Caption::ListAtTop) : current_folder + Str(Caption::ListInFolder));
    } else if (selector_type == 2) {
        Say(depth() == 0 ? Str(Caption::OtherListAtTop) : current_folder + Str(Caption::OtherListInFolder));
    }
}

// Moves the cursor of the active list and speaks the new line. A step of exactly one wraps round
// at the ends, while a larger one stops there: with 12 lines, 1 down from 12 goes to 1, but 10
// down from 5 stops at 12.
void MultiSelectorModel::Move_Cursor(int n, bool absolute, bool block)
{
    QString text;
    if (candidate_active) {
        const int count = Get_EntryNum();
        if (count == 0) {
            Say(Str(Caption::NothingHere));
            return;
        }
        if (absolute)
            n -= candidate_cursor;
        int cursor = candidate_cursor + n;
        QString prefix;
        if (cursor <= 0) {
            cursor = std::abs(n) == 1 ? count : 1;
            // The prefix is filled only when the move wrapped or was stopped at an end, so that
            // the listener hears where the cursor landed.
            prefix = QString::number(cursor) + QLatin1Char(' ');
        } else if (cursor > count) {
            cursor = std::abs(n) == 1 ? 1 : count;
            prefix = QString::number(cursor) + QLatin1Char(' ');
        }
        candidate_cursor = cursor;
        // Pop_Filter reads the cursor from the level and not from candidate_cursor, so the two
        // have to move together.
        if (is_find_mode())
            levels.last().cursor = cursor;
        if (cursor >= 1 && cursor <= candidate_lines.size()) {
            const Entry& e = Get_Entry(cursor);
            const QString s29 = DialogFrame::Setting(Option::ItemNumbers);
            const QString number = QString::number(cursor) + QLatin1Char(' ');
            // With "1" no number is spoken, and with "3" only the prefix from a wrap or stop. A
            // value other than "1", "2" and "3" puts the number before each name.
            if (s29 == QLatin1String("1"))
                text = e.name;
            else if (s29 == QLatin1String("2"))
                text = (cursor == 1 || cursor == entries.size() ? number : prefix) + e.name;
            else if (s29 == QLatin1String("3"))
                text = prefix + e.name;
            else
                text = number + e.name;
            if (e.folder)
                text += selector_type == 0 && depth() == 0 ? Str(Caption::DriveWord) : text2;
        }
    } else {
        const int lines = static_cast<int>(paths.size());
        if (lines == 0) {
            Say(Str(Caption::NothingHere));
            return;
        }
        if (absolute)
            n -= chosen_cursor;
        int cursor = chosen_cursor + n;
        if (cursor <= 0)
            cursor = std::abs(n) == 1 ? lines : 1;
        else if (cursor > lines)
            cursor = std::abs(n) == 1 ? 1 : lines;
        chosen_cursor = cursor;
        text = paths.at(cursor - 1);
    }
    // For this speech engine the dots are replaced by a spoken word, in chosen paths as well as in
    // names.
    if (Dialogs::Services().TTS_ID() == 1) {
        m_regexp->setPattern(QStringLiteral("\\."));
        text = m_regexp->Replace(text, Str(Caption::Dot));
    }
    // Speech still running is cut first, so that quick cursor moves do not pile up.
    DialogFrame::SpeakStop();
    Say(text, block);
}

// Opens the folder under the cursor; a file does nothing. The find levels are left alone, so that
// Go_Up can return to the results.
void MultiSelectorModel::Go_In()
{
    if (!candidate_active)
        return;
    if (candidate_cursor == 0) {
        Say(Str(Caption::NothingSelected));
        return;
    }
    const int index = Get_EntryIdx(candidate_cursor);
    if (is_find_mode())
        levels.last().cursor = candidate_cursor;
    // value() gives an empty non-folder entry for an index outside the listing, which then ends at
    // the folder check below.
    const Entry e = entries.value(index - 1);
    if (selector_type == 0 && depth() == 0 && !Dialogs::Services().IsDriveReady(e.name)) {
        Say(Str(Caption::CannotBeRead));
        return;
    }
    if (!e.folder)
        return;
    components.append(e.name);
    current_folder = Join(components);
    List_Entries();
}

// In find mode this takes off one find level and stays in the folder. Otherwise it climbs one
// folder and puts the cursor on the folder just left.
void MultiSelectorModel::Go_Up()
{
    if (!candidate_active)
        return;
    if (is_find_mode()) {
        Pop_Filter(false);
        candidate_cursor = levels.last().cursor;
        Fill_CandidateList();
        return;
    }
    if (depth() == 0)
        return;
    const QString left = components.takeLast();
    current_folder = Join(components);
    List_Entries();
    // The search by name goes through Get_Entry, so the cursor is a line of the filtered list when
    // the parent is the folder of the find. Without a match it stays 0.
    for (int n = 1; n <= Get_EntryNum(); ++n)
        if (Get_Entry(n).name == left) {
            candidate_cursor = n;
            break;
        }
    if (is_find_mode())
        Fill_CandidateList();
}

// In find mode this drops all find levels at once but stays in the folder. Otherwise it returns to
// the list of roots, with the cursor on the root it came from.
void MultiSelectorModel::Go_Top()
{
    if (!candidate_active)
        return;
    if (is_find_mode()) {
        Pop_Filter(true);
        candidate_cursor = levels.first().cursor;
        Fill_CandidateList();
        return;
    }
    if (depth() == 0)
        return;
    const QString drive = components.first();
    components.clear();
    current_folder.clear();
    List_Entries();
    for (int n = 1; n <= Get_EntryNum(); ++n)
        if (Get_Entry(n).name == drive) {
            candidate_cursor = n;
            break;
        }
}

// Asks for a key and searches the lines now shown, so a find within results narrows them further.
// No match leaves the list as it is, one match moves the cursor, and several open a new level.
void MultiSelectorModel::Find_Entries()
{
    if (Get_EntryNum() == 0)
        return;
    // Levels left from a find in another folder would otherwise lie beneath the new one.
    if (!is_find_mode())
        Clear_Filters();
    Dialogs::Services().Open_Dlg();
    // Without a callback the find counts as cancelled. An empty answer repeats the last key, and
    // cancels if there is none.
    QString key = askFindKey ? askFindKey() : GlobalDef::kEscapeCancel;
    Dialogs::Services().Close_Dlg();
    QString text;
    bool moved = false;
    if (key == GlobalDef::kEscapeCancel || (key.isEmpty() && last_find_key.isEmpty())) {
        text = Str(Caption::Cancelled);
    } else {
        if (key.isEmpty())
            key = last_find_key;
        QVector<int> indices;
        const int count = Match_Entries(key, indices);
        DialogFrame::SpeakStop();
        if (count == 0) {
            text = Str(Caption::NotFound);
        } else if (count == 1) {
            // Matches are listing indices, while Move_Cursor wants a line, so the index is
            // translated first.
            Move_Cursor(Get_FilterPos(indices.first()), true, true);
            moved = true;
        } else {
            // Repeating the key of the top level gives the same matches, so no second level is
            // stacked that Go_Up would have to take off again.
            if (key != levels.last().key) {
                levels.last().cursor = candidate_cursor;
                FindLevel level;
                level.indices = indices;
                level.key = key;
                for (int i = 0; i < indices.size(); ++i)
                    level.position.insert(indices.at(i), i + 1);
                levels.append(level);
                // Only the first level records the folder and depth. This has to come before the
                // lines are built, since is_find_mode and so Get_Entry depend on it.
                if (levels.size() == 2) {
                    find_start_folder = current_folder;
                    find_start_depth = depth();
                }
            }
            text = QString::number(count) + Str(Caption::HitCountWord);
            candidate_lines.clear();
            for (int n = 1; n <= count; ++n)
                candidate_lines.append(QString::number(n) + QChar(0x3000) + Get_Entry(n).name);
            candidate_cursor = 0;
        }
        last_find_key = key;
    }
    GlobalDef::g_FindResult.clear();
    // A single match has spoken its entry with blocking speech, which this text cannot cut.
    if (!moved)
        Say(text, true);
}

// Fills indices with the listing indices that match, in order, and returns their count. In find
// mode only the matches of the top level are tested.
int MultiSelectorModel::Match_Entries(const QString& key, QVector<int>& indices)
{
    indices.clear();
    QString pattern;
    MigemoQuery* migemo = Dialogs::Services().Migemo();
    // Migemo gets only keys whose CP932 form has one byte for each character, such as "kana" typed
    // in ASCII. A key with double-byte characters is searched as literal text.
    if (migemo && migemo->IsOpen() && Cp932::encode(key).size() == key.size()) {
        pattern = migemo->Query(key);
        pattern.remove(QStringLiteral("|:-)"));
    } else {
        // Characters with a meaning in expressions get a backslash, so "c++" becomes "c\+\+" and
        // matches as typed. The same object does the escaping, so the search pattern is set only
        // afterwards.
        m_regexp->setPattern(QStringLiteral("([\\(\\)\\[\\]\\{\\}\\\\\\|\\.\\+\\?\\/\\$\\^\\*])"));
        pattern = m_regexp->Replace(key, QStringLiteral("\\$1"));
    }
    m_regexp->setPattern(pattern);
    if (is_find_mode()) {
        for (int idx : levels.last().indices)
            if (m_regexp->Test(entries.at(idx - 1).name))
                indices.append(idx);
    } else {
        for (int i = 1; i <= entries.size(); ++i)
            if (m_regexp->Test(entries.at(i - 1).name))
                indices.append(i);
    }
    return static_cast<int>(indices.size());
}

void MultiSelectorModel::Pop_Filter(bool all)
{
    const int top = levels.last().cursor;
    // The index has to be read before the level goes, since the line number has meaning only
    // within it. 0 stays 0, because Get_EntryIdx could turn it into the first match.
    const int index = top == 0 ? 0 : Get_EntryIdx(top);
    if (!all && levels.size() > 2) {
        levels.removeLast();
        levels.last().cursor = Get_FilterPos(index);
    } else {
        Clear_Filters();
        // With the levels gone, the listing index is itself the line number.
        levels.first().cursor = index;
    }
}

void MultiSelectorModel::Clear_Filters()
{
    levels.resize(1);
    levels.first().key.clear();
    find_start_depth = 0;
}

// Adds the entry under the cursor to the chosen list, for type 0 only. Folders are accepted only
// in group mode, and a path already chosen is refused.
void MultiSelectorModel::Select_Entry()
{
    if (!candidate_active)
        return;
    if (candidate_cursor == 0) {
        Say(Str(Caption::NothingSelected));
        return;
    }
    if (selector_type != 0)
        return;
    const Entry e = Get_Entry(candidate_cursor);
    if (!group_select && e.folder)
        return;
    if (depth() == 0 && !Dialogs::Services().IsDriveReady(e.name)) {
        Say(Str(Caption::CannotBeRead));
        return;
    }
    const QString path = depth() == 0 ? e.name : Join(QStringList(components) << e.name);
    if (paths.contains(path)) {
        Say(Str(Caption::AlreadyChosen));
        return;
    }
    paths.append(path);
    // Reaching the limit confirms without a further key. A limit of 0 never does so, since the
    // list holds at least one path here.
    if (paths.size() == select_num)
        Confirm();
    else
        Say(e.name + Str(Caption::ChosenSuffix));
}

void MultiSelectorModel::Remove_Selected()
{
    if (candidate_active || chosen_cursor < 1 || chosen_cursor > paths.size())
        return;
    paths.removeAt(chosen_cursor - 1);
    // The cursor stays at its place and so points at the next path; after the last one it steps
    // back, down to 0 when the list is empty.
    if (chosen_cursor > paths.size())
        chosen_cursor = static_cast<int>(paths.size());
    Say(Str(Caption::Removed));
}

// Moves the chosen path by n places, stopping at the ends without wrapping. With 5 paths and the
// cursor on 4, a move of 10 puts the path at 5. The cursor follows the path.
void MultiSelectorModel::Move_Selected(int n)
{
    if (candidate_active || paths.isEmpty() || chosen_cursor < 1 || chosen_cursor > paths.size() ||
        paths.at(chosen_cursor - 1).isEmpty())
        return;
    const int from = chosen_cursor - 1;
    const int target = std::clamp(from + n, 0, static_cast<int>(paths.size()) - 1);
    if (target == from)
        return;
    paths.move(from, target);
    chosen_cursor = target + 1;
    if (target > from && target == paths.size() - 1)
        Say(Str(Caption::MovedToEnd));
    else if (target < from && target == 0)
        Say(Str(Caption::MovedToStart));
    else
        Say(Str(Caption::MovedToNumber) + QString::number(target + 1) + Str(Caption::MovedToNumberAfter));
}

QString MultiSelectorModel::Copy_Entry()
{
    QString text;
    if (candidate_active) {
        if (candidate_cursor >= 1 && candidate_cursor <= Get_EntryNum())
            text = Get_Entry(candidate_cursor).name;
    } else if (chosen_cursor >= 1 && chosen_cursor <= paths.size()) {
        text = paths.at(chosen_cursor - 1);
    }
    Say(Str(Caption::Copied));
    return text;
}

// Writes the paths in the tab-separated form that Initialize reads back. Other types give their
// count and an empty result. Nothing closes here; end_due only marks the close as due.
void MultiSelectorModel::Confirm()
{
    GlobalDef::g_SelectCount = static_cast<int>(paths.size());
    GlobalDef::g_SelectResult = selector_type == 0 ? paths.join(QLatin1Char('\t')) : QString();
    end_due = true;
}

void MultiSelectorModel::Run_Action(int code)
{
    switch (code) {
    case CursorDown100: Move_Cursor(100, false, false); break;
    case CursorDown10: Move_Cursor(10, false, false); break;
    case CursorUp100: Move_Cursor(-100, false, false); break;
    case CursorUp10: Move_Cursor(-10, false, false); break;
    case CursorFirst: Move_Cursor(1, true, false); break;
    case CursorLast: Move_Cursor(ActiveLines(), true, false); break;
    case FindEntries: Find_Entries(); break;
    case RemoveChosen: Remove_Selected(); break;
    case DialogHelp:
        if (showHelp)
            showHelp();
        break;
    case CloseChooser: end_due = true; break;
    case SayActiveList: Speak_ActiveList(false); break;
    case MoveChosenDown100: Move_Selected(100); break;
    case MoveChosenDown10: Move_Selected(10); break;
    case MoveChosenDown: Move_Selected(1); break;
    case MoveChosenUp100: Move_Selected(-100); break;
    case MoveChosenUp10: Move_Selected(-10); break;
    case MoveChosenUp: Move_Selected(-1); break;
    default: break;
    }
}

// Interprets the clicks queued since the last tick. The same code twice is a double click: right
// goes in or selects, left goes up or to the top. Codes after the second are dropped.
void MultiSelectorModel::Click_Tick()
{
    // A tick that arrives while an earlier one is still working discards the queue instead of
    // acting in the middle of it.
    if (m_click_busy) {
        m_queue.clear();
        return;
    }
    m_click_busy = true;
    // The cursor goes to the clicked line first, so that the click acts on that line. 0 means no
    // line is waiting.
    if (clicked_position != 0) {
        Move_Cursor(clicked_position, true, false);
        clicked_position = 0;
    }
    const int first = m_queue.value(0);
    const bool twice = m_queue.size() >= 2 && m_queue.at(0) == m_queue.at(1);
    bool enter = false;
    if (first == ClickRight)
        twice ? Select_Entry() : Go_In();
    else if (first == ClickLeft)
        twice ? Go_Top() : Go_Up();
    else if (first == ClickEnter)
        enter = true;
    if (enter) {
        if (candidate_active && candidate_cursor > 0 && candidate_cursor <= Get_EntryNum()) {
            if (Get_Entry(candidate_cursor).folder && !group_select)
                Go_In();
            else
                Select_Entry();
        }
        // Enter ends the dialog once the chosen list has a path, including one selected just
        // above, or when the chosen list is the active one.
        if (!paths.isEmpty() || !candidate_active) {
            m_queue.clear();
            m_click_busy = false;
            Confirm();
            return;
        }
    }
    m_click_busy = false;
    m_queue.clear();
}

// Builds the number digit by digit, so 1 and then 2 gives 12. Number_Tick makes the jump after the
// wait.
bool MultiSelectorModel::Add_Digit(int digit)
{
    if (!candidate_active)
        return false;
    typed_number = typed_number * 10 + digit;
    Say(QString::number(digit));
    return true;
}

// Once the number has as many digits as the entry count, the wait is cut to 1. With 250 entries,
// 120 jumps at once, while 12 waits for a possible third digit.
int MultiSelectorModel::Number_Wait(int menu38wait) const
{
    return QString::number(typed_number).size() == QString::number(entries.size()).size() ? 1 : menu38wait + 150;
}

void MultiSelectorModel::Number_Tick()
{
    // The target is passed as a distance from the cursor. A number of 0 does not move.
    if (typed_number > 0)
        Move_Cursor(typed_number - candidate_cursor, false, false);
    typed_number = 0;
}

void MultiSelectorModel::Find_ByInitial(QChar c)
{
    const int count = Get_EntryNum();
    if (!candidate_active || count == 0)
        return;
    int start = candidate_cursor + 1;
    if (start > count)
        start = 1;
    auto fits = [&](int n) {
        return Dialogs::Services().Get_CharAlphaNumeric(GlobalDef::Trim_Space(Get_Entry(n).name).left(1)).contains(c);
    };
    for (int pass = 0; pass < 2; ++pass) {
        const int from = pass == 0 ? start : 1;
        const int to = pass == 0 ? count : start;
        for (int n = from; n <= to; ++n)
            if (fits(n)) {
                Move_Cursor(n, true, false);
                return;
            }
    }
}

void MultiSelectorModel::Speak_ActiveList(bool mouseDown)
{
    if (mouseDown)
        return;
    if (candidate_active)
        Speak_ListState(Str(Caption::CandidatePrefix) + text2 + Str(Caption::ListComma));
    else
        Say(Str(Caption::ChosenListComma) + QString::number(paths.size()) + CStringTable::CountForm(paths.size(), Str(Caption::EntriesWord)));
}

// The caption is built first, then the folder is listed and its state spoken. The introduction
// follows, so it names the folder as Open_Dir has normalised it.
void MultiSelectorModel::First_Focus()
{
    candidate_active = true;
    // The kind of entry the chooser chooses names it, and is what Shift Right chooses.
    const QString chosen = (group_select ? text2 : text1).trimmed();
    caption = chosen + Str(Caption::ChoiceSuffix);
    const QString start = current_folder;
    Open_Dir(start);
    if (selector_type == 0)
        Say(message + caption + Str(Caption::SelectorHelp) + chosen + Str(Caption::CurrentFolderIs) + current_folder + Str(Caption::SelectorHelpEnd));
    else
        Say(message + caption);
    intro_spoken = true;
}
