// The main window's mouse: the click interpreter, clicks on the list, the message box, the site
// tree, the splitter, the toolbar and the logo, the action menu, the initial-letter search and
// the hook events of menus and Alt+Tab.
#include "shell/MainForm.h"

#include "controls/counter/brevoke.h"
#include "controls/toolbar/Sundrell.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "core/HostServices.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "search/CSearchSites.h"
#include "shell/ClickInterpreter.h"
#include "shell/MainFormViews.h"
#include "shell/SiteTreeView.h"
#include "speech/CSpeech.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/VoiceMenu.h"
#include "web/CMessageData.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

namespace shell {

namespace {

// The interpreter's view of the main window and its voice menu.
class FormClickContext final : public ClickContext {
public:
    // The menu is held by reference, so a context must not outlive it; Interpret_Clicks builds one
    // on the stack for a single run. The two callbacks give the context the form's counter and
    // entry action without a pointer to the form.
    FormClickContext(VoiceMenu& vm, std::function<void(int)> counters, std::function<bool(int)> entry)
        : m_vm(vm), m_counters(std::move(counters)), m_entry(std::move(entry))
    {
    }
    bool InReadMenu() const override { return m_vm.InReadMenu(-1); }
    int MenuNo() const override { return m_vm.Get_MenuNo(); }
    int PrevMenuNo() const override { return m_vm.Get_PrevMenuNo(1); }
    int RefreshCurrentLine() override
    {
        // The type goes through a local and is stored after the call, so g_LineText and g_LineType
        // end up describing the same line. Show_ActionMenu refreshes them by the same steps.
        int type = GlobalDef::g_LineType;
        GlobalDef::g_LineText = m_vm.Document().Get_Message(0, type, false, false, false);
        GlobalDef::g_LineType = type;
        return type;
    }
    void ResetDetailedReading() override
    {
        int posType = 1;
        m_vm.Document().Get_ShosaiYomi(3, posType);
    }
    void SelectRow(int row, bool speak) override
    {
        // The third argument of Select_ is the opposite of speak: speak = true passes false. The
        // counter comes after the selection because its callback ignores the 0 and reads the index
        // and item count from the menu.
        m_vm.Select_(row, true, !speak, true);
        m_counters(0);
    }
    bool EntryAction(int action) override { return m_entry(action); }

private:
    VoiceMenu& m_vm;
    std::function<void(int)> m_counters;
    std::function<bool(int)> m_entry;
};

void SpeakNow(const QString& text, int lineType)
{
    // Without a speech object the text is dropped silently, so callers need no check of their own.
    if (GlobalDef::g_Speech)
        GlobalDef::g_Speech->Speak(text, false, lineType, false, true, true);
}

}  // namespace

// The watcher's callback captures this object, so it must stay at the same address for as long as
// the widgets can deliver events to it.
MainForm::ViewParts::ViewParts(MainForm* f)
    : form(f), watcher([this](QObject* w, QEvent* e) { return Filter(w, e); })
{
}

void MainForm::ViewParts::Watch(MainForm* f)
{
    // The text box is filtered twice because focus events reach the box itself, while mouse events
    // reach its viewport. The widgets must exist before this runs.
    for (QObject* o : {static_cast<QObject*>(f->m_textMsg), static_cast<QObject*>(f->m_textMsg->viewport()),
                       static_cast<QObject*>(f->m_imageSplitter), static_cast<QObject*>(f->m_picture1)}) {
        o->installEventFilter(&watcher);
        filtered.append(o);
    }
    // This loop only records the widgets and installs nothing; the text box is in both lists.
    for (QObject* o : {static_cast<QObject*>(f->m_treeView), static_cast<QObject*>(f->m_listSelect),
                       static_cast<QObject*>(f->m_sundrell), static_cast<QObject*>(f->m_textMsg)})
        watched.append(o);
}

// Returning true swallows the event, and returning false lets the widget handle it as usual.
bool MainForm::ViewParts::Filter(QObject* w, QEvent* e)
{
    MainForm& f = *form;
    const QEvent::Type type = e->type();
    if (w == f.m_textMsg) {
        if (type == QEvent::FocusIn && f.m_speech) {
            f.m_speech->Do_GotFocus();
            if (f.m_speech->IsAllSpeakSR())
                f.m_commandStd[0]->setFocus();
        } else if (type == QEvent::FocusOut && f.m_speech) {
            f.m_speech->Do_LostFocus();
        }
        return false;
    }
    if (w == f.m_textMsg->viewport()) {
        if (type == QEvent::MouseMove) {
            // Text under the pointer takes the focus only in the read menu; outside it
            // List_MouseMove does the same for the list, so the two don't compete.
            if ((!f.m_speech || !f.m_speech->IsAllSpeakSR()) && f.isActiveWindow() && f.InReadMenu() &&
                !f.m_textMsg->hasFocus())
                f.m_textMsg->setFocus(Qt::MouseFocusReason);
        } else if (type == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(e);
            // The right press is swallowed, so the box never acts on it and Text_MouseDown has to
            // place the caret itself. Outside the read menu the press goes on to the box.
            if (m->button() == Qt::RightButton && f.InReadMenu()) {
                f.Text_MouseDown(Qt::RightButton, m->position().toPoint());
                return true;
            }
        } else if (type == QEvent::MouseButtonRelease) {
            // The press has placed the caret already; the release decides.
            auto* m = static_cast<QMouseEvent*>(e);
            if (f.InReadMenu())
                f.Text_MouseUp(m->button(), m->modifiers());
        }
        return false;
    }
    if (w == f.m_imageSplitter) {
        if (type == QEvent::MouseButtonPress) {
            f.Splitter_Down();
            return true;
        }
        if (type == QEvent::MouseMove) {
            // The position is in pixels from the image's own left edge, and may be negative once a
            // drag leaves it on the left; Splitter_Move adds the image's x to it.
            f.Splitter_Move(f.ToTwips(qRound(static_cast<QMouseEvent*>(e)->position().x())));
            return true;
        }
        if (type == QEvent::MouseButtonRelease) {
            f.Splitter_Up();
            return true;
        }
        return false;
    }
    if (w == f.m_picture1 && type == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        f.Logo_Click();
        return true;
    }
    return false;
}

// ---- the click interpreter ----------------------------------------------------------------------

void MainForm::Queue_Click(int code)
{
    // Starting a running timer restarts its interval, so clicks that follow each other quickly
    // gather in one queue and are interpreted together after a pause.
    m_clicks.Push(code);
    m_timerClick.start();
}

// Turns the queued codes and the remembered row into one action. With no menu both are dropped, so
// that the next click finds an empty queue and records its own row.
void MainForm::Interpret_Clicks()
{
    m_timerClick.stop();
    if (!m_vmenu) {
        m_clicks.Clear();
        m_click_row = 0;
        return;
    }
    VoiceMenu& vm = *m_vmenu;
    FormClickContext context(
        vm, [this, &vm](int) { Set_Counter(vm.Get_Index(), vm.Get_ItemNum()); },
        [this](int action) { return Entry_Action(action, true); });
    InterpretClicks(m_clicks, m_click_row, context);
}

// ---- the item list ------------------------------------------------------------------------------

void MainForm::List_MouseMove()
{
    if (isActiveWindow() && !InReadMenu() && !m_listSelect->hasFocus())
        m_listSelect->setFocus(Qt::MouseFocusReason);
}

void MainForm::List_ButtonDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (!m_vmenu || m_vmenu->IsMenuFixed())
        return;
    if (button == Qt::LeftButton) {
        // Only the first click of a series sets the row; later ones keep it. Rows count from 0 and
        // menu items from 1, so list row 4 is item 5.
        if (m_clicks.Count() == 0)
            m_click_row = m_listSelect->CurrentRow() + 1;
        // Modifiers are added to the base code: a plain click is 5, with Shift 15, with Ctrl 105,
        // with both 115. Text_MouseUp builds the same codes.
        int code = 5;
        if (modifiers.testFlag(Qt::ShiftModifier))
            code += 10;
        if (modifiers.testFlag(Qt::ControlModifier))
            code += 100;
        Queue_Click(code);
    } else if (button == Qt::RightButton) {
        // A right click skips the queue: the row is selected at once and the menu opens on it. The
        // row is cleared before Show_ActionMenu, which does not return until its menu is closed.
        m_click_row = m_listSelect->CurrentRow() + 1;
        Update_CursorList(m_click_row, false);
        m_vmenu->Select_(m_click_row, true, true, true);
        Set_Counter(m_vmenu->Get_Index(), m_vmenu->Get_ItemNum());
        m_click_row = 0;
        Show_ActionMenu();
    } else if (button == Qt::MiddleButton) {
        Queue_Click(6);
    }
}

// ---- the message box ----------------------------------------------------------------------------

void MainForm::Text_MouseDown(Qt::MouseButton button, const QPoint& pos)
{
    if (button != Qt::RightButton || !m_vmenu)
        return;
    // A right press puts the caret where the pointer is, as a left click would, and the line
    // there becomes the current line before the action menu opens.
    m_text_rclick = true;
    m_vmenu->Stop_AllRead(true);
    m_vmenu->Stop_Read();
    // The position is in viewport coordinates, as Filter passes it and cursorForPosition expects
    // it. The new cursor has no selection, so both ends are the same in Text_MouseUp.
    m_textMsg->setTextCursor(m_textMsg->cursorForPosition(pos));
    // The call names the left button, but the flag set above sends it into the branch that selects
    // the line and opens the menu, without queuing a click.
    Text_MouseUp(Qt::LeftButton, Qt::NoModifier);
}

// Converts a position in the view to one in the original text. The view counts a line break as one
// character, while CR LF takes two in the text. For "ab", CR LF, "cd" the block offsets are 0 and
// 4, and the second block starts at view position 3; position 4, before "d", becomes 4 + (4 - 3) =
// 5. A position whose block has no recorded offset is returned unchanged.
int MainForm::Document_Offset(int position) const
{
    const QTextBlock block = m_textMsg->document()->findBlock(position);
    const int n = block.isValid() ? block.blockNumber() : -1;
    if (n < 0 || n >= m_msgBlockOffsets.size())
        return position;
    return m_msgBlockOffsets.at(n) + (position - block.position());
}

void MainForm::Text_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (!m_vmenu)
        return;
    CMessageData& doc = m_vmenu->Document();
    if (button == Qt::LeftButton) {
        const QTextCursor cursor = m_textMsg->textCursor();
        const int start = cursor.selectionStart();
        const int length = cursor.selectionEnd() - cursor.selectionStart();
        const int docStart = Document_Offset(start);
        const int docEnd = Document_Offset(start + length);
        // The flag is cleared on use, so the next release counts as an ordinary click again.
        if (m_text_rclick) {
            m_text_rclick = false;
            m_click_row = doc.Get_Index_fromPos(docEnd, true);
            m_vmenu->Select_(m_click_row, true, true, true);
            Set_Counter(m_vmenu->Get_Index(), m_vmenu->Get_ItemNum());
            m_click_row = 0;
            Show_ActionMenu();
            return;
        }
        // Later clicks of a series leave the row and the caret as the first one set them.
        if (m_clicks.Count() == 0) {
            // Of the selection's two ends, the one farther from the current line is where the
            // user clicked.
            const int startLine = doc.Get_Index_fromPos(docStart, true);
            const int endLine = doc.Get_Index_fromPos(docEnd, true);
            const int current = doc.Get_Index();
            const bool atEnd = qAbs(startLine - current) < qAbs(endLine - current);
            const int point = atEnd ? start + length : start;
            m_click_row = doc.Get_Index_fromPos(atEnd ? docEnd : docStart, false);
            QTextCursor collapsed = m_textMsg->textCursor();
            // Setting the position without keeping the anchor removes the selection. The caret
            // needs the view's position, whereas the row above came from the document offset.
            collapsed.setPosition(point);
            m_textMsg->setTextCursor(collapsed);
        }
        int code = 5;
        if (modifiers.testFlag(Qt::ShiftModifier))
            code += 10;
        if (modifiers.testFlag(Qt::ControlModifier))
            code += 100;
        Queue_Click(code);
    } else if (button == Qt::MiddleButton) {
        Queue_Click(6);
    }
}

// ---- the site tree and the splitter -------------------------------------------------------------

void MainForm::Tree_FocusChanged(bool focused)
{
    // With setting "3" the tree widens when it gains the focus and shrinks to 1000 twips when it
    // loses it. Node clicks and splitter drags hold this back, since the width must not change
    // under them.
    if (Setting(Option::SiteTree) == QLatin1String("3") && !m_tree_clicking && !m_splitter_drag)
        Switch_TreeView(focused ? m_tree_width : 1000);
}

void MainForm::Tree_MouseMove()
{
    if (!isActiveWindow() || m_treeView->hasFocus())
        return;
    if (Setting(Option::SiteTree) != QLatin1String("3") && m_speech && m_speech->IsActive(5))
        return;
    m_treeView->setFocus(Qt::MouseFocusReason);
}

void MainForm::Tree_NodeClick(const QString& key)
{
    if (!m_vmenu || m_vmenu->IsMenuFixed())
        return;
    VoiceMenu& vm = *m_vmenu;
    if (vm.IsAllRead())
        vm.Stop_AllRead(true);
    // The flag stays up until the pending events have been processed at the end, so focus changes
    // caused by this click do not resize the tree.
    m_tree_clicking = true;
    const int site = SiteTreeView::SiteOfKey(key);
    if (m_tree_rclick) {
        m_tree_rclick = false;
        // A key that gives no positive site number selects nothing; the click then only puts the
        // focus on the tree.
        if (site > 0) {
            vm.Jump_SearchSites(false);
            vm.Select_(site, true, true, false);
            m_treeView->Select_Node(key);
            Update_List(false);
            SpeakNow(vm.Sites().Get_ModuleName(vm.Get_SiteIdx()), 0);
            Show_ActionMenu();
        }
    } else if (site > 0) {
        // The jump to the site list comes first, because the number passed to Select_ counts
        // within that list.
        vm.Jump_SearchSites(false);
        vm.Select_(site, true, true, false);
        vm.Entry(true, true, false);
        SpeakNow(vm.Get_Text(), 0);
        Update_CursorTree(0, true);
        Update_List(false);
    }
    m_treeView->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    m_tree_clicking = false;
}

void MainForm::Splitter_Down()
{
    const QRect split = Twips(m_imageSplitter);
    // During the drag only this half-width bar moves; the tree itself gets its new width once, in
    // Splitter_Up.
    Place(m_pictureSplitter, QRect(split.x(), split.y(), split.width() / 2, split.height()));
    m_pictureSplitter->show();
    m_pictureSplitter->raise();
    m_splitter_drag = true;
}

void MainForm::Splitter_Move(int x_twips)
{
    // The bar stays 1000 twips from either edge: an inner width of 12000 allows 1000 to 11000. The
    // qMax keeps the upper bound from falling below the lower one in a window narrower than 2000.
    const int left = qBound(1000, Twips(m_imageSplitter).x() + x_twips, qMax(1000, InnerWidth() - 1000));
    if (m_splitter_drag) {
        QRect bar = Twips(m_pictureSplitter);
        bar.moveLeft(left);
        Place(m_pictureSplitter, bar);
    }
}

void MainForm::Splitter_Up()
{
    // The width is read from the bar, so a press without a move gives the position where the bar
    // was placed. The drag flag falls last, keeping Tree_FocusChanged quiet during the resize.
    Switch_TreeView(Twips(m_pictureSplitter).x());
    m_pictureSplitter->hide();
    m_splitter_drag = false;
}

// ---- the action menu, the letter search and the other handlers ----------------------------------

void MainForm::Show_ActionMenu()
{
    if (!m_popupEnabled)
        return;
    // The line-type rules of the action table look at the current line.
    if (m_vmenu && m_vmenu->InReadMenu(-1)) {
        int type = GlobalDef::g_LineType;
        GlobalDef::g_LineText = m_vmenu->Document().Get_Message(0, type, false, false, false);
        GlobalDef::g_LineType = type;
    }
    m_action.Make_ActionMenu();
    const int n = m_action.Get_ActionMenuNum();
    // The actions the action-menu rule allows here come first, so that the menu opens on a real
    // entry; the entry that cancels (index 0) closes the list.
    m_actionMenu = QStringList{Caption(Caption::CancelMenuEntry)};
    for (int i = 1; i <= n; ++i) {
        const QString key = m_action.Get_ActionMenuParam(i, 7);
        QString caption = m_action.Get_ActionMenuParam(i, 1);
        if (!key.isEmpty())
            caption += QLatin1Char('(') + key + QLatin1Char(')');
        m_actionMenu.append(caption);
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("menuPopup"));
    // Each entry carries its index in the action list, so the choice does not depend on where it
    // stands in the menu; entry 0 can therefore be shown last.
    for (int i = 1; i < m_actionMenu.size(); ++i)
        menu.addAction(m_actionMenu[i])->setData(i);
    menu.addAction(m_actionMenu[0])->setData(0);
    m_textMsg->setEnabled(false);
    QAction* chosen = menu.exec(QCursor::pos());
    m_textMsg->setEnabled(true);
    // A menu dismissed without a choice returns null, which counts as 0, the same as the cancel
    // entry.
    const int index = chosen ? chosen->data().toInt() : 0;
    if (index != 0) {
        m_action.Entry_ActionMenu(index, false);
        return;
    }
    // Closed without a choice: the user hears where they are back, the current line or entry,
    // or the menu's name where no entry is chosen yet.
    if (!m_vmenu)
        return;
    if (m_vmenu->InReadMenu(-1) || m_vmenu->Get_Index() > 0)
        m_vmenu->Select_(0, false, false, true);
    else
        SpeakNow(m_menudata->Get_MenuName(m_vmenu->Get_MenuNo()) + Caption(Caption::MenuNameEnd), 0);
}

// Returns 0 without a menu and in the read menu, where there is no item list to search.
int MainForm::Find_ItemByInitial(int vk)
{
    if (!m_vmenu || InReadMenu())
        return 0;
    VoiceMenu& vm = *m_vmenu;
    return FindItemByInitial(vk, vm.Get_Index(), vm.Get_ItemNum(), [this, &vm](int i) {
        // The results list is searched by the results' titles.
        return Reading_Initial(vm.Get_MenuNo() == Menu::SearchResults ? vm.Sites().Get_Title(i) : vm.Get_Item(i));
    });
}

QString MainForm::Reading_Initial(QString text)
{
    // The reading object is created on first use and then kept for later searches.
    if (!m_views->shosai) {
        m_views->shosai = std::make_unique<CShosaiYomi>();
        m_views->shosai->InitInstance();
    }
    return m_views->shosai->Get_CharAlphaNumeric(text);
}

void MainForm::Toolbar_Click(int index)
{
    // A fixed menu ignores the toolbar, as it ignores the list, the tree and the logo.
    if (!m_vmenu || m_vmenu->IsMenuFixed())
        return;
    // Buttons 1 to 8 run the eight function commands.
    m_action.Entry_Toolbar(index + 1);
}

void MainForm::Logo_Click()
{
    if (m_vmenu && !m_vmenu->IsMenuFixed())
        m_vmenu->Open_URL(Caption(Caption::UpdateSiteBase), 0);
}

void MainForm::On_PulldownMenuEvent(const QString& text, bool disable, bool&)
{
    if (text.isEmpty())
        return;
    // Continuous reading is stopped before the menu text is spoken; an empty text has returned
    // already and leaves the reading running.
    if (m_vmenu)
        m_vmenu->Stop_AllRead(true);
    SpeakNow(PulldownSpeechText(text), disable ? 5 : 0);
}

void MainForm::On_AltTabEvent(bool&)
{
    if (m_speech)
        m_speech->Do_OnAltTab();
}

void MainForm::On_AltReleaseEvent(int& active_state, bool&)
{
    if (m_speech)
        m_speech->Do_OnAltRelease(active_state);
}

}  // namespace shell
