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
    page += QStringLiteral("<div id=\"nav\">") + QStringLiteral("<a href=\"/x\">menu item</a> ").repeated(200)
        + QStringLiteral("</div>\r\n<ol class=\"results\">\r\n");
    for (int i = 1; i <= 100; ++i) {
        page += QStringLiteral("<li class=\"hit\"><a href=\"http://site.example/page%1.html\" class=\"t\">Result "
                               "<em>number</em> %1 &nbsp;title 検索結果</a>\r\n<div class=\"snippet\">")
                    .arg(i);
        for (int k = 0; k < 37; ++k)
            page += QStringLiteral("Snippet text of the hit with some words, 日本語の文章も含む<wbr> ");
        page += QStringLiteral("</div>\r\n<span class=\"url\">site.example/page%1.html</span>\r\n").arg(i);
    }
    page += QStringLiteral("</ol>\r\n") + QStringLiteral("<p>footer text</p>").repeated(100) + QStringLiteral("</body></html>\r\n");
    return page;
}

void BM_AnalyzeResult(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/fl_bench.pr1");
    TextFile::writeLines(path, kModule);
    CCharRef chref;
    CCharRefSearchAdapter chrefAdapter(chref);
    CHtmlFormAnalizer forms;
    forms.InitInstance(nullptr, &chrefAdapter);
    VbRegExp reg;
    CSearch search;
    if (!search.InitInstance(nullptr, &reg, &chrefAdapter, &forms, path)) {
        state.SkipWithError("bench module does not load");
        return;
    }
    const QString page = makePage();
    int hits = 0;
    for (auto _ : state) {
        search.Analyze_Result(page, false, false);
        hits = search.Get_ResultNum();
        benchmark::DoNotOptimize(hits);
    }
    if (hits != 100)
        state.SkipWithError("expected 100 hits");
    state.counters["page_kb"] = static_cast<double>(page.toUtf8().size()) / 1024;
    state.counters["hits"] = hits;
}
BENCHMARK(BM_AnalyzeResult)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
