// The page driver on fixture pages that show each rule: headlines, links, mail addresses,
// anchors, quotes, English sentences, images and links and inline frames by their settings,
// and the character codes of downloaded pages.
#include "WebdocTestSupport.h"

#include "data/names/OptionIndex.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Starts the program named by FERLANE_TESTDRIVER as a separate process and checks what it prints
// for fixture pages. runDriver turns the tab-separated output into a DriverResult, and page puts a
// fixture's path after the options. The tests first check the exit code, since a run that did not
// finish leaves no lines at all, then look a line up by its display text and compare its type, its
// reading form and its neighbours. Line numbers start at 1, so entry 0 is an empty filler. Types
// are mostly compared modulo 100, because text in the second language adds 100.
struct DriverLine {
    // Modulo 100 the tests meet 0 for plain text, 1 for a link, 2 for a mail address, 3 for a
    // headline, 4 for an anchor, and 5 and 6 for the first and second quote level.
    int type = 0;
    bool paragraph = false;
    // Start and length tile the page without gaps: a line starts where the line before it ended.
    int start = 0;
    int length = 0;
    // Line breaks arrive escaped, as the four characters \r\n spelled out, so one page line stays
    // on one line of output.
    QString display;
    // For a link or a mail address this is the target, for an anchor its name.
    QString reading;
};

struct DriverResult {
    // Stays -1 when the program could not be started or ran out of time, which no test expects.
    int exitCode = -1;
    QString title;
    QList<DriverLine> lines;  // [0] unused
    QString error;

    QStringList displays() const
    {
        // Starts at 1 to leave the filler out; when the run failed and the list is empty, the loop
        // does nothing.
        QStringList out;
        for (qsizetype i = 1; i < lines.size(); ++i)
            out.append(lines[i].display);
        return out;
    }
    // The line whose display form (without line breaks) is exactly `text`; 0 when none.
    int find(const QString& text) const
    {
        // The first match wins when a text occurs twice. The 0 for "none" is also the index of the
        // filler, so most callers assert a result above 0 before they use it as an index.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Works on a copy, so the stored display form keeps its escaped breaks.
            QString d = lines[i].display;
            d.remove(QStringLiteral("\\r\\n"));
            if (d == text)
                return static_cast<int>(i);
        }
        return 0;
    }
};

DriverResult runDriver(const QStringList& args, const QString& lang = QStringLiteral("ja_JP.UTF-8"))
{
    DriverResult r;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides LANG and the other LC_ variables, so the interface language does not depend
    // on the machine that runs the tests.
    env.insert(QStringLiteral("LC_ALL"), lang);
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("FERLANE_TESTDRIVER"), QStringList{QStringLiteral("page")} + args);
    // Also false when the program could not be started, for instance because the variable is
    // unset. The result then has exit code -1 and an empty line list, without even the filler.
    if (!p.waitForFinished(30000))
        return r;
    r.exitCode = p.exitCode();
    r.error = QString::fromUtf8(p.readAllStandardError());
    // The output ends in a line feed, and skipping empty parts keeps the piece after it from
    // becoming a record.
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The filler makes the number the driver prints for a line equal to its index in the list.
    r.lines.append(DriverLine());
    for (const QString& line : out) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // The title record has its own form, a keyword and the text, and takes no line number.
        if (f.value(0) == QLatin1String("title")) {
            r.title = f.value(1);
            continue;
        }
        // A record has seven fields: number, type, paragraph flag, start, length, display,
        // reading. value() gives an empty string for a missing one, so a short record yields zeros
        // and is reported below instead of reading past the end.
        DriverLine l;
        l.type = f.value(1).toInt();
        l.paragraph = f.value(2) == QLatin1String("1");
        l.start = f.value(3).toInt();
        l.length = f.value(4).toInt();
        l.display = f.value(5);
        l.reading = f.value(6);
        EXPECT_EQ(f.size(), 7) << line.toStdString();
        // Compared before the append, when the size is the index this line is about to get: with
        // just the filler present, the first record must say 1.
        EXPECT_EQ(f.value(0).toInt(), r.lines.size()) << line.toStdString();
        r.lines.append(l);
    }
    return r;
}

// Takes the options by value because the path is appended to them; the path has to come last.
DriverResult page(const QString& fixture, QStringList options = {})
{
    options.append(fixturePath(fixture));
    return runDriver(options);
}

// The driver's arguments that give the setting `n` the value `value`.
QStringList setting(int n, const QString& value)
{
    // setting(7, "1") gives the two arguments "--setting" and "7=1". Being a list, it can be
    // joined to further settings with +.
    return {QStringLiteral("--setting"), QString::number(n) + QLatin1Char('=') + value};
}

}  // namespace

TEST(PageDriver, HeadlinesBecomeHeadlineLinesBeforeTheirText)
{
    const DriverResult r = page(QStringLiteral("headlines.html"));
    ASSERT_EQ(r.exitCode, 0) << r.error.toStdString();
    EXPECT_EQ(r.title, QStringLiteral("Headline page"));
    // The h1 repeating the title is gone; the script's and the comment's headings never count.
    EXPECT_EQ(r.find(QStringLiteral("Headline page")), 1);
    const int second = r.find(QStringLiteral("Second heading"));
    const int name = r.find(QStringLiteral("Name"));
    ASSERT_GT(second, 0);
    ASSERT_GT(name, 0);
    // The headline is a line of its own directly in front of the text. The index is valid because
    // the asserts above rule out 0.
    EXPECT_EQ(r.lines[second - 1].type % 100, 3);
    EXPECT_EQ(r.lines[name - 1].type % 100, 3);
    EXPECT_TRUE(r.lines[second - 1].paragraph);
    // Counting over the whole page catches a headline line made for a heading that should not
    // count; the filler has type 0 and adds nothing.
    int headlines = 0;
    for (const DriverLine& l : r.lines)
        headlines += l.type % 100 == 3;
    EXPECT_EQ(headlines, 2);
    // Joined without a separator, so the words would be found even if they had been split over two
    // lines.
    EXPECT_FALSE(r.displays().join(QString()).contains(QStringLiteral("not a heading")));
    EXPECT_FALSE(r.displays().join(QString()).contains(QStringLiteral("no heading")));
    // Starts chain through the lengths.
    for (qsizetype i = 2; i < r.lines.size(); ++i)
        EXPECT_EQ(r.lines[i].start, r.lines[i - 1].start + r.lines[i - 1].length) << i;
}

TEST(PageDriver, LinksResolveAgainstTheBaseTagAndScriptLinksStayText)
{
    // The page address and the base address name different hosts, so the expected targets show
    // which of the two was used.
    const DriverResult r = page(QStringLiteral("links.html"), {QStringLiteral("--url"), QStringLiteral("http://site.test/a/b.html")});
    ASSERT_EQ(r.exitCode, 0) << r.error.toStdString();
    const int next = r.find(QStringLiteral("〈the next page〉"));
    ASSERT_GT(next, 0);
    EXPECT_EQ(r.lines[next].reading, QStringLiteral("http://base.test/root/next.html"));
    EXPECT_EQ(r.lines[next].type % 100, 1);
    const int other = r.find(QStringLiteral("〈Other site〉"));
    ASSERT_GT(other, 0);
    EXPECT_EQ(r.lines[other].reading, QStringLiteral("http://other.test/x%20y.html"));
    // Found without the 〈〉 brackets that mark a link, so it came out as plain text.
    EXPECT_GT(r.find(QStringLiteral("Script link")), 0);
    const int top = r.find(QStringLiteral("〈Top picture〉"));
    ASSERT_GT(top, 0);
    // find drops the escaped break from the display form alone; the reading form is compared raw
    // and still ends in it.
    EXPECT_EQ(r.lines[top].reading, QStringLiteral("http://base.test/top.html\\r\\n"));
    // A named link gets an anchor line in front of it.
    const int section = r.find(QStringLiteral("〈Section two〉"));
    // Above 1, not 0, so that the line in front is a real line and not the filler.
    ASSERT_GT(section, 1);
    EXPECT_EQ(r.lines[section - 1].type % 100, 4);
    EXPECT_EQ(r.lines[section - 1].reading, QStringLiteral("sec2"));
}

TEST(PageDriver, MailAddressesFromLinksAndText)
{
    const DriverResult r = page(QStringLiteral("mail.html"));
    ASSERT_EQ(r.exitCode, 0) << r.error.toStdString();
    // Mail addresses are shown in 《》, links in 〈〉. The brackets hold the link's text, the reading
    // form holds the bare address.
    const int office = r.find(QStringLiteral("《the office》"));
    ASSERT_GT(office, 0);
    EXPECT_EQ(r.lines[office].reading, QStringLiteral("info@example.com"));
    EXPECT_EQ(r.lines[office].type % 100, 2);
    // An address written out in the text has no other text to show, so it appears as itself
    // without brackets.
    const int support = r.find(QStringLiteral("support@example.com"));
    ASSERT_GT(support, 0);
    EXPECT_EQ(r.lines[support].type % 100, 2);
    // An address inside a web address stays part of that link.
    const int archive = r.find(QStringLiteral("http://lists.example.com/~user@example.com/list"));
    ASSERT_GT(archive, 0);
    EXPECT_EQ(r.lines[archive].type % 100, 1);
}

TEST(PageDriver, AnchorsOfLinksAndOfElementsWithAnId)
{
    const DriverResult r = page(QStringLiteral("anchors.html"));
    ASSERT_EQ(r.exitCode, 0) << r.error.toStdString();
    // Collected in page order and compared as a whole, so a missing, extra or swapped anchor
    // fails. The second expected entry has nothing before the equals sign: that anchor has a name
    // but no display text.
    QStringList anchors;
    for (const DriverLine& l : r.lines)
        if (l.type % 100 == 4)
            anchors.append(l.display + QLatin1Char('=') + l.reading);
    // An id value ends at the first blank.
    EXPECT_EQ(anchors, (QStringList{QStringLiteral("First anchor=first"), QStringLiteral("=part")}));
    // A fragment opens the page there: the anchor is found by its name.
    const DriverResult jumped = page(QStringLiteral("anchors.html"), {QStringLiteral("--url"), QStringLiteral("http://x.test/p.html#first")});
    EXPECT_EQ(jumped.exitCode, 0);
}

TEST(PageDriver, QuotedMailLevels)
{
    const DriverResult r = page(QStringLiteral("quotes.txt"), {QStringLiteral("--plain")});
    ASSERT_EQ(r.exitCode, 0) << r.error.toStdString();
    const int one = r.find(QStringLiteral("> You wrote this."));
    const int two = r.find(QStringLiteral("> > And I wrote that."));
    const int back = r.find(QStringLiteral("> Back to one."));
    ASSERT_GT(one, 0);
    ASSERT_GT(two, 0);
    ASSERT_GT(back, 0);
    // The type follows the depth of each line: 5, then 6 for the deeper quote, then 5 again when
    // the text returns to the first level.
    EXPECT_EQ(r.lines[one].type % 100, 5);
    EXPECT_EQ(r.lines[two].type % 100, 6);
    EXPECT_EQ(r.lines[back].type % 100, 5);
    // The quote marks are shown but not read: the reading form has a line break in their place.
    EXPECT_EQ(r.lines[two].reading, QStringLiteral("\\r\\nAnd I wrote that."));
    EXPECT_EQ(r.lines[r.find(QStringLiteral("Thanks."))].type % 100, 0);
}

TEST(PageDriver, EnglishSentenceBreakingFollowsItsSetting)
{
    // With 0 a full stop before a small letter does not end a line, nor does a comma. A blank
    // after a break goes to the front of the next line, hence the leading blanks in the expected
    // texts.
    const DriverResult strict = page(QStringLiteral("english.html"), setting(Option::EnglishLineBreaks, QStringLiteral("0")));
    ASSERT_EQ(strict.exitCode, 0) << strict.error.toStdString();
    EXPECT_GT(strict.find(QStringLiteral("This is the first sentence. this continues it.")), 0);
    EXPECT_GT(strict.find(QStringLiteral(" And here, after a comma, is more!")), 0);
    EXPECT_GT(strict.find(QStringLiteral(" Is it done?")), 0);
    // With 1 the same text is cut at those places too. A failed run would show here as well, since
    // find gives 0 on an empty list.
    const DriverResult loose = page(QStringLiteral("english.html"), setting(Option::EnglishLineBreaks, QStringLiteral("1")));
    EXPECT_GT(loose.find(QStringLiteral("This is the first sentence.")), 0);
    EXPECT_GT(loose.find(QStringLiteral(" this continues it.")), 0);
    EXPECT_GT(loose.find(QStringLiteral(" And here,")), 0);
    EXPECT_GT(loose.find(QStringLiteral(" after a comma,")), 0);
}

TEST(PageDriver, ImagesAndLinksFollowTheirSettings)
{
    // s45 is the value for LinkLayout, s46 the one for ImagesAndBareLinks. With LinkLayout 1 the
    // relative link shows its text in brackets; with 2 it shows its full address and the bracketed
    // text is gone. An empty absent list checks nothing.
    struct Case {
        const char* s45;
        const char* s46;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {"1", "0", {QStringLiteral("〈Relative link〉")}, {QStringLiteral("Company logo"), QStringLiteral("image2")}},
        {"1", "2", {QStringLiteral("Company logo")}, {QStringLiteral("image2")}},
        {"1", "3", {QStringLiteral("image2")}, {}},
        {"2", "0", {QStringLiteral("http://127.0.0.1/rel/page.html")}, {QStringLiteral("〈Relative link〉")}},
        {"1", "1", {QStringLiteral("http://127.0.0.1/pic.html")}, {}},
    };
    for (const Case& c : cases) {
        const DriverResult r = page(QStringLiteral("images.html"),
                                    setting(Option::LinkLayout, QLatin1String(c.s45))
                                        + setting(Option::ImagesAndBareLinks, QLatin1String(c.s46)));
        ASSERT_EQ(r.exitCode, 0) << r.error.toStdString();
        // The separator keeps a match from running across the end of one line into the next.
        const QString all = r.displays().join(QLatin1Char('|'));
        for (const QString& p : c.present)
            EXPECT_TRUE(all.contains(p)) << c.s45 << "/" << c.s46 << " " << p.toStdString() << " in " << all.toStdString();
        for (const QString& a : c.absent)
            EXPECT_FALSE(all.contains(a)) << c.s45 << "/" << c.s46 << " " << a.toStdString();
    }
    // Only the image map setting is given here; the other two stay at what the driver uses by
    // itself.
    const DriverResult r = page(QStringLiteral("images.html"), setting(Option::ImageMapAreas, QStringLiteral("1")));
    const QString all = r.displays().join(QLatin1Char('|'));
    EXPECT_TRUE(all.contains(QStringLiteral("(a)alpha (b)beta"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("(1)one (2)two"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("〈map1:Top〉"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("map2"))) << all.toStdString();
}

TEST(PageDriver, InlineFramesFollowTheirSetting)
{
    // With 0 the text inside the frame element stays on the page; with 1 a link to the frame's
    // page replaces it.
    const DriverResult kept = page(QStringLiteral("iframes.html"), setting(Option::InlineFrames, QStringLiteral("0")));
    ASSERT_EQ(kept.exitCode, 0) << kept.error.toStdString();
    EXPECT_TRUE(kept.displays().join(QString()).contains(QStringLiteral("fallback text")));
    const DriverResult links = page(QStringLiteral("iframes.html"), setting(Option::InlineFrames, QStringLiteral("1"))
                                                            + QStringList{QStringLiteral("--url"),
                                                                          QStringLiteral("http://site.test/d/p.html")});
    const int frame = links.find(QStringLiteral("〈inline_frame1:news〉"));
    ASSERT_GT(frame, 0) << links.displays().join(QLatin1Char('|')).toStdString();
    // The relative source is resolved against the directory of the page address, /d/.
    EXPECT_EQ(links.lines[frame].reading, QStringLiteral("http://site.test/d/inner.html"));
    EXPECT_FALSE(links.displays().join(QString()).contains(QStringLiteral("inline_frame2")));
    EXPECT_FALSE(links.displays().join(QString()).contains(QStringLiteral("fallback text")));
}

TEST(PageDriver, FramesBecomeLinksAndTheirFallbackGoes)
{
    const DriverResult r = page(QStringLiteral("frames.html"), {QStringLiteral("--url"), QStringLiteral("http://site.test/f/index.html")});
    ASSERT_EQ(r.exitCode, 0) << r.error.toStdString();
    // The expected numbers go from frame1 to frame3, so they do not simply count the links that
    // were made.
    QStringList links;
    for (const DriverLine& l : r.lines)
        if (l.type % 100 == 1)
            links.append(l.display + QLatin1Char('=') + l.reading);
    EXPECT_EQ(links, (QStringList{QStringLiteral("〈frame1:menu〉=http://site.test/f/menu.html"),
                                  QStringLiteral("〈frame3:main〉=http://site.test/f/main.html")}));
    EXPECT_FALSE(r.displays().join(QString()).contains(QStringLiteral("cannot show frames")));
}

TEST(PageDriver, CharacterCodesOfDownloadedPages)
{
    // The three files must give the same title and sentences. No character code is passed in, so
    // the driver has to find it from the page.
    for (const char* name : {"sjis.html", "eucjp.html", "utf8.html"}) {
        const DriverResult r = page(QString::fromLatin1(name));
        ASSERT_EQ(r.exitCode, 0) << name;
        EXPECT_EQ(r.title, QStringLiteral("日本語")) << name;
        EXPECT_GT(r.find(QStringLiteral("これは日本語の文章です。")), 0) << name;
        EXPECT_GT(r.find(QStringLiteral("次の文。")), 0) << name;
    }
}

TEST(PageDriver, EnglishInterfaceShowsBracketsAndSecondLanguageTypes)
{
    // Calls runDriver directly because page has no way to set the language.
    const DriverResult r = runDriver({fixturePath(QStringLiteral("sjis.html"))}, QStringLiteral("en_US.UTF-8"));
    ASSERT_EQ(r.exitCode, 0);
    // The exact value, not modulo 100, since the added 100 is what is tested. A sentence not found
    // would give the filler with type 0 and fail too.
    EXPECT_EQ(r.lines[r.find(QStringLiteral("次の文。"))].type, 100);
}

TEST(PageDriver, BadArgumentsAndMissingFiles)
{
    // Exit code 2 stands for arguments that cannot be used, here none at all or an unknown setting
    // number; 1 stands for a page file that is not there.
    EXPECT_EQ(runDriver({}).exitCode, 2);
    EXPECT_EQ(runDriver({QStringLiteral("--setting"), QStringLiteral("99=1"), fixturePath(QStringLiteral("mail.html"))}).exitCode, 2);
    EXPECT_EQ(runDriver({QStringLiteral("/nonexistent/page.html")}).exitCode, 1);
}

// A page is built by the page driver without the libraries only other commands and the
// interface use (speech, dictionaries, the GUI and the HTTP library), so that its memory is
// what a page build takes; every other command still answers through the same program.
TEST(PageDriver, LoadsOnlyWhatAPageBuildUsesAndHandsOtherCommandsOn)
{
    // Not run through runDriver: the output here is the loader's list, which its parser would
    // reject as malformed records.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));  // list, do not run
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("FERLANE_TESTDRIVER"), {QStringLiteral("page"), fixturePath(QStringLiteral("mail.html"))});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString loaded = QString::fromLocal8Bit(p.readAllStandardOutput());
    // Shows that a list was really printed; with empty output the checks for absent libraries
    // below would pass without proving anything.
    EXPECT_TRUE(loaded.contains(QStringLiteral("libQt6Core.so"))) << loaded.toStdString();
    for (const char* lib : {"libcurl", "libQt6Gui", "libQt6Widgets", "libespeak-ng", "libspeechd", "libmecab",
                            "libmigemo", "libsndfile", "libX11"})
        EXPECT_FALSE(loaded.contains(QLatin1String(lib))) << lib;

    // With no subcommand the program must print its usage. The exit code 2 is shared with a bad
    // page command, so the text on standard error is what tells them apart.
    QProcess usage;
    usage.start(qEnvironmentVariable("FERLANE_TESTDRIVER"), {});
    ASSERT_TRUE(usage.waitForFinished(30000));
    EXPECT_EQ(usage.exitCode(), 2);
    EXPECT_TRUE(QString::fromLocal8Bit(usage.readAllStandardError())
                    .contains(QStringLiteral("subcommands: menu module open page regex search")));
}
