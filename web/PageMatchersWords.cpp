// Steps of the page document that keep words apart where only markup stands between them, and
// the test for what a "<" starts.
#include "web/PageMatchers.h"

#include "core/LoadStop.h"
#include "core/TextBuffers.h"
#include "web/PageTextMarkers.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// "[a-z]" with case ignored, as the patterns read it (the Kelvin sign and the long s fold to
// "k" and "s").
bool isTagLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == 0x212A || u == 0x017F;
}

// Elements that browsers lay out as blocks or controls of their own: where one starts or ends,
// the words on either side are read apart.
bool isBlockName(QStringView name)
{
    static constexpr std::array<std::u16string_view, 43> kNames = {
        u"address", u"article", u"aside",  u"blockquote", u"button",  u"caption", u"dd",      u"details",
        u"div",     u"dl",      u"dt",     u"fieldset",   u"figcaption", u"figure", u"footer", u"form",
        u"h1",      u"h2",      u"h3",     u"h4",         u"h5",      u"h6",      u"header",  u"hr",
        u"label",   u"legend",  u"li",     u"main",       u"nav",     u"ol",      u"option",  u"p",
        u"pre",     u"section", u"summary", u"table",     u"tbody",   u"td",      u"tfoot",   u"th",
        u"thead",   u"tr",      u"ul"};
    if (name.size() > 10)
        return false;
    std::array<char16_t, 10> lower{};
    for (qsizetype i = 0; i < name.size(); ++i)
        lower[static_cast<size_t>(i)] = static_cast<char16_t>(name.at(i).unicode() | 0x20);
    const std::u16string_view key(lower.data(), static_cast<size_t>(name.size()));
    return std::find(kNames.begin(), kNames.end(), key) != kNames.end();
}

// Whether a tag is one that the conversion turns into a line break or a cell's blank anyway: a
// paragraph's start or end, a line break, a table row's start, a heading, a header or data
// cell, or a bare "<dd>" or "<dt>".
bool breaksAnyway(QStringView tag, QStringView name, bool closing)
{
    const auto is = [&](std::u16string_view what) {
        return name.size() == static_cast<qsizetype>(what.size())
               && name.compare(QStringView(what.data(), static_cast<qsizetype>(what.size())), Qt::CaseInsensitive) == 0;
    };
    if (is(u"p") || is(u"th") || is(u"td"))
        return true;
    if (name.size() == 2 && (name.at(0).unicode() | 0x20) == u'h' && name.at(1).unicode() >= u'1'
        && name.at(1).unicode() <= u'6')
        return true;
    if (closing)
        return false;
    if (is(u"br") || is(u"tr"))
        return true;
    return (is(u"dd") || is(u"dt")) && tag.size() == 4;
}

}  // namespace

namespace PageMatchers {

bool IsTagStartAt(QStringView text, qsizetype i)
{
    if (i < 0 || i + 1 >= text.size() || text.at(i) != QLatin1Char('<'))
        return false;
    const QChar c = text.at(i + 1);
    return isTagLetter(c) || c == QLatin1Char('/') || c == QLatin1Char('!') || c == QLatin1Char('?');
}

QString SeparateBlockWords(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype gt = -2;  // the first ">" at or after the tag being read; -1 none left
    const auto nextGreater = [&](qsizetype from) {
        if (gt == -2 || (gt != -1 && gt < from))
            gt = text.indexOf(QLatin1Char('>'), from);
        return gt;
    };
    LoadStop::Watch stop("block words");
    TextBuffers::Spliced out(text, n + n / 64 + 1, &stop);
    for (qsizetype i = text.indexOf(QLatin1Char('<')); i >= 0 && i < n;) {
        if (stop.At(i))
            break;  // the load was stopped: the build drops the text
        if (!IsTagStartAt(text, i)) {
            i = text.indexOf(QLatin1Char('<'), i + 1);
            continue;
        }
        // A run of tags with nothing between them.
        const qsizetype runStart = i;
        qsizetype afterLastEnd = -1;
        bool block = false;
        bool broken = false;
        qsizetype j = i;
        while (IsTagStartAt(text, j)) {
            const qsizetype end = nextGreater(j + 1);
            if (end < 0)
                break;  // no ">" left: the "<" is read as text
            const bool closing = text.at(j + 1) == QLatin1Char('/');
            qsizetype name = j + (closing ? 2 : 1);
            qsizetype nameEnd = name;
            while (nameEnd < end && text.at(nameEnd).isLetterOrNumber() && text.at(nameEnd).unicode() < 128)
                ++nameEnd;
            const QStringView tagName = QStringView(text).sliced(name, nameEnd - name);
            block = block || isBlockName(tagName);
            broken = broken || breaksAnyway(QStringView(text).sliced(j, end + 1 - j), tagName, closing);
            if (closing)
                afterLastEnd = end + 1;
            j = end + 1;
        }
        if (block && !broken && runStart > 0 && j < n && PageTextMarkers::WordsNeedBlank(text.at(runStart - 1), text.at(j))) {
            // After the run's end tags and before its start tags, so that the blank belongs to
            // no element: a list item or a link would lose it with its trimmed text.
            const qsizetype at = afterLastEnd >= 0 ? afterLastEnd : runStart;
            out.Replace(at, at, {u" "});
        }
        if (j == runStart)
            j = runStart + 1;
        i = text.indexOf(QLatin1Char('<'), j);
    }
    return out.Finish();
}

}  // namespace PageMatchers
