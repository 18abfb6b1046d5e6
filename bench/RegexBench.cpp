// Global VbRegExp::Execute against a plain PCRE2-16 JIT loop on the same subject: the three
// patterns result modules use most (links with their texts, paragraphs, tags) on a real page,
// and the hit patterns of the shipped modules on generated result pages of their sites' form.
// The plain loop builds the same list of matches (value and groups), so the difference is what
// VbRegExp adds: its pattern translation and its work count. bench/regex-ratio.sh prints the
// ratios.
//
// The real page is a chapter of the Debian Reference, read as UTF-8; REGEX_BENCH_PAGE names
// another file.
#include "core/VbRegExp.h"

// pcre2.h needs the width set before it is included. With 16, generic names such as pcre2_compile
// stand for the 16-bit functions, which read a QString's UTF-16 units directly, without a
// conversion.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

enum class Subject { RealPage, DuckDuckGo, Wikipedia };

// The row number is the benchmark argument. Both benchmarks look up the same row through
// state.range(0), so equal arguments time the same pattern on the same text. Reordering rows
// renumbers the results.
const struct {
    const char* pattern;
    Subject subject;
} kPatterns[] = {
    {R"re(<a href="([^"]*)"[^>]*>(.*?)</a>)re", Subject::RealPage},
    {R"re(<p>(.*?)</p>)re", Subject::RealPage},
    {R"re(<[^>]+>)re", Subject::RealPage},
    // data/param/fl_duckduckgo.pr1: the title and the body pattern.
    {R"re(^[^"]*\bweb-result\b[\s\S]*?class="result__a"[^>]*>([\s\S]*?)</a>)re", Subject::DuckDuckGo},
    {R"re(class="result__a"[^>]*href="([^"]*)"[^>]*>([\s\S]*?)</a>[\s\S]*?class="result__url"[^>]*>([\s\S]*?)</a>[\s\S]*?class="result__snippet"[^>]*>([\s\S]*?)</(a|div)>)re",
     Subject::DuckDuckGo},
    // data/param/fl_wikipedia_en.pr1: the body pattern.
    {R"re(<div class="mw-search-result-heading">\s*<a href="([^"]*)"[^>]*title="([^"]*)"[^>]*>[\s\S]*?</a>([\s\S]*?)</div>(?:\s*<div class="searchresult">([\s\S]*?)</div>)?)re",
     Subject::Wikipedia},
};
// Taken from the table's size, so a new row is registered without further changes. The six rows
// give 6, and the arguments run from 0 to 5.
constexpr int kPatternCount = int(sizeof kPatterns / sizeof kPatterns[0]);

// A result page of the site's form with 30 hits.
QString resultPage(Subject site)
{
    QString page = QStringLiteral("<html><head><title>results</title></head><body>\n");
    for (int i = 1; i <= 30; ++i) {
        const QString words = QStringLiteral("Snippet text of hit %1 with a <b>word</b> searched for, and more words "
                                             "that go on for a while as a snippet does. ")
                                  .arg(i)
                                  .repeated(2);
        // The first arg() fills every %1 with the hit number, and the second then puts the snippet
        // at %2. The opening tag of each form must keep the exact text that pieces() cuts at, and
        // must occur once per hit.
        if (site == Subject::DuckDuckGo)
            page += QStringLiteral(
                        "<div class=\"result results_links results_links_deep web-result \">\n"
                        "<div class=\"links_main links_deep result__body\">\n<h2 class=\"result__title\">\n"
                        "<a rel=\"nofollow\" class=\"result__a\" href=\"https://site%1.example/page\">Title "
                        "<b>word</b> %1</a>\n</h2>\n<div class=\"result__extras\"><div class=\"result__extras__url\">"
                        "<span class=\"result__icon\"><a rel=\"nofollow\" href=\"https://site%1.example/page\">"
                        "<img class=\"result__icon__img\" width=\"16\" height=\"16\" alt=\"\" "
                        "src=\"//external-content.example/ip3/site%1.example.ico\" name=\"i15\" /></a></span>\n"
                        "<a class=\"result__url\" href=\"https://site%1.example/page\">site%1.example/page</a>\n"
                        "</div></div>\n<a class=\"result__snippet\" href=\"https://site%1.example/page\">%2</a>\n"
                        "<div class=\"clear\"></div>\n</div>\n</div>\n")
                        .arg(i)
                        .arg(words);
        else
            page += QStringLiteral(
                        "<li class=\"mw-search-result\"><div class=\"mw-search-result-heading\">"
                        "<a href=\"/wiki/Title_%1\" title=\"Title %1\" data-serp-pos=\"%1\">"
                        "<span class=\"searchmatch\">Word</span> %1</a>    </div>"
                        "<div class=\"searchresult\">%2</div> <div class=\"mw-search-result-data\">"
                        "12 KB (1,234 words) - 10:00, 1 January 2026</div></li>\n")
                        .arg(i)
                        .arg(words);
    }
    return page + QStringLiteral("</body></html>\n");
}

// Declared ahead because pieces() calls it before its definition.
const QString& subject(Subject which);

// What a pattern runs on: the real page whole, a result page hit by hit as a module cuts it at
// its delimiter.
const QStringList& pieces(Subject which)
{
    // Splitting at 30 delimiters gives 31 parts. The first is the page head before any hit and is
    // dropped, which leaves 30 pieces, each without its delimiter.
    static const auto cut = [](Subject site, const QString& delimiter) {
        QStringList hits = resultPage(site).split(delimiter);
        hits.removeFirst();
        return hits;
    };
    // The first call builds all three lists, whichever subject it asks for. Both benchmarks call
    // this before their timed loop, so neither reading the file nor cutting the pages is measured.
    static const QStringList real{subject(Subject::RealPage)};
    // A piece begins with " results_links_deep web-result" and no quote before it, which is what
    // the anchored title pattern needs. On the uncut page, the quote of the first class attribute
    // would come before web-result and the pattern would find nothing.
    static const QStringList duckDuckGo = cut(Subject::DuckDuckGo, QStringLiteral("<div class=\"result results_links"));
    static const QStringList wikipedia = cut(Subject::Wikipedia, QStringLiteral("<li class=\"mw-search-result\">"));
    return which == Subject::RealPage ? real : which == Subject::DuckDuckGo ? duckDuckGo : wikipedia;
}

const QString& subject(Subject which)
{
    // The lambda runs once per process, so the environment variable is read once and both
    // benchmarks see the same text.
    static const QString real = [] {
        const char* env = std::getenv("REGEX_BENCH_PAGE");
        QFile file(QString::fromLocal8Bit(env ? env : "/usr/share/debian-reference/ch09.en.html"));
        // An unreadable file gives an empty string, not an error. It reaches the benchmarks as a
        // list holding one empty text.
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }();
    static const QString duckDuckGo = resultPage(Subject::DuckDuckGo);
    static const QString wikipedia = resultPage(Subject::Wikipedia);
    return which == Subject::RealPage ? real : which == Subject::DuckDuckGo ? duckDuckGo : wikipedia;
}

void BM_VbRegExp(benchmark::State& state)
{
    const auto& c = kPatterns[state.range(0)];
    const QStringList& texts = pieces(c.subject);
    // An unreadable page shows up as a first text that is empty, because the list itself still has
    // one element. Without this test the run would report times for matching nothing.
    if (texts.isEmpty() || texts.first().isEmpty()) {
        state.SkipWithError("no page (set REGEX_BENCH_PAGE)");
        return;
    }
    // Built before the loop, so the constructor's work stays out of the figure.
    VbRegExp re(QString::fromUtf8(c.pattern), false, true);
    qsizetype found = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter holds the matches of one pass over all pieces and
        // does not grow with the iteration count.
        found = 0;
        for (const QString& text : texts) {
            const QList<VbMatch> matches = re.Execute(text);
            found += matches.size();
            benchmark::DoNotOptimize(matches);
        }
    }
    // Both benchmarks report this count. The times of a row are comparable only when the two
    // counts agree.
    state.counters["matches"] = double(found);
    state.SetLabel(c.pattern);
}

void BM_PlainPcre2(benchmark::State& state)
{
    const auto& c = kPatterns[state.range(0)];
    const QStringList& texts = pieces(c.subject);
    if (texts.isEmpty() || texts.first().isEmpty()) {
        state.SkipWithError("no page (set REGEX_BENCH_PAGE)");
        return;
    }
    const QString pattern = QString::fromUtf8(c.pattern);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    // PCRE2_MATCH_INVALID_UTF lets a subject with an unpaired surrogate be searched instead of
    // making the match call fail. It is a compile option and cannot be added at match time.
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                                     PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &errorOffset, nullptr);
    // Once this has succeeded, the ordinary pcre2_match calls below run the JIT code by
    // themselves.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    // Sized from the pattern: one offset pair for the whole match and one per group. The first row
    // has two groups and so gets three pairs. The block is reused for every match.
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    uint32_t groups = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
    qsizetype found = 0;
    for (auto _ : state) {
        found = 0;
        for (const QString& text : texts) {
            const auto* units = reinterpret_cast<PCRE2_SPTR>(text.utf16());
            const auto length = PCRE2_SIZE(text.size());
            QList<VbMatch> matches;
            PCRE2_SIZE start = 0;
            // The subject is checked once, by the first call.
            uint32_t options = 0;
            // With <=, an empty match at the very end of the text can still be found. A negative
            // result, whether no match or an error, ends the search of this text.
            while (start <= length && pcre2_match(code, units, length, start, options, data, nullptr) >= 0) {
                options = PCRE2_NO_UTF_CHECK;
                // These offsets lie inside the match data and are overwritten by the next match,
                // so the values are copied out before the loop goes round.
                const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
                VbMatch m;
                m.FirstIndex = int(ov[0]);
                m.Length = int(ov[1] - ov[0]);
                m.Value = text.mid(m.FirstIndex, m.Length);
                // Group g has its start at ov[2g] and its end at ov[2g+1]; pair 0 is the whole
                // match. A group that took no part, such as an absent optional snippet, becomes a
                // null string, so the list keeps one entry per group. The tag pattern has no
                // groups and adds none.
                for (uint32_t g = 1; g <= groups; ++g)
                    m.SubMatches.append(ov[2 * g] == PCRE2_UNSET
                                            ? QString()
                                            : text.mid(qsizetype(ov[2 * g]), qsizetype(ov[2 * g + 1] - ov[2 * g])));
                matches.append(std::move(m));
                // A match from 10 to 14 continues at 14. An empty match at 10 continues at 11,
                // since searching from 10 again would find it forever.
                start = ov[1] > ov[0] ? ov[1] : ov[1] + 1;
            }
            found += matches.size();
            benchmark::DoNotOptimize(matches);
        }
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    state.counters["matches"] = double(found);
    state.SetLabel(c.pattern);
}

// DenseRange includes both ends, hence the minus one. Both registrations use the same range and
// unit, so the times of a row can be divided directly.
BENCHMARK(BM_PlainPcre2)->DenseRange(0, kPatternCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VbRegExp)->DenseRange(0, kPatternCount - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
