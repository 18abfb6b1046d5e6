// ferlane-testdriver search --home DIR --module FILE [--answer TAG=VALUE]... [--more N]
// Runs a search headless with FERLANE_HOME=DIR, the way the program does: the module is placed
// in DIR's module folder, listed in DIR's installed-module list and searched through it, so a
// FILE that does not exist answers 8, one that does not parse 5 and one that needs a newer
// program 9. Every input page goes through the input dialog's own page rules: the given fields
// get the given values, the others keep their starting values, and OK confirms it (a page whose
// every text field is empty is refused, and the search ends cancelled, 3). Prints
// "code<TAB>RESULTCODE" and one line per hit "N<TAB>URL<TAB>TITLE<TAB>DATE<TAB>BODY" (the
// rendered body); with --more N, fetches up to N further result pages the same way. Exit status
// 0 after a search, 2 on bad arguments.
#include "DriverCommand.h"
#include "DriverOutput.h"

#include "core/BookmarkList.h"
#include "core/CStringTable.h"
#include "core/DebugLog.h"
#include "core/GlobalDef.h"
#include "platform/ProgramFolder.h"
#include "search/CSearch.h"
#include "search/CSearchSites.h"
#include "tests/support/ScriptedInputDialog.h"
#include "search/WebAdapters.h"
#include "web/CCharRef.h"
#include "web/CHtmlTag2.h"
#include "web/CHttp.h"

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

void printHits(CSearchSites& sites, int from)
{
    for (int i = from; i <= sites.Get_ResultNum(); ++i) {
        driver::printFields({QString::number(i), sites.Get_URL(i), sites.Get_Title(i), sites.Get_Date(i),
                             sites.Get_Contents(i)});
    }
}

// The name the module is listed under: FILE's own name when it is a module file name.
QString moduleFileName(const QString& file)
{
    const QString name = QFileInfo(file).fileName();
    const bool moduleName = name.size() > 7 && name.startsWith(QLatin1String("fl_"), Qt::CaseInsensitive)
        && name.endsWith(QLatin1String(".pr1"), Qt::CaseInsensitive) && !name.contains(QLatin1Char('\\'));
    return moduleName ? name : QStringLiteral("fl_module.pr1");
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
    QByteArray bytes;
    const bool present = QFileInfo::exists(module);
    if (present) {
        QFile file(module);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(module));
            return 2;
        }
        bytes = file.readAll();
    }

    // Everything the run keeps stays inside DIR.
    const QString homePath = QFileInfo(home).absoluteFilePath();
    qputenv("FERLANE_HOME", QFile::encodeName(homePath));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(homePath + QStringLiteral("/.config")));
    platform::prepareProgramFolder(homePath, platform::shippedDataFolder());
    QDir().mkpath(homePath + QStringLiteral("/param"));
    QDir::setCurrent(homePath);
    const QString name = moduleFileName(module);
    const QString path = platform::joinPath(homePath, QStringLiteral("param\\") + name);
    if (present) {
        QFile placed(path);
        if (!placed.open(QIODevice::WriteOnly | QIODevice::Truncate) || placed.write(bytes) != bytes.size()) {
            std::fputs("cannot place the module in the module folder\n", stderr);
            return 2;
        }
    } else {
        QFile::remove(path);
    }
    // The module is one of the installed ones, as if the user had installed it earlier.
    {
        BookmarkList list;
        list.InitInstance(platform::joinPath(homePath, QStringLiteral("module.ini")), 8, QStringLiteral(","), true);
        if (list.Exist2(name, 1) == 0
            && !list.Add({QString(), name, QString(), QString(), QString(), QString(), QString(), QStringLiteral("0"),
                          QString()})) {
            std::fputs("cannot write the installed-module list\n", stderr);
            return 2;
        }
    }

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
    CSearchSites sites;
    sites.Set_Services(&tagAdapter, &chrefAdapter, nullptr, &dialog);
    sites.InitInstance(&httpAdapter, false);
    int site = 0;
    for (int i = 1; i <= sites.Get_Num() && site == 0; ++i) {
        if (sites.Get_ModuleFileName(i) == name)
            site = i;
    }

    QString error;
    const int code = sites.Search(site, false, error, QString(), false);
    driver::printFields({QStringLiteral("code"), QString::number(code)});
    if (code == SearchOk) {
        printHits(sites, 1);
        for (int page = 0; page < more; ++page) {
            const int before = sites.Get_ResultNum();
            const int next = sites.Search_Continue(site, false);
            driver::printFields({QStringLiteral("code"), QString::number(next)});
            if (next != SearchOk)
                break;
            printHits(sites, before + 1);
        }
    }
    GlobalDef::g_StringTable = nullptr;
    GlobalDef::g_DebugLog = nullptr;
    return 0;
}

const DriverCommand registered("search", runSearch);

}  // namespace
