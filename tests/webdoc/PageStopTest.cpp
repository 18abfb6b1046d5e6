// A page load stopped inside any single whole-page step of the build: the step ends at the
// look of its stop watch that sees the stop, the build gives kStopped at once, and the user
// keeps the document they had. Stops are asked for at counted looks (LoadStop's test hook),
// never by the clock.
#include "WebdocTestSupport.h"

#include "core/EventPump.h"
#include "core/LoadStop.h"
#include "web/CCharRef.h"
#include "web/PageTextMarkers.h"

#include <QCoreApplication>

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace {

// Pages that lead the build through every whole-page step, each step long enough to look at
// the stop many times.
enum class Page { Html, NoLinks, Japanese, JapaneseLines, Quoted, Blanks, LongLink };

QString pageText(Page page)
{
    QString text;
    switch (page) {
    case Page::Html:
        text = QStringLiteral("<html><head><title>T</title><script>var a = '<p>';</script><style>p {}</style>"
                              "</head><body>\n");
        for (int k = 0; k < 200; ++k)
            text += QStringLiteral(
                        "<h2 id=\"h%1\">Part %1</h2>\n<!-- note %1 -->\n<p>Text &amp; more &#169; caf&eacute; 〈here〉. "
                        "Next sentence &hellip; ends.<br>Line two <a href=\"/p%1.html\">Link %1</a> and "
                        "<a name=\"n%1\"></a>\n mail me%1@example.com or http://example.org/%1 and file:///tmp/%1</p>\n"
                        "<ol><li>one<li>two</ol><select><option value=1>Option %1</select><dl><dt>Term<dd>Meaning</dl>\n"
                        "<table><tr><th>Head</th><td>cell</td></tr></table><div id=\"d%1\">x</div>\n\n\n \n")
                        .arg(k);
        return text + QStringLiteral("</body></html>\n");
    case Page::NoLinks:
        // No link and no comment: the addresses and references of the whole text are read in
        // one go, and the search for a comment goes through all of it.
        text = QStringLiteral("<html><body>\n");
        for (int k = 0; k < 300; ++k)
            text += QStringLiteral("<p>Row %1 &amp; &#169; caf&eacute;<br>see http://example.org/%1 or write to "
                                   "me%1@example.com<dl><dt>Term<dd>Meaning</dl><table><tr><td>cell</td></tr></table>\n")
                        .arg(k);
        return text + QStringLiteral("</body></html>\n");
    case Page::Japanese:
        text = QStringLiteral("<html><body>\n");
        for (int k = 0; k < 300; ++k)
            text += QStringLiteral("<h3>見出し%1</h3>\n<p>検索結果の本文です。音声で読み上げ、<a href=\"/p/%1.html\">リンク%1</a>を開きます。</p>\n")
                        .arg(k);
        return text + QStringLiteral("</body></html>\n");
    case Page::JapaneseLines:
        for (int k = 0; k < 2000; ++k)
            text += QStringLiteral("日本語の行%1\r\n").arg(k);
        return text;
    case Page::Quoted:
        for (int k = 0; k < 300; ++k)
            text += QStringLiteral("Line %1 of the mail.\r\n> quoted %1\r\n> > deeper %1\r\n>\r\n> \r\n\r\n\r\n\r\nafter\r\n")
                        .arg(k);
        return text;
    case Page::Blanks:
        return QString(20000, QLatin1Char(' ')) + QStringLiteral("A few words between two long runs of blanks.")
               + QString(20000, QLatin1Char(' '));
    case Page::LongLink:
        text = QStringLiteral("<html><body><p><a href=\"/long.html\">");
        for (int k = 0; k < 1000; ++k)
            text += QStringLiteral("長い　リンク　%1\r\n<b>").arg(k);
        return text + QStringLiteral("</a></p></body></html>");
    }
    return text;
}

bool isHtml(Page page)
{
    return page != Page::JapaneseLines && page != Page::Quoted && page != Page::Blanks;
}

struct StepCase {
    const char* step;
    Page page;
};

const StepCase kSteps[] = {
    {"line ends", Page::Html},          {"marker escapes", Page::Html},   {"tag scan", Page::Html},
    {"tag replace", Page::Html},        {"comments", Page::Html},         {"option texts", Page::Html},
    {"lists", Page::Html},              {"heading tags", Page::Html},     {"element ids", Page::Html},
    {"links", Page::Html},              {"html breaks", Page::NoLinks},   {"tag removal", Page::LongLink},
    {"references", Page::NoLinks},      {"addresses", Page::NoLinks},     {"mail addresses", Page::NoLinks},
    {"blank lines", Page::Html},        {"raw text", Page::Html},         {"headline runs", Page::Html},
    {"anchor lines", Page::Html},       {"trimming", Page::Blanks},       {"language", Page::Html},
    {"sentences", Page::Html},          {"sentences", Page::Japanese},    {"sentences", Page::JapaneseLines},
    {"quote test", Page::Html},         {"quote breaks", Page::Quoted},   {"quote levels", Page::Quoted},
    {"quote blank lines", Page::Quoted}, {"break runs", Page::Quoted},    {"paragraphs", Page::Html},
    {"marked spans", Page::Html},       {"spans", Page::Html},            {"blanks", Page::LongLink},
    {"lines split", Page::Html},        {"lines", Page::Html},            {"text search", Page::NoLinks},
    {"link rows", Page::Html},          {"quote ends", Page::Quoted},
};

// How the stop comes: asked for by the hook itself, or by a key that the hook posts to the
// event loop, which the build must let run inside the step to see it.
enum class Stop { Asked, Key };

class PageStop : public ::testing::TestWithParam<std::tuple<StepCase, Stop>> {
protected:
    void TearDown() override
    {
        LoadStop::Set_WatchHookForTests({});
        EventPump::Set_ClockForTests({});
    }
};

std::string caseName(const ::testing::TestParamInfo<PageStop::ParamType>& info)
{
    const auto& [c, stop] = info.param;
    std::string name = c.step;
    for (char& ch : name)
        if (ch == ' ')
            ch = '_';
    static const char* const pages[] = {"Html", "NoLinks", "Japanese", "JapaneseLines", "Quoted", "Blanks", "LongLink"};
    return name + "_" + pages[static_cast<int>(c.page)] + (stop == Stop::Key ? "_Key" : "_Asked");
}

}  // namespace

TEST_P(PageStop, AStopInsideTheStepEndsTheBuildAtOnceAndKeepsTheDocument)
{
    const auto& [c, how] = GetParam();
    const bool english = c.page == Page::Html || c.page == Page::NoLinks || c.page == Page::Quoted || c.page == Page::Blanks;
    PageEnvironment env(english ? QStringLiteral("en") : QStringLiteral("ja"));
    // Every look lets the event loop run: the clock moves on by the pump's interval per reading.
    auto now = EventPump::Clock::now();
    if (how == Stop::Key)
        EventPump::Set_ClockForTests([&now] { return now += EventPump::kInterval; });
    CMessageData doc;
    buildLines(doc, QStringLiteral("Before"), QStringLiteral("<p>The page the user had.</p><p>Second.</p>"), true);
    doc.Set_Index(2);
    const QString before = doc.Get_OrgMessagesText(false);
    const int count = doc.Get_MessageMaxNum();

    int seen = 0;
    bool asked = false;
    std::map<std::string, int> after;  // looks once the stop was asked for, by step
    LoadStop::Set_WatchHookForTests([&](const char* step) {
        if (asked) {
            ++after[step];
            return;
        }
        if (step != std::string(c.step) || ++seen != 2)
            return;
        asked = true;
        if (how == Stop::Asked)
            LoadStop::Request();
        else
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] { LoadStop::Request(); }, Qt::QueuedConnection);
    });
    QString location = QStringLiteral("http://example.test/dir/next.html");
    int result = 0;
    {
        const LoadStop::Scope loading;
        result = doc.InitInstance(QStringLiteral("Next"), pageText(c.page), location, isHtml(c.page));
    }
    LoadStop::Set_WatchHookForTests({});
    QCoreApplication::processEvents();

    ASSERT_TRUE(asked) << "the step did not look at the stop twice";
    EXPECT_EQ(result, CMessageData::kStopped);
    EXPECT_EQ(doc.Get_OrgMessagesText(false), before);
    EXPECT_EQ(doc.Get_MessageMaxNum(), count);
    EXPECT_EQ(doc.Get_Index(), 2);
    EXPECT_EQ(doc.Get_Title(), QStringLiteral("Before"));
    // The build ends soon after the look that saw the stop: each step still to run before the
    // build's next look at the stop looks once, at its first look, and ends there.
    int later = 0;
    std::string where;
    for (const auto& [step, looks] : after) {
        later += looks;
        where += step + " ";
    }
    EXPECT_LE(later, 4) << where;
}

INSTANTIATE_TEST_SUITE_P(EveryWholePageStep, PageStop,
                         ::testing::Combine(::testing::ValuesIn(kSteps), ::testing::Values(Stop::Asked, Stop::Key)),
                         caseName);

// Work that the event loop runs while the load pumps it (a key's handler, a timer) is not the
// load's: a long text it converts there comes out whole, even once the load was asked to stop.
TEST(PageStopScope, WorkRunByEventsDuringTheLoadIsNotCutShort)
{
    PageEnvironment env(QStringLiteral("en"));
    const QString text = QString(QStringLiteral("a\nb &amp; 〈c〉 ")).repeated(5000);
    const QString lineEnds = PageTextMarkers::NormalizeLineEnds(text);
    const QString escaped = PageTextMarkers::EscapeMarkers(text);
    CCharRef refs;
    refs.InitInstance();
    const QString decoded = refs.decode(text);
    QString byEvent[3];
    auto now = EventPump::Clock::now();
    EventPump::Set_ClockForTests([&now] { return now += EventPump::kInterval; });
    bool posted = false;
    LoadStop::Set_WatchHookForTests([&](const char*) {
        if (posted)
            return;
        posted = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                LoadStop::Request();
                byEvent[0] = PageTextMarkers::NormalizeLineEnds(text);
                byEvent[1] = PageTextMarkers::EscapeMarkers(text);
                byEvent[2] = refs.decode(text);
            },
            Qt::QueuedConnection);
    });
    CMessageData doc;
    QString location = QStringLiteral("http://example.test/next.html");
    {
        const LoadStop::Scope loading;
        EXPECT_EQ(doc.InitInstance(QStringLiteral("Next"), pageText(Page::Html), location, true), CMessageData::kStopped);
    }
    LoadStop::Set_WatchHookForTests({});
    EventPump::Set_ClockForTests({});
    ASSERT_TRUE(posted);
    EXPECT_EQ(byEvent[0], lineEnds);
    EXPECT_EQ(byEvent[1], escaped);
    EXPECT_EQ(byEvent[2], decoded);
}

// Outside a load the steps never stop and never run the event loop on their own.
TEST(PageStopScope, OutsideALoadTheStepsNeitherStopNorRunEvents)
{
    PageEnvironment env(QStringLiteral("en"));
    auto now = EventPump::Clock::now();
    EventPump::Set_ClockForTests([&now] { return now += EventPump::kInterval; });
    int looks = 0;
    LoadStop::Set_WatchHookForTests([&](const char*) { ++looks; });
    const QString text = QString(QStringLiteral("a\nb 〈c〉 ")).repeated(5000);
    LoadStop::Request();
    const long long pumps = EventPump::Count();
    const QString lineEnds = PageTextMarkers::NormalizeLineEnds(text);
    const QString escaped = PageTextMarkers::EscapeMarkers(text);
    EXPECT_EQ(EventPump::Count(), pumps);
    LoadStop::Set_WatchHookForTests({});
    EventPump::Set_ClockForTests({});
    EXPECT_EQ(looks, 0);
    EXPECT_EQ(lineEnds.count(QStringLiteral("\r\n")), 5000);
    EXPECT_EQ(escaped.count(QChar(u'〈')), 0);
    EXPECT_EQ(escaped.size(), text.size() + 5000 * 2 * (PageTextMarkers::Escape(1).size() - 1));
}
