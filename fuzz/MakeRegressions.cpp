// Writes the large inputs of past findings, one folder per fuzz target:
//   fuzz-make-regressions OUT_DIR
// They are made at build time because they are megabytes of repetition; each is a page, a
// pattern or a store that once froze the program, blew up its memory or overflowed its stack.
#include "collections/FolderTreeFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <numeric>
#include <vector>

namespace {

QByteArray repeated(const QByteArray& piece, int times)
{
    QByteArray out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out.append(piece);
    return out;
}

// A NUL-separated input for the targets that take several pieces.
QByteArray pieces(char flags, std::initializer_list<QByteArray> parts)
{
    QByteArray out(1, flags);
    bool first = true;
    for (const QByteArray& part : parts) {
        if (!first)
            out.append('\0');
        out.append(part);
        first = false;
    }
    return out;
}

// Numbered character references between letters: "a&r1;b a&r2;b ...".
QByteArray lettersAroundReferences(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out.append("a&r" + QByteArray::number(i) + ";b");
    return out;
}

// A folder of n items whose use counts make a quicksort that pivots on the middle element take
// the smallest remaining element as its pivot at every level: recursion n deep, n² steps. The
// partition moves the pivot to the front of its range, so the slots are followed through those
// swaps.
QByteArray adversarialStore(int n)
{
    std::vector<int> slot(static_cast<size_t>(n));
    std::iota(slot.begin(), slot.end(), 0);
    std::vector<int> rank(static_cast<size_t>(n));
    for (int lo = 0; lo < n; ++lo) {
        const int mid = lo + (n - 1 - lo) / 2;
        rank[static_cast<size_t>(slot[static_cast<size_t>(mid)])] = lo;
        std::swap(slot[static_cast<size_t>(lo)], slot[static_cast<size_t>(mid)]);
    }
    FolderRec top;
    top.id = 0;
    top.name = QStringLiteral("TOP");
    top.parent = -1;
    QList<ItemRec> items;
    for (int k = 0; k < n; ++k) {
        ItemRec item;
        item.id = k + 1;
        item.useCount = n - rank[static_cast<size_t>(k)];  // most used sorts first
        item.params = {QStringLiteral("i%1").arg(k), QStringLiteral("http://127.0.0.1/%1").arg(k), QString()};
        items.append(item);
        top.items.append(item.id);
    }
    QByteArray out;
    FolderTreeFile::Encode({top}, items, out);
    return out.prepend('\x04');  // folder tree, sorted by use
}

// A module file (CR LF lines) whose result rules end with the given lines, then a NUL and the
// result page: the input of the hit-extraction target.
QByteArray moduleAndPage(const QList<QByteArray>& resultRules, const QByteArray& page)
{
    QList<QByteArray> lines = {"[Module]", "Name=Regression", "[Input]", "URL=http://127.0.0.1/search?q=%<q>%",
                               "Text=Keyword,q", "Submit=1,get", "[Result]", "URL=http://127.0.0.1/search"};
    lines += resultRules;
    QByteArray out = lines.join("\r\n") + "\r\n";
    out.append('\0');
    out.append(page);
    return out;
}

bool write(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: fuzz-make-regressions OUT_DIR\n", stderr);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString page = out + QStringLiteral("/page");
    const QString regex = out + QStringLiteral("/regex");
    const QString markup = out + QStringLiteral("/markup");
    const QString store = out + QStringLiteral("/store");
    const QByteArray html = QByteArray(1, '\0');  // an HTML page
    // Every target's folder exists, so the replay can be given it whether or not it has inputs.
    for (const char* target : {"regex", "module", "page", "markup", "form", "store", "hits"})
        QDir().mkpath(out + QLatin1Char('/') + QLatin1String(target));

    bool ok = true;
    ok &= write(page, "lt-flood", html + "<html><body>" + QByteArray(1 << 20, '<'));
    ok &= write(page, "unclosed-br", html + "<html><body>" + repeated("<br ", 200000));
    ok &= write(page, "unclosed-p", html + "<html><body>" + repeated("</p ", 200000));
    ok &= write(page, "body-blanks", html + "<body>" + QByteArray(150000, ' '));
    ok &= write(page, "references-between-letters", html + "<p>" + lettersAroundReferences(100000));
    ok &= write(page, "deep-nesting", html + repeated("<div>", 100000));
    ok &= write(page, "many-links", html + repeated("<a href=\"x.html\">x</a>\n", 100000));
    ok &= write(page, "many-comments", html + repeated("<!-- c -->", 200000));
    ok &= write(page, "quote-run", QByteArray(1, '\x01') + repeated(">", 300000));

    ok &= write(regex, "global-execute-many-matches",
                pieces('\x03', {"<div class=\"g\">(.*?)</div>|<li class=\"g\">([^<]*)</li>",
                                repeated("<div class=\"g\">x<li class=\"g\">y</li>", 20000), ""}));
    ok &= write(regex, "replace-after-each-match",
                pieces('\x02', {".", QByteArray(50000, 'a'), "$'"}));
    ok &= write(regex, "anchored-blanks",
                pieces('\x03', {"^<body>\\s*<title>", "<body>" + QByteArray(150000, ' '), ""}));

    ok &= write(markup, "dot-dot-segments", pieces('\0', {"a", "http://h/", repeated("a/../", 400000)}));
    ok &= write(markup, "lt-flood", pieces('\0', {"p", QByteArray(1 << 20, '<'), ""}));
    ok &= write(markup, "references-between-letters", pieces('\0', {"a", lettersAroundReferences(100000), ""}));

    ok &= write(store, "adversarial-sort-order", adversarialStore(120000));

    const QString hits = out + QStringLiteral("/hits");
    QList<QByteArray> doubling = {"Hit=<li>(.*?)</li>", "[Body]", "RegExp=(.*)", "Body=$1"};
    for (int i = 0; i < 28; ++i)
        doubling.append("BeforeReplace=/./$&$&/");
    ok &= write(hits, "doubling-replace-rules", moduleAndPage(doubling, "<li>0123456789abcdef0123456789abcdef</li>"));
    ok &= write(hits, "two-million-hits", moduleAndPage({"Hit=<b>(.?)"}, repeated("<b>", 2000001)));
    ok &= write(hits, "body-with-relative-links",
                moduleAndPage({"Hit=<li>([\\s\\S]*?)</li>", "[Body]", "RegExp=([\\s\\S]*)", "Body=$1"},
                              "<li>" + repeated("<a href=\"rel/p.html\">link</a> ", 20000) + "</li>"));
    QByteArray symbols;
    for (int i = 0; i < 50000; ++i)
        symbols.append("<img src=s" + QByteArray::number(i) + ".gif alt=" + QByteArray::number(i) + ">");
    ok &= write(hits, "body-with-symbol-pairs",
                moduleAndPage({"Hit=<li>([\\s\\S]*?)</li>", "[Body]", "RegExp=([\\s\\S]*)", "Body=$1",
                               "SymbolReplace=<img src=([^ >]*) alt=([^ >]*)>,$1,$2"},
                              "<li>" + symbols + "</li>"));
    if (!ok) {
        std::fprintf(stderr, "fuzz-make-regressions: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
