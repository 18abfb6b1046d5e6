// ferlane-testdriver search --home DIR --module FILE [--answer TAG=VALUE]... [--more N]
// Runs a search headless with FERLANE_HOME=DIR: the module is placed in DIR's module folder
// and loaded, every input page is answered (the given fields get the given values, the others
// keep their starting values) and confirmed with OK. Prints "code<TAB>RESULTCODE" and one line
// per hit "N<TAB>URL<TAB>TITLE<TAB>DATE<TAB>BODY" (the rendered body); with --more N, fetches up
// to N further result pages the same way. Exit status 0 after a search, 2 on bad arguments.
#include "DriverCommand.h"
#include "DriverOutput.h"

#include "core/CStringTable.h"
#include "core/DebugLog.h"
#include "core/GlobalDef.h"
#include "platform/ProgramFolder.h"
#include "search/CHtmlFormAnalizer.h"
#include "search/CSearch.h"
#include "search/ScriptedInputDialog.h"
#include "search/WebAdapters.h"
#include "web/CCharRef.h"
#include "web/CHtmlTag2.h"
#include "web/CHttp.h"
#include "core/VbRegExp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: ferlane-testdriver search --home DIR --module FILE [--answer TAG=VALUE]... [--more N]\n", stderr);
    return 2;
}

void printHits(CSearch& search, int from)
{
    for (int i = from; i <= search.Get_ResultNum(); ++i) {
        driver::printFields({QString::number(i), search.Get_URL(i), search.Get_Title(i), search.Get_Date(i),
                             search.Get_Body(i)});
    }
}

int runSearch(const QStringList& args)
{
    QString home;
    QString module;
    int more = 0;
    ScriptedInputDialog dialog;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (i + 1 >= args.size())
            return usage();
        const QString value = args[++i];
        if (a == QLatin1String("--home")) {
            home = value;
        } else if (a == QLatin1String("--module")) {
            module = value;
        } else if (a == QLatin1String("--answer")) {
            const qsizetype eq = value.indexOf(QLatin1Char('='));
            if (eq <= 0)
                return usage();
            dialog.setAnswer(value.left(eq), value.mid(eq + 1));
        } else if (a == QLatin1String("--more")) {
            bool ok = false;
            more = value.toInt(&ok);
            if (!ok || more < 0)
                return usage();
        } else {
            return usage();
        }
    }
    if (home.isEmpty() || module.isEmpty())
        return usage();
    QFile file(module);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(module));
        return 2;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    // Everything the run keeps stays inside DIR.
    const QString homePath = QFileInfo(home).absoluteFilePath();
    qputenv("FERLANE_HOME", QFile::encodeName(homePath));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(homePath + QStringLiteral("/.config")));
    platform::prepareProgramFolder(homePath, platform::shippedDataFolder());
    QDir().mkpath(homePath + QStringLiteral("/param"));
    QDir::setCurrent(homePath);
    const QString path = platform::joinPath(homePath, QStringLiteral("param\\") + QFileInfo(module).fileName());
    QFile placed(path);
    if (!placed.open(QIODevice::WriteOnly | QIODevice::Truncate) || placed.write(bytes) != bytes.size()) {
        std::fputs("cannot place the module in the module folder\n", stderr);
        return 2;
    }
    placed.close();

    DebugLog log;
    log.Initialize(homePath, true, 7);
    GlobalDef::g_DebugLog = &log;
    CStringTable strings;
    if (strings.InitInstance())
        GlobalDef::g_StringTable = &strings;

    CHttp http;
    http.InitInstance(QStringLiteral("ferlane-testdriver"), QString(), 10000, 10000, 10000);
    CHttpSearchAdapter httpAdapter(http);
    CCharRef chref;
    CCharRefSearchAdapter chrefAdapter(chref);
    CHtmlTag2 tag;
    CHtmlTag2SearchAdapter tagAdapter(tag);
    CHtmlFormAnalizer forms;
    forms.InitInstance(&tagAdapter, &chrefAdapter);
    VbRegExp reg;
    CSearch search;
    search.Set_Services(nullptr, &dialog, &tagAdapter);

    int code = SearchModuleInvalid;
    if (search.InitInstance(&httpAdapter, &reg, &chrefAdapter, &forms, path)) {
        QString error;
        code = search.Execute(false, false, error, QString(), false);
    }
    driver::printFields({QStringLiteral("code"), QString::number(code)});
    if (code == SearchOk) {
        printHits(search, 1);
        for (int page = 0; page < more; ++page) {
            const int before = search.Get_ResultNum();
            const int next = search.Execute_Continue(false);
            driver::printFields({QStringLiteral("code"), QString::number(next)});
            if (next != SearchOk)
                break;
            printHits(search, before + 1);
        }
    }
    GlobalDef::g_StringTable = nullptr;
    GlobalDef::g_DebugLog = nullptr;
    return 0;
}

const DriverCommand registered("search", runSearch);

}  // namespace
