#include "shell/MainForm.h"

#include "controls/counter/brevoke.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/DebugLog.h"
#include "core/GlobalDef.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "shell/NoDialogs.h"
#include "speech/CSpeech.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/VoiceMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace shell {

namespace {

const QString kApp = QStringLiteral("ferlane");
const QString kTitle = QStringLiteral("Ferlane");
constexpr int kTickMs = 50;

// The main window's place for window-state memory, in twips (1440 per logical inch).
class MainWindowPlace final : public FormStateWindow {
public:
    explicit MainWindowPlace(QWidget& w) : m_w(w) {}
    std::optional<int> Get(Property p) const override
    {
        const QRect g = m_w.normalGeometry().isValid() ? m_w.normalGeometry() : m_w.geometry();
        switch (p) {
        case Top: return ToTwips(g.y());
        case Left: return ToTwips(g.x());
        case Width: return ToTwips(g.width());
        case Height: return ToTwips(g.height());
        case WindowState:
            return m_w.isMinimized() ? 1 : m_w.isMaximized() ? 2 : 0;
        }
        return std::nullopt;
    }
    bool Set(Property p, int value) override
    {
        QRect g = m_w.geometry();
        const int px = ToPixels(value);
        switch (p) {
        case Top: g.moveTop(px); break;
        case Left: g.moveLeft(px); break;
        case Width:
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
            if (value == 2)
                m_w.setWindowState(Qt::WindowMaximized);
            return value >= 0 && value <= 2;
        }
        m_w.setGeometry(g);
        return true;
    }

private:
    double TwipsPerPixel() const
    {
        const QScreen* screen = m_w.screen() ? m_w.screen() : QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        return 1440.0 / (dpi > 0 ? dpi : 96.0);
    }
    int ToTwips(int px) const { return qRound(px * TwipsPerPixel()); }
    int ToPixels(int twips) const { return qRound(twips / TwipsPerPixel()); }
    QWidget& m_w;
};

}  // namespace

MainForm::MainForm(MenuDialogs* dialogs) : m_dialogs(dialogs)
{
    if (!m_dialogs) {
        m_noDialogs = std::make_unique<NoDialogs>();
        m_dialogs = m_noDialogs.get();
    }
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(kTitle);
    Build_Layout();
    m_timerRead.setSingleShot(true);
    m_timerRead.setInterval(kTickMs);
    connect(&m_timerRead, &QTimer::timeout, this, &MainForm::Timer_Read_Tick);
    m_timerClick.setSingleShot(true);
    m_timerClick.setInterval(1);
    connect(&m_timerClick, &QTimer::timeout, this, &MainForm::Timer_Click_Tick);
    m_timerNumber.setSingleShot(true);
    connect(&m_timerNumber, &QTimer::timeout, this, &MainForm::Timer_Number_Tick);
}

MainForm::~MainForm()
{
    SetEnable_Hook(false);
    m_timerRead.stop();
    if (m_vmenu && !m_exited)
        m_vmenu->ExitInstance();
    m_vmenu.reset();
    GlobalDef::g_Speech = nullptr;
    GlobalDef::g_StringTable = nullptr;
    GlobalDef::g_DebugLog = nullptr;
    GlobalDef::g_Settings = nullptr;
}

void MainForm::Fatal(const QString& message)
{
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
    // The single instances, in the designed order.
    m_menudata = std::make_unique<CMenuData>();
    m_settings = std::make_unique<CSettings>();
    m_log = std::make_unique<DebugLog>();
    m_strings = std::make_unique<CStringTable>();
    m_speech = std::make_unique<CSpeech>();
    GlobalDef::g_Settings = m_settings.get();
    GlobalDef::g_StringTable = m_strings.get();
    GlobalDef::g_Speech = m_speech.get();

    QDir::setCurrent(folder);
    if (!m_strings->InitInstance()) {
        Fatal(QStringLiteral("Error: caption.txt is not found."));
        return false;
    }
    GlobalDef::g_Lang = m_strings->Get_Lang();
    m_settings->InitInstance();
    CSpeech* speech = m_speech.get();
    m_menudata->Set_SecondLangQuery([speech] { return speech->IsEnable_2ndLang(); });
    const bool detail = m_settings->Get_(64) == QLatin1String("1");
    if (!m_menudata->InitInstance(GlobalDef::g_Lang, detail)) {
        Fatal(QStringLiteral("Error: menu.") + GlobalDef::g_Lang + QStringLiteral(" is not found."));
        return false;
    }
    Set_ClickInterval(m_settings->Get_(75) == QLatin1String("1")
                          ? 1
                          : m_menudata->Get_MenuList(37, m_settings->Get_(75).toInt()).toInt());
    GlobalDef::g_DebugMode = m_settings->Get_(33) == QLatin1String("1");
    m_log->Initialize(folder, GlobalDef::g_DebugMode, 1);
    GlobalDef::g_DebugLog = m_log.get();
    GlobalDef::Log(QStringLiteral("mainform:load: ") + folder);

    const QString args = QCoreApplication::arguments().join(QLatin1Char(' ')).toLower();
    if (args.contains(QLatin1String("-sapi")))
        GlobalDef::g_ForceSapi = true;
    else if (args.contains(QLatin1String("-95reader")))
        GlobalDef::g_Force95Reader = true;
    else if (args.contains(QLatin1String("-pctalker")))
        GlobalDef::g_ForcePcTalker = true;

    // Held until the exit; nothing tests it, and a failure is not reported.
    if (m_mutex.Create(QStringLiteral("__MUTEX_ferlane"), false) && m_mutex.Own(0))
        GlobalDef::Log(QStringLiteral("mainform:load: mutex own."));
    GlobalDef::Log(QStringLiteral("mainform:load: frame=0"));
    setWindowTitle(kTitle);

    m_vmenu = std::make_unique<VoiceMenu>(*m_menudata, *m_speech, this, m_dialogs);
    GlobalDef::Log(QStringLiteral("mainform:load: init vmenu prev."));
    m_vmenu->Initialize();
    if (m_speech->IsEnable_2ndLang() && !m_menudata->InitInstance(GlobalDef::g_Lang, detail)) {
        Fatal(QStringLiteral("Error: menu.") + GlobalDef::g_Lang + QStringLiteral(" is not found."));
        return false;
    }
    Set_Localize();
    GlobalDef::Log(QStringLiteral("mainform:load: set localize."));
    m_formWindow = std::make_unique<MainWindowPlace>(*this);
    m_fstate.Initialize(kApp, QStringLiteral("FormLocation\\MainForm"), m_formWindow.get());
    GlobalDef::Log(QStringLiteral("mainform:load: window state=") + QString::number(m_fstate.Get_WindowState()));
    Update_List(false);
    Set_Counter(m_vmenu->Get_Index(), m_vmenu->Get_ItemNum());
    m_timerRead.start();
    GlobalDef::Log(QStringLiteral("mainform:load: timer start."));
    m_started = true;
    // Resident start into the tray comes with the tray; until then the window is shown.
    show();
    BringForward();
    return true;
}

void MainForm::BringForward()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    // Without a window manager nobody else gives the window the keyboard focus: Qt sets the
    // X input focus itself when no window manager answers for activation.
    activateWindow();
    m_listSelect->setFocus(Qt::ActiveWindowFocusReason);
}

bool MainForm::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && m_started)
        Activate();
    else if (e->type() == QEvent::WindowDeactivate && m_started)
        SetEnable_Hook(false);
    return QWidget::event(e);
}

void MainForm::Activate()
{
    m_speech->Do_FormActivate();
    if (!m_initialized) {
        // Marked first: a dialog of the initial setting closing activates the window again.
        m_initialized = true;
        m_vmenu->InitialSetting();
        GlobalDef::Log(QStringLiteral("mainform:activate: initialized"));
    }
    SetEnable_Hook(true);
    m_listSelect->setFocus(Qt::ActiveWindowFocusReason);
}

void MainForm::SetEnable_Hook(bool enable)
{
    if (enable == m_hooked)
        return;
    m_hooked = enable;
    if (enable)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void MainForm::closeEvent(QCloseEvent* e)
{
    if (m_exited) {
        e->accept();
        return;
    }
    // The close box asks the spoken exit command, which decides.
    e->ignore();
    if (m_vmenu)
        m_vmenu->JumpExit(false);
}

// ---- the main tick -------------------------------------------------------------------------

void MainForm::Timer_Read_Tick()
{
    m_timerRead.stop();
    m_speech->Do_ReadTimer();
    // Exit and automatic reading wait until the current speech has ended.
    if (!m_speech->Speaking(false) || m_emergency_end) {
        if (m_end || m_emergency_end) {
            Exit_Sequence();
            return;
        }
        if (m_going_in_tray) {
            // Without a tray the window is minimised instead.
            m_going_in_tray = false;
            showMinimized();
        }
        if (!GlobalDef::g_HoldAutoRead)
            m_vmenu->Read_Message();
    }
    if (isHidden())
        BringForward();
    if (m_vmenu->IsReadable())
        Set_Counter(m_vmenu->Get_Index(), m_vmenu->Get_ItemNum());
    m_timerRead.start();
}

void MainForm::Exit_Sequence()
{
    SetEnable_Hook(false);
    m_fstate.Save();
    m_mutex.Delete();
    platform::SettingsStore& store = platform::settingsStore();
    // Saved first so that the section exists when it is deleted.
    store.saveSetting(kApp, QStringLiteral("LiveUpdate"), QStringLiteral("Dummy"), QString());
    store.deleteSetting(kApp, QStringLiteral("LiveUpdate"));
    m_speech->Do_NonActive(true, windowTitle(), true);
    GlobalDef::Log(QStringLiteral("mainform:exit"));
    m_exited = true;
    QCoreApplication::exit(ExitStatus());
}

}  // namespace shell
