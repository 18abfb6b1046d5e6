// The page's hand-written whole-page steps on 10 MB hostile pages, where their patterns run out
// of their work budget: each still answers, in one pass. A slow test (seconds: it builds some
// twenty texts of 10 million characters).
#include "core/VbRegExp.h"
#include "web/PageMatchers.h"
#include "web/PageTextMarkers.h"

#include <gtest/gtest.h>

using namespace PageMatchers;
using PageTextMarkers::Mark;

// Tags that never close, runs of blanks, comment openings without end, a close marker before ten
// million blanks: the hand-written steps answer (a freeze would show as the test's time-out);
// the title pattern on the same kind of page stops at its budget, and its answer would have
// been no match although the page has a title.
TEST(HostilePage, TenMegabytePagesAreReadInOnePass)
{
    constexpr qsizetype kSize = 10'000'000;
    const auto repeated = [](const QString& unit) { return unit.repeated(kSize / unit.size()); };

    // Every "<title" reads up to the one ">" and fails there; the real title comes after. The
    // pattern, which reads from every "<title" again, stops at its budget on a tenth of it.
    const QString hostileTitles = QStringLiteral("<title").repeated(kSize / 60) + QStringLiteral(">x");
    const QString realTitle = QStringLiteral("<title>t</title>");
    QString title;
    ASSERT_TRUE(FindPageTitle(repeated(QStringLiteral("<title")) + QStringLiteral(">x") + realTitle, title));
    EXPECT_EQ(title, QStringLiteral("t"));
    VbRegExp titlePattern(
        QStringLiteral("<[ \\r\\n\\t]*title[^>]*>([^<]+)<[ \\r\\n\\t]*/[ \\r\\n\\t]*title[^>]*>"), true, false);
    EXPECT_TRUE(titlePattern.Execute(hostileTitles + realTitle).isEmpty());
    EXPECT_TRUE(titlePattern.hitLimit());

    EXPECT_EQ(FirstBaseTag(repeated(QStringLiteral("<base"))).start, -1);

    EXPECT_EQ(FirstBodyTag(repeated(QStringLiteral("< body"))).start, -1);
    EXPECT_EQ(LastBodyEndTag(repeated(QStringLiteral("</ body")) + QStringLiteral(">")), 0);
    EXPECT_EQ(LastBodyEndTag(repeated(QStringLiteral("</body>x"))), kSize - 8);
    EXPECT_TRUE(LooksLikeHtml(repeated(QStringLiteral("/html")) + QStringLiteral(">")));
    EXPECT_FALSE(LooksLikeHtml(QString(kSize, u' ') + QStringLiteral("x")));
    EXPECT_FALSE(StartsLikeMarkup(QString(kSize, u' ') + QStringLiteral("xx<")));
    EXPECT_TRUE(EndsLikeMarkup(QStringLiteral(">") + QString(kSize, u'\x0B')));
    const QString comments = repeated(QStringLiteral("<!--"));
    EXPECT_EQ(WithoutShortComments(comments), comments);

    const QString blanks = PageTextMarkers::BlankChars() + QStringLiteral("\r\n");
    const QString spaced = QString(kSize, u' ') + QStringLiteral("Page title\r\ntext");
    EXPECT_EQ(WithoutTitleLine(spaced, u"Page title", blanks, true), QStringLiteral("\r\ntext"));
    EXPECT_EQ(WithoutTitleLine(QString(kSize, u' ') + QStringLiteral("text"), u"Page title", blanks, true),
              QString(kSize, u' ') + QStringLiteral("text"));
    EXPECT_EQ(TitleLineEnd(QString(kSize, u' '), QStringLiteral("\u3000 "), blanks, true), -1);
    EXPECT_EQ(TitleLineEnd(QString(kSize, u' ') + QStringLiteral("\u3000  "), QStringLiteral("\u3000 "), blanks, true),
              kSize + 2);
    EXPECT_EQ(WithoutBracketedEnd(repeated(QStringLiteral("(")) + QStringLiteral(")")), QString());

    const QString m1 = Mark(1), m2 = Mark(2);
    const QString rowBlanks = PageTextMarkers::BlankChars() + QStringLiteral("\t\r\n");
    const QString open = m2 + QStringLiteral("&_rr;") + QString(kSize, u' ');
    EXPECT_TRUE(FindLinkRows(open, m2, m1, m1 + m2, Mark(5).at(0), rowBlanks).empty());
    const QString longRow = m2 + QStringLiteral("&_rr;&_rr;") + m1 + QString(kSize, u'x');
    const std::vector<MarkedSpan> rows = FindLinkRows(longRow, m2, m1, m1 + m2, Mark(5).at(0), rowBlanks);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().length, longRow.size());
    const QString quoteEnds = repeated(QStringLiteral("&_rr;;1quo&&"));
    EXPECT_EQ(MoveBreaksAfterQuoteEnds(quoteEnds), quoteEnds);
}
