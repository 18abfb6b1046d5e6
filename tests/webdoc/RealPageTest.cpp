// Real pages as they are published (fixtures/real, with their licences): what a listener hears
// of them is checked against what a text browser shows, which no hand-made fixture can stand in
// for.
#include "WebdocTestSupport.h"
#include "web/CHttp.h"
#include "web/CSimpleBrowser.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

const QStringList kPages = {
    QStringLiteral("real/nodejs-punycode.html"),     QStringLiteral("real/vorbis-encode-ctl.html"),
    QStringLiteral("real/ogg-oggpack-bytes.html"),   QStringLiteral("real/zlib-how.html"),
    QStringLiteral("real/libxslt-pipes.html"),       QStringLiteral("real/minified-article.html"),
};

// The document the browser builds from the page's bytes, as a page downloaded from the web.
void build(CMessageData& doc, const QString& name)
{
    QByteArray bytes = fixtureBytes(name);
    QString text = CHttp::Decode_Body(bytes, static_cast<int>(bytes.size()), false, QStringLiteral("s"));
    CHttp http;
    http.InitInstance(QStringLiteral("Ferlane"), QString(), 10000, 10000, 10000);
    CSimpleBrowser browser;
    browser.InitInstance(&http, &doc);
    browser.Build_Document(std::move(text), QStringLiteral("http://127.0.0.1/") + name);
}

QString documentText(CMessageData& doc)
{
    QString all;
    for (int i = 1; i <= doc.Get_MessageMaxNum(); ++i) {
        int idx = i;
        all += doc.Get_OrgMessage(idx) + QLatin1Char('\n');
    }
    return all;
}

QStringList wordsOf(const QString& text)
{
    static const QRegularExpression apart(QStringLiteral("[^\\p{L}\\p{N}]+"));
    return text.split(apart, Qt::SkipEmptyParts);
}

// What w3m shows of the page; "" when w3m cannot be run.
QString shownByW3m(const QString& path)
{
    QProcess w3m;
    w3m.start(QStringLiteral("w3m"), {QStringLiteral("-dump"), QStringLiteral("-T"), QStringLiteral("text/html"),
                                      QStringLiteral("-O"), QStringLiteral("UTF-8"), QStringLiteral("-cols"),
                                      QStringLiteral("2000"), path});
    if (!w3m.waitForFinished(-1) || w3m.exitCode() != 0)
        return {};
    return QString::fromUtf8(w3m.readAllStandardOutput());
}

}  // namespace

// Two words that w3m shows apart are never one word of the document (unless the page has that
// word elsewhere): markup alone never glues words together.
TEST(RealPages, NoTwoWordsShownApartAreGluedInTheDocument)
{
    PageEnvironment env(QStringLiteral("en"));
    for (const QString& name : kPages) {
        const QString shown = shownByW3m(fixturePath(name));
        if (shown.isEmpty())
            GTEST_SKIP() << "w3m (from scripts/install-deps) cannot be run";
        const QStringList seen = wordsOf(shown);
        const QSet<QString> seenWords(seen.cbegin(), seen.cend());
        CMessageData doc;
        build(doc, name);
        const QStringList heard = wordsOf(documentText(doc));
        ASSERT_FALSE(heard.isEmpty()) << qPrintable(name);
        const QSet<QString> heardWords(heard.cbegin(), heard.cend());
        QStringList glued;
        for (qsizetype i = 0; i + 1 < seen.size(); ++i) {
            const QString both = seen[i] + seen[i + 1];
            if (heardWords.contains(both) && !seenWords.contains(both) && !glued.contains(both))
                glued.append(both);
        }
        EXPECT_TRUE(glued.isEmpty()) << qPrintable(name) << ": " << qPrintable(glued.join(QStringLiteral(", ")));
    }
}

// Text that holds a "<" that starts no tag is heard whole.
TEST(RealPages, AnglesThatStartNoTagAreHeard)
{
    PageEnvironment env(QStringLiteral("en"));
    const struct {
        const char* page;
        const char* heard;
    } cases[] = {
        {"real/zlib-how.html", "< foo.txt >"},
        {"real/ogg-oggpack-bytes.html", "(<8) bits"},
    };
    for (const auto& c : cases) {
        CMessageData doc;
        build(doc, QString::fromLatin1(c.page));
        EXPECT_TRUE(documentText(doc).contains(QString::fromUtf8(c.heard))) << c.page;
    }
}

// Paragraphs written "</p><p>" with no white space between them are paragraphs all the same.
TEST(RealPages, ParagraphsWithoutWhiteSpaceBetweenThemAreParagraphs)
{
    PageEnvironment env(QStringLiteral("en"));
    const struct {
        const char* page;
        QStringList starts;  // lines that must start a paragraph
    } cases[] = {
        {"real/minified-article.html",
         {QStringLiteral("The ferry leaves at seven."), QStringLiteral("Tickets are sold on the pier."),
          QStringLiteral("The last boat returns at nine.")}},
        {"real/libxslt-pipes.html", {QStringLiteral("We want to perform a series of XSLT transformations")}},
    };
    for (const auto& c : cases) {
        CMessageData doc;
        const QList<BuiltLine> lines = [&] {
            build(doc, QString::fromLatin1(c.page));
            return linesOf(doc);
        }();
        for (const QString& start : c.starts) {
            bool found = false;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                if (!lines[i].display.trimmed().startsWith(start))
                    continue;
                found = true;
                EXPECT_TRUE(lines[i].paragraph) << c.page << ": " << qPrintable(start);
            }
            EXPECT_TRUE(found) << c.page << ": " << qPrintable(start);
        }
    }
}
