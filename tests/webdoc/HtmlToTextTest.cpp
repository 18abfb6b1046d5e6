// HTML to marked text: headings, links by the LinkLayout and ImagesAndBareLinks settings,
// images, image maps, ordered lists, anchors, addresses written as text, and what disappears.
#include "WebdocTestSupport.h"
#include "data/names/OptionIndex.h"

#include <gtest/gtest.h>

namespace {

const QString kPage = QStringLiteral("http://example.test/dir/page.html");

// The marked text of an HTML fragment, as the build sees it right after the conversion.
QString marked(const QString& html)
{
    CMessageData doc;
    QString url = kPage;
    doc.InitInstance(QStringLiteral("T"), QStringLiteral("<p>x</p>"), url, true);  // sets the HTML flag
    return doc.Replace_HtmlTags(html, kPage);
}

QString readable(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("/"));
    return text;
}

struct MarkedCase {
    const char* html;
    const char* expected;
};

// Each case's HTML gives its marked text; with `readably`, line breaks are written "/".
void expectMarked(std::initializer_list<MarkedCase> cases, bool readably = false)
{
    for (const MarkedCase& c : cases) {
        const QString text = marked(QString::fromUtf8(c.html));
        EXPECT_EQ(readably ? readable(text) : text, QString::fromUtf8(c.expected)) << c.html;
    }
}

}  // namespace

TEST(HtmlToText, HeadingsAndHeaderCellsStartParagraphsWithAHeadlineLine)
{
    PageEnvironment env;
    EXPECT_EQ(marked(QStringLiteral("<h2>Title</h2>")), QStringLiteral("\r\n\r\n&_hl;&_rr;Title\r\n\r\n"));
    EXPECT_EQ(readable(marked(QStringLiteral("<TH class=x>Name</th>"))), QStringLiteral("//&_hl;&_rr;Name//"));
    EXPECT_EQ(marked(QStringLiteral("<hr><html>x")), QStringLiteral("x"));
}

TEST(HtmlToText, ScriptsStylesCommentsAndOptionTextsDisappear)
{
    PageEnvironment env;
    EXPECT_EQ(marked(QStringLiteral("a<script>b<p>c</script>d<style>e</style>f<!-- g -->h")), QStringLiteral("adfh"));
    EXPECT_EQ(marked(QStringLiteral("<select><option value=1>One<option>Two</select>")), QStringLiteral("Two"));
    EXPECT_EQ(marked(QStringLiteral("keep<!-- unterminated")), QStringLiteral("keep<!-- unterminated"));
}

TEST(HtmlToText, LinkFormsByTheLinkLayout)
{
    PageEnvironment env;
    const QString html = QStringLiteral("<a href=\"b.html\">Next page</a>");
    const QString target = QStringLiteral("http://example.test/dir/b.html");
    struct Case {
        const char* setting;
        QString expected;
    } cases[] = {
        {"0", QStringLiteral("Next page(&_rr;〈") + target + QStringLiteral("〉&_rr;)")},
        {"1", QStringLiteral("&_rr;〈Next page〈") + target + QStringLiteral("〉&_rr;")},
        {"2", QStringLiteral("&_rr;〈") + target + QStringLiteral("〉&_rr;")},
        {"7", QString()},
    };
    for (const Case& c : cases) {
        env.setSetting(Option::LinkLayout, QString::fromLatin1(c.setting));
        EXPECT_EQ(marked(html), c.expected) << c.setting;
    }
    env.setSetting(Option::LinkLayout, QStringLiteral("2"));
    EXPECT_EQ(marked(QStringLiteral("<a href=\"mailto:a%40b.example\">Write</a>")),
              QStringLiteral("&_rr;《a@b.example》&_rr;"));
}

TEST(HtmlToText, LinksResolveAgainstTheBaseOrThePage)
{
    PageEnvironment env;
    env.setSetting(Option::LinkLayout, QStringLiteral("2"));
    EXPECT_EQ(marked(QStringLiteral("<a href=\"/top.html\">T</a>")), QStringLiteral("&_rr;〈http://example.test/top.html〉&_rr;"));
    EXPECT_EQ(marked(QStringLiteral("<a href=\"x y.html\">T</a>")),
              QStringLiteral("&_rr;〈http://example.test/dir/x%20y.html〉&_rr;"));
    CMessageData doc;
    QString url = kPage;
    doc.InitInstance(QStringLiteral("T"),
                     QStringLiteral("<base href=\"http://base.test/b/\"><a href=\"c.html\">C</a>"), url, true);
    EXPECT_EQ(doc.Get_BaseURL(), QStringLiteral("http://base.test/b/"));
    EXPECT_EQ(doc.Get_LinkNum(), 1);
    bool found = false;
    for (int i = 1; i <= doc.Get_MessageMaxNum(); ++i) {
        int idx = i;
        found = found || doc.Get_ReadMessage(idx) == QStringLiteral("http://base.test/b/c.html");
    }
    EXPECT_TRUE(found);
}

// Resolving cannot multiply a page: a relative link whose address would come out overlong
// (a long base address, or a page reached by a redirect to a long address) is read as its
// text, and the addresses resolving adds never grow the text by more than the page's size.
TEST(HtmlToText, ResolvedAddressesAreBoundedInLengthAndInSum)
{
    PageEnvironment env;
    env.setSetting(Option::LinkLayout, QStringLiteral("1"));
    struct Case {
        const char* what;
        qsizetype baseLength;  // of the base address's path
        bool inBaseTag;        // else the page's own address is that long
        int links;
        int resolvedAtMost;    // links that may keep their address
    };
    const Case cases[] = {
        {"long base tag", 5000, true, 400, 0},
        {"redirect to a long address", 5000, false, 400, 0},
        {"base just short enough, many links", 1500, true, 3000, 100},
        {"ordinary base", 20, true, 3000, 3000},
    };
    for (const Case& c : cases) {
        const QString base = QStringLiteral("http://long.test/") + QString(c.baseLength, QLatin1Char('d'))
                             + QLatin1Char('/');
        QString html = c.inBaseTag ? QStringLiteral("<base href=\"") + base + QStringLiteral("\">") : QString();
        for (int k = 0; k < c.links; ++k)
            html += QStringLiteral("<a href=\"p%1\">L%1</a>").arg(k);
        CMessageData doc;
        QString url = c.inBaseTag ? kPage : base + QStringLiteral("page.html");
        doc.InitInstance(QStringLiteral("T"), html, url, true);
        const QString text = doc.Replace_HtmlTags(html, url);
        int resolved = 0;
        for (qsizetype at = text.indexOf(QLatin1String("http://")); at >= 0;
             at = text.indexOf(QLatin1String("http://"), at + 1)) {
            const qsizetype end = text.indexOf(QChar(0x3009), at);
            ASSERT_GT(end, at) << c.what;
            EXPECT_LE(end - at, CMessageData::kMaxResolvedAddress) << c.what;
            ++resolved;
        }
        EXPECT_LE(resolved, c.resolvedAtMost) << c.what;
        if (c.resolvedAtMost == c.links) {
            EXPECT_EQ(resolved, c.links) << c.what;
        }
        EXPECT_LE(text.size(), 2 * html.size() + 65536 + 2083) << c.what;
        // Every link is still heard by its text.
        EXPECT_TRUE(text.contains(QStringLiteral("L%1").arg(c.links - 1))) << c.what;
    }
}

TEST(HtmlToText, LinksWithoutTextAndImagesByTheirSetting)
{
    PageEnvironment env;
    env.setSetting(Option::LinkLayout, QStringLiteral("1"));
    // A picture's alternative text names its link whatever ImagesAndBareLinks is.
    for (const char* s46 : {"0", "1", "2", "3"}) {
        env.setSetting(Option::ImagesAndBareLinks, QString::fromLatin1(s46));
        EXPECT_EQ(marked(QStringLiteral("<a href=\"p.html\"><img src=p.png alt=\"Photo\"></a>")),
                  QStringLiteral("&_rr;〈Photo〈http://example.test/dir/p.html〉&_rr;"))
            << s46;
    }
    env.setSetting(Option::ImagesAndBareLinks, QStringLiteral("1"));
    EXPECT_EQ(marked(QStringLiteral("<a href=\"e.html\"></a>")), QStringLiteral("&_rr;〈http://example.test/dir/e.html〉&_rr;"));
    env.setSetting(Option::ImagesAndBareLinks, QStringLiteral("0"));
    EXPECT_EQ(marked(QStringLiteral("<a href=\"e.html\"></a>")), QString());
    EXPECT_EQ(marked(QStringLiteral("a<img src=x.png alt=\"Logo\">b")), QStringLiteral("ab"));
    env.setSetting(Option::ImagesAndBareLinks, QStringLiteral("2"));
    EXPECT_EQ(marked(QStringLiteral("a<img src=x.png alt=\"Logo\">b<img src=y.png>c")), QStringLiteral("a Logo bc"));
    env.setSetting(Option::ImagesAndBareLinks, QStringLiteral("3"));
    EXPECT_EQ(marked(QStringLiteral("<img src=1 alt=A><img src=2><img src=3>")), QStringLiteral(" A  image2  image3 "));
}

TEST(HtmlToText, ScriptLinksKeepTheirTextAndNamesBecomeAnchors)
{
    PageEnvironment env;
    env.setSetting(Option::LinkLayout, QStringLiteral("1"));
    EXPECT_EQ(marked(QStringLiteral("<a href=\"javascript:go()\">Run it</a>")), QStringLiteral("Run it"));
    EXPECT_EQ(marked(QStringLiteral("<a name=\"top\">Top</a>")), QStringLiteral("&_rr;〔Top〔top〕&_rr;"));
    EXPECT_EQ(marked(QStringLiteral("<a name=\"s\" href=\"s.html\">S</a>")),
              QStringLiteral("&_rr;〔〔s〕&_rr;&_rr;〈S〈http://example.test/dir/s.html〉&_rr;"));
    EXPECT_EQ(marked(QStringLiteral("<div id=\"part1\">Text</div>")), QStringLiteral("&_rr;〔〔part1〕&_rr;Text"));
    EXPECT_EQ(marked(QStringLiteral("<a></a>")), QString());
}

TEST(HtmlToText, LinkTextBlanksByLanguageOfTheText)
{
    PageEnvironment env;
    env.setSetting(Option::LinkLayout, QStringLiteral("1"));
    EXPECT_EQ(marked(QStringLiteral("<a href=\"a\">Next \t\n  page</a>")),
              QStringLiteral("&_rr;〈Next page〈http://example.test/dir/a〉&_rr;"));
    EXPECT_EQ(marked(QStringLiteral("<a href=\"a\">次の　ページ</a>")),
              QStringLiteral("&_rr;〈次のページ〈http://example.test/dir/a〉&_rr;"));
    // A heading inside a link gives a plain link line.
    EXPECT_EQ(marked(QStringLiteral("<a href=\"a\"><h3>Head</h3></a>")),
              QStringLiteral("&_rr;〈Head〈http://example.test/dir/a〉&_rr;"));
}

TEST(HtmlToText, ImageMapAreasByTheirSetting)
{
    PageEnvironment env;
    env.setSetting(Option::LinkLayout, QStringLiteral("1"));
    const QString html = QStringLiteral("<area href=\"t.html\" alt=\"Top\"><area href=\"n.html\">");
    env.setSetting(Option::ImageMapAreas, QStringLiteral("1"));
    EXPECT_EQ(marked(html), QStringLiteral("&_rr;〈map1:Top〈http://example.test/dir/t.html〉&_rr;"));
    env.setSetting(Option::ImageMapAreas, QStringLiteral("2"));
    EXPECT_EQ(marked(html), QStringLiteral("&_rr;〈map1:Top〈http://example.test/dir/t.html〉&_rr;&_rr;〈map2:〈"
                                           "http://example.test/dir/n.html〉&_rr;"));
    env.setSetting(Option::ImageMapAreas, QStringLiteral("0"));
    EXPECT_EQ(marked(html), QString());
}

TEST(HtmlToText, OrderedListsNumberTheirItems)
{
    PageEnvironment env;
    EXPECT_EQ(marked(QStringLiteral("<ol type=\"a\"><li>x</li><li>y</li></ol>")), QStringLiteral("(a)x (b)y"));
    EXPECT_EQ(marked(QStringLiteral("<ol type=\"A\"><li>x<li>y</ol>")), QStringLiteral("(A)x (B)y"));
    EXPECT_EQ(marked(QStringLiteral("<ol><li>x</li><li>y</li></ol><ul><li>z</li></ul>")), QStringLiteral("(1)x (2)y z"));
}

TEST(HtmlToText, LineBreaksOfHtmlAndBlankLineCollapse)
{
    PageEnvironment env;
    EXPECT_EQ(readable(marked(QStringLiteral("a<br>b</p>c<tr><td>d<dd>e<p>f"))), QStringLiteral("a/b/c/d//e//f"));
    EXPECT_EQ(readable(marked(QStringLiteral("a\r\n \r\n\t\r\n　\r\nb"))), QStringLiteral("a//b"));
    EXPECT_EQ(marked(QStringLiteral("&lt;tag&gt; &amp;amp; &#x41;")), QStringLiteral("<tag> & A"));
    // Only br, p, the end of p and tr break lines; a tag inside a tag breaks first; the end of
    // a block keeps its words apart.
    EXPECT_EQ(readable(marked(QStringLiteral("<bra>x</pre>y<>z< /P class=q>w<BR\t/>v"))), QStringLiteral("x y<>z/w/v"));
    // A tab goes, but the words on either side stay apart.
    EXPECT_EQ(readable(marked(QStringLiteral("a<x <br>>b\tc<"))), QStringLiteral("ab c<"));
}

TEST(HtmlToText, AddressesWrittenAsText)
{
    PageEnvironment env;
    EXPECT_EQ(marked(QStringLiteral("go http://a.test/x?y=1 now")), QStringLiteral("go &_rr;〈http://a.test/x?y=1〉&_rr; now"));
    EXPECT_EQ(marked(QStringLiteral("mail ab%2Ec@d.example now")), QStringLiteral("mail &_rr;《ab.c@d.example》&_rr; now"));
    EXPECT_EQ(marked(QStringLiteral("see http://a.test/~u@b.test/p end")),
              QStringLiteral("see &_rr;〈http://a.test/~u@b.test/p〉&_rr; end"));
    EXPECT_EQ(marked(QStringLiteral("f file:///tmp/a.txt g")), QStringLiteral("f &_rr;〈file:///tmp/a.txt〉&_rr; g"));
}

TEST(HtmlToText, PlainTextAddressesMarkedWithoutHtmlRules)
{
    PageEnvironment env;
    CMessageData doc;
    const auto lines = buildLines(doc, QStringLiteral("T"),
                                  QStringLiteral("<b>kept</b> ab%2Ec@d.example"), false);
    EXPECT_EQ(bodyOf(lines), QStringLiteral("|<b>kept</b> |ab%2Ec@d.example|"));
    EXPECT_EQ(lines[lines.size() - 2].type, 2);
}

// Where a line break, a tab or a table cell's boundary goes from between two characters that
// are no CJK characters, one blank keeps the words apart; Japanese text joins as before.
TEST(HtmlToText, WordsAroundRemovedBreaksAndCellsStayApart)
{
    PageEnvironment env;
    env.setSetting(Option::LinkLayout, QStringLiteral("1"));
    const struct {
        const char* html;
        const char* expected;
    } cases[] = {
        {"<a href=\"a\">Debian Linux Kernel\nHandbook</a>", "&_rr;〈Debian Linux Kernel Handbook〈http://example.test/dir/a〉&_rr;"},
        {"<a href=\"a\">Kernel\r\n\tHandbook</a>", "&_rr;〈Kernel Handbook〈http://example.test/dir/a〉&_rr;"},
        {"<a href=\"a\">Kernel<br>Handbook</a>", "&_rr;〈Kernel Handbook〈http://example.test/dir/a〉&_rr;"},
        {"<a href=\"a\">Ker<b>nel</b></a>", "&_rr;〈Kernel〈http://example.test/dir/a〉&_rr;"},
        {"<a href=\"a\">RFC 3526</a>", "&_rr;〈RFC 3526〈http://example.test/dir/a〉&_rr;"},
        {"<a href=\"a\">RFC\u30003526</a>", "&_rr;〈RFC 3526〈http://example.test/dir/a〉&_rr;"},
        {"<a href=\"a\">日本\n語の　ページ</a>", "&_rr;〈日本語のページ〈http://example.test/dir/a〉&_rr;"},
        {"<a href=\"a\">第 3 章</a>", "&_rr;〈第3章〈http://example.test/dir/a〉&_rr;"},
        {"<table><tr><td>Name</td><td>Value</td></tr></table>", "\r\nName Value"},
        {"<tr><td>名前</td><td>値</td>", "\r\n名前値"},
        {"<tr><TD class=x>a</TD>\n<td>b</td>", "\r\na\nb"},
        {"x\ty", "x y"},
        {"日\t本", "日本"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(marked(QString::fromUtf8(c.html)), QString::fromUtf8(c.expected)) << c.html;
}

// A page full of "<" (or of "<br " and "</p " without their ">") is read in one pass: every
// "<" stays text.
TEST(HtmlToText, PagesFullOfOpenAnglesEndAndKeepThem)
{
    PageEnvironment env;
    for (const QString& unit : {QStringLiteral("<"), QStringLiteral("<br "), QStringLiteral("</p ")}) {
        const QString text = unit.repeated(1024 * 1024 / unit.size());
        const QString page = QStringLiteral("<html><body>") + text;
        CMessageData doc;
        QString url = kPage;
        doc.InitInstance(QStringLiteral("T"), page, url, true);
        QString all;
        for (int i = 1; i <= doc.Get_MessageMaxNum(); ++i) {
            int idx = i;
            all += doc.Get_OrgMessage(idx);
        }
        EXPECT_EQ(all.count(QLatin1Char('<')), text.count(QLatin1Char('<'))) << qPrintable(unit);
    }
}

// Where only the tags of block and control elements stand between two words, the words stay
// apart, as browsers show them; inline tags and Japanese text join as before.
TEST(HtmlToText, WordsThatOnlyBlockTagsSeparateStayApart)
{
    PageEnvironment env;
    env.setSetting(Option::LinkLayout, QStringLiteral("1"));
    expectMarked({
        {"<ul><li>one</li><li>two</li></ul>", "one two"},
        {"c<div>d</div>e", "c d e"},
        {"<button>Share</button><button>Report</button><button>Save</button>", "Share Report Save"},
        {"<a href=\"s\"><div>Share</div></a><a href=\"r\"><div>Report</div></a>",
         "&_rr;〈Share〈http://example.test/dir/s〉&_rr; &_rr;〈Report〈http://example.test/dir/r〉&_rr;"},
        {"<nav>Home</nav><main><section>Text</section></main><footer>End</footer>", "Home Text End"},
        {"x<hr>y", "x y"},
        {"<label>Name</label><fieldset><legend>Box</legend></fieldset>", "Name Box"},
        {"<ol><li>x</li><li>y</li></ol>", "(1)x (2)y"},
        // Inline tags join, as browsers join them; so do CJK characters.
        {"Ker<b>nel</b><span>s</span>", "Kernels"},
        {"<li>東京</li><li>大阪</li>", "東京大阪"},
        // Words already apart stay as they are.
        {"<li>one</li>\n<li>two</li>", "one\ntwo"},
        {"one <div>two</div> three", "one two three"},
        // Tags that break the line anyway add no blank.
        {"a</p>b", "a\r\nb"},
        {"<table><tr><td>Name</td><td>Value</td></tr></table>", "\r\nName Value"},
    });
}

// A "<" that cannot start a tag (not followed by a letter, "/", "!" or "?") is text.
TEST(HtmlToText, ABareAngleIsText)
{
    PageEnvironment env;
    expectMarked({
        {"<dl><dt>A:<dd>if x<5 then print; end.<dt>B:<dd>a < b and c > d.</dl>",
         "\r\n\r\nA:\r\n\r\nif x<5 then print; end.\r\n\r\nB:\r\n\r\na < b and c > d."},
        {"gzip < foo.txt > foo.gz", "gzip < foo.txt > foo.gz"},
        {"(<8) bits<br>next", "(<8) bits\r\nnext"},
        {"a <= b, c<-d, e<<f>", "a <= b, c<-d, e<"},
        {"x<b>y</b><!-- c --><?pi?><!x>z", "xyz"},
        {"1 <2 <3", "1 <2 <3"},
    });
}

// A "<p>" starts a paragraph whatever white space stands around it.
TEST(HtmlToText, EveryParagraphTagStartsAParagraph)
{
    PageEnvironment env;
    expectMarked({
        {"<p>One.</p><p>Two.</p><p>Three.</p>", "//One.//Two.//Three./"},
        {"<p>One.</p>\r\n<p>Two.</p>", "//One.//Two./"},
        {"<p>One.</p>\r\n\r\n\r\n<p class=x>Two.</p>", "//One.//Two./"},
        {"One.<P>Two.", "One.//Two."},
        {"<pre>kept</pre><param>x", "kept x"},
        // A numbered item's first paragraph stays on the line of its number.
        {"<ol><li><p>First</p></li><li>\n<p class=x>Second</p></li></ol>", "(1)First/(2)Second/"},
    }, true);
}

// A link whose text stays in the running line keeps the blank it had at either edge; so does
// an ordered list's item without its end tag before an inline tag.
TEST(HtmlToText, BlanksAtTheEdgesOfLinksAndListItemsStay)
{
    PageEnvironment env;
    const struct {
        const char* layout;
        const char* html;
        const char* expected;
    } cases[] = {
        {"1", "husky<a href=\"javascript:sort()\"> sort</a>", "husky sort"},
        {"1", "call<a href=\"tel:123\"> us </a>now", "call us now"},
        {"1", "husky <a href=\"javascript:sort()\"> sort </a> now", "husky sort now"},
        {"0", "see<a href=\"b.html\"> this </a>page", "see this(&_rr;〈http://example.test/dir/b.html〉&_rr;) page"},
        {"1", "<ol><li>This is <b>not</b> supported<li>Other</ol>", "(1)This is not supported (2)Other"},
        {"1", "<ol><li>x</li><li>y</li></ol>", "(1)x (2)y"},
    };
    for (const auto& c : cases) {
        env.setSetting(Option::LinkLayout, QString::fromLatin1(c.layout));
        EXPECT_EQ(marked(QString::fromUtf8(c.html)), QString::fromUtf8(c.expected)) << c.html;
    }
}

// A long base address is read once, not once per link: a page with 100,000 links under a
// 125 KB base ends (it did not within the test's time-out when each link copied the base), and
// the texts of the links whose addresses are left out stay apart.
TEST(HtmlToText, ALongBaseIsReadOncePerPage)
{
    PageEnvironment env;
    env.setSetting(Option::LinkLayout, QStringLiteral("1"));
    const QString base = QStringLiteral("http://long.test/") + QString(125 * 1024, QLatin1Char('d')) + QLatin1Char('/');
    QString html = QStringLiteral("<base href=\"") + base + QStringLiteral("\">");
    const int links = 100000;
    for (int k = 0; k < links; ++k)
        html += QStringLiteral("<a href=\"p%1\">l</a>").arg(k % 10);
    CMessageData doc;
    QString url = kPage;
    doc.InitInstance(QStringLiteral("T"), html, url, true);
    const QString text = doc.Replace_HtmlTags(html, url);
    EXPECT_FALSE(text.contains(QLatin1String("ll")));
    EXPECT_EQ(text.count(QLatin1Char('l')), links + text.count(QLatin1String("long.test")));
    EXPECT_FALSE(text.contains(QLatin1String("http://long.test/ddd")));
}
