// ferlane-testdriver update --home DIR --site URL --key HEX --prefix DIR --running VERSION
// Runs the update command and then the updater, headless, as the program and zelmark do, with
// the public key HEX in place of the built-in release key and the site at URL (its
// "fl/version.txt" and "fl/updurl.txt") in place of the update site. The user answers yes; the
// installed tree lies under the prefix (whose bin/ferlane is the program restarted). Prints
// "said<TAB>TEXT" for each text the update speaks, "exit" on the update exit, then "message"
// when the updater installed the release, "restart<TAB>PROGRAM" lines and "next start<TAB>TEXT" for what the next
// start says. The texts are the fixture caption's ("≪N≫"). Exit status 0, 2 on bad arguments.
#include "DriverCommand.h"
#include "DriverOutput.h"

#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "platform/ProcessList.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "search/CSearchSites.h"
#include "tests/support/TempHome.h"
#include "tools/updater/MainForm.h"
#include "update/ProgramUpdate.h"
#include "update/ProgramUpdateHost.h"
#include "web/CHttp.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: ferlane-testdriver update --home DIR --site URL --key HEX --prefix DIR --running VERSION\n", stderr);
    return 2;
}

class Host final : public ProgramUpdateHost {
public:
    explicit Host(QString prefix) : m_prefix(std::move(prefix))
    {
        m_http.InitInstance(QStringLiteral("FerlaneTest"), QString(), 5000, 20000, 20000);
    }
    void Speak(const QString& text) override { driver::printFields({QStringLiteral("said"), text}); }
    void Set_Text(const QString& text) override { this->text = text; }
    bool ConfirmYN(const QString&) override { return true; }
    void Pump_Messages() override {}
    CHttp& Http() override { return m_http; }
    void Update_Exit() override { exited = true; }
    QString InstallPrefix() override { return m_prefix; }

    QString text;
    bool exited = false;

private:
    QString m_prefix;
    CHttp m_http;
};

int runUpdate(const QStringList& args)
{
    QString home, site, key, prefix, running;
    for (int i = 0; i + 1 < args.size(); i += 2) {
        const QString& a = args[i];
        const QString& v = args[i + 1];
        if (a == QLatin1String("--home"))
            home = v;
        else if (a == QLatin1String("--site"))
            site = v;
        else if (a == QLatin1String("--key"))
            key = v;
        else if (a == QLatin1String("--prefix"))
            prefix = v;
        else if (a == QLatin1String("--running"))
            running = v;
        else
            return usage();
    }
    const QByteArray keyBytes = QByteArray::fromHex(key.toLatin1());
    const QUrl siteUrl(site);
    if (args.size() != 10 || home.isEmpty() || prefix.isEmpty() || running.isEmpty() || keyBytes.size() != 32 ||
        !siteUrl.isValid())
        return usage();

    const QString homePath = QFileInfo(home).absoluteFilePath();
    QDir().mkpath(homePath);
    qputenv("FERLANE_HOME", QFile::encodeName(homePath));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(homePath + QStringLiteral("/.config")));
    QDir::setCurrent(homePath);
    TempHome::writeFixtureCaptionInto(homePath, QStringLiteral("en"));
    TempHome::writeFixtureCaptionInto(homePath, QStringLiteral("ja"));
    CStringTable table;
    table.InitInstance();
    GlobalDef::g_StringTable = &table;
    CSearchSites::SetProgramVersionForTesting(running);
    platform::SettingsStore& store = platform::settingsStore();
    const QString base = site.endsWith(u'/') ? site : site + u'/';
    store.saveSetting(QStringLiteral("ferlane"), QStringLiteral("Update"), QStringLiteral("Version"), base + QStringLiteral("fl/version.txt"));
    store.saveSetting(QStringLiteral("ferlane"), QStringLiteral("Update"), QStringLiteral("URL"), base + QStringLiteral("fl/updurl.txt"));

    ProgramUpdate::Trust trust;
    std::copy(keyBytes.begin(), keyBytes.end(), trust.key.begin());
    trust.scheme = siteUrl.scheme();
    trust.host = siteUrl.host();
    trust.port = siteUrl.port(0);
    Host host(QFileInfo(prefix).absoluteFilePath());
    ProgramUpdate(host, trust).Do_Zelmark();
    if (!host.text.isEmpty())
        driver::printFields({QStringLiteral("text"), host.text});
    if (!host.exited)
        return 0;
    std::puts("exit");

    zelmark::MainForm::Services s;
    s.key = trust.key;
    s.version = running;
    s.folder = homePath;
    platform::FakeProcessSource processes({{1, QStringLiteral("/usr/bin/zelmark"), {}}});
    s.processes = &processes;
    s.wait = [](int) {};
    s.unpack = zelmark::MainForm::Unpack_WithTar;
    s.start = [](const QString& program, const QStringList&, const QString&) {
        driver::printFields({QStringLiteral("restart"), program});
        return true;
    };
    s.installed = [] { std::puts("message"); };
    zelmark::MainForm(std::move(s)).Form_Load({QFileInfo(prefix).absoluteFilePath() + QStringLiteral("/bin/ferlane")});
    driver::printFields({QStringLiteral("next start"), ProgramUpdate::Take_FailedUpdateText()});
    std::fflush(stdout);
    return 0;
}

const DriverCommand registered("update", runUpdate);

}  // namespace
