// ferlane-testdriver open FILE|URL
//
// Opens FILE (or an http address) in the text browser as the program opens a page the user
// asked for: read through the HTTP client, refresh and frames followed, the body cut out, the
// live document built and kept in the browser's history as well. Prints "lines<TAB>N" and
// "links<TAB>M". Its peak memory is that of the program with the page open
// (bench/page-memory.sh).
#include "DriverCommand.h"
#include "DriverOutput.h"
#include "PrivateHome.h"

#include "web/CHttp.h"
#include "web/CMessageData.h"
#include "web/CSimpleBrowser.h"

#include <QFileInfo>

#include <cstdio>

namespace {

int runOpen(const QStringList& args)
{
    if (args.size() != 1) {
        std::fputs("usage: ferlane-testdriver open FILE\n", stderr);
        return 2;
    }
    const bool web = args.first().startsWith(QLatin1String("http://"))
                     || args.first().startsWith(QLatin1String("https://"));
    const QFileInfo file(args.first());
    if (!web && !file.isFile()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.first()));
        return 1;
    }
    const QString address = web ? args.first() : QStringLiteral("file://") + file.absoluteFilePath();
    PrivateHome home;
    if (!home.ok())
        return 1;
    CSettings options;
    options.InitInstance();
    CStringTable strings;
    useProgramTexts(options, strings);

    CHttp http;
    http.InitInstance(QStringLiteral("Ferlane"), QString(), 10000, 60000, 20000);
    CMessageData doc;
    CSimpleBrowser browser;
    browser.InitInstance(&http, &doc);
    const int result = browser.Go(address, QStringLiteral("Page"), true);
    driver::printFields({QStringLiteral("result"), QString::number(result)});
    driver::printFields({QStringLiteral("lines"), QString::number(doc.Get_MessageMaxNum())});
    driver::printFields({QStringLiteral("links"), QString::number(doc.Get_LinkNum())});
    GlobalDef::g_Settings = nullptr;
    GlobalDef::g_StringTable = nullptr;
    return result < 0 ? 1 : 0;
}

const DriverCommand registered("open", runOpen);

}  // namespace
