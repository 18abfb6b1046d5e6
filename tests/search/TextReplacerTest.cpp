// Many plain texts replaced in one pass: the longest at each place, each text of the original
// replaced once.
#include "search/TextReplacer.h"

#include <gtest/gtest.h>

namespace {

using Pairs = QList<QPair<QString, QString>>;

// Each row gives one rule its smallest input. In "longest at a place", "abcab a" takes "abc" at 0,
// "ab" at 3 and "a" at 6, whatever the order of the pairs, giving "32 1". In "leftmost first",
// "ab" starts before "bcd" and uses up the "b", so "cd" stays as it is.
TEST(TextReplacer, LongestTextAtEachPlaceIsReplacedOnce)
{
    const struct {
        const char* name;
        Pairs pairs;
        const char* text;
        const char* want;
    } cases[] = {
        {"no pairs", {}, "abc", "abc"},
        {"empty text", {{"a", "x"}}, "", ""},
        {"empty from is never looked for", {{"", "x"}, {"b", "y"}}, "abc", "ayc"},
        {"every occurrence", {{"ab", "X"}}, "ab ab-ab", "X X-X"},
        {"a replacement is not read again", {{"ab", "x"}, {"x", "y"}}, "ab x", "x y"},
        {"longest at a place", {{"a", "1"}, {"abc", "3"}, {"ab", "2"}}, "abcab a", "32 1"},
        {"leftmost first", {{"bcd", "B"}, {"ab", "A"}}, "abcd", "Acd"},
        {"first of equal texts", {{"k", "first"}, {"k", "second"}}, "k", "first"},
        {"suffix of another text", {{"abcd", "L"}, {"cd", "S"}}, "abcXcd", "abcXS"},
        {"texts that share their ends", {{"xab", "1"}, {"yab", "2"}, {"ab", "3"}}, "xab yab zab", "1 2 z3"},
        {"case counts", {{"Ab", "x"}}, "ab Ab AB", "ab x AB"},
        {"surrogate pairs", {{"😀", "smile"}}, "a😀b😀", "asmileb" "smile"},
        {"replacement may be empty", {{"<br>", ""}}, "a<br>b", "ab"},
    };
    // A new replacer is built for each row, so no row depends on another, and the row's name
    // labels a failure.
    for (const auto& c : cases) {
        EXPECT_EQ(TextReplacer(c.pairs).apply(QString::fromUtf8(c.text)), QString::fromUtf8(c.want)) << c.name;
    }
}

}  // namespace
