// CMessageData: HTML to marked text and the marking of addresses written as text.
#include "web/CMessageData.h"

#include "core/GlobalDef.h"
#include "core/LoadStop.h"
#include "core/TextBuffers.h"
#include "data/names/OptionIndex.h"
#include "web/CCharRef.h"
#include "web/CHtmlTag2.h"
#include "web/CUrl.h"
#include "web/MessageDataSteps.h"
#include "web/PageMatchers.h"
#include "web/PageTextMarkers.h"

#include <cmath>

using namespace MessageDataSteps;
using namespace PageMatchers;
using namespace PageTextMarkers;

// ---- HTML to marked text ---------------------------------------------------------------

namespace {

QString argOf(const CHtmlTag2& scanner, int k, const QString& name)
{
    bool none = false;
    return scanner.Get_Arg(k, name, none);
}

bool hasInlineTag(const CHtmlTag2& scanner, int k, const QString& name)
{
    const int n = scanner.Get_InlineTagNum(k);
    for (int i = 1; i <= n; ++i)
        if (scanner.Get_InlineTagName(k, i) == name)
            return true;
    return false;
}

bool isSourceBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Whether occurrence k's text starts or ends with a blank in the page, which its trimmed text
// has lost: an element that stays in the running text keeps one there. An element without its
// closing tag ends where the next tag starts, so the character before its end tells.
struct EdgeBlanks {
    bool before = false;
    bool after = false;
};
EdgeBlanks edgeBlanksOf(const CHtmlTag2& scanner, int k)
{
    EdgeBlanks edges;
    const CHtmlTag2::Occurrence* item = scanner.occurrence(k);
    std::array<int, 5> at{};
    if (!item || !scanner.Get_Position(k, at))
        return edges;
    const QString& page = scanner.scannedText();
    if (item->noClose) {
        const qsizetype end = at[4] - 1;
        edges.after = end > 0 && end <= page.size() && isSourceBlank(page.at(end - 1));
    } else {
        edges.after = !item->text.isEmpty() && isSourceBlank(item->text.back());
    }
    edges.before = !item->text.isEmpty() && isSourceBlank(item->text.front());
    return edges;
}

// An item's text without the paragraph tags that open it before any of its words: the item's
// number and its first paragraph are read on one line.
QString withoutOpeningParagraphTags(const QString& item)
{
    QString out;
    qsizetype from = 0;
    qsizetype i = 0;
    while (PageMatchers::IsTagStartAt(item, i)) {
        const qsizetype end = item.indexOf(QLatin1Char('>'), i);
        if (end < 0)
            break;
        const bool paragraph = (item.at(i + 1).unicode() | 0x20) == u'p'
                               && (item.at(i + 2) == QLatin1Char('>') || isSourceBlank(item.at(i + 2)));
        if (paragraph) {
            out += QStringView(item).sliced(from, i - from);
            from = end + 1;
        }
        i = end + 1;
        while (i < item.size() && isSourceBlank(item.at(i)))
            ++i;
    }
    if (from == 0)
        return item;
    out += QStringView(item).sliced(from);
    return out;
}

}  // namespace

void CMessageData::ReportConversion(double value, int steps)
{
    const int position = static_cast<int>(std::nearbyint(value * 100.0));
    if (steps < 0) {
        if (position == m_lastReported) {
            yieldSoon();
            return;
        }
        m_lastReported = position;
    }
    GlobalDef::Speak_Progress(position, 100, steps);
}

QString CMessageData::Replace_HtmlTags(QString html, const QString& location_url)
{
    LoadMarks();
    const double progress = m_progress;
    CHtmlTag2& tag1 = TagScanner();
    CHtmlTag2& tag2 = TagScanner2();
    // Each scan's text and tables go as soon as its replacement is made: a scanner holds a
    // page and tables several times its size.
    const ScanReleaser release1(tag1);
    const ScanReleaser release2(tag2);
    QString text = std::move(html);

    // 1, 2. Scripts and styles go with their content.
    for (const char* name : {"script", "style"}) {
        const int n = tag1.Initialize(QString::fromLatin1(name), text);
        if (n > 0)
            ReplaceScannedTags(text, tag1, QStringList(n + 1));
        tag1.Release();
        ReportConversion(progress + (name[1] == 'c' ? 0.02 : 0.04));
    }
    if (LoadStop::Requested())
        return text;  // the load was stopped: the caller drops the text
    // 3. Comments.
    text = RemoveComments(std::move(text));
    ReportConversion(progress + 0.06);
    if (LoadStop::Requested())
        return text;  // the load was stopped: the caller drops the text
    // 4. Option texts.
    Advance(text, RemoveOptionTexts(text));
    if (LoadStop::Requested())
        return text;  // the load was stopped: the caller drops the text
    // Words that only block elements' tags keep apart get a blank between them, before list
    // items, links and tags are taken out.
    Advance(text, SeparateBlockWords(text));
    if (LoadStop::Requested())
        return text;  // the load was stopped: the caller drops the text
    // 5. Image-map areas become links.
    const QString s53 = Setting(Option::ImageMapAreas);
    if (s53 != QLatin1String("0")) {
        const int n = tag1.Initialize(QStringLiteral("area"), text);
        if (n > 0) {
            QStringList repl(n + 1);
            for (int k = 1; k <= n; ++k) {
                const QString href = argOf(tag1, k, QStringLiteral("href"));
                const QString alt = argOf(tag1, k, QStringLiteral("alt"));
                if (s53 == QLatin1String("2") || !alt.isEmpty())
                    repl[k] = QStringLiteral("<a href=\"") + href + QStringLiteral("\">map")
                              + QString::number(k) + QLatin1Char(':') + alt + QStringLiteral("</a>");
            }
            ReplaceScannedTags(text, tag1, repl);
        }
        tag1.Release();
    }
    ReportConversion(progress + 0.07);
    if (LoadStop::Requested())
        return text;  // the load was stopped: the caller drops the text
    // 6. Ordered lists number their items.
    {
        const int n = tag1.Initialize(QStringLiteral("ol"), text);
        if (n > 0) {
            QStringList repl(n + 1);
            LoadStop::Watch stop("lists");
            std::array<int, 5> at{};
            for (int k = 1; k <= n; ++k) {
                if (LoadStop::Requested() || (tag1.Get_Position(k, at) && stop.At(at[1])))
                    break;  // the load was stopped: the caller drops the text
                QString t = tag1.Get_Text(k, false);
                const QString type = argOf(tag1, k, QStringLiteral("type"));
                if (hasInlineTag(tag1, k, QStringLiteral("li"))) {
                    const int items = tag2.Initialize(QStringLiteral("li"), t);
                    if (items > 0) {
                        QStringList itemRepl(items + 1);
                        for (int j = 1; j <= items; ++j) {
                            QString number;
                            if (type == QLatin1String("a"))
                                number = QChar(char16_t(u'a' + j - 1));
                            else if (type == QLatin1String("A"))
                                number = QChar(char16_t(u'A' + j - 1));
                            else
                                number = QString::number(j);
                            itemRepl[j] = QLatin1Char('(') + number + QLatin1Char(')')
                                          + withoutOpeningParagraphTags(tag2.Get_Text(j, false));
                            // An item without its end tag ends at the next tag, which may go
                            // on with its sentence: the blank before it stays.
                            if (tag2.IsNoClose(j) && edgeBlanksOf(tag2, j).after)
                                itemRepl[j] += QLatin1Char(' ');
                        }
                        t = tag2.Replace_Tags(itemRepl);
                    }
                }
                repl[k] = t;
            }
            ReplaceScannedTags(text, tag1, repl);
        }
        tag1.Release();
        tag2.Release();
        ReportConversion(progress + 0.08);
    }
    if (LoadStop::Requested())
        return text;  // the load was stopped: the caller drops the text
    // 7, 8. Headings and table header cells start a paragraph with a headline line.
    Advance(text, ReplaceHeadingTags(text, false, u"\r\n\r\n&_hl;&_rr;"));
    ReportConversion(progress + 0.10);
    if (LoadStop::Requested())
        return text;  // the load was stopped: the caller drops the text
    Advance(text, ReplaceHeadingTags(text, true, u"\r\n\r\n"));
    ReportConversion(progress + 0.11);
    if (LoadStop::Requested())
        return text;  // the load was stopped: the caller drops the text
    // 9. Images by setting ImagesAndBareLinks.
    const QString s46 = Setting(Option::ImagesAndBareLinks);
    if (s46 == QLatin1String("2") || s46 == QLatin1String("3")) {
        const int n = tag1.Initialize(QStringLiteral("img"), text);
        if (n > 0) {
            QStringList repl(n + 1);
            for (int k = 1; k <= n; ++k) {
                const QString alt = argOf(tag1, k, QStringLiteral("alt"));
                if (!alt.isEmpty())
                    repl[k] = QLatin1Char(' ') + alt + QLatin1Char(' ');
                else if (s46 == QLatin1String("3"))
                    repl[k] = QStringLiteral(" image") + QString::number(k) + QLatin1Char(' ');
            }
            ReplaceScannedTags(text, tag1, repl);
        }
        tag1.Release();
    }
    if (LoadStop::Requested())
        return text;  // the load was stopped: the caller drops the text
    // 10. Other elements with an id get an anchor right after their tag.
    Advance(text, AnchorElementIds(text));
    if (LoadStop::Requested())
        return text;  // the load was stopped: the caller drops the text
    // 11. Links.
    const int n = tag1.Initialize(QStringLiteral("a"), text);
    if (LoadStop::Requested()) {
        tag1.Release();
        return text;  // the load was stopped: the caller drops the text
    }
    if (n == 0) {
        tag1.Release();
        Advance(text, FindReplace_Link(text));
        ReportConversion(progress + 0.21);
    } else {
        // Each link and the text after it go straight into the result: no list of the
        // converted links or of the texts between them is kept beside it.
        std::vector<QStringView> area;
        tag1.Get_NoTagAreaViews(area);
        QString out = TextBuffers::Take(text.size());
        // The addresses that resolving adds may together grow the page by no more than its own
        // size: a long base address and thousands of short links must not multiply it.
        m_linkGrowthLeft = text.size() + kLinkGrowthFloor;
        m_linkBase = std::make_unique<UrlResolution::PreparedBase>(m_baseUrl.isEmpty() ? location_url : m_baseUrl);
        m_linksRefused = 0;
        out += FindReplace_Link(area[0].toString());
        LoadStop::Watch stop("links");
        std::array<int, 5> at{};
        for (int k = 1; k <= n; ++k) {
            if (LoadStop::Requested() || (tag1.Get_Position(k, at) && stop.At(at[1])))
                break;  // the load was stopped: the caller drops the text
            out += ConvertLink(k, location_url);
            // Reported (and the event loop let run) when the hundredth changes, not per link.
            ReportConversion(progress + 0.11 + 0.10 * k / n);
            out += FindReplace_Link(area[static_cast<size_t>(k)].toString());
        }
        area.clear();
        m_linkBase.reset();
        tag1.Release();
        Advance(text, std::move(out));
        if (m_linksRefused > 0)
            GlobalDef::Log(QStringLiteral("page: %1 link addresses left out: resolved longer than %2 characters or "
                                          "past the page's share of resolved address text")
                               .arg(m_linksRefused)
                               .arg(kMaxResolvedAddress));
    }
    if (LoadStop::Requested())
        return text;  // the load was stopped: the caller drops the text
    // 12. Three or more line breaks with only blanks (no-break spaces too) between them make
    // one blank line.
    Advance(text, CollapseBlankLines(text, BlankChars() + QStringLiteral("\t\u00A0")));
    return text;
}

QString CMessageData::ConvertLink(int k, const QString& location_url)
{
    CHtmlTag2& tag1 = TagScanner();
    const QString& m1 = m_marks[1];
    const QString& m2 = m_marks[2];
    const QString& m3 = m_marks[3];
    const QString& m4 = m_marks[4];
    const QString& m5 = m_marks[5];
    const QString& m6 = m_marks[6];
    QString target = argOf(tag1, k, QStringLiteral("href"));
    if (target.contains(QLatin1Char('&')))
        target = CharRef().decodeAttribute(target);
    QString name = argOf(tag1, k, QStringLiteral("name"));
    if (name.isEmpty())
        name = argOf(tag1, k, QStringLiteral("id"));
    QString text = tag1.Get_Text(k, false);

    QString open = m1, close = m2;
    bool refused = false;
    if (!target.isEmpty()) {
        const QString scheme = Url().Get_Protocol(target).toLower();
        static const QStringList kWeb = {QStringLiteral("http"),  QStringLiteral("https"),
                                         QStringLiteral("ftp"),   QStringLiteral("shttp"),
                                         QStringLiteral("file"),  QStringLiteral("mms")};
        if (kWeb.contains(scheme)) {
        } else if (scheme == QLatin1String("mailto")) {
            open = m3;
            close = m4;
            target = CharRef().Decode_URLEncoding(target);
            target = target.mid(target.indexOf(QLatin1Char(':')) + 1);
        } else if (scheme.isEmpty()) {
            const qsizetype written = target.size();
            // A result past the address limit or the page's share is refused before it is
            // written: a long base would otherwise be copied for every link.
            const qsizetype room = std::max(written, std::min(kMaxResolvedAddress, written + m_linkGrowthLeft));
            QString resolved;
            const auto outcome = m_linkBase ? m_linkBase->Resolve(target, room, resolved)
                                            : UrlResolution::PreparedBase::Outcome::NoBase;
            if (outcome == UrlResolution::PreparedBase::Outcome::NoBase) {
                resolved = Url().Get_AbsoluteURL(target, m_baseUrl.isEmpty() ? location_url : m_baseUrl);
                if (resolved.size() > room)
                    resolved.clear();
            }
            if (resolved.isEmpty() && !target.isEmpty()) {
                target.clear();  // the link is read as its text
                refused = true;
                ++m_linksRefused;
            } else {
                m_linkGrowthLeft -= std::max<qsizetype>(0, resolved.size() - written);
                target = resolved;
            }
        } else {
            target.clear();
        }
    }
    QString pictures;
    if (hasInlineTag(tag1, k, QStringLiteral("img"))) {
        CHtmlTag2& tag2 = TagScanner2();
        const int images = tag2.Initialize(QStringLiteral("img"), text);
        QStringList alts;
        for (int j = 1; j <= images; ++j) {
            const QString alt = argOf(tag2, j, QStringLiteral("alt"));
            if (!alt.isEmpty())
                alts.append(alt);
        }
        pictures = alts.join(QLatin1Char(' '));
    }
    target.replace(QLatin1Char(' '), QLatin1String("%20"));
    if (target.contains(QLatin1Char('\t')) || target.contains(QLatin1Char('\r'))
        || target.contains(QLatin1Char('\n')))
        target = ReplaceAll(target, QStringLiteral("[\\t\\r\\n]+"), QString());

    if (containsAny(text, u"<\t\r\n&"))
        text = RemoveTags(text, true);
    if (text.isEmpty())
        text = pictures;
    if (text.contains(QLatin1Char('&')))
        text = CharRef().decode(text);
    text = TrimChars(text, u" ");
    if (!containsAny(text, m_blankChars)) {
        // no blanks: nothing to fold or remove
    } else if (Test(text, m_linkBlankTest)) {
        text = ReplaceAll(text, m_blankRun, QStringLiteral(" "));
    } else {
        text = RemoveCjkBlanks(text, m_blankChars);
    }

    // A text that stays in the running line keeps a blank the link had at either edge.
    const auto inLine = [&](QString line) {
        if (line.isEmpty())
            return line;
        // Only where the page has no blank outside the link already.
        const EdgeBlanks edges = edgeBlanksOf(tag1, k);
        const QString& page = tag1.scannedText();
        std::array<int, 5> at{};
        tag1.Get_Position(k, at);
        const qsizetype start = at[1] - 1, end = at[4] - 1;
        if (edges.before && start > 0 && !isSourceBlank(page.at(start - 1)))
            line.prepend(QLatin1Char(' '));
        if (edges.after && end >= 0 && end < page.size() && !isSourceBlank(page.at(end)))
            line.append(QLatin1Char(' '));
        return line;
    };
    QString out;
    if (!target.isEmpty()) {
        const QString s45 = Setting(Option::LinkLayout);
        if (!text.isEmpty()) {
            if (s45 == QLatin1String("0"))
                out = inLine(text + QStringLiteral("(&_rr;") + open + target + close + QStringLiteral("&_rr;)"));
            else if (s45 == QLatin1String("1"))
                out = kRr + open + text + open + target + close + kRr;
            else if (s45 == QLatin1String("2"))
                out = kRr + open + target + close + kRr;
        } else if (Setting(Option::ImagesAndBareLinks) == QLatin1String("1")) {
            out = kRr + open + target + close + kRr;
        }
        if (!name.isEmpty())
            out = kRr + m5 + m5 + name + m6 + kRr + out;
    } else if (!name.isEmpty()) {
        out = kRr + m5 + text + m5 + name + m6 + kRr;
    } else if (refused && !text.isEmpty()) {
        // A link whose address is left out still stands apart from what comes before and
        // after it, on a line of its own as a link would be, or in the running line.
        if (Setting(Option::LinkLayout) == QLatin1String("0"))
            out = QLatin1Char(' ') + text + QLatin1Char(' ');
        else
            out = kRr + text + kRr;
    } else {
        out = inLine(text);
    }
    return out;
}

QString CMessageData::FindReplace_Link(const QString& input)
{
    if (m_marks[1].isEmpty())
        LoadMarks();
    QString text = input;
    if (m_isHtml) {
        if (text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('\t')))
            Advance(text, HtmlBreaksAndTags(text));
        yieldSoon();
        if (LoadStop::Requested())
            return text;  // the load was stopped: the build drops the text
        if (text.contains(QLatin1Char('&')))
            Advance(text, CharRef().decode(text));
        yieldSoon();
        if (LoadStop::Requested())
            return text;  // the load was stopped: the build drops the text
    }
    const QString& m1 = m_marks[1];
    const QString& m2 = m_marks[2];
    const QString& m3 = m_marks[3];
    const QString& m4 = m_marks[4];
    if (text.contains(QLatin1String(":/"))) {
        const QString before = kRr + m1;
        const QString after = m2 + kRr;
        Advance(text, MarkWebAddresses(text, before, after));
        Advance(text, MarkFileAddresses(text, before, after));
        yieldSoon();
    }
    if (!text.contains(QLatin1Char('@')) || LoadStop::Requested())
        return text;
    const std::vector<MarkedSpan> mails = FindMailAddresses(text);
    if (mails.empty() || LoadStop::Requested())
        return text;  // none, or the load was stopped: the build drops the text
    // Whether the result so far ends inside a link whose close marker has not come yet:
    // some M1 after the last M2 with at least one character after it.
    QString result = TextBuffers::Take(text.size() + mails.size() * 16);
    qsizetype firstOpenAfterClose = -1;
    const auto appendTracked = [&](QStringView piece) {
        const qsizetype base = result.size();
        result.append(piece);
        const qsizetype lastClose = piece.lastIndexOf(m2.at(0));
        if (lastClose >= 0) {
            const qsizetype open = piece.indexOf(m1.at(0), lastClose + 1);
            firstOpenAfterClose = open < 0 ? -1 : base + open;
        } else if (firstOpenAfterClose < 0) {
            const qsizetype open = piece.indexOf(m1.at(0));
            if (open >= 0)
                firstOpenAfterClose = base + open;
        }
    };
    appendTracked(QStringView(text).left(mails.front().start));
    LoadStop::Watch stop("mail addresses");
    for (size_t i = 0; i < mails.size(); ++i) {
        const MarkedSpan& m = mails[i];
        if (stop.At(m.start))
            return text;  // the load was stopped: the build drops the text
        const QStringView value = QStringView(text).sliced(m.start, m.length);
        const bool insideLink =
            firstOpenAfterClose >= 0 && firstOpenAfterClose < result.size() - 1;
        if (insideLink) {
            appendTracked(value);
        } else {
            const QString address = m_isHtml ? CharRef().Decode_URLEncoding(value.toString()) : value.toString();
            appendTracked(QString(kRr + m3 + address + m4 + kRr));
        }
        const qsizetype end = m.start + m.length;
        const qsizetype next = i + 1 < mails.size() ? mails[i + 1].start : text.size();
        appendTracked(QStringView(text).mid(end, next - end));
        yieldSoon();
    }
    return result;
}
