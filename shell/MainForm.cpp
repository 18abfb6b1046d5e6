/*
 * Brings the main window up, shows it for the first time and takes it down again. Start() creates
 * the services, publishes raw pointers to them through GlobalDef, loads strings, settings and menu
 * in that order, then attaches speech, voice menu and saved window places; a fatal fault ends it
 * early with false. The first activation, arriving through event() and Activate(), runs the
 * initial setting and releases the held painting. Closing the window only asks for the exit
 * command until m_exited is set. The destructor has to cope with a start that stopped halfway, and
 * withdraws the shared pointers before the members behind them are destroyed.
 */
#include "shell/MainForm.h"

#include "controls/counter/brevoke.h"
#include "core/CAppColor.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/CWinVersion.h"
#include "core/DebugLog.h"
#include "core/GlobalDef.h"
#include "core/MigemoQuery.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "search/ui/DynCreateForm.h"
#include "shell/Hooks.h"
#include "shell/ShellMenuDialogs.h"
#include "shell/ShellServices.h"
#include "shell/SiteTreeView.h"
#include "speech/CSpeech.h"
#include "speech/ReadConv.h"
#include "speech/ScreenReaderHost.h"
#include "textentry/TextEntrySpeech.h"
#include "textentry/mSpeakTextBox.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/VoiceMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace shell {

namespace {

// The application key of both the settings store and the window-state memory. With another value,
// what was saved under the old one is no longer found.
const QString kApp = QStringLiteral("ferlane");
const QString kTitle = QStringLiteral("Ferlane");
// The timer is single shot, so this is the wait from a start to its tick, not a fixed period.
constexpr int kTickMs = 50;
constexpr int kFirstPaintLimitMs = 300;

// One side of a place for window-state memory; the window state is no side.
std::optional<int> SideOf(const QRect& r, FormStateWindow::Property p)
{
    // An empty result means "no such side", which callers must keep apart from 0, a valid
    // position.
    switch (p) {
    case FormStateWindow::Top: return r.y();
    case FormStateWindow::Left: return r.x();
    case FormStateWindow::Width: return r.width();
    case FormStateWindow::Height: return r.height();
    case FormStateWindow::WindowState: break;
    }
    return std::nullopt;
}

// Sets one side; a width or height that is no size is refused.
bool SetSide(QRect& r, FormStateWindow::Property p, int value)
{
    switch (p) {
    // moveTop and moveLeft keep the size; setTop or setLeft would hold the opposite edge and
    // change height or width instead.
    case FormStateWindow::Top: r.moveTop(value); return true;
    case FormStateWindow::Left: r.moveLeft(value); return true;
    case FormStateWindow::Width:
        // Refused before r is touched, so the caller's rectangle stays as it was.
        if (value <= 0)
            return false;
        r.setWidth(value);
        return true;
    case FormStateWindow::Height:
        if (value <= 0)
            return false;
        r.setHeight(value);
        return true;
    case FormStateWindow::WindowState: break;
    }
    return false;
}

// The main window's place for window-state memory, in twips (1440 per logical inch).
class MainWindowPlace final : public FormStateWindow {
public:
    explicit MainWindowPlace(QWidget& w) : m_w(w) {}
    std::optional<int> Get(Property p) const override
    {
        // 0 is normal, 1 minimized, 2 maximized. Minimized is tested first, so a maximized window
        // that has been minimized reports 1.
        if (p == WindowState)
            return m_w.isMinimized() ? 1 : m_w.isMaximized() ? 2 : 0;
        // A maximized or minimized window reports the place it would be restored to, not the
        // screen-filling one. The current geometry serves while Qt has no valid normal geometry.
        const QRect g = m_w.normalGeometry().isValid() ? m_w.normalGeometry() : m_w.geometry();
        const std::optional<int> px = SideOf(g, p);
        return px ? std::optional<int>(ToTwips(*px)) : std::nullopt;
    }
    bool Set(Property p, int value) override
    {
        // Only 2 changes the window. 0 and 1 are accepted without effect, so a window remembered
        // as minimized is not minimized again; other values are refused.
        if (p == WindowState) {
            if (value == 2)
                m_w.setWindowState(Qt::WindowMaximized);
            return value >= 0 && value <= 2;
        }
        // Starts from the current geometry, because each call sets one side and must leave the
        // other three alone.
        QRect g = m_w.geometry();
        // The size check sees the rounded pixels: at 96 dpi a width of 7 twips is 0.47 pixels,
        // becomes 0 and is refused.
        if (!SetSide(g, p, ToPixels(value)))
            return false;
        m_w.setGeometry(g);
        return true;
    }

private:
    double TwipsPerPixel() const
    {
        // A widget may have no screen, and there may be no primary screen either; 96 dpi then
        // stands in, as it does for a reported dpi of zero or less, which would spoil the
        // division.
        const QScreen* screen = m_w.screen() ? m_w.screen() : QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        // At 96 dpi a pixel is 15 twips, at 144 dpi it is 10. The vertical dpi serves for both
        // directions.
        return 1440.0 / (dpi > 0 ? dpi : 96.0);
    }
    // At 96 dpi, 100 pixels become 1500 twips, and ToPixels turns these back into 100.
    int ToTwips(int px) const { return qRound(px * TwipsPerPixel()); }
    int ToPixels(int twips) const { return qRound(twips / TwipsPerPixel()); }
    QWidget& m_w;
};

// A control's place for window-state memory, in the twips the layout keeps for it; a control
// has no window state of its own.
class ControlPlace final : public FormStateWindow {
public:
    ControlPlace(std::function<QRect()> get, std::function<void(const QRect&)> set)
        : m_get(std::move(get)), m_set(std::move(set))
    {
    }
    // WindowState comes back empty through SideOf.
    std::optional<int> Get(Property p) const override { return SideOf(m_get(), p); }
    bool Set(Property p, int value) override
    {
        // Reads the place anew on each call, so a control moved in the meantime keeps its other
        // sides.
        QRect r = m_get();
        if (!SetSide(r, p, value))
            return false;
        m_set(r);
        return true;
    }

private:
    // Start() passes functions that capture the form, so this object must not outlive it.
    std::function<QRect()> m_get;
    std::function<void(const QRect&)> m_set;
};

}  // namespace

MainForm::MainForm(MenuDialogs* dialogs) : m_dialogs(dialogs)
{
    // Dialogs given by the caller stay the caller's and must live as long as the form. After this
    // block m_dialogs is not null.
    if (!m_dialogs) {
        m_ownDialogs = std::make_unique<ShellMenuDialogs>(this);
        m_dialogs = m_ownDialogs.get();
    }
    // Qt leaves this window out when it decides whether the last window has closed, so closing it
    // does not end the event loop.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(kTitle);
    Build_Layout();
    // Single shot keeps a slow tick from being overtaken by the next; each further tick needs a
    // new start.
    m_timerRead.setSingleShot(true);
    m_timerRead.setInterval(kTickMs);
    connect(&m_timerRead, &QTimer::timeout, this, &MainForm::Timer_Read_Tick);
    m_timerClick.setSingleShot(true);
    // A first value; Start() hands the wait from the settings to Set_ClickInterval.
    m_timerClick.setInterval(1);
    // Its tick is the click interpreter, connected with the layout.
    m_timerNumber.setSingleShot(true);
    connect(&m_timerNumber, &QTimer::timeout, this, &MainForm::Timer_Number_Tick);
    Setup_Timers();
    connect(&m_tray, &TaskTray::hotkey, this, &MainForm::Hotkey);
}

MainForm::~MainForm()
{
    // Hooks, main tick and tray go first, so that none of them calls into services that are being
    // taken apart below.
    SetEnable_Hook(false);
    m_timerRead.stop();
    m_tray.Unhook_Form();
    m_action.ExitInstance();
    // The menu is null when Start() failed before creating it.
    if (m_vmenu && !m_exited)
        m_vmenu->ExitInstance();
    // The voice menu was built on references to the menu data and the speech output, so it goes
    // while both still exist.
    m_vmenu.reset();
    mSpeakTextBox::Exit_SpeakTextBox();
    // These three point to objects this form owns and to the form itself; they are cleared before
    // the members are destroyed.
    mSpeakTextBox::Set_Reading(nullptr);
    mSpeakTextBox::Set_Speech(nullptr);
    mSpeakTextBox::Set_Shell(nullptr);
    if (m_speech) {
        m_speech->Set_VoiceSourceHost(nullptr);
        m_speech->Set_ReadConv(nullptr);
        m_speech->Set_DetailedReading(nullptr);
        // Its speaking poll is our timer, which goes before it: let it go first.
        m_speech->ExitInstance();
    }
    // Set only once Start() has installed its own host, so a host installed by someone else stays
    // after an early failure.
    if (m_ownsScreenReaderHost)
        setScreenReaderHost(nullptr);
    // Withdraws the host only if it is still this form. The cast picks the HostServices base,
    // whose address differs from that of the form.
    if (&GlobalDef::Host() == static_cast<HostServices*>(this))
        GlobalDef::Set_Host(nullptr);
    // The globals do not own what they point to; the unique_ptr members free those objects after
    // this body has run.
    GlobalDef::g_MigemoHandle = 0;
    GlobalDef::g_Speech = nullptr;
    GlobalDef::g_StringTable = nullptr;
    GlobalDef::g_DebugLog = nullptr;
    GlobalDef::g_Settings = nullptr;
}

void MainForm::Fatal(const QString& message)
{
    // Logged first, because the box blocks until it is answered. It has no parent, as the main
    // window is not shown yet at any of these faults.
    GlobalDef::Log(QStringLiteral("mainform:load: ") + message);
    QMessageBox::critical(nullptr, kTitle, message, QMessageBox::Ok);
}

bool MainForm::Start()
{
    const QString folder = platform::programFolder();
    QString error;
    if (!platform::prepareProgramFolder(folder, platform::shippedDataFolder(), &error)) {
        Fatal(QStringLiteral("Error: the program folder %1 cannot be made. %2").arg(folder, error));
        return false;
    }
    // The single instances, in the order each needs the ones before it.
    m_menudata = std::make_unique<CMenuData>();
    m_settings = std::make_unique<CSettings>();
    m_log = std::make_unique<DebugLog>();
    m_winver = std::make_unique<CWinVersion>();
    m_appColor = std::make_unique<CAppColor>();
    m_strings = std::make_unique<CStringTable>();
    m_speech = std::make_unique<CSpeech>();
    // Ownership stays with the members; the destructor sets these globals back to null.
    GlobalDef::g_Settings = m_settings.get();
    GlobalDef::g_StringTable = m_strings.get();
    GlobalDef::g_Speech = m_speech.get();

    // From here on, relative file names are resolved in the program folder.
    QDir::setCurrent(folder);
    if (!m_strings->InitInstance()) {
        Fatal(QStringLiteral("Error: caption.txt is not found."));
        return false;
    }
    // The language comes from the string table, so the table must load before the menu, whose file
    // ending it gives.
    GlobalDef::g_Lang = m_strings->Get_Lang();
    // Strings 1 to 8 go to the same indexes; index 0 is not set here.
    for (int i = 1; i <= 8; ++i)
        GlobalDef::g_MarkChars[static_cast<size_t>(i)] = m_strings->Get_(i);
    m_settings->InitInstance();
    CSpeech* speech = m_speech.get();
    // The menu data asks at the time of use instead of keeping an answer, so the second load below
    // sees the current state.
    m_menudata->Set_SecondLangQuery([speech] { return speech->IsEnable_2ndLang(); });
    const bool detail = m_settings->Get_(Option::MenuDetail) == QLatin1String("1");
    if (!m_menudata->InitInstance(GlobalDef::g_Lang, detail)) {
        Fatal(QStringLiteral("Error: menu.") + GlobalDef::g_Lang + QStringLiteral(" is not found."));
        return false;
    }
    // "1" is taken directly as 1 ms. Any other value is an index into the click-wait list, whose
    // text at that place is the number of milliseconds; text that is no number gives 0.
    Set_ClickInterval(m_settings->Get_(Option::ClickWait) == QLatin1String("1")
                          ? 1
                          : m_menudata->Get_MenuList(Menu::ClickWait, m_settings->Get_(Option::ClickWait).toInt()).toInt());
    GlobalDef::g_DebugMode = m_settings->Get_(Option::DebugMode) == QLatin1String("1");
    m_log->Initialize(folder, GlobalDef::g_DebugMode, 1);
    GlobalDef::g_DebugLog = m_log.get();

    m_winver->Initialize();
    GlobalDef::Log(QStringLiteral("mainform:load: winver=") + m_winver->Get_VersionInfo());
    if (m_winver->Get_MajorVersion() > 6) {
        Fatal(QStringLiteral("Error: Unknown windows version."));
        return false;
    }
    GlobalDef::Log(QStringLiteral("mainform:load: ") + folder);

    // The program's own name is dropped. The joined text serves both the forced voice source and
    // the startup switch.
    const QString args = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    switch (ForcedSource(args)) {
    case ForceSapi: GlobalDef::g_ForceSapi = true; break;
    case Force95Reader: GlobalDef::g_Force95Reader = true; break;
    case ForcePcTalker: GlobalDef::g_ForcePcTalker = true; break;
    default: break;
    }

    // Held until the exit; nothing tests it, and a failure is not reported.
    if (m_mutex.Create(QStringLiteral("__MUTEX_ferlane"), false) && m_mutex.Own(0))
        GlobalDef::Log(QStringLiteral("mainform:load: mutex own."));
    GlobalDef::Log(QStringLiteral("mainform:load: frame=0"));
    m_clicks.Clear();
    m_active_state = 1;
    setWindowTitle(kTitle);
    m_appColor->Initialize();
    m_process_id = QCoreApplication::applicationPid();
    GlobalDef::Set_Host(this);

    // The speaking text box and the reading services of the speech output.
    const bool langJa = GlobalDef::g_Lang.compare(QLatin1String("ja"), Qt::CaseInsensitive) == 0;
    m_reading = std::make_unique<ShosaiYomiReading>(langJa, folder);
    m_textEntrySpeech = std::make_unique<CSpeechTextEntry>(*m_speech);
    mSpeakTextBox::Set_Reading(m_reading.get());
    mSpeakTextBox::Set_Speech(m_textEntrySpeech.get());
    mSpeakTextBox::Set_Shell(this);
    mSpeakTextBox::Init_SpeakTextBox();
    m_speech->Set_DetailedReading(m_reading.get());
    GlobalDef::Log(QStringLiteral("mainform:load: init stextbox."));
    m_readconv = std::make_unique<ReadConv>();
    m_readconv->InitInstance(GlobalDef::g_Lang);
    m_speech->Set_ReadConv(m_readconv.get());
    // The form now answers as voice source host; the destructor detaches it before the speech
    // output ends.
    m_speech->Set_VoiceSourceHost(this);
    setScreenReaderHost(std::make_unique<ShellScreenReaderHost>(*this));
    m_ownsScreenReaderHost = true;

    m_vmenu = std::make_unique<VoiceMenu>(*m_menudata, *m_speech, this, m_dialogs);
    m_vmenu->Look_ForScreenReader();
    Attach_Dialogs(m_dialogs, *m_vmenu, *m_menudata, *this);
    Attach_SearchHooks();
    m_vmenu->Set_AppColor(m_appColor.get());
    GlobalDef::Log(QStringLiteral("mainform:load: init vmenu prev."));
    m_vmenu->Initialize();
    // The first load came before the voice menu was initialized. With the second language enabled,
    // the menu is loaded again, now with the query above answering true.
    if (m_speech->IsEnable_2ndLang() && !m_menudata->InitInstance(GlobalDef::g_Lang, detail)) {
        Fatal(QStringLiteral("Error: menu.") + GlobalDef::g_Lang + QStringLiteral(" is not found."));
        return false;
    }
    Set_Localize();
    GlobalDef::Log(QStringLiteral("mainform:load: set localize."));
    // The state object gets a plain pointer. The place is declared before it in the class and is
    // therefore destroyed after it.
    m_formWindow = std::make_unique<MainWindowPlace>(*this);
    m_fstate.Initialize(kApp, QStringLiteral("FormLocation\\MainForm"), m_formWindow.get());
    // Works on the twips kept for the tree, not its pixels, so saving and restoring adds no
    // rounding.
    m_treeWindow = std::make_unique<ControlPlace>([this] { return Twips(m_treeView); },
                                                  [this](const QRect& r) { Place(m_treeView, r); });
    m_tree_state.Initialize(kApp, QStringLiteral("FormLocation\\TreeView"), m_treeWindow.get());
    GlobalDef::Log(QStringLiteral("mainform:load: window state=") + QString::number(m_fstate.Get_WindowState()));
    Switch_Color();
    GlobalDef::Log(QStringLiteral("mainform:load: switch color."));
    static_cast<MenuHost*>(this)->Init_Tree();
    GlobalDef::Log(QStringLiteral("mainform:load: init tree."));
    Update_List(false);
    GlobalDef::Log(QStringLiteral("mainform:load: update list."));
    Set_Counter(m_vmenu->Get_Index(), m_vmenu->Get_ItemNum());
    GlobalDef::Log(QStringLiteral("mainform:load: disp digital."));
    Setup_Actions();
    m_migemoPending = langJa;
    m_timerRead.start();
    GlobalDef::Log(QStringLiteral("mainform:load: timer start."));
    // Until this is set, event() neither runs Activate() nor touches the hook, so no activation
    // reaches a half-built form.
    m_started = true;
    if (m_winver->IsNT()) {
        m_tray.Hook_Form(this);
        Regist_HotKeys();
    }
    // The switch alone is not enough: without the setting the window is shown as in a normal
    // start.
    if (IsStartupSwitch(args) && m_settings->Get_(Option::StartWithComputer) == QLatin1String("1")) {
        // A resident start goes into the tray at the first tick without showing the window.
        m_vmenu->JumpExit(true);
        return true;
    }
    BringForward();
    return true;
}

int MainForm::ForcedSource(const QString& commandLine)
{
    // The order of the tests decides, not the order on the line: "-PcTalker -SAPI" gives
    // ForceSapi.
    const QString line = commandLine.toLower();
    if (line.contains(QLatin1String("-sapi")))
        return ForceSapi;
    if (line.contains(QLatin1String("-95reader")))
        return Force95Reader;
    if (line.contains(QLatin1String("-pctalker")))
        return ForcePcTalker;
    return ForceNone;
}

bool MainForm::IsStartupSwitch(const QString& commandLine)
{
    return commandLine.toLower().contains(QLatin1String("-startup"));
}

void MainForm::Start_Migemo()
{
    m_migemo = false;
    const QString dict = LibMigemoQuery::DictionaryFor(platform::programFolder());
    if (dict.isEmpty())
        return;
    platform::SettingsStore& store = platform::settingsStore();
    // A "False" left by an earlier failed or interrupted test keeps the library from being tried
    // again at later starts. A missing value counts as untested.
    if (store.getSetting(kApp, QStringLiteral("Config"), QStringLiteral("Migemo")) == QLatin1String("False"))
        return;
    // Stored before the library is touched: a find that dies inside it leaves migemo off.
    store.saveSetting(kApp, QStringLiteral("Config"), QStringLiteral("Migemo"), QStringLiteral("False"));
    m_migemoQuery = std::make_unique<LibMigemoQuery>(dict);
    // Only a passed test replaces the stored "False"; otherwise it stays and the query object is
    // dropped, so Migemo() returns null.
    if (m_migemoQuery->IsWorking()) {
        store.saveSetting(kApp, QStringLiteral("Config"), QStringLiteral("Migemo"), QStringLiteral("True"));
        m_migemo = true;
        GlobalDef::g_MigemoHandle = 1;
    } else {
        m_migemoQuery.reset();
    }
    GlobalDef::Log(QStringLiteral("mainform:migemo: ") + QLatin1String(m_migemo ? "True" : "False"));
}

MigemoQuery* MainForm::Migemo()
{
    // Cleared before the attempt, so the dictionary is opened at most once per run, whatever the
    // outcome.
    if (m_migemoPending) {
        m_migemoPending = false;
        Start_Migemo();
    }
    return m_migemoQuery.get();
}

void MainForm::BringForward()
{
    m_activationAsked = platform::monotonicSeconds();
    // If the window is already active, no activation event will follow to clear the flag, so it is
    // not raised.
    m_activationPending = !isActiveWindow();
    // Removes only the minimized bit, so a window that was maximized comes back maximized.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (!m_initialized && !isVisible() && !m_firstPaintHeld && !(m_vmenu && m_vmenu->Is_WizardDue())) {
        // The first words wait for nothing on the screen: the window is painted once its first
        // activation has given the welcome to the speech output. A window that is never
        // activated (a window manager that keeps the focus elsewhere) is painted a little later.
        // The first run's wizard shows over a window painted at once: released under it, the
        // held painting takes the activation from the wizard for a moment, which says its
        // page again.
        m_firstPaintHeld = true;
        // Whichever comes first, the activation or this timer, lets the painting go; the later one
        // finds the flag cleared and does nothing.
        setUpdatesEnabled(false);
        QTimer::singleShot(kFirstPaintLimitMs, this, [this] { Release_FirstPaint(); });
    }
    show();
    raise();
    // Without a window manager nobody else gives the window the keyboard focus: Qt sets the
    // X input focus itself when no window manager answers for activation.
    activateWindow();
    m_listSelect->setFocus(Qt::ActiveWindowFocusReason);
}

bool MainForm::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        m_activationPending = false;
    // Activate() finishes before the waiting loop is ended, so a hot key that waits for the
    // activation goes on with its handling done. Losing the activation switches the hook off.
    if (e->type() == QEvent::WindowActivate && m_started) {
        Activate();
        if (m_activationWait)
            m_activationWait->quit();
    }
    else if (e->type() == QEvent::WindowDeactivate && m_started)
        SetEnable_Hook(false);
    return QWidget::event(e);
}

void MainForm::Activate()
{
    m_speech->Do_FormActivate();
    QCoreApplication::processEvents();
    if (!m_initialized) {
        // Marked first: a dialog of the initial setting closing activates the window again.
        m_initialized = true;
        // Runs ahead of Release_FirstPaint(), so the welcome reaches the speech output before the
        // first painting.
        m_vmenu->InitialSetting();
        GlobalDef::Log(QStringLiteral("mainform:activate: initialized"));
    }
    Release_FirstPaint();
    SetEnable_Hook(true);
    // In the read view the focus is left where it is.
    if (m_listSelect && !m_in_read_view)
        m_listSelect->setFocus(Qt::ActiveWindowFocusReason);
    // A size of 36 keeps the normal rows; 37 is the first to get the taller ones.
    Set_ListLargeFont(SettingInt(Option::FontSize) > 36);
    Switch_FontSize();
    m_initial_search = false;
}

void MainForm::Release_FirstPaint()
{
    if (!m_firstPaintHeld)
        return;
    m_firstPaintHeld = false;
    setUpdatesEnabled(true);
}

void MainForm::closeEvent(QCloseEvent* e)
{
    // Once the exit has run, the close must go through; asking for the exit command again would
    // refuse it.
    if (m_exited) {
        e->accept();
        return;
    }
    // The close box asks the spoken exit command, which decides.
    e->ignore();
    // Without a voice menu the close is simply ignored.
    if (m_vmenu)
        m_vmenu->JumpExit(false);
}

void MainForm::Attach_SearchHooks()
{
    // Dialogs supplied by a caller are usually of another type and get none of these hooks.
    auto* own = dynamic_cast<ShellMenuDialogs*>(m_dialogs);
    if (!own)
        return;
    own->InputServices().Set_FocusSpeech([this](const QString& text) { Speak_EditFocused(text, false); });
    own->Services().Set_FocusSpeech([this](const QString& text) { Speak_EditFocused(text, false); });
    own->Services().Set_ReadingInitial([this](const QString& text) { return Reading_Initial(text); });
    // Read at each call, so a cancel during a running search is seen at its next question.
    own->SearchHostOf().Set_CancelRequested([this] { return IsLongCancel(); });
}

}  // namespace shell
