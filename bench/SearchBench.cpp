// Hit extraction (CSearch::Analyze_Result) on a generated result page of about 300 KB with 100
// hits: a cut region, a delimiter, a title pattern with a template and before/after rules, a
// body pattern and a body rule, as result modules commonly have them.
#include "core/TextFile.h"
#include "core/VbRegExp.h"
#include "search/CHtmlFormAnalizer.h"
#include "search/CSearch.h"
#include "search/WebAdapters.h"
#include "web/CCharRef.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The literals here must agree with makePage(): the list tag, the item tag and the snippet div. In
// the title pattern group 1 is the address and group 2 the link text, so $2 takes the text; [^>]*
// skips the class attribute after the address.
const QStringList kModule = {
    "[FileInfo]", "Author=bench", "[Module]", "Name=Bench", "Charset=utf8", "[Input]", "Text=Word,q,",
    "Submit=1,get", "[Result]", "URL=http://127.0.0.1/search", "Hit=<ol class=\"results\">",
    "StartEnd=<ol class=\"results\">,</ol>", "Delimiter=<li class=\"hit\">", "[Title]",
    "RegExp=<a href=\"([^\"]*)\"[^>]*>(.*?)</a>", "Title=%N%. $2", "BeforeReplace=/<em>//",
    "AfterReplace=/&nbsp;/ /", "[Body]", "RegExp=<div class=\"snippet\">(.*?)</div>", "Body=$1",
    "BeforeReplace=/<wbr>//",
};

QString makePage()
{
    QString page = QStringLiteral("<html><head><title>results</title></head><body>\r\n");
    // These 200 links would also fit the title pattern. They stand before the list, outside the
    // StartEnd region, as the footer does after it.
    page += QStringLiteral("<div id=\"nav\">") + QStringLiteral("<a href=\"/x\">menu item</a> ").repeated(200)
        + QStringLiteral("</div>\r\n<ol class=\"results\">\r\n");
    for (int i = 1; i <= 100; ++i) {
        page += QStringLiteral("<li class=\"hit\"><a href=\"http://site.example/page%1.html\" class=\"t\">Result "
                               "<em>number</em> %1 &nbsp;title 検索結果</a>\r\n<div class=\"snippet\">")
                    .arg(i);
        // One repeat is 74 bytes in UTF-8, so 37 of them make 2,738 bytes a hit and about 274 KB
        // for 100 hits, the bulk of the page.
        for (int k = 0; k < 37; ++k)
            page += QStringLiteral("Snippet text of the hit with some words, 日本語の文章も含む<wbr> ");
        page += QStringLiteral("</div>\r\n<span class=\"url\">site.example/page%1.html</span>\r\n").arg(i);
    }
    page += QStringLiteral("</ol>\r\n") + QStringLiteral("<p>footer text</p>").repeated(100) + QStringLiteral("</body></html>\r\n");
    return page;
}

// A search run with the module of the given lines, without HTTP.
struct BenchSearch {
    bool load(const QStringList& module)
    {
        const QString path = dir.path() + QStringLiteral("/fl_bench.pr1");
        TextFile::writeLines(path, module);
        // The form analyzer is set up before the search receives a pointer to it.
        forms.InitInstance(nullptr, &chrefAdapter);
        return search.InitInstance(nullptr, &reg, &chrefAdapter, &forms, path);
    }
    // Order matters: chrefAdapter is initialised from chref, and search, which is given pointers
    // to the members above it, comes last and is destroyed first. The folder with the module file
    // goes last of all.
    QTemporaryDir dir;
    CCharRef chref;
    CCharRefSearchAdapter chrefAdapter{chref};
    CHtmlFormAnalizer forms;
    VbRegExp reg;
    CSearch search;
};

void BM_AnalyzeResult(benchmark::State& state)
{
    BenchSearch bench;
    if (!bench.load(kModule)) {
        state.SkipWithError("bench module does not load");
        return;
    }
    CSearch& search = bench.search;
    const QString page = makePage();
    int hits = 0;
    for (auto _ : state) {
        search.Analyze_Result(page, false, false);
        hits = search.Get_ResultNum();
        benchmark::DoNotOptimize(hits);
    }
    // Fewer hits would mean less work and a flattering time, so a wrong count marks the run as
    // failed.
    if (hits != 100)
        state.SkipWithError("expected 100 hits");
    state.counters["page_kb"] = static_cast<double>(page.toUtf8().size()) / 1024;
    state.counters["hits"] = hits;
}
BENCHMARK(BM_AnalyzeResult)->Unit(benchmark::kMillisecond);

// Opening one hit (CSearch::Get_Body) whose body of about 1 MB holds 20,000 relative links, with
// 50,000 symbol pairs: every link and pair is replaced in one pass over the body.
void BM_GetBody(benchmark::State& state)
{
    BenchSearch bench;
    // For "<s :12: [12]>" the SymbolReplace pattern gives :12: as $1 and [12] as $2.
    if (!bench.load({"[FileInfo]", "Author=bench", "[Module]", "Name=Body", "[Input]", "Text=Word,q,", "Submit=1,get",
                     "[Result]", "URL=http://127.0.0.1/search", "Hit=.", "[Body]",
                     "SymbolReplace=<s ([^ >]+) ([^ >]*)>,$1,$2"})) {
        state.SkipWithError("bench module does not load");
        return;
    }
    CSearch& search = bench.search;
    QString symbols;
    QString body;
    for (int i = 0; i < 50000; ++i) {
        // The colons on both sides keep :1: from being found inside :12:. The body holds each key
        // once.
        symbols += QStringLiteral("<s :%1: [%1]>").arg(i);
        body += QStringLiteral(":%1: ").arg(i);
    }
    for (int i = 0; i < 20000; ++i)
        body += QStringLiteral("<a href=\"../d%1/p.html\">link %1</a> ").arg(i);
    // The pairs and the hit are prepared before the loop, so only Get_Body is timed.
    search.Make_Symbols(symbols);
    search.Analyze_Result(body, false, false);
    qsizetype length = 0;
    for (auto _ : state) {
        length = search.Get_Body(1).size();
        benchmark::DoNotOptimize(length);
    }
    state.counters["body_kb"] = static_cast<double>(body.toUtf8().size()) / 1024;
    // Reads the number of pairs actually held; anything but 50,000 means the symbol text was not
    // taken in as intended.
    state.counters["pairs"] = static_cast<double>(search.symbols().size());
}
BENCHMARK(BM_GetBody)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Lives until main returns, so it exists while the benchmark bodies create and destroy their
    // search objects.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
