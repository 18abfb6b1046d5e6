// Building page documents in-process: webdoc_page_bench [benchmark flags] FILE...
// Each FILE becomes one benchmark that does what the program does with a downloaded page:
// character-code detection and conversion, the page body, HTML to marked text and the
// document build. Settings and captions come from a temporary program folder.
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "web/CHttp.h"
#include "web/CMessageData.h"
#include "web/CSimpleBrowser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

int buildPage(const QByteArray& bytes)
{
    // As the program does with a download: the bytes go once decoded, the text is handed over.
    QByteArray body = bytes;
    QString text = CHttp::Decode_Body(body, static_cast<int>(body.size()), false, QStringLiteral("s"));
    body = QByteArray();
    CMessageData doc;
    CSimpleBrowser browser;
    browser.InitInstance(nullptr, &doc);
    browser.Build_Document(std::move(text), QStringLiteral("http://127.0.0.1/"));
    return doc.Get_MessageMaxNum();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The pages are read after the working folder moves to the program folder: name them
    // from where the command was given, and stop on one that cannot be read rather than
    // measure fewer pages than were asked for.
    QList<QFileInfo> pages;
    for (int i = 1; i < argc; ++i)
        pages.append(QFileInfo(QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath()));
    QTemporaryDir dir;
    const QString home = dir.path() + QStringLiteral("/home");
    qputenv("FERLANE_HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QStringLiteral("/config")));
    platform::setSettingsStore(nullptr);
    platform::prepareProgramFolder(home + QStringLiteral("/lang"),
                                   platform::shippedDataFolder() + QStringLiteral("/lang"));
    QDir::setCurrent(home);
    CSettings settings;
    settings.InitInstance();
    CStringTable strings;
    strings.InitInstance();
    GlobalDef::g_Settings = &settings;
    GlobalDef::g_StringTable = &strings;
    GlobalDef::g_Lang = strings.Get_Lang();
    for (int k = 1; k <= 8; ++k)
        GlobalDef::g_MarkChars[k] = strings.Get_(k);

    for (const QFileInfo& page : pages) {
        QFile f(page.filePath());
        if (!f.open(QIODevice::ReadOnly)) {
            fprintf(stderr, "webdoc_page_bench: cannot read %s\n", qPrintable(page.filePath()));
            return 2;
        }
        const QByteArray bytes = f.readAll();
        const std::string name = page.fileName().toStdString();
        benchmark::RegisterBenchmark(name.c_str(), [bytes](benchmark::State& state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(buildPage(bytes));
            state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GlobalDef::g_Settings = nullptr;
    GlobalDef::g_StringTable = nullptr;
    return 0;
}
