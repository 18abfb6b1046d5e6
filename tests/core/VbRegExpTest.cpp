#include "core/VbRegExp.h"

#include <gtest/gtest.h>

namespace {

// Execute's result in one line: "index:value[sub,sub]" per match, "error" when the pattern
// does not compile, and " LIMIT" appended when the match stopped at a limit.
QString render(VbRegExp& re, const QString& subject)
{
    if (!re.isValid())
        return QStringLiteral("error");
    QStringList parts;
    for (const VbMatch& m : re.Execute(subject)) {
        EXPECT_EQ(m.Length, m.Value.size());
        QString part = QStringLiteral("%1:%2").arg(m.FirstIndex).arg(m.Value);
        if (!m.SubMatches.isEmpty())
            part += QLatin1Char('[') + m.SubMatches.join(QLatin1Char(',')) + QLatin1Char(']');
        parts.append(part);
    }
    QString out = parts.isEmpty() ? QStringLiteral("none") : parts.join(QLatin1Char(' '));
    if (re.hitLimit())
        out += QStringLiteral(" LIMIT");
    return out;
}

struct Case {
    const char16_t* pattern;
    const char* flags;  // "i" IgnoreCase, "g" Global, "r" Replace with `replacement`
    QStringView subject;
    const char16_t* expected;
    const char16_t* replacement = u"";
};

}  // namespace

TEST(VbRegExp, ReadsPatternsAsVBScriptDoes)
{
    const QString oneMegabyte(1 << 20, u'a');
    const QString runawayOnPairs = QString(30, u'a') + QStringLiteral("!b");
    const QString nestedOnPage = oneMegabyte + QStringLiteral("!");
    const QString slowAtEveryPosition = oneMegabyte + QStringLiteral("c");
    const QString twentyThousand(20000, u'a');
    const QString withNul = QStringLiteral("x\t") + QChar(0);
    const QString loneHigh = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    const QString loneLow = QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b");
    const QString endsWithLone = QStringLiteral("a") + QChar(0xD800);
    const Case cases[] = {
        // escapes
        {u"\\q\\/\\.\\k", "", u"q/.k", u"0:q/.k"},
        {u"\\x41\\u0042\\103\\cJ\\v", "", u"ABC\n\v", u"0:ABC\n\v"},
        {u"\\x4G\\u12\\c1", "", u"x4Gu12c1", u"0:x4Gu12c1"},
        {u"\\011\\0", "r", withNul, u"x<>", u"<>"},
        {u"(a)\\1", "", u"aa", u"0:aa[a]"},
        {u"(a)\\2\\8", "", u"a\u00028", u"0:a\u00028[a]"},
        {u"(a)\\10", "", u"aa0", u"0:aa0[a]"},
        {u"\\1(a)", "", u"\u0001a", u"0:\u0001a[a]"},
        // \d \w \s \b are ASCII-only, in classes too
        {u"\\d+", "", u"\uFF11\uFF1223", u"2:23"},
        {u"[\\d]+", "", u"\uFF1123", u"1:23"},
        {u"\\w+", "", u"\u00E9t\u00E9_1", u"1:t"},
        {u"\\s", "g", u"\u3000\u00A0\u0085 \f\v", u"3:  4:\f 5:\v"},
        {u"[\\s]", "", u"\u3000x", u"none"},
        {u"\\bab\\b", "", u"\u00E9ab", u"1:ab"},
        // anchors only at the ends of the whole subject
        {u"a$", "", u"a\n", u"none"},
        {u"^b", "", u"a\nb", u"none"},
        {u"^a|b$", "g", u"a\nb", u"0:a 2:b"},
        {u"$", "g", u"a\n", u"2:"},
        {u"^", "g", u"ab", u"0:"},
        // word boundaries at the ends of the subject
        {u"\\b", "g", u"ab", u"0: 2:"},
        {u"\\B", "g", u"ab", u"1:"},
        {u"\\B", "", u"", u"0:"},
        {u"\\b", "", u"", u"none"},
        // "." is anything but LF
        {u"a.b", "", u"a\rb", u"0:a\rb"},
        {u"a.b", "", u"a\nb", u"none"},
        {u".", "g", u"\u2028\u0085\n", u"0:\u2028 1:\u0085"},
        {u"[^a]", "", u"a\n", u"1:\n"},
        {u"[^a]", "i", u"A", u"none"},
        {u"\\S", "", u"\u3000", u"0:\u3000"},
        // classes: "]" first is literal, [] does not compile
        {u"[]a]+", "", u"x]a", u"1:]a"},
        {u"[^]a]", "", u"]ab", u"2:b"},
        {u"[]", "", u"x", u"error"},
        {u"[^]", "", u"x", u"error"},
        {u"[a-][\\b]", "", u"-\b", u"0:-\b"},
        {u"[\\d-z]+", "", u"1-z", u"0:1-z"},
        {u"[z-a]", "", u"a", u"error"},
        {u"[\\u0000-\\uFFFF]", "", u"\U0001F600", u"0:\U0001F600"},
        // a back-reference to a group that took no part matches the empty string
        {u"(a)?b\\1", "", u"b", u"0:b[]"},
        // inside its own group it has not been set yet, so it matches the empty string
        {u"(a\\1)", "", u"aa", u"0:a[a]"},
        // with IgnoreCase a back-reference matches in either case, full-width letters too
        {u"(a)\\1", "i", u"aA", u"0:aA[a]"},
        {u"(\uFF41)\\1", "i", u"\uFF41\uFF21", u"0:\uFF41\uFF21[\uFF41]"},
        // after an empty match at p the next attempt starts at p+1, never inside a pair
        {u"x*", "g", u"ab", u"0: 1: 2:"},
        {u"a*", "g", u"baa", u"0: 1:aa 3:"},
        {u"x*", "g", u"a\U0001F600", u"0: 1: 3:"},
        // case folding: ASCII and the letters UTF mode folds
        {u"\uFF41\uFF42", "i", u"\uFF21\uFF22", u"0:\uFF21\uFF22"},
        {u"[\uFF41-\uFF5A]+", "i", u"\uFF26\uFF25\uFF32", u"0:\uFF26\uFF25\uFF32"},
        {u"ABC", "i", u"abc", u"0:abc"},
        {u"ABC", "", u"abc", u"none"},
        // lone surrogates in the subject are barriers, never matched
        {u"b", "", loneHigh, u"2:b"},
        {u"a.b", "", loneHigh, u"none"},
        {u".", "g", loneLow, u"0:a 2:b"},
        {u"\\uD800", "", endsWithLone, u"none"},
        {u"\\uD83D\\uDE00", "", u"\U0001F600", u"0:\U0001F600"},
        // quantifiers; a "{" that starts none is a literal
        {u"a{2}b{1,}c{0,1}?", "", u"aabbc", u"0:aabb"},
        {u"a{,2}", "", u"a{,2}", u"0:a{,2}"},
        {u"a{1,2", "", u"a{1,2", u"0:a{1,2"},
        {u"\\400\\cj", "", u" 0\n", u"0: 0\n"},
        {u"[\\x41-\\x43]+", "", u"ABCD", u"0:ABC"},
        {u"(a|b)+", "", u"ab", u"0:ab[b]"},
        {u"(?=(a))a", "", u"a", u"0:a[a]"},
        {u"a|", "g", u"ba", u"0: 1:a 2:"},
        {u"(?:ab)+(?=c)(?!d)", "", u"ababc", u"0:abab"},
        // replacement forms
        {u"(b)(c)?", "r", u"abd", u"a[b||b|a|d|$|$3|$0|$]d", u"[$1|$2|$&|$`|$'|$$|$3|$0|$]"},
        {u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "r", u"abcdefghij", u"j|a1|$", u"$10|$11|$"},
        {u"(a)", "r", u"a", u"a5", u"$15"},
        {u"o", "r", u"foo", u"f0o", u"0"},
        {u"o", "gr", u"foo", u"f00", u"0"},
        {u"x*", "gr", u"ab", u"-a-b-", u"-"},
        {u"x*", "gr", u"\U0001F600b\U0001F600", u"-\U0001F600-b-\U0001F600-", u"-"},
        {u"(a)", "r", u"a", u"a0", u"$10"},
        {u"(a)", "r", u"ab", u"[a|a|b]b", u"[$01|$&|$']"},
        {u"z", "gr", u"ab", u"ab", u"-"},
        // runaway patterns stop at a limit, which the caller is told
        {u"(a+)+b", "", runawayOnPairs, u"none LIMIT"},
        {u"(\\w+\\s?)*$", "", nestedOnPage, u"none LIMIT"},
        {u"(?:a|b){0,2000}c", "", slowAtEveryPosition, u"none LIMIT"},
        // each start position stays below the match limit: the work budget of the call
        // must stop the scan inside one call to the engine, not only between calls
        {u"a{0,3000}a{0,3000}[^a]", "", twentyThousand, u"none LIMIT"},
    };
    for (const Case& c : cases) {
        const QString flags = QString::fromLatin1(c.flags);
        VbRegExp re(QString::fromUtf16(c.pattern), flags.contains(u'i'), flags.contains(u'g'));
        QString actual;
        if (flags.contains(u'r'))
            actual = re.Replace(c.subject.toString(), QString::fromUtf16(c.replacement));
        else
            actual = render(re, c.subject.toString());
        EXPECT_EQ(actual.toStdString(), QString::fromUtf16(c.expected).toStdString()) << "pattern " << QString::fromUtf16(c.pattern).toStdString();
    }
}

TEST(VbRegExp, RejectsWhatVBScriptRejects)
{
    const char16_t* patterns[] = {
        u"(?<=a)b", u"(?<!a)b", u"(?<n>a)", u"(?P<n>a)", u"(?>a)", u"a++", u"a*+", u"a{2}+",
        u"(?i)a", u"(?#c)", u"(?R)", u"(?1)(a)", u"(?(1)a|b)", u"\\A", u"\\Z", u"\\z", u"\\G",
        u"\\K", u"\\Qa\\E", u"\\p{L}", u"\\P{L}", u"\\h", u"\\R", u"\\X", u"[\\p]", u"*a",
        u"a**", u"^*", u"\\b+", u"a{2,1}", u"(a", u"a)", u"a\\", u"[a", u"(*UTF)a",
    };
    for (const char16_t* pattern : patterns) {
        VbRegExp re(QString::fromUtf16(pattern));
        EXPECT_FALSE(re.isValid()) << QString::fromUtf16(pattern).toStdString();
        EXPECT_FALSE(re.errorMessage().isEmpty());
    }
}

TEST(VbRegExp, PatternThatDoesNotCompileMatchesNothingAndReplacesNothing)
{
    VbRegExp re(QStringLiteral("(a"), false, true);
    EXPECT_FALSE(re.Test(QStringLiteral("a")));
    EXPECT_TRUE(re.Execute(QStringLiteral("a")).isEmpty());
    EXPECT_EQ(re.Replace(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a"));
    EXPECT_FALSE(re.hitLimit());

    re.setPattern(QStringLiteral("a"));
    EXPECT_TRUE(re.isValid());
    EXPECT_EQ(re.Replace(QStringLiteral("aa"), QStringLiteral("b")), QStringLiteral("bb"));
}

TEST(VbRegExp, ChangingIgnoreCaseOrPatternTakesEffect)
{
    VbRegExp re(QStringLiteral("abc"));
    EXPECT_FALSE(re.Test(QStringLiteral("ABC")));
    re.setIgnoreCase(true);
    EXPECT_TRUE(re.Test(QStringLiteral("ABC")));
    VbRegExp copy = re;
    copy.setPattern(QStringLiteral("x"));
    EXPECT_TRUE(re.Test(QStringLiteral("ABC")));
    EXPECT_TRUE(copy.Test(QStringLiteral("X")));
    VbRegExp moved = std::move(copy);
    EXPECT_TRUE(moved.Test(QStringLiteral("X")));
}

TEST(VbRegExp, EscapedTextMatchesItselfLiterally)
{
    const QString text = QStringLiteral("a.b*c+?^$|()[]{}\\d/-\u65E5");
    VbRegExp re(VbRegExp::escape(text));
    const QList<VbMatch> matches = re.Execute(QStringLiteral("x") + text);
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches[0].FirstIndex, 1);
    EXPECT_EQ(matches[0].Value, text);
    EXPECT_FALSE(re.Test(QStringLiteral("aXb*c")));
}

namespace {
QStringList reported;
void remember(const QString& message) { reported.append(message); }
}  // namespace

TEST(VbRegExp, HittingALimitIsReportedAndClearedByTheNextMatch)
{
    reported.clear();
    VbRegExp::setLimitReporter(remember);
    VbRegExp re(QStringLiteral("^(a|aa)+$"));
    EXPECT_FALSE(re.Test(QString(40, u'a') + QStringLiteral("!")));
    EXPECT_TRUE(re.hitLimit());
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(QStringLiteral("^(a|aa)+$")));
    EXPECT_TRUE(re.Test(QStringLiteral("aaa")));
    EXPECT_FALSE(re.hitLimit());
    VbRegExp::setLimitReporter(nullptr);
}

// The work budget covers the whole call: a global Execute whose every match first scans to the
// end of a long page (the "<div" alternative never closes) stops after its budget with the
// matches found so far, all of them right.
TEST(VbRegExp, WorkBudgetCoversAWholeGlobalExecuteThatKeepsFindingMatches)
{
    reported.clear();
    VbRegExp::setLimitReporter(remember);
    const QString unit = QStringLiteral("<div class=\"g\">x<li class=\"g\">y</li>");
    const QString page = unit.repeated(20000);
    VbRegExp re(QStringLiteral("<div class=\"g\">(.*?)</div>|<li class=\"g\">([^<]*)</li>"), true, true);
    const QList<VbMatch> matches = re.Execute(page);
    EXPECT_TRUE(re.hitLimit());
    EXPECT_LT(matches.size(), 20000);
    for (qsizetype k = 0; k < matches.size(); ++k) {
        EXPECT_EQ(matches[k].FirstIndex, k * unit.size() + 16);
        EXPECT_EQ(matches[k].SubMatches, QStringList({QString(), QStringLiteral("y")}));
    }
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_TRUE(reported.last().contains(QStringLiteral("work limit")));
    VbRegExp::setLimitReporter(nullptr);
}

// A page whose first 396,000 characters are cheap text and whose rest makes every attempt scan
// to the end stops at the work budget, with every match found before it right, the one in the
// cheap part included.
TEST(VbRegExp, ACheapStartDoesNotLiftTheWorkBudgetFromASlowRest)
{
    const QString cheap = QStringLiteral("plain words ").repeated(33000) + QStringLiteral("<li class=\"g\">a</li>");
    const QString unit = QStringLiteral("<div class=\"g\">x<li class=\"g\">y</li>");
    const QString page = cheap + unit.repeated(20000);
    VbRegExp re(QStringLiteral("<div class=\"g\">(.*?)</div>|<li class=\"g\">([^<]*)</li>"), true, true);
    const QList<VbMatch> matches = re.Execute(page);
    EXPECT_TRUE(re.hitLimit());
    ASSERT_GE(matches.size(), 1);
    EXPECT_LT(matches.size(), 20001);
    EXPECT_EQ(matches.first().FirstIndex, cheap.size() - 20);
    EXPECT_EQ(matches.first().SubMatches, QStringList({QString(), QStringLiteral("a")}));
    for (qsizetype k = 1; k < matches.size(); ++k) {
        EXPECT_EQ(matches[k].FirstIndex, cheap.size() + (k - 1) * unit.size() + 16);
        EXPECT_EQ(matches[k].SubMatches, QStringList({QString(), QStringLiteral("y")}));
    }
    // The same expression on the cheap part alone runs to its end.
    EXPECT_EQ(re.Execute(cheap).size(), 1);
    EXPECT_FALSE(re.hitLimit());
}

// One anchored attempt that rescans a run of blanks once for every blank (two repeats of the
// same class around an optional group, then text that never comes) stops at the limit too.
TEST(VbRegExp, WorkBudgetHoldsInsideOneAnchoredAttempt)
{
    VbRegExp re(QStringLiteral("^[ \\r\\n]*(&_hl;&_rr;){0,1}[ \\r\\n]*Page title([ \\r\\n]+)"), true, true);
    const QString page = QString(150000, u' ') + QStringLiteral("text");
    EXPECT_FALSE(re.Test(page));
    EXPECT_TRUE(re.hitLimit());
    EXPECT_EQ(re.Replace(page, QStringLiteral("$1")), page);
    // The same pattern still does its work where it can.
    EXPECT_EQ(re.Replace(QStringLiteral("  \r\n&_hl;&_rr; page TITLE \r\nrest"), QStringLiteral("[$2]")),
              QStringLiteral("[ \r\n]rest"));
    EXPECT_FALSE(re.hitLimit());
}

// Every way a pattern can rescan a page from many places stops at the work budget, the same
// way on every run: a long fixed repeat, a run of anything but one character, a repeated group
// that backtracks, a back-reference
// (lazy repeats: the "<div" tests above).
TEST(VbRegExp, EveryKindOfRescanStopsAtTheSameUnit)
{
    const struct {
        const char16_t* pattern;
        QString subject;
    } cases[] = {
        {u"a{50000}b", QString(200000, u'a') + QStringLiteral("!b")},
        {u"a[^>]*b", QString(100000, u'a') + QStringLiteral(">b")},
        {u"(?:ab)+ac", QStringLiteral("ab").repeated(100000) + QStringLiteral("c")},
        {u"(a+)\\1x", QString(60000, u'a') + QStringLiteral("!x")},
    };
    for (const auto& c : cases) {
        const QString pattern = QString::fromUtf16(c.pattern);
        VbRegExp re(pattern, false, true);
        EXPECT_TRUE(re.Execute(c.subject).isEmpty()) << qPrintable(pattern);
        EXPECT_TRUE(re.hitLimit()) << qPrintable(pattern);
        const qint64 used = re.workUsed();
        EXPECT_GT(used, VbRegExp::workLimit(c.subject.size())) << qPrintable(pattern);
        re.Execute(c.subject);
        EXPECT_EQ(re.workUsed(), used) << qPrintable(pattern);
    }
}

// The callouts that count the work, after greedy repeats and back-references, change nothing
// about what matches: repeated groups, nested repeats, back-references to repeated
// groups, lazy and bounded repeats, a group followed by its quantifier or by a literal brace.
TEST(VbRegExp, RepeatsMatchAsBeforeWithTheirWorkCount)
{
    const struct {
        const char16_t* pattern;
        QStringView subject;
        const char16_t* expected;
    } cases[] = {
        {u"((a)*b)*c", u"aabbabc", u"0:aabbabc[ab,a]"},
        {u"(a|b){2,3}?x", u"ababx", u"1:babx[b]"},
        {u"(\\d+)-\\1*", u"12-1212x", u"0:12-1212[12]"},
        {u"[^<]+<", u"ab<", u"0:ab<"},
        {u"x(?:y|z)+?", u"xzzy", u"0:xz"},
        {u"a{2}b?\\w*", u"aab_c", u"0:aab_c"},
        {u"(?=a+)a", u"baa", u"1:a"},
        {u"(a){2}(b)\\2{", u"aabb{", u"0:aabb{[a,b]"},
        {u"(?:a|b)(c)?\\1+|d", u"bccd", u"0:bcc[c]"},
        {u"(a)|(b)*?c", u"bbc", u"0:bbc[,b]"},
    };
    for (const auto& c : cases) {
        VbRegExp re(QString::fromUtf16(c.pattern));
        EXPECT_EQ(render(re, c.subject.toString()), QString::fromUtf16(c.expected)) << QString::fromUtf16(c.pattern).toStdString();
    }
}

// A replacement whose result would grow without bound ("$'" after every character: 1.25
// thousand million characters) is given up: the subject comes back unchanged and the
// reporter (debug.log) says why. It stops at the output limit, on any machine, and never
// builds more than the limit.
TEST(VbRegExp, ReplaceGivesUpPastItsOutputLimit)
{
    reported.clear();
    VbRegExp::setLimitReporter(remember);
    const QString as(50000, u'a');
    VbRegExp re(QStringLiteral("."), false, true);
    const QString unbounded = re.Replace(as, QStringLiteral("$'"));
    EXPECT_TRUE(re.hitReplaceLimit());
    EXPECT_FALSE(re.hitLimit());
    EXPECT_EQ(unbounded, as);

    reported.clear();
    VbRegExp::setReplaceLimitForTests(1 << 20);
    EXPECT_EQ(re.Replace(as, QStringLiteral("$'")), as);
    EXPECT_TRUE(re.hitReplaceLimit());
    EXPECT_FALSE(re.hitLimit());
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(QStringLiteral("longer than 1048576 characters")));
    EXPECT_TRUE(reported[0].contains(QStringLiteral("subject left unchanged")));

    // Up to the limit exactly the result is built; one unit more is refused.
    VbRegExp::setReplaceLimitForTests(10);
    EXPECT_EQ(VbRegExp::replaceLimit(3), 10);
    EXPECT_EQ(VbRegExp::replaceLimit(8), 16);
    VbRegExp doubler(QStringLiteral("b"), false, true);
    EXPECT_EQ(doubler.Replace(QStringLiteral("abcb"), QStringLiteral("$&$&xx")), QStringLiteral("abbxxcbbxx"));
    EXPECT_FALSE(doubler.hitReplaceLimit());
    EXPECT_EQ(doubler.Replace(QStringLiteral("abcbd"), QStringLiteral("$&$&xx")), QStringLiteral("abcbd"));
    EXPECT_TRUE(doubler.hitReplaceLimit());  // 10 units, then the "d"
    // Given up in the middle of the matches as well as at the text after the last one.
    EXPECT_EQ(doubler.Replace(QStringLiteral("abbbc"), QStringLiteral("$&$&xx")), QStringLiteral("abbbc"));
    EXPECT_TRUE(doubler.hitReplaceLimit());
    EXPECT_EQ(doubler.Replace(QStringLiteral("xyz"), QStringLiteral("$&$&")), QStringLiteral("xyz"));
    EXPECT_FALSE(doubler.hitReplaceLimit());
    VbRegExp::setReplaceLimitForTests(0);
    EXPECT_EQ(VbRegExp::replaceLimit(0), 64 * 1024 * 1024);
    VbRegExp::setLimitReporter(nullptr);
}

// The work of a call is counted, never timed: "a+" on n letters scans them once and passes one
// callout, so it costs exactly that callout's fixed part and the n characters, on any machine.
// One unit less stops it, and the stop comes at the same place every time.
TEST(VbRegExp, TheWorkBudgetIsACountThatStopsAtTheSameUnit)
{
    const QString letters(1000, u'a');
    VbRegExp re(QStringLiteral("a+"));
    EXPECT_TRUE(re.Test(letters));
    const qint64 used = re.workUsed();
    EXPECT_EQ(used, 8 + 1000);
    VbRegExp::setWorkLimitForTests(used);
    EXPECT_TRUE(re.Test(letters));
    EXPECT_FALSE(re.hitLimit());
    VbRegExp::setWorkLimitForTests(used - 1);
    EXPECT_FALSE(re.Test(letters));
    EXPECT_TRUE(re.hitLimit());
    // A global Execute under a small budget stops after the same matches on every run.
    VbRegExp::setWorkLimitForTests(5000);
    VbRegExp words(QStringLiteral("[a-z]+"), false, true);
    const QString text = QStringLiteral("alpha beta gamma ").repeated(2000);
    const QList<VbMatch> first = words.Execute(text);
    const qint64 firstUsed = words.workUsed();
    EXPECT_TRUE(words.hitLimit());
    EXPECT_GT(firstUsed, 5000);
    for (int run = 0; run < 3; ++run) {
        EXPECT_EQ(words.Execute(text).size(), first.size());
        EXPECT_EQ(words.workUsed(), firstUsed);
    }
    VbRegExp::setWorkLimitForTests(0);
    EXPECT_EQ(words.Execute(text).size(), 6000);
    EXPECT_FALSE(words.hitLimit());
}

// A global "<[^>]+>" over a generated 8 MB page returns every one of its 363,653 tags, as a
// loaded machine's clock once cut it short at 175,867 of them.
TEST(VbRegExp, EveryTagOfAnEightMegabytePageIsFound)
{
    // Paragraphs of two tags and a last "<br>" in 8,000,000 characters.
    constexpr qsizetype kTags = 363653;
    constexpr qsizetype kSize = 8'000'000;
    constexpr qsizetype kPairs = kTags / 2;
    const QString words = QStringLiteral("text \u65E5\u672C & more words ").repeated(4);
    const qsizetype text = kSize - 4 - kPairs * 9;
    QString page;
    page.reserve(kSize);
    for (qsizetype i = 0; i < kPairs; ++i) {
        page += QStringLiteral("<p>");
        page += QStringView(words).left(text / kPairs + (i < text % kPairs ? 1 : 0));
        page += QStringLiteral("</p>\r\n");
    }
    page += QStringLiteral("<br>");
    ASSERT_EQ(page.size(), kSize);
    VbRegExp re(QStringLiteral("<[^>]+>"), false, true);
    const QList<VbMatch> matches = re.Execute(page);
    EXPECT_FALSE(re.hitLimit());
    EXPECT_EQ(matches.size(), kTags);
    EXPECT_EQ(matches.last().Value, QStringLiteral("<br>"));
}
