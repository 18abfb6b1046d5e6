// The tag scanner and the character-reference decoder on a generated page of about 1 MB
// (UTF-16 units): headings, paragraphs of Japanese text with references, links, lists left
// unclosed, tables, images and scripts, as result and news pages have them.
#include "web/CCharRef.h"
#include "web/CHtmlTag2.h"

#include <QCoreApplication>
#include <QString>

#include <benchmark/benchmark.h>

namespace {

// The text is built on the first call and kept, so each benchmark works on the same page. The
// callers fetch it before their timed loop, which keeps the building out of the figures.
const QString& page()
{
    static const QString text = [] {
        QString s;
        // The loop below tests the size before it adds a block, so the text ends a little over
        // 1,000,000 units. The reserve leaves room for that last block and the closing tags
        // without moving the string.
        s.reserve(1100000);
        s += QStringLiteral("<html><head><title>検索結果 &amp; ニュース</title>"
                            "<script type=\"text/javascript\">var a = '<b>'; if (a < 3) {}</script></head><body>\n");
        for (int i = 0; s.size() < 1000000; ++i) {
            s += QStringLiteral("<h2 class=\"hit\">見出し %1 &#x3042;&#12354;</h2>\n").arg(i);
            s += QStringLiteral("<p>日本語の本文です。&quot;引用&quot; &lt;強調&gt; &nbsp;価格 &yen;%1 &copy; 2024 "
                                "&hellip; AT&amp;T のテキストが続きます。<br>\n").arg(i * 10);
            // arg() fills every %1 with the same number: block 7 links to news/7.html with id=7
            // and shows image 7.png.
            s += QStringLiteral("<a href=\"http://www.example.com/news/%1.html?ref=top&amp;id=%1\" "
                                "title='記事 %1'>記事のタイトル %1</a> <img src=\"/img/%1.png\" alt=\"\">\n").arg(i);
            s += QStringLiteral("<ul><li>項目 A<li>項目 B <b>太字</b><li><a href=x%1>リンク</a></ul>\n").arg(i);
            s += QStringLiteral("<table><tr><td>セル %1</td><td>&#x41;&#66;</td></tr></table>\n").arg(i);
            // Blocks 0, 50, 100 and so on get a script whose string literal holds a script tag and
            // its end tag, so the scanner meets nested-looking tags.
            if (i % 50 == 0)
                s += QStringLiteral("<script>document.write('<script src=\"s%1.js\"></script>');</script>\n").arg(i);
        }
        s += QStringLiteral("</body></html>\n");
        return s;
    }();
    return text;
}

void scan(benchmark::State& state, const char* tag)
{
    const QString& text = page();
    const QString name = QString::fromLatin1(tag);
    CHtmlTag2 scanner;
    int found = 0;
    for (auto _ : state) {
        found = scanner.Initialize(name, text);
        benchmark::DoNotOptimize(found);
    }
    state.counters["occurrences"] = found;
    // A QChar takes two bytes, so one pass over 1,000,000 units counts as 2,000,000 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size() * 2);
}

// BENCHMARK registers a function that takes only the state, so each tag name gets a small wrapper
// around scan().
void BM_TagScanner_a(benchmark::State& state) { scan(state, "a"); }
void BM_TagScanner_p(benchmark::State& state) { scan(state, "p"); }
void BM_TagScanner_li(benchmark::State& state) { scan(state, "li"); }
void BM_TagScanner_td(benchmark::State& state) { scan(state, "td"); }
void BM_TagScanner_img(benchmark::State& state) { scan(state, "img"); }
void BM_TagScanner_script(benchmark::State& state) { scan(state, "script"); }

void BM_TagScanner_ReplaceTags(benchmark::State& state)
{
    CHtmlTag2 scanner;
    // The scan runs once, before the loop; only the replacing is timed.
    const int count = scanner.Initialize(QStringLiteral("a"), page());
    QStringList replacement(count + 1, QStringLiteral("[link]"));
    for (auto _ : state)
        benchmark::DoNotOptimize(scanner.Replace_Tags(replacement));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page().size() * 2);
}

void BM_CharRef_decode(benchmark::State& state)
{
    const QString& text = page();
    CCharRef ref;
    for (auto _ : state)
        benchmark::DoNotOptimize(ref.decode(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size() * 2);
}

void BM_CharRef_URLEncoding(benchmark::State& state)
{
    QString text;
    // arg() replaces only the lowest-numbered marker. That is %1, so %82 and %81 stay in the text
    // as escapes for the decoder: round 7 gives word7 between unchanged escapes.
    for (int i = 0; text.size() < 1000000; ++i)
        text += QStringLiteral("q=%82%A0%82%A2+word%1&x=%E3%81%82 ").arg(i);
    CCharRef ref;
    for (auto _ : state)
        benchmark::DoNotOptimize(ref.Decode_URLEncoding(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size() * 2);
}

}  // namespace

BENCHMARK(BM_TagScanner_a)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagScanner_p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagScanner_li)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagScanner_td)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagScanner_img)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagScanner_script)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagScanner_ReplaceTags)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CharRef_decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CharRef_URLEncoding)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);  // the scanners let its event loop run
    benchmark::Initialize(&argc, argv);
    // Initialize has taken its own flags out of argv by now; what is left over is reported and
    // ends the run with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
