// ferlane-testdriver page [--url URL] [--plain] [--setting N=VALUE]... FILE
//
// Builds the page document from the bytes of FILE as the program does for a page downloaded
// from URL (default http://127.0.0.1/): character-code detection and conversion, the body of
// the page, HTML to marked text and the document build, with the built-in settings unless
// overridden. --plain builds a plain-text document. Prints (UTF-8, escaped) "title<TAB>TITLE"
// and then one line per document line:
//   N<TAB>LINETYPE<TAB>PARAGRAPHFLAG<TAB>START<TAB>LENGTH<TAB>DISPLAY<TAB>READING
// Settings and captions live in a temporary program folder, never in the user's home.
#include "DriverCommand.h"
#include "DriverOutput.h"
#include "PrivateHome.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "web/CHttp.h"
#include "web/CMessageData.h"
#include "web/CSimpleBrowser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: ferlane-testdriver page [--url URL] [--plain] [--setting N=VALUE]... FILE\n",
               stderr);
    return 2;
}

int runPage(const QStringList& args)
{
    QString url = QStringLiteral("http://127.0.0.1/");
    bool plain = false;
    QList<QPair<int, QString>> settings;
    QString file;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--url") && i + 1 < args.size()) {
            url = args[++i];
        } else if (arg == QLatin1String("--plain")) {
            plain = true;
        } else if (arg == QLatin1String("--setting") && i + 1 < args.size()) {
            const QString pair = args[++i];
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            bool ok = false;
            const int n = eq > 0 ? pair.left(eq).toInt(&ok) : 0;
            if (!ok || n < 1 || n > CSettings::kCount)
                return usage();
            settings.append({n, pair.mid(eq + 1)});
        } else if (file.isEmpty() && (!arg.startsWith(QLatin1String("--")) || arg.size() == 1)) {
            file = arg;
        } else {
            return usage();
        }
    }
    if (file.isEmpty())
        return usage();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
        return 1;
    }
    QByteArray bytes = in.readAll();
    in.close();

    PrivateHome home;
    if (!home.ok())
        return 1;
    CSettings options;
    options.InitInstance();
    for (const auto& [n, value] : settings) {
        if (!options.Set_(n, value)) {
            std::fprintf(stderr, "setting %d refused\n", n);
            return 2;
        }
    }
    CStringTable strings;
    useProgramTexts(options, strings);

    // What the HTTP client makes of a downloaded body. Neither the bytes nor the text stay
    // alive beside the document being built from them.
    QString text = CHttp::Decode_Body(bytes, static_cast<int>(bytes.size()), false, QStringLiteral("s"));
    bytes = QByteArray();

    CMessageData doc;
    QString location = url;
    if (plain) {
        doc.InitInstance(QString(), std::move(text), location, false);
    } else {
        CHttp http;
        http.InitInstance(QStringLiteral("Ferlane"), QString(), 10000, 10000, 10000);
        CSimpleBrowser browser;
        browser.InitInstance(&http, &doc);
        browser.Build_Document(std::move(text), url);
    }

    driver::printFields({QStringLiteral("title"), doc.Get_Title()});
    const int n = doc.Get_MessageMaxNum();
    for (int i = 1; i <= n; ++i) {
        int idx = i;
        const QString display = doc.Get_OrgMessage(idx);
        idx = i;
        const QString reading = doc.Get_ReadMessage(idx);
        const CMessageData::LineRecord r = doc.Get_LineRecord(i);
        driver::printFields({QString::number(i), QString::number(r.type),
                             r.paragraph ? QStringLiteral("1") : QStringLiteral("0"),
                             QString::number(r.start), QString::number(r.length), display, reading});
    }
    GlobalDef::g_Settings = nullptr;
    GlobalDef::g_StringTable = nullptr;
    return 0;
}

const DriverCommand registered("page", runPage);

}  // namespace
