/*
 * Gives dialogs a common life cycle and a common view of input. Ensure_Loaded pushes a dialog
 * hook, installs an event filter on the application and calls Load_Step; closing goes through
 * done(), which calls Unload_Step and undoes both registrations. In between, eventFilter sees
 * events ahead of the dialog's widgets and turns them into key, focus, mouse and activation calls
 * for the derived class. The remaining helpers read settings and interface texts, style and
 * arrange controls, and convert between pixels, twips and colour numbers.
 */
#include "dialogs/DialogFrame.h"

#include "core/CAppColor.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "dialogs/DialogServices.h"
#include "dialogs/EditModeViewer.h"
#include "platform/Sound.h"
#include "textentry/mSpeakTextBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace {

// Packs red into the low byte: red 1, green 2, blue 3 gives 0x030201.
quint32 toBgr(const QColor& c)
{
    return static_cast<quint32>(c.red()) | (static_cast<quint32>(c.green()) << 8) |
           (static_cast<quint32>(c.blue()) << 16);
}

// Bits above the lowest 24 are ignored.
QColor fromBgr(quint32 v)
{
    return QColor(static_cast<int>(v & 0xff), static_cast<int>((v >> 8) & 0xff), static_cast<int>((v >> 16) & 0xff));
}

}  // namespace

std::optional<quint32> WidgetColorTarget::ForeColor() const
{
    return toBgr(m_widget->palette().color(QPalette::Text));
}

std::optional<quint32> WidgetColorTarget::BackColor() const
{
    return toBgr(m_widget->palette().color(QPalette::Base));
}

bool WidgetColorTarget::SetForeColor(quint32 color)
{
    QPalette p = m_widget->palette();
    p.setColor(QPalette::Text, fromBgr(color));
    // Entry widgets draw their text with the Text role, labels with WindowText; setting both
    // covers either kind.
    p.setColor(QPalette::WindowText, fromBgr(color));
    m_widget->setPalette(p);
    return true;
}

bool WidgetColorTarget::SetBackColor(quint32 color)
{
    QPalette p = m_widget->palette();
    p.setColor(QPalette::Base, fromBgr(color));
    m_widget->setPalette(p);
    return true;
}

std::optional<int> DialogWindowPlace::Get(Property p) const
{
    const QRect g = m_w->geometry();
    // At least 1, so the division below cannot be by zero. At 96 dpi, 10 pixels become 150 twips.
    const int dpi = std::max(1, m_w->logicalDpiX());
    auto tw = [dpi](int px) { return px * 1440 / dpi; };
    switch (p) {
    case Top: return tw(g.top());
    case Left: return tw(g.left());
    case Width: return tw(g.width());
    case Height: return tw(g.height());
    case WindowState:
        return m_w->isMaximized() ? 2 : (m_w->isMinimized() ? 1 : 0);
    }
    return std::nullopt;
}
bool DialogWindowPlace::Set(Property p, int v)
{
    QRect g = m_w->geometry();
    const int px = m_w->Twips(v);
    switch (p) {
    case Top: g.moveTop(px); break;
    case Left: g.moveLeft(px); break;
    case Width:
        // The size is tested after conversion, so a small positive value can fail too: 14 twips at
        // 96 dpi truncate to 0 pixels. The geometry is then left untouched.
        if (px <= 0)
            return false;
        g.setWidth(px);
        break;
    case Height:
        if (px <= 0)
            return false;
        g.setHeight(px);
        break;
    case WindowState:
        if (v == 2)
            m_w->setWindowState(Qt::WindowMaximized);
        // Returns before setGeometry, which would otherwise apply the old rectangle on top of the
        // new state.
        return true;
    }
    m_w->setGeometry(g);
    return true;
}

DialogFrame::DialogFrame(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

DialogFrame::~DialogFrame()
{
    // A dialog destroyed while still loaded has not been through done(), so its filter is still
    // installed.
    qApp->removeEventFilter(this);
}

QString DialogFrame::Str(int n)
{
    return GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_(n) : QString();
}

QString DialogFrame::Setting(int n)
{
    return GlobalDef::g_Settings ? GlobalDef::g_Settings->Get_(n) : QString();
}

int DialogFrame::SettingInt(int n)
{
    // Missing or non-numeric settings give 0, which the font code here takes as "no size set".
    return Setting(n).trimmed().toInt();
}

void DialogFrame::Speak(const QString& text, bool block_mode)
{
    if (GlobalDef::g_Speech)
        GlobalDef::g_Speech->Speak(text, block_mode, 0, false, true, true);
}

void DialogFrame::SpeakStop()
{
    if (GlobalDef::g_Speech)
        GlobalDef::g_Speech->SpeakStop(false, 3);
}

int DialogFrame::Twips(int twips) const
{
    // There are 1440 twips to an inch. The division truncates: 100 twips at 96 dpi give 6 pixels.
    return twips * logicalDpiX() / 1440;
}

// Both a dialog's Initialize and Show_Modal may call this; only the first call per opening does
// the work. done() clears m_loaded, so the same object can be opened again.
void DialogFrame::Ensure_Loaded()
{
    if (m_loaded)
        return;
    // Set before Load_Step, so a nested call from there returns at once.
    m_loaded = true;
    m_unloading = false;
    Dialogs::Services().Push_DialogHook(this);
    qApp->installEventFilter(this);
    if (GlobalDef::g_StringTable) {
        QFont f = font();
        f.setFamily(GlobalDef::g_StringTable->Get_FontName());
        setFont(f);
    }
    Load_Step();
}

int DialogFrame::Show_Modal()
{
    Ensure_Loaded();
    return exec();
}

void DialogFrame::Unload()
{
    // The result code is the same for every Unload(), so dialogs pass their answer through
    // GlobalDef variables instead.
    done(QDialog::Rejected);
}

void DialogFrame::done(int result)
{
    // m_unloading keeps Unload_Step from running twice if it leads back here. The filter goes
    // first, so focus changes during the teardown no longer reach the derived class.
    if (m_loaded && !m_unloading) {
        m_unloading = true;
        qApp->removeEventFilter(this);
        Unload_Step();
        Dialogs::Services().Pop_DialogHook();
        m_loaded = false;
        m_focused = nullptr;
    }
    QDialog::done(result);
}

void DialogFrame::keyPressEvent(QKeyEvent* event)
{
    // Esc belongs to the key preview (an open composition keeps it); the close box and Alt+F4
    // still close the dialog through done().
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool DialogFrame::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    // The filter sits on the application and so sees events of other windows too. isAncestorOf is
    // false across a window boundary, which also leaves out windows owned by this dialog, such as
    // the help viewer.
    if (!w || !m_loaded || (w != this && !isAncestorOf(w)))
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Propagation hands the same event to the parents; the preview sees it once.
        QWidget* focus = QApplication::focusWidget();
        // With focus on a slider, the slider's event passes and the copy propagated to the dialog
        // does not. The dialog itself counts only when nothing has focus or the focus lies outside
        // it.
        if (w != (focus ? focus : this) && !(w == this && focus && !isAncestorOf(focus)))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress) {
            const Qt::KeyboardModifiers mods = key->modifiers();
            // Only presses update these flags; a release leaves them as the last press set them.
            m_ctrl_down = mods & Qt::ControlModifier;
            m_shift_down = mods & Qt::ShiftModifier;
            m_alt_down = mods & Qt::AltModifier;
            // A true result stops the event here, so the focused widget does not get the key.
            return On_KeyDown(key);
        }
        return On_KeyUp(key);
    }
    case QEvent::FocusIn:
        // Reports a widget once until it loses focus; FocusOut clears m_focused, so coming back to
        // it is reported again.
        if (w != this && w != m_focused) {
            m_focused = w;
            On_FocusIn(w);
        }
        break;
    case QEvent::FocusOut:
        if (w != this && w == m_focused) {
            m_focused = nullptr;
            On_FocusOut(w);
        }
        break;
    case QEvent::MouseButtonRelease:
        On_MouseUp(w, static_cast<QMouseEvent*>(event));
        break;
    case QEvent::WindowActivate:
        if (w == this)
            On_Activate();
        break;
    default:
        break;
    }
    return false;
}

void DialogFrame::Apply_InterfaceFont(std::initializer_list<QWidget*> widgets)
{
    if (!GlobalDef::g_StringTable)
        return;
    for (QWidget* widget : widgets) {
        QFont f = widget->font();
        f.setFamily(GlobalDef::g_StringTable->Get_FontName());
        widget->setFont(f);
    }
}

void DialogFrame::Apply_TextBoxStyle(QWidget* box, bool sized)
{
    QFont f = box->font();
    // An empty font name or a size of 0 keeps what the box already has.
    if (!Setting(Option::Font).isEmpty())
        f.setFamily(Setting(Option::Font));
    const int size = SettingInt(Option::FontSize);
    if (sized && size > 0)
        f.setPointSize(size);
    box->setFont(f);
    WidgetColorTarget target(box);
    Dialogs::Services().AppColor().Set_ForeBackColor(&target, SettingInt(Option::ColourScheme), Setting(Option::TextColour).trimmed().toLongLong(),
                                                     Setting(Option::BackgroundColour).trimmed().toLongLong());
}

// Lays out one text box with a row of buttons to its right, sized from the text height, and fixes
// the window size.
void DialogFrame::Arrange_Controls(QWidget* box, std::initializer_list<QPushButton*> buttons, int designWidth,
                                   int designHeight, int boxLeft)
{
    const int left = Twips(boxLeft);
    QFont f = box->font();
    if (SettingInt(Option::FontSize) > 0)
        f.setPointSize(SettingInt(Option::FontSize));
    box->setFont(f);
    int boxHeight = Dialogs::Services().Get_TextHeight();
    // The fallback hint already reflects the font size set above.
    if (boxHeight <= 0)
        boxHeight = box->sizeHint().height();
    box->setFixedHeight(boxHeight);
    const int height = boxHeight + 2 * left;
    // Keeps the design proportions, rounded to the nearest pixel. With a box height of 30 and a
    // margin of 5 the height is 40, and a design of 6000 by 600 gives a width of 400.
    int width = static_cast<int>(static_cast<float>(designWidth) / static_cast<float>(designHeight) *
                                 static_cast<float>(height) + 0.5f);
    if (QScreen* s = screen())
        width = std::min(width, s->geometry().width());
    int buttonsWidth = 0;
    for (QPushButton* b : buttons)
        buttonsWidth += b->width();
    // The box takes what the buttons and five margins leave: 400 - 2 * 85 - 25 = 205. The buttons
    // then start at 215 and 305. The lower bound of 1 covers buttons wider than the window.
    const int boxWidth = std::max(1, width - buttonsWidth - 5 * left);
    box->setGeometry(left, left, boxWidth, boxHeight);
    int x = 2 * left + boxWidth;
    for (QPushButton* b : buttons) {
        b->move(x, GlobalDef::Center_Vertical(b->height(), left, boxHeight));
        x += b->width() + left;
    }
    setFixedSize(width, height);
}

// The setting picks the moments with a sound: "1" closing, "2" opening, "3" both; other values are
// silent.
void DialogFrame::Play_OpenSound()
{
    const QString s = Setting(Option::DialogSounds);
    if (s == QLatin1String("2") || s == QLatin1String("3"))
        platform::soundPlayer().PlaySync(QStringLiteral("chimes.wav"));
}

void DialogFrame::Play_CloseSound()
{
    const QString s = Setting(Option::DialogSounds);
    if (s == QLatin1String("1") || s == QLatin1String("3"))
        platform::soundPlayer().PlaySync(QStringLiteral("ir_end.wav"));
}

void DialogFrame::Hook_Box(QWidget* box, int kind)
{
    mSpeakTextBox::Hook_TextBox(box, kind, QString());
    Dialogs::Services().Block_SRVoice();
}

void DialogFrame::Show_DlgHelp()
{
    // The window title is the key for the help text, so Load_Step must have set it.
    const QString help = Dialogs::Services().Get_DlgHelp(windowTitle());
    EditModeViewer viewer(this);
    viewer.Initialize(help, 0, true);
    viewer.setWindowTitle(windowTitle() + Str(Caption::DialogHelpSuffix));
    viewer.Show_Modal();
    // The owner comes back to the front, as the window system does when an owned window goes.
    activateWindow();
}

bool DialogFrame::Step_FontSize(bool up, QWidget* box, int savedWindowState)
{
    const QStringList list = Dialogs::Services().Get_MenuLists(Menu::FontSize);
    const int n = static_cast<int>(list.size());
    // Positions count from 1 here. A size not in the list becomes n + 1, so stepping down lands on
    // the last entry and stepping up fails.
    int i = static_cast<int>(list.indexOf(Setting(Option::FontSize))) + 1;
    if (i == 0)
        i = n + 1;
    const int next = up ? i + 1 : i - 1;
    // At either end nothing has been changed yet, neither the setting nor the window.
    if (next > n || next < 1)
        return false;
    const QString size = list.at(next - 1);
    // Sizes from 28 up need the maximized window; below that it stays maximized only if the
    // caller's saved state was 2.
    if (size.trimmed().toInt() >= 28 || savedWindowState == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~Qt::WindowMaximized);
    // Stored first, because the box font below is read back from the setting.
    if (GlobalDef::g_Settings)
        GlobalDef::g_Settings->Set_(Option::FontSize, size);
    QFont f = box->font();
    if (SettingInt(Option::FontSize) > 0)
        f.setPointSize(SettingInt(Option::FontSize));
    box->setFont(f);
    mSpeakTextBox::Reset_Caret();
    Speak(size + Str(Caption::PointSuffix));
    return true;
}
