// Global VbRegExp::Execute against a plain PCRE2-16 JIT loop on the same subject, for the three
// patterns result modules use most: links with their texts, paragraphs, and tags. The plain loop
// builds the same list of matches (value and groups), so the difference is what VbRegExp adds:
// its pattern translation and its time limit.
//
// The subject is a real page (default: a chapter of the Debian Reference), read as UTF-8;
// REGEX_BENCH_PAGE names another file.
#include "core/VbRegExp.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const char* const kPatterns[] = {
    R"re(<a href="([^"]*)"[^>]*>(.*?)</a>)re",
    R"re(<p>(.*?)</p>)re",
    R"re(<[^>]+>)re",
};

const QString& subject()
{
    static const QString text = [] {
        const char* env = std::getenv("REGEX_BENCH_PAGE");
        QFile file(QString::fromLocal8Bit(env ? env : "/usr/share/debian-reference/ch09.en.html"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }();
    return text;
}

void BM_VbRegExp(benchmark::State& state)
{
    const QString& text = subject();
    if (text.isEmpty()) {
        state.SkipWithError("no page (set REGEX_BENCH_PAGE)");
        return;
    }
    VbRegExp re(QString::fromUtf8(kPatterns[state.range(0)]), false, true);
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<VbMatch> matches = re.Execute(text);
        found = matches.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(found);
    state.SetLabel(kPatterns[state.range(0)]);
}

void BM_PlainPcre2(benchmark::State& state)
{
    const QString& text = subject();
    if (text.isEmpty()) {
        state.SkipWithError("no page (set REGEX_BENCH_PAGE)");
        return;
    }
    const QString pattern = QString::fromUtf8(kPatterns[state.range(0)]);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                                     PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &errorOffset, nullptr);
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    uint32_t groups = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
    const auto* units = reinterpret_cast<PCRE2_SPTR>(text.utf16());
    const auto length = PCRE2_SIZE(text.size());
    qsizetype found = 0;
    for (auto _ : state) {
        QList<VbMatch> matches;
        PCRE2_SIZE start = 0;
        // The subject is checked once, by the first call.
        uint32_t options = 0;
        while (start <= length && pcre2_match(code, units, length, start, options, data, nullptr) >= 0) {
            options = PCRE2_NO_UTF_CHECK;
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
            VbMatch m;
            m.FirstIndex = int(ov[0]);
            m.Length = int(ov[1] - ov[0]);
            m.Value = text.mid(m.FirstIndex, m.Length);
            for (uint32_t g = 1; g <= groups; ++g)
                m.SubMatches.append(ov[2 * g] == PCRE2_UNSET
                                        ? QString()
                                        : text.mid(qsizetype(ov[2 * g]), qsizetype(ov[2 * g + 1] - ov[2 * g])));
            matches.append(std::move(m));
            start = ov[1] > ov[0] ? ov[1] : ov[1] + 1;
        }
        found = matches.size();
        benchmark::DoNotOptimize(found);
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    state.counters["matches"] = double(found);
    state.SetLabel(kPatterns[state.range(0)]);
}

BENCHMARK(BM_PlainPcre2)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VbRegExp)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
