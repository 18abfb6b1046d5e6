// The main window's views: the controls and their layout in twips, fonts, colours and captions,
// the item list with its column memory and counters, and the site tree.
#include "shell/MainForm.h"

#include "controls/counter/brevoke.h"
#include "controls/toolbar/CaptionButton.h"
#include "controls/toolbar/Sundrell.h"
#include "core/CAppColor.h"
#include "core/CFontMetrix.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "platform/SettingsStore.h"
#include "search/CSearchSites.h"
#include "shell/MainFormViews.h"
#include "shell/SiteTreeView.h"
#include "speech/CShosaiYomi.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/VoiceMenu.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QToolTip>

namespace shell {

namespace {

// Creates the main window's controls, arranges them and fills the item list and the site tree from
// the voice menu. Build_Layout has to run first, because the other layout methods work on the
// controls it creates and on the twips rectangles that Place records. A resize then goes through
// Form_Resize, which settles the font face, the vertical layout and the horizontal layout in that
// order. Update_List stores the column widths of the menu being left, rebuilds the columns for the
// current one and sets the row count, while the cells' texts come from Cell_Text on request.
const QString kApp = QStringLiteral("ferlane");
const QString kTitle = QStringLiteral("Ferlane");
// The left offset of the logo, the margin of the whole layout.
constexpr int kMargin = 45;
// The tree's left offset; nothing moves it.
constexpr int kTreeLeft = 60;
// In twips. Init_Tree uses it as the smallest m_tree_width, while Update_Node and Update_Tree add
// it to the width of the longest site name.
constexpr int kNarrowTree = 1000;
// The results menu is the one with four columns instead of two, and its column widths are stored
// under a key of their own; Load_ColumnInfo, Update_List and Cell_Text must agree on this test.
constexpr int kResultMenu = Menu::SearchResults;
const QString kDefaultFace = QStringLiteral("MS UI Gothic");
// The five shortcut buttons as the window lays them out: lefts, top, width and height in twips.
const int kStdLefts[5] = {5355, 6225, 7110, 8001, 8880};
constexpr int kStdTop = 75;
constexpr int kStdWidth = 840;
constexpr int kStdHeight = 270;
// The framed panel behind the counters and the shortcut buttons.
const QRect kStdPanel(2580, 30, 7200, 345);

// A widget's text and background as the colour schemes see them.
class WidgetColors final : public ColorTarget {
public:
    // Keeps a bare pointer and does not own the widget, so the widget must still exist whenever a
    // colour is read or set through this object.
    explicit WidgetColors(QWidget* w) : m_w(w) {}
    std::optional<quint32> ForeColor() const override { return Bgr(m_w->palette().color(QPalette::Text)); }
    std::optional<quint32> BackColor() const override { return Bgr(m_w->palette().color(QPalette::Base)); }
    bool SetForeColor(quint32 color) override { return Set(QPalette::Text, color); }
    bool SetBackColor(quint32 color) override { return Set(QPalette::Base, color); }

private:
    // Packs a colour with red in the lowest byte: red 255, green 128, blue 0 becomes 0x000080FF.
    // Set takes values in the same order, so a colour read here can be handed back unchanged.
    static quint32 Bgr(const QColor& c) { return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16; }
    bool Set(QPalette::ColorRole role, quint32 color)
    {
        // The palette is copied, changed and set again, because a widget hands out its palette
        // read-only. Without a colour group the role changes for the active, inactive and disabled
        // states alike, so the colour stays when the window loses the focus.
        QPalette p = m_w->palette();
        p.setColor(role, ColorOfBgr(color));
        m_w->setPalette(p);
        return true;
    }
    QWidget* m_w;
};

}  // namespace

// The deletion is written here because ViewParts must be a complete type at this point; the owning
// pointer can then be declared where the type is only named.
void MainForm::ViewPartsDeleter::operator()(ViewParts* parts) const
{
    delete parts;
}

// The body runs before the members are destroyed, so the watcher, the colour targets and appColor
// can all still be used in it. The QPointers turn null when their object is gone, which is why
// each is tested first.
MainForm::ViewParts::~ViewParts()
{
    // The controls outlive the form's own members by a moment (the base class deletes them);
    // nothing they say then may reach the form.
    for (const QPointer<QObject>& o : watched)
        if (o)
            o->blockSignals(true);
    // The filter object is part of ViewParts and dies with it, while the filtered objects may live
    // on; taking it off now means no event reaches it during the teardown.
    for (const QPointer<QObject>& o : filtered)
        if (o)
            o->removeEventFilter(&watcher);
    if (appColor)
        appColor->End_();
}

// ---- helpers ------------------------------------------------------------------------------------

QString MainForm::Setting(int n) const
{
    // An absent settings object reads as an empty text, the same as an option that holds nothing,
    // so callers need just one test for "not set".
    return GlobalDef::g_Settings ? GlobalDef::g_Settings->Get_(n) : QString();
}

// Empty or non-numeric text gives 0. The font size code relies on this: 0 means that no size was
// chosen.
int MainForm::SettingInt(int n) const
{
    return Setting(n).trimmed().toInt();
}

QString MainForm::Caption(int n) const
{
    return GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_(n) : QString();
}

bool MainForm::InReadMenu() const
{
    return m_vmenu && m_vmenu->InReadMenu(-1);
}

bool MainForm::IsTreeShown() const
{
    // Modes 1 and 3 show the tree in every menu, mode 2 hides it while a text is being read, and
    // any other value, an empty one included, keeps it hidden.
    const QString mode = Setting(Option::SiteTree);
    return mode == QLatin1String("1") || mode == QLatin1String("3") ||
           (mode == QLatin1String("2") && !InReadMenu());
}

// An inch has 1440 twips, so 96 dpi gives 15 twips to a pixel and 144 dpi gives 10. Without a
// screen, or with a resolution of zero, 96 dpi is assumed, which also keeps the division valid.
double MainForm::TwipsPerPixel() const
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

int MainForm::ToPixels(int twips) const
{
    return qRound(twips / TwipsPerPixel());
}

// Going through pixels and back is not exact: at 96 dpi 100 twips become 7 pixels, and those
// become 105 twips. Layout values should therefore come from the stored rectangles, not from a
// widget's geometry.
int MainForm::ToTwips(int pixels) const
{
    return qRound(pixels * TwipsPerPixel());
}

void MainForm::Place(QWidget* w, const QRect& twips)
{
    // The unrounded rectangle is remembered beside the pixel geometry. A control moved without
    // Place leaves this entry stale, and later layout steps would start from the old position.
    m_twips.insert(w, twips);
    // Left and right edges are converted on their own, so neighbours meet exactly in pixels too.
    const int x = ToPixels(twips.x());
    const int y = ToPixels(twips.y());
    // At 15 twips to a pixel, a control at 70 with width 70 covers pixels 5 to 9, and its
    // neighbour at 140 starts at 9. Rounding the width alone would give 5 pixels and an overlap of
    // one. Negative sizes become 0.
    w->setGeometry(x, y, qMax(0, ToPixels(twips.x() + twips.width()) - x),
                   qMax(0, ToPixels(twips.y() + twips.height()) - y));
}

// Measures with the font options rather than with a widget's font, so it works before the fonts
// have been applied. Without a chosen face or size it falls back to the default face at 9 points;
// the height is not used.
int MainForm::TextWidthTwips(const QString& text) const
{
    CFontMetrix metrix;
    const QString face = Setting(Option::Font);
    metrix.Setfontname(face.isEmpty() ? kDefaultFace : face);
    const int size = SettingInt(Option::FontSize);
    metrix.SetFontSize(size > 0 ? size : 9);
    int width = 0;
    int height = 0;
    metrix.GetTextSize(text, width, height, screen());
    return width;
}

QStringList MainForm::SiteNames() const
{
    QStringList names;
    if (!m_vmenu)
        return names;
    CSearchSites& sites = m_vmenu->Sites();
    // Sites are numbered from 1, so name i of the sites stands at i - 1 in the list.
    for (int i = 1; i <= sites.Get_Num(); ++i)
        names.append(sites.Get_ModuleName(i));
    return names;
}

// Only one text is measured, so the cost does not grow with the number of sites beyond comparing
// lengths.
int MainForm::FocusedTreeWidth() const
{
    // The node text with the most characters, the first of equal ones; an empty text without
    // sites.
    QString longest;
    const QStringList names = SiteNames();
    for (const QString& name : names)
        if (name.size() > longest.size())
            longest = name;
    return TextWidthTwips(longest);
}

// ---- the controls -------------------------------------------------------------------------------

void MainForm::Build_Layout()
{
    // Comes before the controls, because the colour targets and the watching set up at the end of
    // this method live in it.
    m_views.reset(new ViewParts(this));
    setAutoFillBackground(true);
    // The window starts at 810, 900 with an outer size of 13575 x 8775 twips.
    setGeometry(ToPixels(810), ToPixels(900), ToPixels(13575), ToPixels(8775));

    m_picture1 = new QLabel(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setText(kTitle);
    m_picture1->setAlignment(Qt::AlignCenter);
    m_picture1->setAutoFillBackground(true);
    m_picture1->setCursor(Qt::PointingHandCursor);
    Place(m_picture1, QRect(45, 30, 2505, 345));

    // The panel is created before the counters and buttons that stand on it. Qt stacks a later
    // sibling above an earlier one, and this label fills its background, so created after them it
    // would cover them.
    m_menuLabel = new QLabel(this);
    m_menuLabel->setObjectName(QStringLiteral("Label4"));
    m_menuLabel->setFrameShape(QFrame::Panel);
    m_menuLabel->setAutoFillBackground(true);
    {
        QPalette p = m_menuLabel->palette();
        // The colour is read with red lowest: red D0, green D0, blue B0, a pale yellow.
        p.setColor(QPalette::Window, ColorOfBgr(0x00B0D0D0));
        m_menuLabel->setPalette(p);
    }
    Place(m_menuLabel, kStdPanel);

    m_labelSel = new QLabel(this);
    m_labelSel->setObjectName(QStringLiteral("Label_Sel"));
    Place(m_labelSel, QRect(2685, 120, 400, 240));
    m_counter = brevoke_ctl::Create(this);
    m_counter->setObjectName(QStringLiteral("DigitalD_Read"));
    m_counter->setNumberOfDigit(5);
    Place(m_counter, QRect(3105, 75, 735, 240));
    m_labelTotal = new QLabel(this);
    m_labelTotal->setObjectName(QStringLiteral("Label_Total"));
    Place(m_labelTotal, QRect(3975, 120, 480, 240));
    m_counterTotal = brevoke_ctl::Create(this);
    m_counterTotal->setObjectName(QStringLiteral("DigitalD_Total"));
    m_counterTotal->setNumberOfDigit(5);
    Place(m_counterTotal, QRect(4470, 75, 735, 240));

    static const char* const kTips[5] = {"メインメニューへ", "ネット検索メニューへ", "ブックマークへ", "前の未読", "次の未読"};
    for (int i = 0; i < 5; ++i) {
        auto* b = new CaptionButton(this);
        b->setObjectName(QStringLiteral("Command_STD%1").arg(i));
        b->setToolTip(QString::fromUtf8(kTips[i]));
        // A click on a shortcut button leaves the keyboard focus where it is, so the list goes on
        // receiving the keys.
        b->setFocusPolicy(Qt::NoFocus);
        m_commandStd[i] = b;
        Place(b, QRect(kStdLefts[i], kStdTop, kStdWidth, kStdHeight));
    }

    m_pictureSet = new QWidget(this);
    m_pictureSet->setObjectName(QStringLiteral("Picture_Set"));
    Place(m_pictureSet, QRect(11220, 30, 885, 330));
    m_labelSpeak = new QLabel(QStringLiteral("Speak"), m_pictureSet);
    m_labelSpeak->setObjectName(QStringLiteral("Label_Speak"));
    m_labelSpeak->setAlignment(Qt::AlignCenter);
    m_labelSpeak->setFrameShape(QFrame::Box);
    m_labelSpeak->setAutoFillBackground(true);
    {
        QFont f = m_labelSpeak->font();
        f.setBold(true);
        m_labelSpeak->setFont(f);
    }
    // Positioned relative to m_pictureSet and without Place, so it has no stored rectangle. It
    // moves with its parent when the layout shifts that to the right edge.
    m_labelSpeak->setGeometry(ToPixels(45), ToPixels(15), ToPixels(780), ToPixels(285));

    m_labelProgress = new QLabel(this);
    m_labelProgress->setObjectName(QStringLiteral("Label_Progress"));
    m_labelProgress->setAutoFillBackground(true);
    {
        QPalette p = m_labelProgress->palette();
        p.setColor(QPalette::Window, ColorOfBgr(0x00FFFF00));
        m_labelProgress->setPalette(p);
    }
    // Starts above the window's upper edge: at 96 dpi it covers pixels -1 to 3, which leaves a
    // strip three pixels high. SetProgressBar changes the width and keeps this place.
    Place(m_labelProgress, QRect(45, -15, 8580, 60));
    m_labelProgress->hide();

    m_sundrell = SundrellControl::Create(this);
    m_sundrell->setObjectName(QStringLiteral("Sundrell"));
    Place(m_sundrell, QRect(60, 390, 10590, 675));
    connect(m_sundrell, &Sundrell::Click, this, [this](qint16 index) { Toolbar_Click(index); });

    m_treeView = new SiteTreeView(this);
    m_treeView->setObjectName(QStringLiteral("TreeView_Board"));
    Place(m_treeView, QRect(kTreeLeft, 1665, 2535, 5520));
    connect(m_treeView, &SiteTreeView::NodeClick, this, [this](const QString& key) { Tree_NodeClick(key); });
    // A press of the right button stops any reading at once and leaves a mark in m_tree_rclick, so
    // that the node click can be told from one by the left button.
    connect(m_treeView, &SiteTreeView::RightButtonDown, this, [this] {
        m_tree_rclick = true;
        if (m_vmenu) {
            m_vmenu->Stop_AllRead(true);
            m_vmenu->Stop_Read();
        }
    });
    connect(m_treeView, &SiteTreeView::MouseMoved, this, [this] { Tree_MouseMove(); });
    connect(m_treeView, &SiteTreeView::FocusIn, this, [this] { Tree_FocusChanged(true); });
    connect(m_treeView, &SiteTreeView::FocusOut, this, [this] { Tree_FocusChanged(false); });

    m_imageSplitter = new QWidget(this);
    m_imageSplitter->setObjectName(QStringLiteral("Image_Splitter"));
    m_imageSplitter->setCursor(Qt::SizeHorCursor);
    Place(m_imageSplitter, QRect(2775, 390, 150, 8205));
    // Stays hidden at first; Switch_TreeView keeps it over m_imageSplitter whenever the tree is
    // shown, so it is in the right place when it is needed.
    m_pictureSplitter = new QWidget(this);
    m_pictureSplitter->setObjectName(QStringLiteral("Picture_Splitter"));
    m_pictureSplitter->setAutoFillBackground(true);
    {
        QPalette p = m_pictureSplitter->palette();
        p.setColor(QPalette::Window, ColorOfBgr(0x00C0C0C0));
        m_pictureSplitter->setPalette(p);
    }
    Place(m_pictureSplitter, QRect(3180, 375, 150, 8190));
    m_pictureSplitter->hide();

    m_textMsg = new QPlainTextEdit(this);
    m_textMsg->setObjectName(QStringLiteral("Text_Msg"));
    m_textMsg->setReadOnly(true);
    m_textMsg->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_textMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Together with the zero document margin this lets the control's whole height serve the text.
    // Switch_FontSize makes it exactly one line spacing high outside the reading menu, and a frame
    // or margin would cut that line off.
    m_textMsg->setFrameShape(QFrame::NoFrame);
    m_textMsg->document()->setDocumentMargin(0);
    {
        QPalette p = m_textMsg->palette();
        p.setColor(QPalette::Base, Qt::white);
        // A text edit without the focus draws its selection in the inactive colours. The focus
        // usually lies on the list, so the active colours are copied to keep the selection in the
        // text equally visible.
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
        m_textMsg->setPalette(p);
        QFont f(kDefaultFace);
        // Holds until Switch_FontSize finds a size above 0 among the options.
        f.setPointSizeF(26.25);
        m_textMsg->setFont(f);
    }
    Place(m_textMsg, QRect(3870, 1635, 4965, 1665));

    m_frameList = new QWidget(this);
    m_frameList->setObjectName(QStringLiteral("Frame_List"));
    Place(m_frameList, QRect(3840, 4155, 6390, 2385));
    // A child of the frame, so its position is relative to it; update_list_size makes it fill the
    // frame after each layout.
    m_listSelect = new ItemListView(m_frameList);
    m_listSelect->setObjectName(QStringLiteral("List_Select"));
    // The list stores no texts of its own through this path: it asks for a cell by row and column,
    // both from 0. Giving it a row count is therefore enough to show a menu.
    m_listSelect->Model().Set_CellText([this](int row, int column) { return Cell_Text(row, column); });
    connect(m_listSelect, &ItemListView::ButtonDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers m) { List_ButtonDown(b, m); });
    connect(m_listSelect, &ItemListView::MouseMoved, this, [this] { List_MouseMove(); });

    m_views->Watch(this);
    // Focus given to the window itself is passed to the list.
    setFocusProxy(m_listSelect);

    // The colour targets wrap the text and the list by pointer, so this part has to follow the
    // creation of both.
    m_views->appColor = std::make_unique<CAppColor>();
    m_views->appColor->Initialize();
    m_views->msgColors = std::make_unique<WidgetColors>(m_textMsg);
    m_views->listColors = std::make_unique<WidgetColors>(m_listSelect);
    // The click wait's tick: the interpreter runs first and empties the queue.
    connect(&m_timerClick, &QTimer::timeout, this, [this] { Interpret_Clicks(); });
    update_list_size();
}

// Null until Build_Layout has run, so a caller has to test it.
ColorTarget* MainForm::MessageColorTarget()
{
    return m_views ? m_views->msgColors.get() : nullptr;
}

ColorTarget* MainForm::ListColorTarget()
{
    return m_views ? m_views->listColors.get() : nullptr;
}

TreeColorTarget* MainForm::TreeColorTargetOf()
{
    return m_treeView;
}

// Fonts are set before the texts, because adjustSize measures with the current font. Without a
// face name in the string table the fonts stay as they are and just the captions change.
void MainForm::Set_Localize()
{
    const QString face = GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_FontName() : QString();
    if (!face.isEmpty()) {
        for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_menuLabel), static_cast<QWidget*>(m_labelSpeak),
                           m_pictureSet, static_cast<QWidget*>(m_labelSel), static_cast<QWidget*>(m_labelTotal)}) {
            QFont f = w->font();
            f.setFamily(face);
            w->setFont(f);
        }
    }
    m_labelSel->setText(Caption(Caption::ItemColumn));
    m_labelSel->adjustSize();
    m_labelTotal->setText(Caption(Caption::TotalColumn));
    m_labelTotal->adjustSize();
    for (int i = 0; i < 5; ++i) {
        // The five captions are consecutive entries of the string table, starting at MainButton;
        // button i takes entry MainButton + i.
        m_commandStd[i]->setText(Caption(Caption::MainButton + i));
        m_commandStd[i]->setAccessibleName(Caption(Caption::MainButton + i));
    }
    // Must follow the captions, since it measures the text that the buttons hold now.
    Fit_ShortcutButtons();
}

void MainForm::Fit_ShortcutButtons()
{
    // A caption wider than its button widens it by what it lacks, measured in the font the
    // button draws it in, with the same few pixels to spare as the text toolbar's buttons; the
    // buttons after it move along, keeping their gaps, and the panel behind them grows too.
    constexpr int kSparePixels = 6;
    // Starts from the standard positions, not from the current ones, so a second call, for
    // instance after a change of language, does not add to an earlier widening.
    int left = kStdLefts[0];
    for (int i = 0; i < 5; ++i) {
        QPushButton* b = m_commandStd[i];
        const int caption = QFontMetrics(b->font()).horizontalAdvance(b->text()) + kSparePixels;
        // At 96 dpi a text of 60 pixels needs 66 with the spare ones, or 990 twips, against the
        // standard 840. The first button grows by 150 and the second moves from 6225 to 6375.
        const int width = std::max(kStdWidth, ToTwips(caption));
        Place(b, QRect(left, kStdTop, width, kStdHeight));
        left += width + (i < 4 ? kStdLefts[i + 1] - kStdLefts[i] - kStdWidth : 0);
    }
    // The standard panel ends at 9780 and the last button at 9720, so 60 twips remain to its
    // right. With the buttons 150 twips wider in all, the panel grows from 7200 to 7350 and keeps
    // that edge.
    const int margin = kStdPanel.x() + kStdPanel.width() - (kStdLefts[4] + kStdWidth);
    QRect panel = kStdPanel;
    panel.setWidth(std::max(kStdPanel.width(), left + margin - kStdPanel.x()));
    Place(m_menuLabel, panel);
}

// ---- the vertical layout, fonts and colours ------------------------------------------------------

void MainForm::Set_WindowState(int state)
{
    // 2 maximizes and 0 restores; any other number changes nothing. These are not the values of
    // the stored option, where Form_Resize writes 1 for a maximized window.
    if (state == 2)
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    else if (state == 0)
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
}

void MainForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resizes also arrive while the window is being set up. Until m_started is set they are not
    // laid out, since Form_Resize needs the controls and the options.
    if (m_started)
        Form_Resize();
}

void MainForm::Form_Resize()
{
    // A minimized window keeps the state stored before. The settings file is written (and
    // synced) only when the state really changed: a window is resized many times, at start too.
    if (GlobalDef::g_Settings && !isMinimized()) {
        const QString state = isMaximized() ? QStringLiteral("1") : QStringLiteral("0");
        if (GlobalDef::g_Settings->Get_(Option::WindowState) != state)
            GlobalDef::g_Settings->Set_(Option::WindowState, state);
    }
    // The order matters. The face has to be set before Switch_FontSize measures the line height,
    // and Switch_TreeView takes the tree's top and height from the vertical layout for the
    // splitters.
    Switch_Font();
    Switch_FontSize();
    Switch_TreeView(0);
}

void MainForm::Switch_FontSize()
{
    if (isMinimized())
        return;
    // The logo's left offset, 45 twips, serves as the margin between the rows and at the bottom
    // edge.
    const int M = Twips(m_picture1).x();
    const int S = InnerWidth();
    const int H = InnerHeight();

    QRect bar = Twips(m_sundrell);
    // Remains 0 when the toolbar is hidden, so the tree and the text move up into its place.
    int T = 0;
    if (Setting(Option::TextToolbar) == QLatin1String("1")) {
        const QRect logo = Twips(m_picture1);
        // Leaves the same gap below the logo as above it: 2 * 30 + 345 puts the bar at 405.
        bar = QRect(logo.x(), 2 * logo.y() + logo.height(), S, bar.height());
        Place(m_sundrell, bar);
        m_sundrell->Initialize(kDefaultFace, 14);
        if (m_vmenu) {
            QStringList captions;
            QStringList tips;
            m_vmenu->Sites().Get_ToolbarBtnInfo(captions, tips);
            // Starts at 1, so entry 0 of the captions makes no button. A caption without a
            // matching tip gets an empty one.
            for (int i = 1; i < captions.size(); ++i)
                m_sundrell->Add_Button(captions[i], i < tips.size() ? tips[i] : QString());
        }
        // The bar was given its full width above, because its height is known only after the
        // buttons have been located in it. It is then placed a second time with that height.
        m_sundrell->Locate_Button();
        T = m_sundrell->HeightTwips();
        bar.setHeight(T);
        Place(m_sundrell, bar);
        m_sundrell->show();
    } else {
        m_sundrell->hide();
    }

    QRect tree = Twips(m_treeView);
    QRect msg = Twips(m_textMsg);
    QRect frame = Twips(m_frameList);
    // With a toolbar 675 high at 405 the tree starts at 1125; at first and without a toolbar, from
    // the bar's initial top of 390, it starts at 435.
    tree.moveTop(bar.y() + T + M);
    msg.moveTop(tree.y());

    const int size = SettingInt(Option::FontSize);
    if (size > 0) {
        for (QWidget* w : {static_cast<QWidget*>(m_textMsg), static_cast<QWidget*>(m_treeView)}) {
            QFont f = w->font();
            f.setPointSize(size);
            w->setFont(f);
        }
        m_listSelect->Set_FontSize(size);
    }
    // Measured in pixels, and after the size was set, since the height of the text control outside
    // the reading menu is derived from it.
    m_textHeight = QFontMetrics(m_textMsg->font()).lineSpacing();

    if (InReadMenu()) {
        m_textMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // While reading, the text takes all the height down to the bottom margin; the list below
        // it is not moved in this case.
        msg.setHeight(H - msg.y() - M);
    } else {
        // One line leaves no room for a scroll bar's arrows.
        m_textMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Update_CursorList(-1, false);
        // A line spacing of 20 pixels at 96 dpi gives 300 twips. The list starts one margin below
        // this line.
        msg.setHeight(qRound(TwipsPerPixel() * m_textHeight));
        frame.moveTop(msg.y() + msg.height() + M);
    }
    if (IsTreeShown())
        msg.setWidth(S - tree.width() - 2 * tree.x() - 3 * M);
    else
        msg.setWidth(S - 2 * msg.x());
    // These widths are provisional when Form_Resize is running: Switch_TreeView follows and sets
    // text and list again from the tree's width.
    frame.setWidth(msg.width());
    frame.setHeight(H - frame.y() - M);
    tree.setHeight(H - tree.y() - M);
    // A size the window cannot take (a very small window) leaves that control as it was.
    if (msg.width() > 0 && msg.height() > 0)
        Place(m_textMsg, msg);
    if (frame.width() > 0 && frame.height() > 0)
        Place(m_frameList, frame);
    if (tree.height() > 0)
        Place(m_treeView, tree);
    QRect set = Twips(m_pictureSet);
    // Keeps the panel's right edge level with the list's. It reads the stored rectangle after the
    // list was placed, so it is also right when the list kept its old size.
    set.moveLeft(Twips(m_frameList).x() + Twips(m_frameList).width() - set.width());
    Place(m_pictureSet, set);
    update_list_size();
}

void MainForm::Switch_Font()
{
    const QString face = Setting(Option::Font);
    if (face.isEmpty())
        return;
    // The list takes its face through its own method, once, in the pass for the text.
    for (QWidget* w : {static_cast<QWidget*>(m_textMsg), static_cast<QWidget*>(m_treeView)}) {
        QFont f = w->font();
        f.setFamily(face);
        w->setFont(f);
        if (w == m_textMsg)
            m_listSelect->Set_FontName(face);
    }
}

void MainForm::Switch_Color()
{
    CAppColor* color = m_views ? m_views->appColor.get() : nullptr;
    if (!color)
        return;
    bool ok = false;
    const int type = Setting(Option::ColourScheme).trimmed().toInt(&ok);
    // A colour type that is not a number leaves every colour as it was.
    if (!ok)
        return;
    // An empty or non-numeric colour option reads as 0. The text, the list and the tree are given
    // the same scheme and colours, so a change of option reaches them together.
    const qint64 fore = Setting(Option::TextColour).trimmed().toLongLong();
    const qint64 back = Setting(Option::BackgroundColour).trimmed().toLongLong();
    color->Set_ForeBackColor(m_views->msgColors.get(), type, fore, back);
    color->Set_ForeBackColor(m_views->listColors.get(), type, fore, back);
    color->Set_ForeBackColor_Tree(m_treeView, type, fore, back);
    color->Set_HighLightColor(type, Setting(Option::HighlightTextColour).trimmed().toLongLong(), Setting(Option::HighlightColour).trimmed().toLongLong());
}

void MainForm::Refresh_Controls()
{
    // Setting the count it already has makes no change to the number of rows; it is done to have
    // the list show its contents anew.
    m_listSelect->Set_RowCount(m_listSelect->RowCount());
    if (m_sundrell->isVisible()) {
        m_sundrell->hide();
        m_sundrell->show();
    }
    Place(m_treeView, Twips(m_treeView));
    m_treeView->viewport()->update();
}

void MainForm::Set_ListLargeFont(bool enabled)
{
    m_listSelect->Set_LargeFont(enabled);
}

// ---- the horizontal layout and the site tree ------------------------------------------------------

void MainForm::Switch_TreeView(int tree_width)
{
    // A minimized window has no size to lay out in; it is laid out again when restored.
    if (isMinimized())
        return;
    // At 96 dpi the narrowest window is 67 pixels, or 1005 twips, wide. The resize can enter
    // Form_Resize, and through it this method, again before it returns, so the sizes are read
    // after this line.
    if (ToTwips(frameGeometry().width()) < 1000)
        resize(ToPixels(1000), height());
    const int S = InnerWidth();
    const int L = Twips(m_treeView).x();
    QRect tree = Twips(m_treeView);
    QRect msg = Twips(m_textMsg);
    QRect frame = Twips(m_frameList);
    if (IsTreeShown()) {
        m_treeView->show();
        if (tree_width > 0) {
            // A width of 0 keeps the present one. A larger request is limited to 70 percent of the
            // inner width: of 10000 twips, 8000 asked for become 7000.
            if (0.7 * S < tree_width)
                tree_width = qRound(0.7 * S);
            tree.setWidth(tree_width);
            Place(m_treeView, tree);
        }
        const int W = tree.width();
        // From left to right: offset L, tree W, splitter 2 * L, text, and L again at the right.
        // With L 60, W 2535 and S 10000 the splitter covers 2595 to 2715, and the text runs from
        // there to 9940.
        msg.moveLeft(W + 3 * L);
        msg.setWidth(S - W - 4 * L);
        QRect split(L + W, tree.y(), 2 * L, tree.height());
        Place(m_imageSplitter, split);
        m_imageSplitter->show();
        QRect drag = Twips(m_pictureSplitter);
        Place(m_pictureSplitter, QRect(split.x(), split.y(), drag.width(), split.height()));
    } else {
        m_imageSplitter->hide();
        m_treeView->hide();
        msg.moveLeft(L);
        msg.setWidth(S - 2 * L);
    }
    // In a window too narrow for any text, text and list keep their last usable place instead of
    // getting an empty one.
    if (msg.width() > 0) {
        Place(m_textMsg, msg);
        frame.moveLeft(msg.x());
        frame.setWidth(msg.width());
        Place(m_frameList, frame);
    }
    QRect set = Twips(m_pictureSet);
    set.moveLeft(Twips(m_frameList).x() + Twips(m_frameList).width() - set.width());
    Place(m_pictureSet, set);
    update_list_size();
}

void MainForm::Init_Tree()
{
    // Hidden while it is filled and coloured, so the steps in between are not seen; it returns
    // only if the options and the current menu want it.
    m_treeView->hide();
    m_treeView->Set_Nodes(SiteNames());
    m_treeView->Ensure_Visible(SiteTreeView::NodeKey(1));
    m_tree_width = qMax(FocusedTreeWidth(), kNarrowTree);
    if (m_views && m_views->appColor) {
        bool ok = false;
        const int type = Setting(Option::ColourScheme).trimmed().toInt(&ok);
        if (ok) {
            m_views->appColor->Set_ForeBackColor_Tree(m_treeView, type, Setting(Option::TextColour).trimmed().toLongLong(),
                                                       Setting(Option::BackgroundColour).trimmed().toLongLong());
            m_views->appColor->Set_HighLightColor(type, Setting(Option::HighlightTextColour).trimmed().toLongLong(),
                                                  Setting(Option::HighlightColour).trimmed().toLongLong());
        }
    }
    if (IsTreeShown())
        m_treeView->show();
    update_list_size();
}

void MainForm::Update_Node(int idx, bool all_node)
{
    // isVisibleTo asks whether the tree itself is hidden, whatever the state of the window, so a
    // tree in a minimized window is still kept up to date.
    if (!m_treeView->isVisibleTo(this) || !m_vmenu)
        return;
    CSearchSites& sites = m_vmenu->Sites();
    if (all_node) {
        for (int i = 1; i <= sites.Get_Num(); ++i)
            m_treeView->Set_NodeText(SiteTreeView::NodeKey(i), sites.Get_ModuleName(i));
    } else {
        // 0 stands for the current site. With all_node set, idx plays no part.
        if (idx == 0)
            idx = m_vmenu->Get_SiteIdx();
        m_treeView->Set_NodeText(SiteTreeView::NodeKey(idx), sites.Get_ModuleName(idx));
    }
    m_tree_width = FocusedTreeWidth() + kNarrowTree;
}

void MainForm::Update_CursorTree(int idx, bool ensure_visible)
{
    if (!m_treeView->isVisibleTo(this) || !m_vmenu)
        return;
    if (idx == 0)
        idx = m_vmenu->Get_SiteIdx();
    // Still 0 or less after the lookup means there is no current site, and the selection stays
    // where it was.
    if (idx <= 0)
        return;
    m_treeView->Select_Node(SiteTreeView::NodeKey(idx));
    if (ensure_visible)
        m_treeView->Ensure_Visible(SiteTreeView::NodeKey(idx));
}

void MainForm::Update_Tree(bool node_rename)
{
    if (!m_treeView->isVisibleTo(this) || !m_vmenu)
        return;
    if (node_rename)
        Update_Node(0, true);
    const int s = m_vmenu->IsSite() ? m_vmenu->Get_SiteIdx() : 0;
    // An unchanged site is not selected again, so a place the user has scrolled to is kept while
    // actions run within one site. New node texts force it.
    if (s > 0 && (s != m_last_site_shown || node_rename)) {
        m_treeView->Select_Node(SiteTreeView::NodeKey(s));
        m_treeView->Ensure_Visible(SiteTreeView::NodeKey(s));
        m_tree_width = FocusedTreeWidth() + kNarrowTree;
    }
    // Outside a site 0 is stored, so going from site 3 to a menu without a site and back to 3
    // selects the node again.
    m_last_site_shown = s;
}

// ---- the item list and the counters ------------------------------------------------------------

void MainForm::update_list_size()
{
    if (!m_listSelect || !m_frameList)
        return;
    m_listSelect->setGeometry(0, 0, m_frameList->width(), m_frameList->height());
    m_frameList->update();
}

// Works in two halves: the columns on show are saved under the menu they belong to, then the
// widths and order for menu_no are returned. The fields m_col_menu_id and m_col_result_key carry
// the identity of the shown columns from one call to the next.
void MainForm::Load_ColumnInfo(int menu_no, std::vector<int>& width, std::vector<int>& order)
{
    platform::SettingsStore& store = platform::settingsStore();
    // The columns on show go back to the menu they belong to.
    const auto [widths, orders] = FormatColumnInfo(*m_listSelect);
    // Without columns to describe, as before the first list is built, nothing is written and a
    // stored layout is not lost.
    if (!widths.isEmpty() && !orders.isEmpty()) {
        // The old menu is recognized by the id remembered in the last call, since the voice menu
        // has already moved on to the new one.
        const bool results = m_menudata && m_menudata->Get_Index(m_col_menu_id) == kResultMenu;
        const QString section = results ? QStringLiteral("ColumnInfo\\") + m_col_result_key
                                        : ColumnSection(m_col_menu_id, false);
        // The list is rebuilt after every action: the store (a synced file) is written only
        // when the user really moved or resized a column.
        const QString width = QStringLiteral("Width");
        // Inside this block width and order are the names of store entries and hide the two
        // vectors of the same names, which are still untouched here.
        const QString order = QStringLiteral("Order");
        if (store.getSetting(kApp, section, width) != widths)
            store.saveSetting(kApp, section, width, widths);
        if (store.getSetting(kApp, section, order) != orders)
            store.saveSetting(kApp, section, order, orders);
    }

    const int id = m_vmenu ? m_vmenu->Get_MenuID(menu_no) : 0;
    const bool results = menu_no == kResultMenu;
    const QString section = ColumnSection(id, results);
    // May change only after the saving half, which needs the key of the previous results to find
    // their section.
    if (results)
        m_col_result_key = QString::number(id);
    const int columns = results ? 4 : 2;
    m_col_menu_id = id;
    // The stored texts count only if they can be read for this number of columns; otherwise the
    // defaults below apply.
    if (const auto stored = ParseColumnInfo(store.getSetting(kApp, section, QStringLiteral("Width")),
                                            store.getSetting(kApp, section, QStringLiteral("Order")), columns)) {
        width = stored->width;
        order = stored->order;
        return;
    }
    // By default the columns stand in their natural order, and any width not set below stays 0.
    width.assign(columns, 0);
    order.resize(columns);
    for (int i = 0; i < columns; ++i)
        order[i] = i;
    const double tpp = TwipsPerPixel();
    const int frame = int(Twips(m_frameList).width() / tpp);
    const int count = m_vmenu ? m_vmenu->Get_ItemNum() : 0;
    // Wide enough for the highest number plus three more characters: with 120 items the text
    // measured is "120***". The widths are in pixels, so the twips are divided back.
    width[0] = int(TextWidthTwips(QString::number(count) + QStringLiteral("***")) / tpp);
    if (results) {
        width[1] = int(TextWidthTwips(QStringLiteral("** ")) / tpp);
        // What the number and mark columns leave is split into 70 percent for the title and 20 for
        // the site. Of 600 pixels these get 420 and 120, and 60 stay free.
        const int rest = frame - width[0] - width[1];
        width[2] = rest * 7 / 10;
        width[3] = rest * 2 / 10;
    } else {
        width[1] = frame - width[0];
    }
}

void MainForm::Update_List(bool)
{
    if (!m_vmenu)
        return;
    // While a text is being read the list keeps its columns and rows; only the window title and
    // the counters are renewed.
    if (!InReadMenu()) {
        const int menu = m_vmenu->Get_MenuNo();
        m_listSelect->Begin_Columns();
        std::vector<int> width;
        std::vector<int> order;
        // Has to come before Clear_Columns, because it reads the widths of the columns still on
        // show. Cleared first, the user's changes would be lost.
        Load_ColumnInfo(menu, width, order);
        m_listSelect->Clear_Columns();
        // The number of headers must equal the number of columns Load_ColumnInfo prepares, four
        // for results and two otherwise, since both vectors are indexed by header.
        const QStringList headers = menu == kResultMenu
                                        ? QStringList{QStringLiteral("No."), QString(), Caption(Caption::TitleColumn), Caption(Caption::SiteColumn)}
                                        : QStringList{QStringLiteral("No."), QStringLiteral("Item")};
        for (int i = 0; i < headers.size(); ++i)
            m_listSelect->Add_Column(headers[i], width[i], order[i]);
        // Set before the cursor, as Update_CursorList ignores an index beyond the current row
        // count.
        m_listSelect->Set_RowCount(m_vmenu->Get_ItemNum());
        Update_CursorList(-1, true);
    }
    setWindowTitle(kTitle + QStringLiteral("     ") + m_vmenu->Get_MessageSubject());
    Set_Counter(m_vmenu->Get_Index(), m_vmenu->Get_ItemNum());
}

void MainForm::Update2_List(bool cursor_move)
{
    if (!m_vmenu)
        return;
    // The light form of Update_List: the columns, the title and the total counter stay, so it
    // suits a menu that has merely gained or lost items.
    m_listSelect->Set_RowCount(m_vmenu->Get_ItemNum());
    if (cursor_move)
        Update_CursorList(-1, false);
}

void MainForm::Update_CursorList(int idx, bool centerize)
{
    // -1 stands for the menu's own index, or 0 without a menu.
    if (idx == -1)
        idx = m_vmenu ? m_vmenu->Get_Index() : 0;
    // Menu items count from 1 and rows from 0, so item 5 is row 4. An index of 0 or one past the
    // end leaves the selection alone, yet the counter below still shows it.
    if (!InReadMenu() && idx > 0 && idx <= m_listSelect->RowCount()) {
        m_listSelect->Set_CurrentRow(idx - 1);
        if (centerize)
            m_listSelect->Centre_Row(idx - 1);
        else
            m_listSelect->Scroll_ToRow(idx - 1);
    }
    m_counter->setValue(idx);
}

QString MainForm::Cell_Text(int row, int column) const
{
    if (!m_vmenu || InReadMenu())
        return QString();
    // Comes before any lookup in the menu, as the number follows from the row alone.
    if (column == 0)
        return QString::number(row + 1);
    QString text;
    // Column 1 of the results stays empty here. Column 3 names the current site, so it is the same
    // in every row and empty outside a site.
    if (m_vmenu->Get_MenuNo() == kResultMenu) {
        // The unread mark comes with the results' read state; the title is the entry's text.
        if (column == 2)
            text = m_vmenu->Get_Item(row + 1);
        else if (column == 3 && m_vmenu->IsSite())
            text = m_vmenu->Sites().Get_ModuleName(m_vmenu->Get_SiteIdx());
    } else {
        text = m_vmenu->Get_Item(row + 1);
    }
    // Cuts a cell to at most 63 characters: a text of 63 stays whole and one of 64 loses its last.
    return text.size() >= 64 ? text.left(63) : text;
}

void MainForm::Set_Counter(int index, int count)
{
    m_counter->setValue(index);
    m_counterTotal->setValue(count);
    // The same two counters serve both uses: a readable text is counted in lines, a menu in items,
    // and the captions follow. They are fitted again because the new words may be longer.
    const bool reading = m_vmenu && m_vmenu->IsReadable();
    m_labelSel->setText(Caption(reading ? Caption::LineColumn : Caption::ItemColumn));
    m_labelSel->adjustSize();
    m_labelTotal->setText(Caption(reading ? Caption::LinesColumn : Caption::TotalColumn));
    m_labelTotal->adjustSize();
}

void MainForm::Set_ClickInterval(int ms)
{
    // At least 1, since a QTimer with interval 0 fires as soon as the event queue is empty and
    // would leave no time for a second click to join the first.
    m_timerClick.setInterval(qMax(ms, 1));
}

}  // namespace shell
