/*
 * Lets the user build a list of chosen entries from a list of candidates by key, mouse or popup
 * menu. The model holds the entries, the cursors and the pending action; handlers change it and
 * then call Sync, which copies its lines and cursors into the widgets. Clicks are queued and
 * digits collected until a timer fires, while commands such as paging or finding are stored as an
 * action code that a short timer runs. While a code is pending, further keys are not handled. When
 * the model says it is done, Sync starts the timer that unloads the dialog.
 */
#include "dialogs/MultiSelector.h"

#include "core/CAppColor.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "dialogs/DialogServices.h"
#include "dialogs/FindDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {

// Starting a running timer begins its wait again, so several quick starts lead to one timeout.
QTimer* makeTimer(QObject* parent, int interval)
{
    auto* t = new QTimer(parent);
    t->setSingleShot(true);
    t->setInterval(interval);
    return t;
}

}  // namespace

MultiSelector::MultiSelector(QWidget* parent)
    : DialogFrame(parent),
      m_candidates(new QListWidget(this)),
      m_selected(new QListWidget(this)),
      m_label_candidate(new QLabel(this)),
      m_label_selected(new QLabel(this)),
      m_label3(new QLabel(this)),
      m_ok(new QPushButton(this)),
      m_up(new QPushButton(QStringLiteral("\u25b2"), this)),
      m_down(new QPushButton(QStringLiteral("\u25bc"), this)),
      m_pic_candidate(new QFrame(this)),
      m_pic_selected(new QFrame(this)),
      m_timer_action(makeTimer(this, 20)),
      m_timer_click(makeTimer(this, 1)),
      m_timer_number(makeTimer(this, 1)),
      m_timer_end(makeTimer(this, 10)),
      m_menu_candidate_select(Make_PopupMenu("menuCandidateSelect", "menuCancel", "menuSelect",
                                             QStringLiteral("\u9078\u629e"))),
      m_menu_candidate_go(Make_PopupMenu("menuCandidateGo", "menuCancel2", "menuGo",
                                         QStringLiteral("\u3053\u3053\u306b\u5165\u308b"))),
      m_menu_selected_delete(Make_PopupMenu("menuSelectedDelete", "menuSelectedCancel", "menuDelete",
                                            QStringLiteral("\u524a\u9664")))
{
    setObjectName(QStringLiteral("MultiSelector"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    m_candidates->setObjectName(QStringLiteral("List_Candidate"));
    m_selected->setObjectName(QStringLiteral("List_Selected"));
    // The frames lie behind the lists and are a little larger, so their background shows as a
    // coloured border. Without the background fill below, the colour set in Mark_ActiveList would
    // not be painted.
    m_pic_candidate->lower();
    m_pic_selected->lower();
    m_pic_candidate->setAutoFillBackground(true);
    m_pic_selected->setAutoFillBackground(true);
    // The arrow buttons take no focus, so a click on them leaves the focus where it is and does
    // not switch the active list.
    m_up->setFocusPolicy(Qt::NoFocus);
    m_down->setFocusPolicy(Qt::NoFocus);
    setTabOrder(m_candidates, m_selected);
    setTabOrder(m_selected, m_ok);
    resize(Twips(10200), Twips(6915));
    // The model asks for the search key through this callback. The global is read after Show_Modal
    // has returned, when the find dialog has stored its result.
    m_model.askFindKey = [this] {
        FindDlg find(this);
        find.Show_Modal();
        return GlobalDef::g_FindResult;
    };
    m_model.showHelp = [this] { Show_DlgHelp(); };
    // The code is cleared after Run_Action, not before, so keys that reach this dialog while the
    // action runs are not handled. The local copy keeps the value for the test that follows.
    connect(m_timer_action, &QTimer::timeout, this, [this] {
        const int code = m_model.action_code;
        m_model.Run_Action(code);
        m_model.action_code = 0;
        if (code == MultiSelectorModel::CopyEntry) {
            // The clipboard is emptied first, so its old contents do not remain when Copy_Entry
            // returns nothing.
            QGuiApplication::clipboard()->clear();
            const QString text = m_model.Copy_Entry();
            if (!text.isEmpty())
                QGuiApplication::clipboard()->setText(text);
        }
        Sync();
    });
    connect(m_timer_click, &QTimer::timeout, this, [this] {
        m_model.Click_Tick();
        Sync();
    });
    connect(m_timer_number, &QTimer::timeout, this, [this] {
        m_model.Number_Tick();
        Sync();
    });
    connect(m_timer_end, &QTimer::timeout, this, &DialogFrame::Unload);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_model.Confirm();
        Sync();
    });
    connect(m_up, &QPushButton::clicked, this, [this] {
        m_model.Move_Selected(-1);
        Sync();
    });
    connect(m_down, &QPushButton::clicked, this, [this] {
        m_model.Move_Selected(1);
        Sync();
    });
}

MultiSelector::~MultiSelector() = default;

void MultiSelector::Initialize(const QString& message, int selector_type, const QString& cur_dir, int group_select,
                               int select_num)
{
    m_model.Initialize(message, selector_type, cur_dir, group_select != 0, select_num);
    // A close still waiting from an earlier run would otherwise unload the dialog soon after it
    // opens again.
    m_timer_end->stop();
}

void MultiSelector::Load_Step()
{
    Apply_InterfaceFont({m_label_candidate, m_label_selected, m_label3, m_ok});
    setWindowTitle(Str(Caption::ChoiceSuffix));
    m_label_candidate->setText(Str(Caption::CandidatesLabel));
    m_label_selected->setText(Str(Caption::ChosenLabel));
    m_ok->setText(Str(Caption::SelectorOk));
    const QString s75 = Setting(Option::ClickWait);
    // The setting is a 1-based position in the list of waits, except that "1" means an interval of
    // 1 ms. With "3" and a third entry of 200, the interval is 200 + 150 = 350 ms. A position
    // outside the list, or a setting that is not a number, gives 150 ms.
    if (s75 != QLatin1String("1")) {
        const QStringList waits = Dialogs::Services().Get_MenuLists(Menu::ClickWait);
        const int i = s75.trimmed().toInt();
        m_timer_click->setInterval((i >= 1 && i <= waits.size() ? waits.at(i - 1).trimmed().toInt() : 0) + 150);
    } else {
        m_timer_click->setInterval(1);
    }
    m_model.Load();
    // The list may get the focus before the window's activation reaches us.
    m_model.text1 = Str(Caption::FileWord);
    m_model.text2 = Str(Caption::FolderWord);
    m_form_state = std::make_unique<CFormState>();
    m_place = std::make_unique<DialogWindowPlace>(this);
    // The form state gets a bare pointer to m_place, so m_place is made before this call and is
    // kept when Unload_Step saves and drops the form state.
    m_form_state->Initialize(QStringLiteral("ferlane"), QStringLiteral("FormLocation\\MultiSelector"), m_place.get());
    Apply_TextBoxStyle(m_candidates, false);
    Apply_TextBoxStyle(m_selected, false);
    m_candidates->clear();
    m_selected->clear();
    m_selected->addItems(m_model.paths);
    // The focus is set after the model is loaded and the lists are filled, because the first focus
    // on the candidates starts the model's introduction.
    m_candidates->setFocus();
    Play_OpenSound();
}

void MultiSelector::Unload_Step()
{
    // Stopped first, so that no click, number or action still waiting reaches the model after the
    // dialog has unloaded.
    for (QTimer* t : {m_timer_action, m_timer_click, m_timer_number, m_timer_end})
        t->stop();
    // Dropping the form state after saving keeps a second unload from saving again.
    if (m_form_state) {
        m_form_state->Save();
        m_form_state.reset();
    }
    SpeakStop();
    Play_CloseSound();
}

void MultiSelector::On_Activate()
{
    m_model.text1 = Str(Caption::FileWord);
    m_model.text2 = Str(Caption::FolderWord);
    Dialogs::Services().Block_SRVoice();
    Arrange();
    // The release of Space may have gone to another window. With the flag left set, plain letters
    // would still be taken as a search by initial.
    m_space_held = false;
}

void MultiSelector::On_FocusIn(QWidget* widget)
{
    if (widget == m_candidates) {
        // The first focus on the candidates brings the introduction and the caption. After that
        // they are announced when the chosen list was active before, so focus coming back to the
        // same list stays quiet. The chosen list has no such test.
        if (!m_model.intro_spoken) {
            m_model.First_Focus();
            setWindowTitle(m_model.caption);
        } else if (!m_model.candidate_active) {
            m_model.candidate_active = true;
            Speak_FocusedList();
        }
    } else if (widget == m_selected) {
        m_model.candidate_active = false;
        Speak_FocusedList();
    }
    Sync();
}

void MultiSelector::Speak_FocusedList()
{
    // Tab has asked to speak the active list once the focus has moved: it is said then, once.
    if (m_model.action_code != MultiSelectorModel::SayActiveList)
        m_model.Speak_ActiveList(false);
}

void MultiSelector::On_MouseUp(QWidget* widget, QMouseEvent* event)
{
    // The click lands on the list's viewport.
    QListWidget* list = widget->parentWidget() == m_candidates ? m_candidates
                        : widget->parentWidget() == m_selected ? m_selected
                                                               : nullptr;
    if (!list)
        return;
    // The position is stored while the queue is empty and kept for the second click, so a double
    // click acts on the entry hit first. It is 1-based: row 0 becomes 1.
    if (event->button() == Qt::LeftButton) {
        // One click goes into the clicked folder, a double click chooses the clicked entry.
        if (m_model.Queue_Empty())
            m_model.clicked_position = list->currentRow() + 1;
        m_model.Queue_Click(MultiSelectorModel::ClickRight);
        // Another click before the timeout starts the wait again, which gives the second half of a
        // double click time to join the first in the queue.
        m_timer_click->start();
    } else if (event->button() == Qt::MiddleButton) {
        m_model.Queue_Click(MultiSelectorModel::ClickLeft);
        m_timer_click->start();
    } else if (event->button() == Qt::RightButton) {
        Show_PopupMenu(list, event->position().toPoint());
    }
}

// The object names matter: Show_PopupMenu tells the chosen item by them, not by its text. The
// menus are built once, in the constructor, and belong to the window.
QMenu* MultiSelector::Make_PopupMenu(const char* name, const char* cancel_name, const char* act_name,
                                     const QString& act_text)
{
    // The captions are the form's own and read the same in either interface language.
    auto* menu = new QMenu(this);
    menu->setObjectName(QLatin1String(name));
    menu->addAction(QStringLiteral("\uff77\uff6c\uff9d\uff7e\uff99"))->setObjectName(QLatin1String(cancel_name));
    menu->addAction(act_text)->setObjectName(QLatin1String(act_name));
    // Each item is spoken as the user moves onto it.
    connect(menu, &QMenu::hovered, this, [](QAction* action) { Speak(action->text()); });
    return menu;
}

void MultiSelector::Show_PopupMenu(QListWidget* list, const QPoint& pos)
{
    list->setFocus(Qt::MouseFocusReason);
    // While the window waits for its activation (a menu has just closed) the focus comes
    // later; the clicked list is the active one for what the menu does all the same.
    if (QApplication::focusWidget() != list)
        On_FocusIn(list);
    const QModelIndex at = list->indexAt(pos);
    // A click below the last line picks no entry, and there is nothing to act on.
    if (!at.isValid())
        return;
    // Model positions start at 1 and list rows at 0. The model's cursor has to be set before the
    // menu acts, since Select_Entry, Go_In and Remove_Selected are given no position.
    const int row = at.row() + 1;
    list->setCurrentRow(row - 1);
    QMenu* menu;
    if (list == m_candidates) {
        m_model.candidate_cursor = row;
        // With group_select set, a folder gets the select menu just as a file does, so going into
        // it is not offered here.
        menu = m_model.Get_Entry(row).folder && !m_model.group_select ? m_menu_candidate_go : m_menu_candidate_select;
    } else {
        m_model.chosen_cursor = row;
        menu = m_menu_selected_delete;
    }
    // exec runs its own event loop, and the flag makes the key handlers of this dialog stand aside
    // until the menu has closed.
    GlobalDef::g_PulldownOpen = true;
    QAction* chosen = menu->exec(list->viewport()->mapToGlobal(pos));
    GlobalDef::g_PulldownOpen = false;
    // exec returns null when the menu is dismissed. The name is then empty and, as with the cancel
    // item, no model call is made.
    const QString name = chosen ? chosen->objectName() : QString();
    if (name == QLatin1String("menuSelect"))
        m_model.Select_Entry();
    else if (name == QLatin1String("menuGo"))
        m_model.Go_In();
    else if (name == QLatin1String("menuDelete"))
        m_model.Remove_Selected();
    Sync();
}

// Brings the widgets into line with the model; handlers call it after a change. A list is rebuilt
// when its lines differ from the model's, which spares the view a clear and refill on key presses
// that just move the cursor.
void MultiSelector::Sync()
{
    QStringList current;
    for (int i = 0; i < m_candidates->count(); ++i)
        current.append(m_candidates->item(i)->text());
    if (current != m_model.candidate_lines) {
        m_candidates->clear();
        m_candidates->addItems(m_model.candidate_lines);
    }
    // A cursor of 1 selects row 0; 0 or a value past the end leaves the current row as it is. The
    // refill has to come first, so that the count and the rows are the new ones.
    if (m_model.candidate_cursor >= 1 && m_model.candidate_cursor <= m_candidates->count())
        m_candidates->setCurrentRow(m_model.candidate_cursor - 1);
    current.clear();
    for (int i = 0; i < m_selected->count(); ++i)
        current.append(m_selected->item(i)->text());
    if (current != m_model.paths) {
        m_selected->clear();
        m_selected->addItems(m_model.paths);
    }
    if (m_model.chosen_cursor >= 1 && m_model.chosen_cursor <= m_selected->count())
        m_selected->setCurrentRow(m_model.chosen_cursor - 1);
    m_label3->setText(m_model.current_folder);
    Mark_ActiveList();
    // The request is used up here, so one request starts one close. The 10 ms timer lets the
    // handler that called Sync return before the dialog unloads.
    if (m_model.end_due && !m_timer_end->isActive()) {
        m_model.end_due = false;
        m_timer_end->start();
    }
}

void MultiSelector::Mark_ActiveList()
{
    const QColor yellow(255, 255, 0);
    const QColor border = palette().color(QPalette::Highlight);
    QPalette a = m_pic_candidate->palette();
    // Yellow marks the active list; the other frame takes the palette's highlight colour.
    a.setColor(QPalette::Window, m_model.candidate_active ? yellow : border);
    m_pic_candidate->setPalette(a);
    QPalette b = m_pic_selected->palette();
    b.setColor(QPalette::Window, m_model.candidate_active ? border : yellow);
    m_pic_selected->setPalette(b);
}

void MultiSelector::resizeEvent(QResizeEvent* event)
{
    DialogFrame::resizeEvent(event);
    Arrange();
}

void MultiSelector::Arrange()
{
    const int m = Twips(60);
    // The fonts come from the option, so both lists share one size; an option of 0 or less keeps
    // the size they have.
    for (QListWidget* list : {m_candidates, m_selected}) {
        QFont f = list->font();
        if (SettingInt(Option::FontSize) > 0)
            f.setPointSize(SettingInt(Option::FontSize));
        list->setFont(f);
    }
    const int w = width();
    const int h = height();
    const int updownWidth = Twips(420);
    const int labelH = m_label_candidate->sizeHint().height();
    const int okH = m_ok->sizeHint().height();
    m_label_candidate->move(m, m);
    m_label3->setGeometry(m + m_label_candidate->sizeHint().width() + m, m, std::max(1, w - 4 * m - m_label_candidate->sizeHint().width()), labelH);
    const int picW = std::max(1, w - m - updownWidth);
    const int picCH = h / 2;
    m_pic_candidate->setGeometry(0, 2 * m + labelH, picW, picCH);
    // The list sits one margin inside its frame at the top and sides and two at the bottom, which
    // leaves the border visible. The lower limit of 1 keeps the sizes positive in a very small
    // window.
    m_candidates->setGeometry(m, m_pic_candidate->y() + m, std::max(1, picW - 2 * m), std::max(1, picCH - 3 * m));
    m_label_selected->move(m, m_pic_candidate->y() + picCH + m);
    const int picSTop = m_label_selected->y() + labelH + m;
    // The chosen frame takes the height that is left. With h 600, m 4, labels 20 and button 30,
    // picCH is 300, picSTop is 16 + 40 + 300 = 356 and picSH is 600 - (24 + 300 + 40 + 30) = 206.
    // The button then starts at 356 + 206 + 4 = 566 and ends at 596, one margin above the bottom
    // edge.
    const int picSH = std::max(1, h - (6 * m + picCH + 2 * labelH + okH));
    m_pic_selected->setGeometry(0, picSTop, picW, picSH);
    m_selected->setGeometry(m, picSTop + m, std::max(1, picW - 2 * m), std::max(1, picSH - 3 * m));
    // The two arrow buttons meet at the middle of the chosen frame's height, in the strip that
    // picW leaves free on the right.
    m_up->setGeometry(picW, picSTop + picSH / 2 - updownWidth, updownWidth, updownWidth);
    m_down->setGeometry(picW, picSTop + picSH / 2, updownWidth, updownWidth);
    m_ok->setGeometry(w / 2 - m_ok->sizeHint().width() / 2, picSTop + picSH + m, m_ok->sizeHint().width(), okH);
}

// The code holds off further keys from this moment, although the action runs 20 ms later, so a
// second key command cannot overwrite the first.
void MultiSelector::Set_Action(int code)
{
    m_model.action_code = code;
    m_timer_action->start();
}

bool MultiSelector::On_KeyDown(QKeyEvent* event)
{
    if (GlobalDef::g_PulldownOpen || m_model.action_code != 0)
        return false;
    const int k = event->key();
    const bool ctrl = m_ctrl_down;
    const bool shift = m_shift_down;
    const bool alt = m_alt_down;
    const bool none = !ctrl && !shift && !alt;
    const bool reverse = Dialogs::Services().IsReverse_LRKey();
    // While Space is held, a plain letter or digit looks for a candidate by its initial: for C,
    // Key_C - Key_A is 2, and 2 + 'a' gives 'c'. This must come before the digit test and the
    // switch, where the same keys have other meanings. In the chosen list the key is taken without
    // effect.
    if (m_space_held && k != Qt::Key_Space && none) {
        if (m_model.candidate_active) {
            if (k >= Qt::Key_A && k <= Qt::Key_Z)
                m_model.Find_ByInitial(QChar(k - Qt::Key_A + 'a'));
            else if (k >= Qt::Key_0 && k <= Qt::Key_9)
                m_model.Find_ByInitial(QChar(k - Qt::Key_0 + '0'));
            Sync();
        }
        return true;
    }
    bool swallow = false;
    // A digit is just added to the number here; Number_Tick deals with it once the timer started
    // on key release has run out.
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        if (!m_model.candidate_active)
            return false;
        if (!none)
            return false;
        m_model.Add_Digit(k - Qt::Key_0);
        return true;
    }
    switch (k) {
    case Qt::Key_Left:
    case Qt::Key_H:
    case Qt::Key_Right:
    case Qt::Key_L: {
        const bool left = k == Qt::Key_Left || k == Qt::Key_H;
        if (none) {
            m_model.Queue_Click(left == reverse ? MultiSelectorModel::ClickLeft : MultiSelectorModel::ClickRight);
            m_timer_click->start();
            swallow = true;
        } else if (shift && !ctrl && !alt) {
            if (left == reverse)
                m_model.Go_Top();
            else
                m_model.Select_Entry();
            swallow = true;
        }
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (none) {
            m_model.Queue_Click(MultiSelectorModel::ClickEnter);
            m_timer_click->start();
            // Enter stays with the focused control too; the list boxes do nothing with it.
            return true;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_K:
    case Qt::Key_Down:
    case Qt::Key_J: {
        const bool upKey = k == Qt::Key_Up || k == Qt::Key_K;
        // A plain step moves the cursor at once and sets no action code, so the repeats of a held
        // key are not dropped during the action timer's wait. The combinations with modifiers go
        // through Set_Action: Shift steps by 10 and Ctrl by 100, and with Alt the chosen entry
        // moves instead of the cursor.
        if (none) {
            m_model.Move_Cursor(upKey ? -1 : 1, false, false);
            swallow = true;
        } else if (ctrl && !shift && !alt) {
            Set_Action(upKey ? MultiSelectorModel::CursorUp100 : MultiSelectorModel::CursorDown100);
        } else if (shift && !ctrl && !alt) {
            Set_Action(upKey ? MultiSelectorModel::CursorUp10 : MultiSelectorModel::CursorDown10);
        } else if (alt && !ctrl && !shift) {
            Set_Action(upKey ? MultiSelectorModel::MoveChosenUp : MultiSelectorModel::MoveChosenDown);
        } else if (shift && alt && !ctrl) {
            Set_Action(upKey ? MultiSelectorModel::MoveChosenUp10 : MultiSelectorModel::MoveChosenDown10);
        } else if (ctrl && alt && !shift) {
            Set_Action(upKey ? MultiSelectorModel::MoveChosenUp100 : MultiSelectorModel::MoveChosenDown100);
        }
        break;
    }
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        // These keys count on the numeric keypad; the plus and minus of the main keyboard are left
        // for text and do nothing here.
        if (event->modifiers() & Qt::KeypadModifier) {
            const bool plus = k == Qt::Key_Plus;
            if (none)
                Set_Action(plus ? MultiSelectorModel::MoveChosenDown : MultiSelectorModel::MoveChosenUp);
            else if (shift && !ctrl && !alt)
                Set_Action(plus ? MultiSelectorModel::MoveChosenDown10 : MultiSelectorModel::MoveChosenUp10);
            else if (ctrl && !shift && !alt)
                Set_Action(plus ? MultiSelectorModel::MoveChosenDown100 : MultiSelectorModel::MoveChosenUp100);
        }
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Shift is allowed, so stepping backwards announces the list as well.
        if (!ctrl && !alt)
            Set_Action(MultiSelectorModel::SayActiveList);
        break;
    case Qt::Key_F:
    case Qt::Key_Slash:
        if (m_model.candidate_active && none)
            Set_Action(MultiSelectorModel::FindEntries);
        break;
    case Qt::Key_D:
        // The option picks the removing key: "0" is D, "1" is Delete, and "2" accepts both.
        if (none && (Setting(Option::DeleteKey) == QLatin1String("0") || Setting(Option::DeleteKey) == QLatin1String("2")))
            Set_Action(MultiSelectorModel::RemoveChosen);
        break;
    case Qt::Key_Delete:
        if (none && (Setting(Option::DeleteKey) == QLatin1String("1") || Setting(Option::DeleteKey) == QLatin1String("2")))
            Set_Action(MultiSelectorModel::RemoveChosen);
        break;
    case Qt::Key_Home:
        if (none)
            Set_Action(MultiSelectorModel::CursorFirst);
        break;
    case Qt::Key_G:
        if (none)
            Set_Action(MultiSelectorModel::CursorFirst);
        else if (shift && !ctrl && !alt)
            Set_Action(MultiSelectorModel::CursorLast);
        break;
    case Qt::Key_End:
        if (none)
            Set_Action(MultiSelectorModel::CursorLast);
        break;
    case Qt::Key_PageUp:
        if (none)
            Set_Action(MultiSelectorModel::CursorUp10);
        break;
    case Qt::Key_PageDown:
        if (none)
            Set_Action(MultiSelectorModel::CursorDown10);
        break;
    case Qt::Key_C:
        if (ctrl && !shift && !alt)
            Set_Action(MultiSelectorModel::CopyEntry);
        break;
    case Qt::Key_Escape:
        if (none)
            Set_Action(MultiSelectorModel::CloseChooser);
        // Esc is taken with modifiers too, although a plain Esc alone asks the model to close.
        swallow = true;
        break;
    case Qt::Key_F3:
        if (!ctrl && !alt) {
            // Just the candidates list is passed, but Arrange then gives both lists the size held
            // in the option and lays the window out again.
            if (Step_FontSize(!shift, m_candidates, m_form_state ? m_form_state->Get_WindowState() : 0))
                Arrange();
        }
        break;
    case Qt::Key_Space:
        m_space_held = true;
        break;
    default:
        break;
    }
    Sync();
    // A key that set an action counts as taken, except Tab, which still has to move the focus to
    // the next control.
    if (m_model.action_code != 0)
        return k != Qt::Key_Tab && k != Qt::Key_Backtab;
    return swallow;
}

bool MultiSelector::On_KeyUp(QKeyEvent* event)
{
    if (GlobalDef::g_PulldownOpen || m_model.action_code != 0)
        return false;
    const int k = event->key();
    // Releasing a digit starts the wait again, so for 12 the release of 2 restarts the wait begun
    // by the release of 1, and both digits are read as one number if the second comes in time.
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        if (m_model.candidate_active) {
            const QStringList waits = Dialogs::Services().Get_MenuLists(Menu::ItemNumberWait);
            const int i = SettingInt(Option::ItemNumberWait);
            m_timer_number->stop();
            // The option is a 1-based position in the list of waits; outside the list, 0 is
            // passed. Number_Wait turns the value into the interval.
            m_timer_number->setInterval(m_model.Number_Wait(i >= 1 && i <= waits.size() ? waits.at(i - 1).trimmed().toInt() : 0));
            m_timer_number->start();
        }
    } else if (k == Qt::Key_F1 && NoModifier()) {
        Set_Action(MultiSelectorModel::DialogHelp);
    } else if (k == Qt::Key_Space) {
        m_space_held = false;
    }
    return false;
}
