// A page load stopped inside any single whole-page step of the build: the step ends at the
// look of its stop watch that sees the stop, the build gives kStopped at once, and the user
// keeps the document they had. Stops are asked for at counted looks (LoadStop's test hook),
// never by the clock.
#include "WebdocTestSupport.h"

#include "core/EventPump.h"
#include "core/LoadStop.h"
#include "web/CCharRef.h"
#include "web/CHttp.h"
#include "web/Charsets.h"
#include "web/PageTextMarkers.h"

#include <QCoreApplication>

#include <map>
#include <string>
#include <vector>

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
    {"block words", Page::Html},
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
    {"link rows", Page::Html},          {"quote ends", Page::Quoted},     {"title block", Page::Quoted},
    {"title block", Page::Html},
};

// How the stop comes: asked for by the hook itself, or by a key that the hook posts to the
// event loop, which the build must let run inside the step to see it.
enum class Stop { Asked, Key };

// While it lives: the stop is asked for at the second look of `step`, as `how` says, and the
// looks after that are counted by step. With a key, every look lets the event loop run (the
// clock moves on by the pump's interval per reading).
class StopAtSecondLook {
public:
    StopAtSecondLook(const char* step, Stop how) : m_now(EventPump::Clock::now())
    {
        if (how == Stop::Key)
            EventPump::Set_ClockForTests([this] { return m_now += EventPump::kInterval; });
        LoadStop::Set_WatchHookForTests([this, step = std::string(step), how](const char* at) {
            if (asked) {
                ++after[at];
                return;
            }
            if (step != at || ++m_seen != 2)
                return;
            asked = true;
            if (how == Stop::Asked)
                LoadStop::Request();
            else
                QMetaObject::invokeMethod(QCoreApplication::instance(), [] { LoadStop::Request(); }, Qt::QueuedConnection);
        });
    }
    ~StopAtSecondLook()
    {
        LoadStop::Set_WatchHookForTests({});
        EventPump::Set_ClockForTests({});
        QCoreApplication::processEvents();
    }
    StopAtSecondLook(const StopAtSecondLook&) = delete;
    StopAtSecondLook& operator=(const StopAtSecondLook&) = delete;

    // All looks after the stop was asked for, and the steps that made them.
    int Later(std::string& where) const
    {
        int later = 0;
        for (const auto& [step, looks] : after) {
            later += looks;
            where += step + " ";
        }
        return later;
    }

    bool asked = false;
    std::map<std::string, int> after;

private:
    EventPump::Clock::time_point m_now;
    int m_seen = 0;
};

class PageStop : public ::testing::TestWithParam<std::tuple<StepCase, Stop>> {};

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
    CMessageData doc;
    buildLines(doc, QStringLiteral("Before"), QStringLiteral("<p>The page the user had.</p><p>Second.</p>"), true);
    doc.Set_Index(2);
    const QString before = doc.Get_OrgMessagesText(false);
    const int count = doc.Get_MessageMaxNum();

    QString location = QStringLiteral("http://example.test/dir/next.html");
    int result = 0;
    std::string where;
    int later = 0;
    {
        const StopAtSecondLook stop(c.step, how);
        {
            const LoadStop::Scope loading;
            result = doc.InitInstance(QStringLiteral("Next"), pageText(c.page), location, isHtml(c.page));
        }
        ASSERT_TRUE(stop.asked) << "the step did not look at the stop twice";
        later = stop.Later(where);
    }
    EXPECT_EQ(result, CMessageData::kStopped);
    EXPECT_EQ(doc.Get_OrgMessagesText(false), before);
    EXPECT_EQ(doc.Get_MessageMaxNum(), count);
    EXPECT_EQ(doc.Get_Index(), 2);
    EXPECT_EQ(doc.Get_Title(), QStringLiteral("Before"));
    // The build ends soon after the look that saw the stop: each step still to run before the
    // build's next look at the stop looks once, at its first look, and ends there.
    EXPECT_LE(later, 4) << where;
}

INSTANTIATE_TEST_SUITE_P(EveryWholePageStep, PageStop,
                         ::testing::Combine(::testing::ValuesIn(kSteps), ::testing::Values(Stop::Asked, Stop::Key)),
                         caseName);

namespace {

// Pages whose decoding into text passes through each pass of the decoding, each long enough to
// look at the stop many times.
struct DecodeCase {
    const char* step;
    const char* page;
    QByteArray bytes;
    QString declared;  // the reply's charset
    bool utf8 = false;  // the reply says UTF-8
};

void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.page;
}

std::vector<DecodeCase> decodeCases()
{
    const QString japanese = QStringLiteral("<p>港は夜明けに開きます。<a href=\"/t.html\">潮の表</a></p>\n").repeated(1500);
    const QString western = QStringLiteral("<p>Le café du port ouvre à l'aube.</p>\n").repeated(1500);
    const QByteArray withNuls = QByteArray("<p>a\0b</p>\r\n", 12).repeated(3000);
    return {
        {"nul bytes", "NulBytes", withNuls, {}},
        {"charset declaration", "Undeclared", QByteArray("<p>x</p>\n").repeated(5000), {}},
        {"charset declaration", "UndeclaredText", QByteArray("Plain words, no markup.\n").repeated(2000), {}},
        {"charset", "Western", Charsets::Encode(western, QStringLiteral("windows-1252")), QStringLiteral("ISO-8859-1")},
        {"utf-8", "Utf8", japanese.toUtf8(), {}, true},
        {"japanese converter", "ShiftJis", Charsets::Encode(japanese, QStringLiteral("Shift_JIS")), {}},
        {"japanese converter", "EucJp", Charsets::Encode(japanese, QStringLiteral("EUC-JP")), {}},
        {"japanese converter", "Iso2022Jp", Charsets::Encode(japanese, QStringLiteral("ISO-2022-JP")), {}},
        // Well-formed UTF-8 that declares nothing is read as UTF-8, however late its first
        // character outside ASCII comes.
        {"utf-8 validity", "LateUtf8", QByteArray(100000, ' ') + japanese.toUtf8(), {}},
        {"utf-8", "UndeclaredUtf8", japanese.toUtf8(), {}},
        {"utf-16", "Utf16ByteOrderMark", QByteArray("\xFF\xFE") + Charsets::Encode(japanese, QStringLiteral("UTF-16LE")), {}},
        {"japanese converter", "UndeclaredWestern", Charsets::Encode(western, QStringLiteral("windows-1252")), {}},
        {"decoded line ends", "LoneLineFeeds", japanese.toUtf8(), {}, true},
    };
}

class DecodeStop : public ::testing::TestWithParam<std::tuple<DecodeCase, Stop>> {};

std::string decodeCaseName(const ::testing::TestParamInfo<DecodeStop::ParamType>& info)
{
    const auto& [c, stop] = info.param;
    return std::string(c.page) + (stop == Stop::Key ? "_Key" : "_Asked");
}

}  // namespace

// The text is decoded alike with and without the hook; stopped inside any pass, the decoding
// ends at the look that saw the stop and gives nothing, which the load drops.
TEST_P(DecodeStop, AStopInsideThePassEndsTheDecodingAtOnce)
{
    const auto& [c, how] = GetParam();
    QByteArray body = c.bytes;
    const QString whole = CHttp::Decode_Body(body, static_cast<int>(body.size()), c.utf8, QStringLiteral("s"), c.declared);
    ASSERT_FALSE(whole.isEmpty());
    QString text = QStringLiteral("not decoded");
    const StopAtSecondLook stop(c.step, how);
    {
        const LoadStop::Scope loading;
        body = c.bytes;
        text = CHttp::Decode_Body(body, static_cast<int>(body.size()), c.utf8, QStringLiteral("s"), c.declared);
    }
    ASSERT_TRUE(stop.asked) << "the pass did not look at the stop twice";
    EXPECT_TRUE(text.isEmpty());
    // Only the look that sees a posted key comes after it.
    std::string where;
    EXPECT_LE(stop.Later(where), how == Stop::Key ? 1 : 0) << where;
}

INSTANTIATE_TEST_SUITE_P(EveryPassOfTheDecoding, DecodeStop,
                         ::testing::Combine(::testing::ValuesIn(decodeCases()), ::testing::Values(Stop::Asked, Stop::Key)),
                         decodeCaseName);

// A local page is read a piece at a time: a stop during the read ends it, and nothing is read.
TEST(PageStopScope, AStopWhileReadingAPageFileEndsTheRead)
{
    TempHome home;
    const QByteArray page = QByteArray("<p>A line of the page.</p>\n").repeated(40000);
    ASSERT_TRUE(home.writeFile(QStringLiteral("page.html"), page));
    const QString url = QStringLiteral("file://") + home.path(QStringLiteral("page.html"));
    CHttp http;
    http.InitInstance(QStringLiteral("Ferlane"), QString(), 1000, 1000, 1000);
    const auto read = [&] {
        QString location;
        int size = 0;
        return http.Get_Binary(url, QString(), location, true, size, CHttp::FileAccess::AllowFile);
    };
    const StopAtSecondLook stop("file read", Stop::Asked);
    QByteArray stopped = "not read";
    {
        const LoadStop::Scope loading;
        stopped = read();
    }
    EXPECT_TRUE(stop.asked);
    EXPECT_TRUE(stopped.isEmpty());
    EXPECT_EQ(read(), page);  // outside a load
}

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
    QByteArray body = text.toUtf8();
    const QString decoded = CHttp::Decode_Body(body, static_cast<int>(body.size()), true, QStringLiteral("s"));
    EXPECT_EQ(EventPump::Count(), pumps);
    LoadStop::Set_WatchHookForTests({});
    EventPump::Set_ClockForTests({});
    EXPECT_EQ(looks, 0);
    EXPECT_EQ(lineEnds.count(QStringLiteral("\r\n")), 5000);
    EXPECT_EQ(decoded, lineEnds);
    EXPECT_EQ(escaped.count(QChar(u'〈')), 0);
    EXPECT_EQ(escaped.size(), text.size() + 5000 * 2 * (PageTextMarkers::Escape(1).size() - 1));
}
