/*
 * Runs the voice menu inside the test process on a temporary program folder and records what it
 * speaks. The constructor fills the folder and publishes settings, log, strings and speech through
 * GlobalDef; startWith() loads the menus and builds the VoiceMenu, which choose() and find() need.
 * Since those globals are shared, only one session may be alive at a time.
 */
#include "MenuTestSupport.h"

#include "core/GlobalDef.h"
#include "platform/ProgramFolder.h"
#include "tests/support/HeadlessTick.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

MenuSession::MenuSession(const QString& lang, bool shippedCaptions)
    : locale("LC_ALL", lang == QLatin1String("ja") ? QByteArray("ja_JP.UTF-8") : QByteArray("en_US.UTF-8")),
      engine("FERLANE_SPEECH_ENGINE", QByteArray("recording"))
{
    // The folder is filled before anything loads from it, and the fixture captions come
    // afterwards.
    platform::prepareProgramFolder(home.path(), platform::shippedDataFolder());
    if (!shippedCaptions)
        home.writeFixtureCaption(lang);
    settings.InitInstance();
    GlobalDef::g_Settings = &settings;
    log.Initialize(home.path(), true, 7);
    GlobalDef::g_DebugLog = &log;
    GlobalDef::g_DebugMode = false;
    strings.InitInstance();
    GlobalDef::g_StringTable = &strings;
    GlobalDef::g_Lang = strings.Get_Lang();
    GlobalDef::g_Speech = &speech;
    // Records "type<tab>text", the shape of the driver's spoken lines.
    tap = std::make_unique<SpokenTextTap>(speech, [this](int type, const QString& text) {
        spoken.append(QString::number(type) + QLatin1Char('\t') + text);
    });
}

MenuSession::~MenuSession()
{
    // The menu holds references to speech and menus, so it goes first.
    vm.reset();
    speech.ExitInstance();
    GlobalDef::g_Speech = nullptr;
    GlobalDef::g_StringTable = nullptr;
    GlobalDef::g_DebugLog = nullptr;
    GlobalDef::g_Settings = nullptr;
    GlobalDef::g_LineType = 0;
    GlobalDef::g_LineText.clear();
}

bool MenuSession::startWith(MenuHost& window, MenuDialogs& shown)
{
    // Set before InitInstance(), which uses the answer to hide or show the second-language item.
    menus.Set_SecondLangQuery([this] { return speech.IsEnable_2ndLang(); });
    if (!menus.InitInstance(GlobalDef::g_Lang, settings.Get_(Option::MenuDetail) == QLatin1String("1")))
        return false;
    vm = makeMenu ? makeMenu(menus, speech, &window, &shown) : std::make_unique<VoiceMenu>(menus, speech, &window, &shown);
    // Attached before Initialize() so that the welcome is recorded too.
    vm->Set_SpeechOutput(tap.get());
    const bool ok = vm->Initialize();
    settle();
    return ok;
}

void MenuSession::settle()
{
    if (vm)
        RunHeadlessTicks(*vm, speech);
    QCoreApplication::processEvents();
}

QStringList MenuSession::said()
{
    // Hands over what was spoken since the last call and starts afresh.
    QStringList out = spoken;
    spoken.clear();
    return out;
}

void MenuSession::choose(int k)
{
    vm->Select_(k, true, true, false);
    enter();
}

int MenuSession::find(const QString& text) const
{
    // Entries count from 1, so 0 can mean not found.
    for (int k = 1; k <= vm->Get_ItemNum(); ++k)
        if (vm->Get_Item(k).startsWith(text))
            return k;
    return 0;
}

bool listOnlyTheFixtureModule(const QString& home)
{
    const QByteArray line = "fl_menu.pr1,Fixture search,Searches the fixture server,Test Author,,2026/01/01,0,\r\n";
    // Both languages are written, so the list holds whichever locale the driver gets.
    for (const char* lang : {"ja", "en"}) {
        const QString folder = home + QStringLiteral("/lang/") + QLatin1String(lang);
        QDir().mkpath(folder);
        QFile list(folder + QStringLiteral("/module.") + QLatin1String(lang));
        if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate) || list.write(line) != line.size())
            return false;
    }
    return true;
}
