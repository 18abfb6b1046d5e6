/*
 * Shows one search input page as a spoken dialog. The controls are created once, one of each sort
 * per slot, and m_page decides which of them a page uses. Initialize clears them, opens the page,
 * fills them and lays them out; ShowModal then runs the dialog unless the page was answered
 * already. While it runs, the event filter tracks the focus in m_focus and m_focusSlot, which the
 * key handling and the scrolling rely on. OK copies the controls back into the page's slots, and
 * each ending passes through Form_Unload, which m_open keeps from running twice.
 */
#include "search/ui/DynCreateForm.h"

#include "core/CAppColor.h"
#include "core/CFormState.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "core/mFontInfo.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "modules/CModuleParam.h"
#include "modules/InputPage.h"
#include "search/CSearch.h"
#include "search/ui/DynComboBox.h"
#include "search/ui/InputDialogServices.h"
#include "textentry/TextEntryReading.h"
#include "textentry/mSpeakTextBox.h"

#include <QApplication>
#include <QFontMetrics>

#include <algorithm>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// Gives "" while there is no string table, so callers need no check of their own.
QString str(int n)
{
    return GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_(n) : QString();
}

// Gives "" while there are no settings; the number conversions of the callers then fail or yield
// 0.
QString setting(int n)
{
    return GlobalDef::g_Settings ? GlobalDef::g_Settings->Get_(n) : QString();
}

// Used both for drawing the labels and for measuring them in Layout_Controls; the two must stay
// the same or the label column no longer fits its captions.
QFont labelFont()
{
    QFont font(QStringLiteral("MS UI Gothic"));
    font.setPointSizeF(14.25);
    font.setBold(true);
    return font;
}

// The dialog's place for the window-state memory, in twips.
class FormWindow final : public FormStateWindow {
public:
    explicit FormWindow(QWidget* w) : m_w(w) {}
    std::optional<int> Get(Property p) const override
    {
        switch (p) {
        case Top: return toTwips(m_w->y());
        case Left: return toTwips(m_w->x());
        case Width: return toTwips(m_w->width());
        case Height: return toTwips(m_w->height());
        case WindowState: return m_w->isMaximized() ? 2 : m_w->isMinimized() ? 1 : 0;
        }
        return std::nullopt;
    }
    bool Set(Property p, int value) override
    {
        switch (p) {
        case Top: m_w->move(m_w->x(), toPixels(value)); return true;
        case Left: m_w->move(toPixels(value), m_w->y()); return true;
        case Width: m_w->resize(std::max(1, toPixels(value)), m_w->height()); return true;
        case Height: m_w->resize(m_w->width(), std::max(1, toPixels(value))); return true;
        case WindowState:
            // A remembered minimised state (1) is restored as normal, so the dialog does not open
            // minimised.
            m_w->setWindowState(value == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
            return true;
        }
        return false;
    }

private:
    // Twips per pixel is not a whole number at every resolution (7.5 at 192 dpi).
    double twipsPerPixel() const { return 1440.0 / std::max(1, m_w->logicalDpiY()); }
    // Rounding keeps a value stable over saving and restoring: at 192 dpi 101 pixels are 757.5,
    // stored as 758 twips, and 758 / 7.5 rounds back to 101.
    int toTwips(int px) const { return qRound(px * twipsPerPixel()); }
    int toPixels(int twips) const { return qRound(twips / twipsPerPixel()); }
    QWidget* m_w;
};

// An input box's colours as the colour schemes set them (0x00BBGGRR): the text roles carry
// the foreground, the base and button roles the background (a list that takes no typed text is
// drawn as a button).
class BoxColors final : public ColorTarget {
public:
    explicit BoxColors(QWidget* w) : m_w(w) {}
    std::optional<quint32> ForeColor() const override { return toBgr(m_w->palette().color(QPalette::Text)); }
    std::optional<quint32> BackColor() const override { return toBgr(m_w->palette().color(QPalette::Base)); }
    bool SetForeColor(quint32 color) override
    {
        QPalette p = m_w->palette();
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            p.setColor(role, fromBgr(color));
        m_w->setPalette(p);
        return true;
    }
    bool SetBackColor(quint32 color) override
    {
        QPalette p = m_w->palette();
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button})
            p.setColor(role, fromBgr(color));
        m_w->setPalette(p);
        return true;
    }

private:
    static quint32 toBgr(const QColor& c)
    {
        // Red goes into the lowest byte: pure red is 0x0000FF and pure blue 0xFF0000, the reverse
        // of Qt's own RGB order.
        return static_cast<quint32>(c.red()) | static_cast<quint32>(c.green()) << 8 | static_cast<quint32>(c.blue()) << 16;
    }
    static QColor fromBgr(quint32 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }
    QWidget* m_w;
};

}  // namespace

CAppColor& DefaultInputDialogServices::AppColor()
{
    // Built and initialized at the first call, not at program start, and then shared by every
    // object of this class.
    static CAppColor color = [] {
        CAppColor c;
        c.Initialize();
        return c;
    }();
    return color;
}

void DefaultInputDialogServices::Speak_EditFocused(const QString& text)
{
    if (GlobalDef::g_Speech && !text.isEmpty())
        GlobalDef::g_Speech->Speak(text, false, 0, false, true, true);
}

// Services passed in stay the caller's and must outlive the dialog; with null the dialog makes
// default ones and owns them.
DynCreateForm::DynCreateForm(InputDialogServices* services, QWidget* parent) : QDialog(parent), m_services(services)
{
    if (!m_services) {
        m_defaultServices = std::make_unique<DefaultInputDialogServices>();
        m_services = m_defaultServices.get();
    }
    setObjectName(QStringLiteral("DynCreateForm"));
    // The page hands finished entries to this callback, so they land in the same named histories
    // that onFocusIn attaches to the text boxes.
    m_page.Set_HistoryWriter([](const QString& text, const QString& name) {
        mSpeakTextBox::Add_History(text, mSpeakTextBox::NamedHistory, name);
    });
    // Sizes are given in twips, 1440 to the inch: at 96 dpi the dialog starts at 753 by 575
    // pixels.
    const int k = std::max(1, logicalDpiY());
    resize(11295 * k / 1440, 8625 * k / 1440);
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("Frame_Client"));
    m_comment = new QLabel(m_frame);
    m_comment->setObjectName(QStringLiteral("Label_Comment"));
    m_comment->setWordWrap(true);
    m_comment->setFont(labelFont());
    m_labelTmp = new QLabel(m_frame);
    m_labelTmp->setFont(labelFont());
    m_labelTmp->hide();
    // Every slot gets one control of each sort, so a page can give a slot any kind without
    // creating widgets. Object names count from 1, the arrays from 0.
    for (int i = 0; i < DynCreatePage::kSlots; ++i) {
        const QString n = QString::number(i + 1);
        auto* label = new QLabel(m_frame);
        label->setObjectName(QStringLiteral("Label") + n);
        label->setFont(labelFont());
        auto* text = new QLineEdit(m_frame);
        text->setObjectName(QStringLiteral("Text") + n);
        auto* area = new QPlainTextEdit(m_frame);
        area->setObjectName(QStringLiteral("Area") + n);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab has to leave the area like any other input; otherwise it would be typed into the
        // text.
        area->setTabChangesFocus(true);
        auto* list = new DynComboBox(m_frame);
        list->setObjectName(QStringLiteral("Select") + n);
        list->setEditable(false);
        auto* check = new QCheckBox(m_frame);
        check->setObjectName(QStringLiteral("Check") + n);
        check->setFont(labelFont());
        m_label[static_cast<size_t>(i)] = label;
        m_text[static_cast<size_t>(i)] = text;
        m_area[static_cast<size_t>(i)] = area;
        m_select[static_cast<size_t>(i)] = list;
        m_check[static_cast<size_t>(i)] = check;
        // The dialog sees keys and focus changes of these controls before they do, which
        // Form_KeyDown and the announcements depend on.
        for (QWidget* w : {static_cast<QWidget*>(text), static_cast<QWidget*>(area), static_cast<QWidget*>(list),
                           static_cast<QWidget*>(check)})
            w->installEventFilter(this);
        connect(list, &QComboBox::currentIndexChanged, this, [this, i](int index) {
            // Clearing and filling the list also raise this signal; without the guard they would
            // overwrite the slot's choice and speak.
            if (m_filling)
                return;
            m_page.slot(i).chosen = index;
            // A change before the page is activated is kept in the slot but not spoken.
            if (!m_page.activated())
                return;
            speak(m_select[static_cast<size_t>(i)]->currentText());
            m_focus = m_page.focusKind(i);
            m_focusSlot = i;
        });
        connect(check, &QCheckBox::toggled, this, [this, i](bool on) {
            if (m_filling)
                return;
            m_page.slot(i).checked = on;
            speak(m_page.checkStateText(on));
        });
    }
    m_ok = new QPushButton(m_frame);
    m_ok->setObjectName(QStringLiteral("Command_OK"));
    m_ok->resize(1815 * k / 1440, 495 * k / 1440);
    m_ok->installEventFilter(this);
    connect(m_ok, &QPushButton::clicked, this, &DynCreateForm::Command_OK_Click);
    // Layout_Controls uses these as the least width of the frame and as the height above which the
    // dialog has to grow.
    m_baseWidth = width();
    m_baseHeight = height();
}

DynCreateForm::~DynCreateForm() = default;

// Converts twips to whole pixels, cutting off the fraction: at 96 dpi 150 becomes 10 and 90
// becomes 6.
int DynCreateForm::twips(int value) const
{
    return value * std::max(1, logicalDpiY()) / 1440;
}

void DynCreateForm::speak(const QString& text) const
{
    if (GlobalDef::g_Speech && !text.isEmpty())
        GlobalDef::g_Speech->Speak(text, false, 0, false, true, true);
}

// Finds the one control that currently stands for a slot. The result is null for an index out of
// range, a slot not in use or a kind without a control, so callers use it as the test for whether
// there is anything to show. The three list kinds share one drop-down list.
QWidget* DynCreateForm::slotControl(int i) const
{
    if (i < 0 || i >= DynCreatePage::kSlots || !m_page.slot(i).inUse())
        return nullptr;
    switch (m_page.focusKind(i)) {
    case DynCreatePage::Focus::Text: return textBox(i);
    case DynCreatePage::Focus::Area: return area(i);
    case DynCreatePage::Focus::Check: return check(i);
    case DynCreatePage::Focus::Select:
    case DynCreatePage::Focus::Radio:
    case DynCreatePage::Focus::RegSelect: return select(i);
    default: return nullptr;
    }
}

// The reverse of slotControl. It compares only with the control each slot uses now, so the OK
// button and the idle controls of the pool give -1.
int DynCreateForm::slotOf(const QWidget* control) const
{
    if (!control)
        return -1;
    for (int i = 0; i < DynCreatePage::kSlots; ++i) {
        if (slotControl(i) == control)
            return i;
    }
    return -1;
}

// Brings the dialog back to an empty state, since the same widgets serve one page after another.
// The hook pushed here is taken off again in Form_Unload.
void DynCreateForm::Form_Load()
{
    m_services->Push_DialogHook(this);
    // Clearing a list reports index -1 and unticking a box reports a change; the flag keeps both
    // out of the page's slots.
    m_filling = true;
    for (int i = 0; i < DynCreatePage::kSlots; ++i) {
        m_label[static_cast<size_t>(i)]->hide();
        m_label[static_cast<size_t>(i)]->clear();
        m_text[static_cast<size_t>(i)]->hide();
        m_text[static_cast<size_t>(i)]->clear();
        m_area[static_cast<size_t>(i)]->hide();
        m_area[static_cast<size_t>(i)]->clear();
        m_select[static_cast<size_t>(i)]->hide();
        m_select[static_cast<size_t>(i)]->clear();
        m_check[static_cast<size_t>(i)]->hide();
        m_check[static_cast<size_t>(i)]->setChecked(false);
    }
    m_filling = false;
    m_frame->move(0, 0);
    m_focus = DynCreatePage::Focus::None;
    m_focusSlot = 0;
    // Forgetting the last announced control lets the new page's first input be spoken even when it
    // is the same widget.
    m_announced = nullptr;
    m_laidOut = false;
    Init_Controls();
    Set_Captions();
}

// Applies the font and colours from the settings to every box, used or not. It runs at each
// opening and again after a change of font size, so it has to stay free of side effects on the
// contents.
void DynCreateForm::Init_Controls()
{
    QFont font;
    if (GlobalDef::g_StringTable && !GlobalDef::g_StringTable->Get_FontName().isEmpty())
        font.setFamily(GlobalDef::g_StringTable->Get_FontName());
    bool ok = false;
    const int size = setting(Option::FontSize).toInt(&ok);
    // With a missing, non-numeric or non-positive setting the font keeps its default size.
    if (ok && size > 0)
        font.setPointSize(size);
    const int colorType = setting(Option::ColourScheme).trimmed().toInt();
    const qint64 fore = setting(Option::TextColour).trimmed().toLongLong();
    const qint64 back = setting(Option::BackgroundColour).trimmed().toLongLong();
    for (int i = 0; i < DynCreatePage::kSlots; ++i) {
        for (QWidget* box : {static_cast<QWidget*>(m_text[static_cast<size_t>(i)]),
                             static_cast<QWidget*>(m_area[static_cast<size_t>(i)]),
                             static_cast<QWidget*>(m_select[static_cast<size_t>(i)])}) {
            box->setFont(font);
            BoxColors colors(box);
            m_services->AppColor().Set_ForeBackColor(&colors, colorType, fore, back);
        }
    }
}

void DynCreateForm::Set_Captions()
{
    if (GlobalDef::g_StringTable && !GlobalDef::g_StringTable->Get_FontName().isEmpty()) {
        QFont f = font();
        f.setFamily(GlobalDef::g_StringTable->Get_FontName());
        setFont(f);
        m_ok->setFont(f);
    }
    // Initialize replaces this title with the page's own caption once the page is open.
    setWindowTitle(str(Caption::SearchInputCaption));
    m_ok->setText(str(Caption::SearchInputOk));
}

// Opens a page in a fixed order: clear the controls, let the page work out its slots, then copy
// these into the controls. The result of the page's own Initialize decides whether the dialog is
// over already, is laid out here, or is laid out when it is first shown.
void DynCreateForm::Initialize(CSearch& search, int input_idx, bool foward, bool comment_off,
                               const QString& prev_message, const QString& default_key)
{
    Form_Load();
    m_open = true;
    const DynCreatePage::Opening opening
        = m_page.Initialize(search, input_idx, foward, comment_off, prev_message, default_key);
    setWindowTitle(m_page.caption());
    if (!m_formState) {
        m_formState = std::make_unique<CFormState>();
        m_formWindow = std::make_unique<FormWindow>(this);
    }
    // The place is kept under the page's caption, so pages with different captions have separate
    // entries. This needs the caption, and so comes after the page's Initialize.
    m_formState->Initialize(QStringLiteral("ferlane"), QStringLiteral("FormLocation\\") + m_page.caption(),
                            m_formWindow.get());
    fillControls();
    // The page needs no input from the user: unloading here clears m_open, and a later ShowModal
    // returns at once.
    if (opening == DynCreatePage::Opening::Answered) {
        Form_Unload();
        return;
    }
    if (opening == DynCreatePage::Opening::Shown) {
        Layout_Controls(false);
        m_laidOut = true;
    }
}

// Copies the page's slots into the controls and builds the tab order. It counts on Form_Load
// having emptied the lists, because addItems adds to what is there.
void DynCreateForm::fillControls()
{
    m_filling = true;
    // Tab order is chained over the controls in use only, in slot order, and ends at OK: with
    // slots 1 and 3 in use it runs 1, 3, OK.
    QWidget* previous = nullptr;
    for (int i = 0; i < DynCreatePage::kSlots; ++i) {
        const DynCreatePage::Slot& s = m_page.slot(i);
        QLabel* label = m_label[static_cast<size_t>(i)];
        label->setText(s.labelCaption);
        switch (m_page.focusKind(i)) {
        case DynCreatePage::Focus::Text: {
            QLineEdit* box = textBox(i);
            box->setText(s.text);
            // Alphanumeric fields take typing directly, never through the input method.
            box->setAttribute(Qt::WA_InputMethodEnabled, !s.isAlpha);
            break;
        }
        case DynCreatePage::Focus::Area:
            area(i)->setPlainText(s.text);
            area(i)->setAttribute(Qt::WA_InputMethodEnabled, !s.isAlpha);
            break;
        case DynCreatePage::Focus::Select:
        case DynCreatePage::Focus::Radio:
        case DynCreatePage::Focus::RegSelect:
            select(i)->addItems(s.entries);
            // Must follow addItems, which selects the first entry when it fills an empty list.
            select(i)->setCurrentIndex(s.chosen);
            break;
        case DynCreatePage::Focus::Check:
            check(i)->setText(s.checkCaption);
            check(i)->setChecked(s.checked);
            break;
        default:
            break;
        }
        if (QWidget* control = slotControl(i)) {
            if (previous)
                setTabOrder(previous, control);
            previous = control;
        }
    }
    if (previous)
        setTabOrder(previous, m_ok);
    // Enter presses OK unless an area wants it for its new lines.
    m_ok->setDefault(!m_page.hasArea());
    // Both flags have to go: an auto-default button in a dialog can take Enter even when it is not
    // the default one.
    m_ok->setAutoDefault(!m_page.hasArea());
    m_filling = false;
}

void DynCreateForm::ShowModal()
{
    if (!m_open)
        return;
    exec();
}

void DynCreateForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Reached when Initialize left the layout open; passing true keeps the dialog's present width
    // and horizontal place.
    if (!m_laidOut) {
        Layout_Controls(true);
        m_laidOut = true;
    }
    // Inputs are announced only while the window is active, so the dialog asks for activation
    // itself.
    activateWindow();
}

void DynCreateForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A change of height alone needs no new layout. Layout_Controls sets the frame's width before
    // the window's geometry, so once the two widths agree its own resize does not start another
    // round.
    if (m_laidOut && isVisible() && m_frame->width() != width())
        Layout_Controls(true);
}

bool DynCreateForm::event(QEvent* event)
{
    // Coming back from another window (the help viewer) names the first input again.
    if (event->type() == QEvent::WindowDeactivate)
        m_announced = nullptr;
    if (event->type() == QEvent::WindowActivate && m_open && !m_page.unloaded())
        Form_Activate();
    return QDialog::event(event);
}

// Puts the focus on the first input in use, or on OK when the page has none, each time the window
// becomes active.
void DynCreateForm::Form_Activate()
{
    m_page.Activate();
    const int first = m_page.firstInUse();
    QWidget* control = first >= 0 ? slotControl(first) : m_ok;
    // Setting the focus on a control that has it already raises no focus event, so the
    // announcement is made directly here. In the other branch it comes through eventFilter.
    if (control->hasFocus()) {
        if (control != m_announced)
            onFocusIn(control);
    } else {
        control->setFocus(Qt::OtherFocusReason);
    }
    m_services->Block_SRVoice();
}

// Does everything that goes with arriving at a control: records it as the current one, connects or
// closes text entry, speaks it and scrolls it into view. m_focus and m_focusSlot are set before
// Scroll_ToFocus because that reads them.
void DynCreateForm::onFocusIn(QWidget* control)
{
    m_announced = control;
    if (control == m_ok) {
        // Nothing can be typed on the button, so an open input method is closed; check boxes below
        // are treated alike.
        mSpeakTextBox::Close_Ime();
        speak(m_page.okFocusText());
        m_focus = DynCreatePage::Focus::Ok;
        m_focusSlot = 0;
        Scroll_ToFocus();
        return;
    }
    const int i = slotOf(control);
    if (i < 0)
        return;
    const DynCreatePage::Focus kind = m_page.focusKind(i);
    m_focus = kind;
    m_focusSlot = i;
    if (kind == DynCreatePage::Focus::Text || kind == DynCreatePage::Focus::Area) {
        if (kind == DynCreatePage::Focus::Text) {
            // With the whole value selected, typing replaces it.
            textBox(i)->selectAll();
            if (m_page.noHistory(i))
                mSpeakTextBox::Hook_TextBox(control, mSpeakTextBox::NoHistory, QString());
            else
                mSpeakTextBox::Hook_TextBox(control, mSpeakTextBox::NamedHistory, m_page.historyName(i));
        } else {
            // An area starts with the caret at its beginning and nothing selected, so typing does
            // not wipe out a longer text.
            QTextCursor cursor = area(i)->textCursor();
            cursor.movePosition(QTextCursor::Start);
            area(i)->setTextCursor(cursor);
            mSpeakTextBox::Hook_TextBox(control, mSpeakTextBox::NoHistory, QString());
        }
        const QString text = m_page.focusText(i);
        mSpeakTextBox::Set_FieldAnnouncement(text);
        m_services->Speak_EditFocused(text);
    } else {
        if (kind == DynCreatePage::Focus::Check)
            mSpeakTextBox::Close_Ime();
        speak(m_page.focusText(i));
    }
    Scroll_ToFocus();
}

bool DynCreateForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        // The window's own activation moves the focus through Form_Activate, and the focus the
        // dialog shows before it is active is not the user's yet. A control that has kept the
        // focus is not announced again.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason && m_open && isActiveWindow()
            && widget != m_announced)
            onFocusIn(widget);
        break;
    case QEvent::FocusOut:
        // A real move of the focus forgets the control, so that coming back to it speaks it again.
        // Losing the focus with the window is left to event().
        if (widget == m_announced && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            m_announced = nullptr;
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) {
            // The box gets its focus back after a popup or a window switch, so its text-entry hook
            // stays in place in these cases.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason
                && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                mSpeakTextBox::Unhook_TextBox();
        }
        break;
    case QEvent::KeyPress: {
        bool consumed = false;
        Form_KeyDown(static_cast<QKeyEvent*>(event), consumed);
        // Only a key marked as consumed is kept from the control; the rest go on to it after
        // Form_KeyDown has acted, which the list steps need.
        if (consumed)
            return true;
        break;
    }
    case QEvent::KeyRelease:
        Form_KeyUp(static_cast<QKeyEvent*>(event));
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void DynCreateForm::keyPressEvent(QKeyEvent* event)
{
    // Esc is the key filter's: it never closes the dialog on its own.
    if (event->key() == Qt::Key_Escape) {
        // Esc can still arrive here when the filter lets it through during input method
        // composition; QDialog would close on it.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Handles the dialog's keys ahead of the focused control. The modifier states are stored in
// members because Form_KeyUp judges a release by them.
void DynCreateForm::Form_KeyDown(QKeyEvent* event, bool& consumed)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    m_ctrl = mods & Qt::ControlModifier;
    m_shift = mods & Qt::ShiftModifier;
    m_alt = mods & Qt::AltModifier;
    const bool onList = m_focus == DynCreatePage::Focus::Select || m_focus == DynCreatePage::Focus::Radio
        || m_focus == DynCreatePage::Focus::RegSelect;
    const bool ctrlAlone = m_ctrl && !m_shift && !m_alt;
    const bool shiftAlone = m_shift && !m_ctrl && !m_alt;
    switch (event->key()) {
    case Qt::Key_Escape:
        // During composition Esc belongs to the input method, so it is passed on and the dialog
        // stays open.
        if (mSpeakTextBox::IsImeComposing())
            return;
        // Esc with a modifier is swallowed without any effect.
        consumed = true;
        if (!m_ctrl && !m_shift && !m_alt) {
            // The page has to learn of the Esc before done() unloads it.
            m_page.Escape();
            done(QDialog::Rejected);
        }
        return;
    case Qt::Key_I:
        if (onList && ctrlAlone) {
            const QString text = select(m_focusSlot)->currentText();
            TextEntryReading* reading = mSpeakTextBox::Reading();
            // Without a reading object the entry is spoken as it stands.
            speak(reading ? reading->Get_ShosaiYomi(text, false, false, false, false) : text);
        }
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (onList && (ctrlAlone || shiftAlone)) {
            // The key is not consumed, so DynComboBox then moves one entry more in the same
            // direction: 99 + 1 makes 100 with Ctrl, 9 + 1 makes 10 with Shift.
            const int step = ctrlAlone ? 99 : 9;
            Move_ComboIndex(event->key() == Qt::Key_Up ? -step : step);
        }
        return;
    case Qt::Key_F3:
        // F3 alone enlarges, Shift+F3 reduces.
        if (!m_ctrl && !m_alt)
            Change_FontSize(!m_shift);
        return;
    default:
        return;
    }
}

void DynCreateForm::Form_KeyUp(QKeyEvent* event)
{
    // These are the states at the last key press, not at this release: after Ctrl+F1 the help
    // stays closed even if Ctrl is let go first.
    if (m_ctrl || m_shift || m_alt)
        return;
    if (event->key() == Qt::Key_F1)
        Show_Help();
    else if (event->key() == Qt::Key_Menu)
        speak(str(Caption::NoDialogMenu));
}

void DynCreateForm::Move_ComboIndex(int step)
{
    DynComboBox* list = select(m_focusSlot);
    if (!list || list->count() == 0)
        return;
    // Stops at the ends: from entry 15 of 0 to 19 a step of 9 gives 19. A real change is stored
    // and spoken by the list's signal handler; at the end already, nothing is said.
    list->setCurrentIndex(std::clamp(list->currentIndex() + step, 0, list->count() - 1));
}

void DynCreateForm::Show_Help()
{
    const QString help = m_page.help();
    // Help made of blanks only counts as none.
    if (GlobalDef::Trim_Space(help).isEmpty()) {
        speak(str(Caption::SiteHasNoHelp));
        return;
    }
    m_services->Show_TextViewer(help, windowTitle() + str(Caption::DialogHelpSuffix));
}

void DynCreateForm::Change_FontSize(bool larger)
{
    const QString size = mFontInfo::Step_Size(m_services->FontSizes(), setting(Option::FontSize), larger);
    // An empty result means there is no size to change to, and nothing is changed or spoken.
    if (size.isEmpty())
        return;
    // The setting is written first because Init_Controls and Layout_Controls both read the size
    // from it.
    if (GlobalDef::g_Settings)
        GlobalDef::g_Settings->Set_(Option::FontSize, size);
    Init_Controls();
    Layout_Controls(false);
    mSpeakTextBox::Reset_Caret();
    speak(size + str(Caption::PointSuffix));
}

// Brings the slots up to date and lets the page decide. Typed text reaches its slot only here,
// since no change signal of the text boxes or areas is connected; choices and ticks are read again
// as well.
void DynCreateForm::Command_OK_Click()
{
    for (int i = 0; i < DynCreatePage::kSlots; ++i) {
        DynCreatePage::Slot& s = m_page.slot(i);
        if (m_page.focusKind(i) == DynCreatePage::Focus::Text)
            s.text = textBox(i)->text();
        else if (m_page.focusKind(i) == DynCreatePage::Focus::Area)
            s.text = area(i)->toPlainText();
        else if (m_page.focusKind(i) == DynCreatePage::Focus::Check)
            s.checked = check(i)->isChecked();
        else if (s.isList())
            s.chosen = select(i)->currentIndex();
    }
    // When the page does not accept the answers, the dialog stays open with its contents as they
    // are.
    if (m_page.Command_OK())
        done(QDialog::Accepted);
}

// QDialog sends accepting, rejecting and closing through here, so unloading at this point covers
// every way out of the modal loop.
void DynCreateForm::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

// Undoes Form_Load and saves the window's place. Initialize calls it for a page answered at once,
// done() for one that was shown.
void DynCreateForm::Form_Unload()
{
    if (!m_open)
        return;
    // Cleared before the rest, so that a second call returns at once and focus or activation
    // events raised meanwhile announce nothing.
    m_open = false;
    m_page.Form_Unload();
    if (m_formState)
        m_formState->Save();
    if (GlobalDef::g_Speech)
        GlobalDef::g_Speech->SpeakStop(false, 3);
    mSpeakTextBox::Unhook_TextBox();
    mSpeakTextBox::Close_Ime();
    m_services->Pop_DialogHook();
}

// Shifts the whole frame inside the dialog when the focused control lies outside the screen's
// height, as happens on pages too tall for it. The check counts from the top of the window, title
// bar included.
void DynCreateForm::Scroll_ToFocus()
{
    const QScreen* scr = screen();
    const int H = scr ? scr->availableGeometry().height() : height();
    const int c = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    QWidget* control = m_focus == DynCreatePage::Focus::Ok ? m_ok : slotControl(m_focusSlot);
    const int b = control ? control->y() : 0;
    const int h = control ? control->height() : 0;
    const int T = m_frame->y();
    if (c + T + b >= 0 && c + T + b + h <= H)
        return;
    // With H 1040, a title bar of 30 and a control 30 high at 1500, the frame goes to -965. The
    // limit of 0 keeps a gap from opening above the frame for controls near the top.
    m_frame->move(0, std::min(0, c + H / 2 - h / 2 - b));
}

// Works out heights first, then widths, then places everything. With resize true the window keeps
// its horizontal place and width, as after the user resized it; with false it takes the computed
// width and is centred across the screen.
void DynCreateForm::Layout_Controls(bool resize)
{
    const QScreen* scr = screen();
    const QRect avail = scr ? scr->availableGeometry() : QRect(0, 0, 1024, 768);
    const int W = avail.width();
    const int H = avail.height();
    const int c = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int mx = twips(150);
    const int my = twips(90);
    // A width the user has chosen becomes the new least width, except when it fills the screen.
    if (resize && width() < W)
        m_baseWidth = width();
    m_frame->move(0, 0);
    // The height of a drop-down list serves as one row: text boxes take it, and areas take a
    // multiple of it.
    const int listHeight = select(0)->sizeHint().height();
    for (QLineEdit* box : m_text)
        box->setFixedHeight(listHeight);

    m_comment->move(mx, my);
    m_comment->setFixedWidth(std::max(1, width() - 2 * mx));
    m_comment->setText(m_page.comment());
    // An empty comment takes no height.
    const int commentHeight = m_page.comment().isEmpty() ? 0 : m_comment->heightForWidth(m_comment->width());
    m_comment->setFixedHeight(commentHeight);

    auto inUseHeight = [&](int i) {
        QWidget* control = slotControl(i);
        return control ? control->height() + my : 0;
    };
    // The part of the height that does not depend on the slots: comment, OK button, title bar and
    // margins.
    const int F = commentHeight + m_ok->height() + c + 4 * my;
    int areas = 0;
    for (int i = 0; i < DynCreatePage::kSlots; ++i)
        areas += m_page.focusKind(i) == DynCreatePage::Focus::Area && m_page.slot(i).inUse() ? 1 : 0;
    int firstAreaExtra = 0;
    int frameHeight = 0;
    // Tries areas of three rows, then two, then one, until the page is lower than the screen. With
    // rows of 24 and a margin of 6, one area takes 78, 54 or 30 pixels. A page without areas, or
    // still too tall at one row, is accepted as it is and scrolled by Scroll_ToFocus.
    for (int f = 3;; --f) {
        for (QPlainTextEdit* a : m_area)
            a->setFixedHeight(listHeight * f);
        for (QCheckBox* box : m_check)
            box->adjustSize();
        int S = 0;
        for (int i = 0; i < DynCreatePage::kSlots; ++i)
            S += inUseHeight(i);
        if (S + F < H) {
            if (S + F > m_baseHeight)
                frameHeight = S + F;
            else if (areas > 0) {
                // Height left over is shared among the areas: 120 spare pixels and two areas give
                // 60 each. In a window lower than its contents this is negative and is ignored
                // below.
                firstAreaExtra = (height() - (S + F)) / areas;
                frameHeight = m_frame->height() > 0 ? std::max(m_frame->height(), S + F) : S + F;
            } else
                frameHeight = S + F;
            break;
        }
        if (areas > 0 && f != 1)
            continue;
        frameHeight = S + F;
        break;
    }
    // Only the first area is enlarged here; the placing loop at the end gives the other areas the
    // same height.
    if (firstAreaExtra > 0) {
        for (int i = 0; i < DynCreatePage::kSlots; ++i) {
            if (m_page.focusKind(i) == DynCreatePage::Focus::Area && m_page.slot(i).inUse()) {
                area(i)->setFixedHeight(area(i)->height() + firstAreaExtra);
                break;
            }
        }
    }
    const int top = height() > H ? 0 : H / 2 - height() / 2;

    // L becomes the label column, V the width the check captions and the comment ask for. Check
    // boxes carry their caption themselves and so do not widen the label column.
    int L = 0;
    int V = 0;
    const QFontMetrics fm(labelFont());
    for (int i = 0; i < DynCreatePage::kSlots; ++i) {
        const DynCreatePage::Slot& s = m_page.slot(i);
        if (s.kind == 0)
            continue;
        if (s.kind == KindCheck)
            V = std::max(V, fm.horizontalAdvance(s.checkCaption));
        else
            L = std::max(L, fm.horizontalAdvance(s.labelCaption));
    }
    L += 2 * mx;
    V = std::max(V, fm.horizontalAdvance(m_page.comment())) + 2 * mx;
    bool numeric = false;
    const int fontSize = setting(Option::FontSize).toInt(&numeric);
    // Very large type, or a size that is no number, takes the full width of the screen.
    if (!numeric || fontSize > 48)
        V = W;
    const int frameWidth = V < W ? std::max(V, m_baseWidth) : W;
    m_frame->resize(frameWidth, frameHeight);
    // The controls get what the label column and the right margin leave: 753 - 200 - 10 is 543.
    const int K = std::max(1, frameWidth - L - mx);
    // A maximised dialog (its remembered state) keeps what the window system gives it; setting
    // its geometry would bring it back to normal.
    if (!isMaximized()) {
        if (!resize)
            setGeometry(avail.x() + W / 2 - frameWidth / 2, avail.y() + top, frameWidth, frameHeight);
        else
            setGeometry(x(), avail.y() + top, width(), frameHeight);
    }
    m_comment->setFixedWidth(std::max(1, frameWidth - 2 * mx));

    int y = 2 * my + commentHeight;
    int firstAreaHeight = -1;
    for (int i = 0; i < DynCreatePage::kSlots; ++i) {
        QWidget* control = slotControl(i);
        if (!control)
            continue;
        if (m_page.focusKind(i) == DynCreatePage::Focus::Area) {
            if (firstAreaHeight < 0)
                firstAreaHeight = control->height();
            control->setFixedHeight(firstAreaHeight);
        }
        control->setGeometry(L, y, K, control->height());
        // Controls and labels become visible only here; those of unused slots stay hidden from
        // Form_Load.
        control->show();
        if (m_page.focusKind(i) != DynCreatePage::Focus::Check) {
            QLabel* label = m_label[static_cast<size_t>(i)];
            label->adjustSize();
            // Labels end one margin before the controls and are centred on their height; one too
            // wide for the column starts at the left edge.
            label->move(std::max(0, L - label->width() - mx), y + control->height() / 2 - label->height() / 2);
            label->show();
        }
        y += control->height() + my;
    }
    m_ok->move(frameWidth / 2 - m_ok->width() / 2, y);
}
