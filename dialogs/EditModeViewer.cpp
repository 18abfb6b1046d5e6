/*
 * Shows a text in a read-only box and, when asked, reads it through by sending the box Down keys.
 * Initialize fixes the start caret and the way of reading, activation places the caret, and the
 * box's focus step hooks the box and starts m_timer_help. Each tick that finds speech idle posts
 * one Down key and sets m_key_pending; its key-up brings On_KeyUp to Sent_KeyUp, which compares
 * the caret with m_cur_pos. A caret that no longer moves is the end: m_timer_end then waits for
 * silence and unloads the dialog.
 */
#include "dialogs/EditModeViewer.h"

#include "core/CFormState.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "dialogs/DialogServices.h"
#include "textentry/mSpeakTextBox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>

const QString EditModeViewer::kFormSection = QStringLiteral("FormLocation\\EditModeViewer");

EditModeViewer::EditModeViewer(QWidget* parent)
    : DialogFrame(parent), m_view(new QPlainTextEdit(this)), m_timer_help(new QTimer(this)), m_timer_end(new QTimer(this))
{
    setObjectName(QStringLiteral("EditModeViewer"));
    setSizeGripEnabled(true);
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint) & ~Qt::WindowMinimizeButtonHint);
    m_view->setObjectName(QStringLiteral("Text_View"));
    m_view->setReadOnly(true);
    m_view->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_timer_help->setSingleShot(true);
    m_timer_end->setInterval(100);
    connect(m_timer_help, &QTimer::timeout, this, &EditModeViewer::Help_Tick);
    connect(m_timer_end, &QTimer::timeout, this, &EditModeViewer::End_Tick);
}

EditModeViewer::~EditModeViewer() = default;

void EditModeViewer::Initialize(const QString& text, int cur_pos, bool autoRead)
{
    // The caller counts a CR LF line end as two characters; the box keeps a line break as one.
    const int pos = std::clamp(cur_pos, 0, static_cast<int>(text.size()));
    // For "ab\r\ncd" and cur_pos 4 the loop finds one pair at i = 3, so the caret becomes 4 - 1 =
    // 3, the start of "cd" in the box.
    int pairs = 0;
    for (int i = 1; i < pos; ++i) {
        if (text[i] == QLatin1Char('\n') && text[i - 1] == QLatin1Char('\r'))
            ++pairs;
    }
    m_cur_pos = pos - pairs;
    m_auto_read = autoRead;
    // Every engine of the program's own voice tells when a line has been spoken, so the text
    // reads itself with each; a screen reader that speaks or reads the box itself, or no voice,
    // leaves it to the user.
    DialogServices& s = Dialogs::Services();
    if (s.IsAllSpeakSR() || s.IsEditReadSR() || s.Get_VoiceSourceID() == 1)
        m_auto_read = false;
    Ensure_Loaded();
    // Self-reading looks for silence every 100 ms.
    m_timer_help->setInterval(m_auto_read ? 100 : 5000);
    // The closing line break leaves an empty last line, where a further Down key cannot move the
    // caret; Sent_KeyUp relies on this to find the end.
    m_view->setPlainText(text.endsWith(QLatin1String("\r\n")) ? text : text + QStringLiteral("\r\n"));
}

void EditModeViewer::Load_Step()
{
    // A showing that closed with a key still under way leaves the mark set, and Help_Tick would
    // then post nothing.
    m_key_pending = false;
    setWindowTitle(Str(Caption::ViewerCaption));
    m_form_state = std::make_unique<CFormState>();
    m_place = std::make_unique<DialogWindowPlace>(this);
    // The size is set here because Apply_TextBoxStyle is called below with sized false; a setting
    // of 0 or less keeps the box's own size.
    QFont f = m_view->font();
    if (SettingInt(Option::FontSize) > 0)
        f.setPointSize(SettingInt(Option::FontSize));
    m_view->setFont(f);
    resize(Twips(9630), Twips(5085));
    m_form_state->Initialize(QStringLiteral("ferlane"), kFormSection, m_place.get());
    Apply_TextBoxStyle(m_view, false);
    Play_OpenSound();
}

void EditModeViewer::Unload_Step()
{
    m_timer_help->stop();
    m_timer_end->stop();
    // Load_Step makes a new form state each time, so this one is saved and then dropped; a null
    // one has nothing to save.
    if (m_form_state) {
        m_form_state->Save();
        m_form_state.reset();
    }
    SpeakStop();
    mSpeakTextBox::Unhook_TextBox();
    mSpeakTextBox::Close_Ime();
    Play_CloseSound();
}

void EditModeViewer::resizeEvent(QResizeEvent* event)
{
    DialogFrame::resizeEvent(event);
    const int left = Twips(60);
    // Margins of 60 twips stay at the left, right and bottom; a tiny window still gives the box 1
    // pixel each way.
    m_view->setGeometry(left, 0, std::max(1, width() - 2 * left), std::max(1, height() - left));
}

int EditModeViewer::Caret() const
{
    return m_view->textCursor().position();
}

void EditModeViewer::On_Activate()
{
    QTextCursor c = m_view->textCursor();
    // characterCount includes the final paragraph end, so the last caret position is one less:
    // "ab" and a line break count 4 and allow positions 0 to 3.
    c.setPosition(std::clamp(m_cur_pos, 0, static_cast<int>(m_view->document()->characterCount()) - 1));
    m_view->setTextCursor(c);
}

void EditModeViewer::On_FocusIn(QWidget* widget)
{
    if (widget != m_view)
        return;
    Hook_Box(m_view, mSpeakTextBox::NoHistory);
    Speak(windowTitle());
    m_timer_help->start();
}

void EditModeViewer::On_FocusOut(QWidget* widget)
{
    if (widget == m_view)
        mSpeakTextBox::Unhook_TextBox();
}

void EditModeViewer::Help_Tick()
{
    m_timer_help->stop();
    // A missing speech object counts as idle.
    if (!GlobalDef::g_Speech || !GlobalDef::g_Speech->Speaking(false)) {
        if (!m_auto_read) {
            Speak(Dialogs::Services().Get_DlgHelp(Str(Caption::ViewerHelpTopic)));
        } else if (!m_key_pending) {
            // One key pair at a time: ticks before its key-up post nothing, so no line is skipped.
            m_key_pending = true;
            // The next line comes through the box like the user's own Down key.
            QCoreApplication::postEvent(m_view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
            QCoreApplication::postEvent(m_view, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
        }
    }
    // The timer is single-shot, so self-reading starts it anew after each tick; the idle help is
    // left at one.
    if (m_auto_read)
        m_timer_help->start();
}

void EditModeViewer::End_Tick()
{
    if (!GlobalDef::g_Speech || !GlobalDef::g_Speech->Speaking(false)) {
        m_timer_end->stop();
        Unload();
    }
}

void EditModeViewer::Sent_KeyUp()
{
    m_key_pending = false;
    const int start = Caret();
    // With "ab" and a line break read from 0, the first Down key moves the caret to 3 and the
    // second leaves it there, which ends the reading. A caret still at 0 is not taken for the end.
    if (m_cur_pos > 0 && m_cur_pos == start) {
        Speak(Str(Caption::EndOfText), true);
        m_timer_help->stop();
        m_timer_end->start();
    } else {
        m_cur_pos = start;
    }
}

bool EditModeViewer::On_KeyDown(QKeyEvent* event)
{
    if (!NoModifier())
        m_timer_help->stop();
    switch (event->key()) {
    case Qt::Key_Escape:
        if (NoModifier()) {
            m_timer_help->stop();
            Unload();
        }
        return true;
    case Qt::Key_F1:
    case Qt::Key_NumLock:
        return false;
    case Qt::Key_F3:
        if (!m_ctrl_down && !m_alt_down)
            Step_FontSize(!m_shift_down, m_view, m_form_state ? m_form_state->Get_WindowState() : 0);
        return true;
    default:
        // The viewer's own Down key passes here too and must not stop the timer that drives it,
        // hence the test of m_key_pending.
        if (NoModifier() && !m_key_pending)
            m_timer_help->stop();
        return false;
    }
}

bool EditModeViewer::On_KeyUp(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F1:
        if (NoModifier()) {
            m_timer_help->stop();
            Speak_DlgHelp();
        }
        break;
    case Qt::Key_Down:
        if (NoModifier()) {
            // The mark tells the viewer's own key from the user's, which stops the timer instead.
            if (m_key_pending)
                Sent_KeyUp();
            else
                m_timer_help->stop();
        }
        break;
    case Qt::Key_Menu:
        Speak(Str(Caption::NoDialogMenu));
        break;
    default:
        break;
    }
    return false;
}

void EditModeViewer::Speak_DlgHelp()
{
    const QString caption = windowTitle();
    const QString e15 = Str(Caption::DialogHelpSuffix);
    DialogServices& s = Dialogs::Services();
    // A caption with the suffix means the viewer is already showing a dialog's help, so it
    // explains itself instead. The empty test is needed because every string ends with "".
    if (!e15.isEmpty() && caption.endsWith(e15))
        Speak(Str(Caption::ViewerHelpPrefix) + s.Get_DlgHelp(Str(Caption::ViewerCaption)));
    else
        Speak(caption + e15 + Str(Caption::CommaSeparator) + s.Get_DlgHelp(caption));
}
