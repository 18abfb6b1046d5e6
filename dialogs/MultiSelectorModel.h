#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class VbRegExp;

// The list chooser without its window: the candidate listing of the current folder (the
// roots at depth 0), the numbered candidate lines, the cursors, the stack of find levels, the
// chosen paths, the click interpreter, the typed number and the deferred actions. Everything
// it says goes through GlobalDef::g_Speech. Paths are the file system's own ("/" separators);
// names keep their case, since the file system tells case apart, while finds ignore it.
class MultiSelectorModel {
public:
    struct Entry {
        QString name;
        bool folder = false;
    };
    struct FindLevel {
        QVector<int> indices;  // listing indices (1-based) in level order
        QHash<int, int> position;
        int cursor = 0;
        QString key;
    };

    MultiSelectorModel();
    ~MultiSelectorModel();

    void Initialize(const QString& message, int selector_type, const QString& cur_dir, bool group_select, int select_num);
    // The load step's part: the roots, no find start, the candidate list active.
    void Load();

    // Browsing and finding.
    void Open_Dir(const QString& folder);
    void List_Entries();
    void Fill_CandidateList();
    void Speak_ListState(const QString& text);
    void Move_Cursor(int n, bool absolute, bool block);
    void Go_In();
    void Go_Up();
    void Go_Top();
    void Find_Entries();
    int Match_Entries(const QString& key, QVector<int>& indices);
    void Pop_Filter(bool all);
    void Clear_Filters();
    bool is_find_mode() const;
    int Get_EntryNum() const;
    const Entry& Get_Entry(int n) const;
    int Get_EntryIdx(int n) const;
    int Get_FilterPos(int index) const;

    // The chosen list.
    void Select_Entry();
    void Remove_Selected();
    void Move_Selected(int n);
    // The text for the clipboard ("" with nothing to copy); Caption::Copied is spoken.
    QString Copy_Entry();
    void Confirm();

    // The chooser's commands, which its keys hand to the action timer by number.
    enum Command : int {
        CursorDown100 = 1,
        CursorDown10 = 2,
        CursorUp100 = 4,
        CursorUp10 = 5,
        CursorFirst = 7,
        CursorLast = 8,
        FindEntries = 9,
        RemoveChosen = 10,
        CopyEntry = 11,
        DialogHelp = 12,
        CloseChooser = 14,
        SayActiveList = 15,
        MoveChosenDown100 = 16,
        MoveChosenDown10 = 17,
        MoveChosenDown = 18,
        MoveChosenUp100 = 19,
        MoveChosenUp10 = 20,
        MoveChosenUp = 21,
    };
    // What a click or a key queues for the click timer.
    enum Click : int { ClickRight = 1, ClickLeft = 2, ClickEnter = 5 };

    // Keys and timers.
    void Run_Action(int code);
    void Queue_Click(int code) { m_queue.append(code); }
    bool Queue_Empty() const { return m_queue.isEmpty(); }
    void Click_Tick();
    // A digit typed; false with the chosen list active (the key passes).
    bool Add_Digit(int digit);
    // The wait before the typed number jumps.
    int Number_Wait(int menu38wait) const;
    void Number_Tick();
    void Find_ByInitial(QChar c);
    void Speak_ActiveList(bool mouseDown);
    // The first focus of the candidate list: listing and introduction.
    void First_Focus();

    // What asks the find key (the find dialog in the program).
    std::function<QString()> askFindKey;
    // The dialog help (`DialogHelp`).
    std::function<void()> showHelp;

    // State the window shows and the key table reads.
    QString message;
    int selector_type = 0;
    bool group_select = false;
    int select_num = 0;
    QString current_folder;
    QStringList components;
    QVector<Entry> drives;
    QVector<Entry> entries;
    QStringList candidate_lines;
    int candidate_cursor = 0;
    int chosen_cursor = 0;
    QStringList paths;
    bool candidate_active = true;
    bool intro_spoken = false;
    QString caption;
    QString text1;
    QString text2;
    QString last_find_key;
    int typed_number = 0;
    int action_code = 0;
    int clicked_position = 0;
    bool end_due = false;  // Timer_End is due: the dialog closes
    QVector<FindLevel> levels;  // levels[0] is level 0: only a cursor
    QString find_start_folder = QStringLiteral("none");
    int find_start_depth = 0;

    int depth() const { return static_cast<int>(components.size()); }

private:
    static QString Join(const QStringList& parts);
    int ActiveLines() const { return candidate_active ? static_cast<int>(candidate_lines.size()) : static_cast<int>(paths.size()); }
    bool m_click_busy = false;
    QVector<int> m_queue;
    VbRegExp* m_regexp;
};
