// ferlane-testdriver menu --home DIR [--setting N=V]... [--answer TEXT]... ACTION...
// Starts the voice menu headless with FERLANE_HOME=DIR (settings, captions and menus from the
// program folder there, the interface language from the locale), runs each ACTION in order and
// lets automatic reading run until speech rests after each. An ACTION is an action number
// (1 to 126, as a key requests it: the action file's rules decide whether it runs here; 55,
// which runs nothing, is refused) or one of the names enter (1), back (5), top (6), up (71),
// down (68). Every action runs through the action dispatcher as the main window's action
// timer would run it. Dialogs, the search input dialog included, take the --answer texts in
// order (yes/no dialogs take "yes" or "no"; a search page takes "TAG=VALUE" for one field, or
// "cancel"; the find dialog takes the key, "" for the previous key, or "cancel" for Esc). In the
// Japanese interface a romaji key of the find goes to C/Migemo as the main window opens it (the
// program folder's "migemo-dict", else the system's dictionary). While continuous reading runs,
// its timer takes a step whenever speech, reading and the busy lock rest, as the main window's
// does. Prints one line per spoken text "<line type><TAB><text>", then
// "menu<TAB><menu number><TAB><cursor>". Exit status 0 after the run, 1 when start-up fails
// (with the program's message on standard error), 2 on bad arguments.
#include "DriverCommand.h"
#include "DriverOutput.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/DebugLog.h"
#include "core/GlobalDef.h"
#include "core/MigemoQuery.h"
#include "data/names/ActionCodes.h"
#include "data/names/OptionIndex.h"
#include "platform/ProgramFolder.h"
#include "tests/support/ScriptedInputDialog.h"
#include "speech/CSpeech.h"
#include "voicemenu/CAction.h"
#include "voicemenu/CMenuData.h"
#include "tests/support/HeadlessTick.h"
#include "voicemenu/MenuHost.h"
#include "tests/support/ScriptedMenuDialogs.h"
#include "voicemenu/SpokenTextTap.h"
#include "voicemenu/VoiceMenu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

int usage()
{
    std::fputs("usage: ferlane-testdriver menu --home DIR [--setting N=V]... [--answer TEXT]... ACTION...\n",
               stderr);
    return 2;
}

// The search input dialog answered from the same script as the other dialogs.
class DriverSearchDialog final : public SearchInputDialog {
public:
    explicit DriverSearchDialog(ScriptedMenuDialogs& script) : m_script(script) {}
    void Initialize(CSearch& search, int input_idx, bool foward, bool comment_off, const QString& prev_message,
                    const QString& default_key) override
    {
        const QString answer = m_script.next();
        const qsizetype eq = answer.indexOf(QLatin1Char('='));
        if (eq > 0)
            m_inner.setAnswer(answer.left(eq), answer.mid(eq + 1));
        else if (answer == QLatin1String("cancel"))
            m_inner.setPageResponse(input_idx, 3);
        m_inner.Initialize(search, input_idx, foward, comment_off, prev_message, default_key);
    }
    void ShowModal() override { m_inner.ShowModal(); }

private:
    ScriptedMenuDialogs& m_script;
    ScriptedInputDialog m_inner;
};

// The main window as far as a headless walk needs it: C/Migemo and the continuous-reading
// timer's switch. Everything else does what no window does; the find dialog is answered from
// the script with the other dialogs.
class DriverHost final : public HeadlessMenuHost {
public:
    MigemoQuery* Migemo() override { return migemo; }
    void Set_AllReadTimer(bool enabled) override { allReadTimer = enabled; }

    MigemoQuery* migemo = nullptr;
    bool allReadTimer = false;
};

// C/Migemo as the main window opens it in the Japanese interface: the program folder's
// dictionary, else the system's; kept only when it works.
std::unique_ptr<MigemoQuery> openMigemo(const QString& home)
{
    const QString dict = LibMigemoQuery::DictionaryFor(home);
    if (dict.isEmpty())
        return nullptr;
    auto migemo = std::make_unique<LibMigemoQuery>(dict);
    if (!migemo->IsWorking())
        return nullptr;
    return migemo;
}

// An action by number or by name; 0 when the text names none.
int parseAction(const QString& text)
{
    static const QList<QPair<QString, int>> names = {
        {QStringLiteral("enter"), Action::Open}, {QStringLiteral("back"), Action::Back},
        {QStringLiteral("top"), Action::TopMenu}, {QStringLiteral("up"), Action::Up},
        {QStringLiteral("down"), Action::Down}};
    for (const auto& [name, n] : names)
        if (text == name)
            return n;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1 || n > CAction::kActionCount || n == Action::Nothing)
        return 0;
    return n;
}

int runMenu(const QStringList& args)
{
    QString home;
    QList<QPair<int, QString>> settings;
    ScriptedMenuDialogs dialogs;
    QList<int> actions;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--home") || a == QLatin1String("--setting") || a == QLatin1String("--answer")) {
            if (i + 1 >= args.size())
                return usage();
            const QString value = args[++i];
            if (a == QLatin1String("--home")) {
                home = value;
            } else if (a == QLatin1String("--answer")) {
                dialogs.addAnswer(value);
            } else {
                const qsizetype eq = value.indexOf(QLatin1Char('='));
                bool ok = false;
                const int n = eq > 0 ? value.left(eq).toInt(&ok) : 0;
                if (!ok || n < 1 || n > CSettings::kCount)
                    return usage();
                settings.append({n, value.mid(eq + 1)});
            }
            continue;
        }
        const int action = parseAction(a);
        if (action == 0)
            return usage();
        actions.append(action);
    }
    if (home.isEmpty())
        return usage();

    // Everything the run keeps stays inside DIR.
    const QString homePath = QFileInfo(home).absoluteFilePath();
    qputenv("FERLANE_HOME", QFile::encodeName(homePath));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(homePath + QStringLiteral("/.config")));
    qputenv("FERLANE_FAVORITES", QFile::encodeName(homePath + QStringLiteral("/Favorites")));
    if (!qEnvironmentVariableIsSet("FERLANE_SPEECH_ENGINE"))
        qputenv("FERLANE_SPEECH_ENGINE", "recording");
    platform::prepareProgramFolder(homePath, platform::shippedDataFolder());
    QDir::setCurrent(homePath);

    CSettings options;
    options.InitInstance();
    GlobalDef::g_Settings = &options;
    for (const auto& [n, value] : settings)
        options.Set_(n, value);
    GlobalDef::g_DebugMode = options.Get_(Option::DebugMode) == QLatin1String("1");
    DebugLog log;
    log.Initialize(homePath, GlobalDef::g_DebugMode, 7);
    GlobalDef::g_DebugLog = &log;

    CStringTable strings;
    if (!strings.InitInstance()) {
        std::fputs("Error: caption.txt is not found.\n", stderr);
        return 1;
    }
    GlobalDef::g_StringTable = &strings;
    GlobalDef::g_Lang = strings.Get_Lang();

    CSpeech speech;
    GlobalDef::g_Speech = &speech;
    CMenuData menus;
    menus.Set_SecondLangQuery([&speech] { return speech.IsEnable_2ndLang(); });
    const bool detail = options.Get_(Option::MenuDetail) == QLatin1String("1");
    int status = 0;
    if (!menus.InitInstance(GlobalDef::g_Lang, detail)) {
        std::fprintf(stderr, "Error: menu.%s is not found.\n", qPrintable(GlobalDef::g_Lang));
        status = 1;
    } else {
        SpokenTextTap tap(speech, [](int type, const QString& text) {
            driver::printFields({QString::number(type), text});
        });
        DriverSearchDialog searchDialog(dialogs);
        DriverHost host;
        std::unique_ptr<MigemoQuery> migemo;
        // Romaji keys are for the Japanese interface only, as in the main window.
        if (GlobalDef::g_Lang == QLatin1String("ja"))
            migemo = openMigemo(homePath);
        host.migemo = migemo.get();
        VoiceMenu vm(menus, speech, &host, &dialogs);
        vm.Set_SpeechOutput(&tap);
        vm.Set_SearchServices(&searchDialog, nullptr);
        vm.Initialize();
        if (speech.IsEnable_2ndLang())
            menus.InitInstance(GlobalDef::g_Lang, detail);
        vm.InitialSetting();
        RunHeadlessTicks(vm, speech);
        // The action timer is driven here, one tick per Go, instead of by the clock.
        QTimer actionTimer;
        CAction dispatcher;
        dispatcher.InitInstance(&vm, &actionTimer, &menus);
        for (int action : actions) {
            dispatcher.Entry(action, false);
            dispatcher.Go();
            for (int guard = 0; guard < 100 && actionTimer.isActive(); ++guard)
                dispatcher.Execute();
            RunHeadlessTicks(vm, speech);
            // The continuous-reading timer; bounded, so a run that never ends cannot hang.
            for (int step = 0; step < 1000 && host.allReadTimer && vm.IsAllRead(); ++step) {
                vm.Tick_AllRead();
                RunHeadlessTicks(vm, speech);
            }
        }
        driver::printFields({QStringLiteral("menu"), QString::number(vm.Get_MenuNo()), QString::number(vm.Get_Index())});
        vm.ExitInstance();
    }
    speech.ExitInstance();
    GlobalDef::g_Speech = nullptr;
    GlobalDef::g_StringTable = nullptr;
    GlobalDef::g_DebugLog = nullptr;
    GlobalDef::g_Settings = nullptr;
    std::fflush(stdout);
    return status;
}

const DriverCommand registered("menu", runMenu);

}  // namespace
