// Hit analysis and hit body rendering of the search run.
#include "search/CSearch.h"

#include "core/CStringTable.h"
#include "core/DebugLog.h"
#include "core/EventPump.h"
#include "core/GlobalDef.h"
#include "core/VbRegExp.h"
#include "data/names/CaptionEntries.h"
#include "modules/CModuleParam.h"
#include "search/CSearchSession.h"
#include "search/SearchServices.h"
#include "search/SubMatchTemplate.h"
#include "search/TextReplacer.h"

#include <QSet>

#include <cstring>

#include <algorithm>

namespace {

// text.indexOf(needle, from), for the markers that cut a whole result page: the C library's
// byte search, which reads a page of some hundred kilobytes several times faster than
// QString's, taking only finds that start on a whole UTF-16 unit.
qsizetype findText(const QString& text, const QString& needle, qsizetype from)
{
    // These cases go to QString's own search, which defines them: a negative start counts from the
    // end, and an empty needle has a find of its own. Past this test, from can be cast to size_t
    // without wrapping into a huge offset.
    if (needle.size() < 2 || from < 0 || from > text.size())
        return text.indexOf(needle, from);
    const auto* base = reinterpret_cast<const char*>(text.utf16());
    // From here on sizes and offsets are in bytes, two per UTF-16 unit, because memmem knows
    // nothing of units. The way back to an index is the division by two below.
    const size_t total = size_t(text.size()) * 2;
    const size_t bytes = size_t(needle.size()) * 2;
    size_t at = size_t(from) * 2;
    while (at + bytes <= total) {
        const void* hit = memmem(base + at, total - at, needle.utf16(), bytes);
        if (!hit)
            return -1;
        const size_t offset = size_t(static_cast<const char*>(hit) - base);
        // An odd offset is a find that straddles two units and is no real one. On a little-endian
        // machine the units 0x0100 0x0101 0x0001 are the bytes 00 01 01 01 01 00, so the needle
        // 0x0101 0x0101 is found at byte 1. The search then goes on from byte 2, finds nothing
        // there and gives -1.
        if (offset % 2 == 0)
            return qsizetype(offset / 2);
        at = offset + 1;
    }
    return -1;
}

QString caption(int idx)
{
    // Without a string table the caption is empty rather than a null access.
    return GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_(idx) : QString();
}

// The quicksort of the hit analysis: longest first, on a 1-based range. The ranges left to sort
// are kept on a list rather than the call stack (their order does not change the result), and a
// range that has been split far more often than a fair split would need (only input built to
// defeat the pivot does that) is finished by a stable sort, so the time stays n log n.
template <typename T, typename Len>
void sortLongestFirst(QList<T>& list, int lo, int hi, Len len)
{
    struct Range {
        int lo;
        int hi;
        int depth;
    };
    // The limit is 16 plus two for each halving of the range: 1000 entries halve nine times, which
    // gives 34. An empty list (lo 1, hi 0) skips the halving, and its one range is dropped by the
    // first test of the loop.
    int maxDepth = 16;
    for (int n = hi - lo + 1; n > 1; n /= 2)
        maxDepth += 2;
    QList<Range> ranges{{lo, hi, 0}};
    while (!ranges.isEmpty()) {
        const Range r = ranges.takeLast();
        if (r.lo >= r.hi)
            continue;
        if (r.depth > maxDepth) {
            // The 1-based inclusive range lo..hi becomes the half-open iterator range starting at
            // lo - 1 and ending before hi.
            std::stable_sort(list.begin() + (r.lo - 1), list.begin() + r.hi,
                             [&len](const T& a, const T& b) { return len(a) > len(b); });
            continue;
        }
        // The pivot is a length held by value, so the swaps below cannot change it. Lengths 3, 9,
        // 5 have the pivot 9 and become 9, 3, 5; the remaining range 2..3 with pivot 3 then gives
        // 9, 5, 3.
        const auto pivot = len(list[(r.lo + r.hi) / 2 - 1]);
        int i = r.lo;
        int j = r.hi;
        for (;;) {
            // Both scans compare strictly and so stop on an entry as long as the pivot. The pivot
            // entry itself, and later the entries just swapped, keep i and j inside the range
            // without a bounds check; with >= or <= they could run off the list.
            while (len(list[i - 1]) > pivot)
                ++i;
            while (len(list[j - 1]) < pivot)
                --j;
            if (i >= j)
                break;
            list.swapItemsAt(i - 1, j - 1);
            ++i;
            --j;
        }
        // When the scans meet on one entry, it is as long as the pivot and already in place, so
        // neither new range includes it. Entries of equal length may end up in another order than
        // they came in.
        if (r.lo < i - 1)
            ranges.append({r.lo, i - 1, r.depth + 1});
        if (j + 1 < r.hi)
            ranges.append({j + 1, r.hi, r.depth + 1});
    }
}

}  // namespace

// ---- hit analysis ----

QString CSearch::cutParts(const QString& text, int kind) const
{
    // Kind 0 cuts the result page, 1 a hit's title source, any other value its body source. The
    // stretches between the start and end markers of the parts are joined in rule order, and a
    // text without rules comes back whole.
    const int n = kind == 0 ? m_param->Get_ResultPartNum()
        : kind == 1         ? m_param->Get_TitlePartNum()
                            : m_param->Get_BodyPartNum();
    if (n == 0)
        return text;
    qsizetype cursor = 0;  // 0-based
    QString cut;
    for (int i = 1; i <= n; ++i) {
        const QString start = kind == 0 ? m_param->Get_ResultPartStart(i)
            : kind == 1                 ? m_param->Get_TitlePartStart(i)
                                        : m_param->Get_BodyPartStart(i);
        const QString end = kind == 0 ? m_param->Get_ResultPartEnd(i)
            : kind == 1               ? m_param->Get_TitlePartEnd(i)
                                      : m_param->Get_BodyPartEnd(i);
        const qsizetype p = findText(text, start, cursor);
        if (p < 0) {
            // An absent marker leaves the cursor at the marker's length.
            cursor = std::max<qsizetype>(start.size() - 1, 0);
            continue;
        }
        cursor = p + start.size();
        const qsizetype e = findText(text, end, cursor);
        // A missing end marker or an empty stretch adds nothing and leaves the cursor just behind
        // the start marker. After a cut the cursor stands on the end marker, not behind it, so the
        // same text can open the next part: two parts with "<li>" as both markers turn
        // "<li>A<li>B<li>" into "AB".
        if (e > cursor) {
            cut += text.mid(cursor, e - cursor);
            cursor = e;
        }
    }
    // If no part yielded text, the caller goes on with the uncut text, so markers that no longer
    // fit a page do not empty it.
    return cut.isEmpty() ? text : cut;
}

// Turns one page into records: the Hit pattern decides whether there are results, the page is
// divided into chunks (linked pages or delimited pieces), and Add_Result makes a record of each
// chunk whose title fits. With continuing set, earlier hits and the hit count stay and new hits
// are appended. False means that no hit was added, be it for an empty page, no match or a stopped
// pattern.
bool CSearch::Analyze_Result(const QString& html, bool continuing, bool is_all)
{
    if (!continuing) {
        m_results.clear();
        m_maxNum.clear();
    }
    if (html.isEmpty()) {
        autoTest(QStringLiteral("html=empty"));
        return false;
    }
    // The module's patterns are compiled once per module (rx), not once per page.
    VbRegExp& hit = rx(m_param->Get_HitRegExp());
    // A failed Test can mean no match or a pattern that gave up at its limit. stopped() looks at
    // the last call on this object, so it has to be asked before the pattern is used again.
    if (!hit.Test(html)) {
        if (stopped(hit, QStringLiteral("[Result] Hit")))
            return false;
        autoTest(QStringLiteral("hit=no match"));
        return false;
    }
    if (!m_param->Get_HitNum().isEmpty()) {
        m_maxNum = Extract_HitNum(html);
        autoTest(QStringLiteral("hit=") + m_maxNum);
    } else {
        autoTest(QStringLiteral("hit=ok"));
    }
    const QString page = cutParts(html, 0);
    // The count may be written with thousands separators: "1,234" becomes "1234", which
    // speakProgress can read as a number.
    const QString digits = QString(m_maxNum).remove(QLatin1Char(','));
    // The number of hits from earlier pages serves twice: as the offset for spoken progress and as
    // the size to return to if a pattern stops on this page.
    const int before = Get_ResultNum();

    QStringList chunks;
    QStringList addresses;
    if (!m_param->Get_ResultLinkRegExp().isEmpty()) {
        int count = 0;
        QStringList links;
        // The page itself becomes the first chunk. The empty link is a placeholder that keeps
        // links, chunks and addresses on the same index, and the fetch loop starts at 1 to pass
        // over it.
        if (m_param->IsThisPage()) {
            chunks.append(page);
            addresses.append(m_nextUrl);
            links.append(QString());
            count = 1;
        }
        count = Extract_ResultLinks(page, links, count);
        if (count > kMaxHitsPerPage) {
            logHitsLeftOut(count);
            count = kMaxHitsPerPage;
            links.resize(count);
        }
        QString referer;
        // The chunk is appended whatever the fetch returned, so chunks and addresses stay the same
        // length. The location reported for one link is handed on as the referer of the next; the
        // first request has an empty one.
        for (int i = m_param->IsThisPage() ? 1 : 0; i < count; ++i) {
            QString location;
            const QString text = fetchGet(links[i], referer, location, true);
            referer = location;
            chunks.append(text);
            addresses.append(location);
            // While all pages are gathered, the position runs on across pages: with 20 earlier
            // hits the third link is spoken as 23. Otherwise it is counted within this page's
            // links.
            if (is_all)
                speakProgress(i + 1 + before, digits);
            else
                GlobalDef::Speak_Progress(i + 1, count, -1);
        }
    } else {
        QList<VbMatch> matches;
        if (!m_param->Get_Delimiter().isEmpty()) {
            VbRegExp& delimiter = rx(m_param->Get_Delimiter());
            matches = delimiter.Execute(page);
            if (stopped(delimiter, QStringLiteral("[Result] Delimiter")))
                return false;
        }
        if (!matches.isEmpty()) {
            qsizetype cursor = 0;
            for (const VbMatch& m : matches) {
                if (chunks.size() == kMaxHitsPerPage)
                    break;
                // A chunk is the text between two delimiters, including what precedes the first
                // and follows the last. "A--B--C" with the delimiter "--" has two matches and
                // gives A, B and C, which is why the log below counts one more than the matches.
                chunks.append(page.mid(cursor, m.FirstIndex - cursor));
                cursor = m.FirstIndex + m.Length;
            }
            if (chunks.size() < kMaxHitsPerPage)
                chunks.append(page.mid(cursor));
            else
                logHitsLeftOut(matches.size() + 1);
        } else {
            // Without a delimiter, or when it does not occur, the whole page is one chunk and can
            // give one hit.
            chunks.append(page);
        }
        // Pieces of the same page share its address; the list must be as long as chunks, since the
        // two are read by the same index below.
        for (qsizetype i = 0; i < chunks.size(); ++i)
            addresses.append(m_nextUrl);
        if (is_all)
            speakProgress(static_cast<int>(chunks.size()) + before, digits);
    }

    QString titleTemplate = m_param->Get_Title();
    if (!titleTemplate.isEmpty()) {
        // Placeholders of the form %<name>% stand for the user's choice in the option of that
        // name, so "%<Region>% news" with the label "North" becomes "North news". The matches are
        // collected before the template is changed, so the replacing does not disturb the loop.
        // This happens once per page, as the choice is the same for its hits.
        const QList<VbMatch> names = rx(QStringLiteral("%<([^>]+)>%")).Execute(titleTemplate);
        for (const VbMatch& m : names) {
            const QString name = m.SubMatches.value(0);
            QString label;
            m_session->Get_OptionValue(name, label);
            titleTemplate.replace(QStringLiteral("%<") + name + QStringLiteral(">%"), label);
        }
    }

    // One reading of the clock per page: every hit of the page is found in the same moment.
    m_pageTime = GlobalDef::Get_NowString();
    int added = 0;
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        // Once a rule has stopped, the remaining chunks are not worth working through, as the
        // page's hits are dropped below anyway.
        if (PatternStopped())
            break;
        if (Add_Result(chunks[i], addresses[i], titleTemplate)) {
            ++added;
            autoTest(QStringLiteral("title(%1)=").arg(i + 1) + m_results.last().Title);
        } else {
            autoTest(QStringLiteral("title(%1)=no match").arg(i + 1));
        }
        EventPump::Shared().Pump_IfDue();
    }
    // Cleared so that an Add_Result outside this loop reads the clock itself instead of taking
    // over an old page's time.
    m_pageTime.clear();
    // Asked again after the loop, because a stop in the last chunk, or while the links were
    // extracted, is not seen by the check inside it.
    if (PatternStopped()) {
        // No hit of a page whose rules stopped is kept: what they left may be wrong.
        m_results.resize(before);
        return false;
    }
    autoTest(QStringLiteral("result num=%1/%2").arg(added).arg(chunks.size()));
    return added > 0;
}

void CSearch::logHitsLeftOut(qsizetype found)
{
    GlobalDef::Log(QStringLiteral("search: the result page has %1 hits; only the first %2 are taken")
                       .arg(found)
                       .arg(kMaxHitsPerPage));
}

void CSearch::speakProgress(int position, const QString& digits)
{
    // A count that is empty or holds other text, such as "about 300", does not convert; then the
    // position is spoken without a total.
    bool ok = false;
    const int total = digits.toInt(&ok);
    if (ok)
        GlobalDef::Speak_Progress(position, total, -1);
    else
        GlobalDef::Speak_Count(position);
}

// A module's replace rules may not make a text grow without end (a rule that doubles every
// character, written thirty times over, would fill the memory): a rule whose result would be
// longer than four times the text the rules started from, and some thousand characters more, is
// skipped.
QString CSearch::applyReplaceRules(const QString& text, ReplaceRules which)
{
    const CModuleParam& p = *m_param;
    const int n = which == TitleBefore ? p.Get_T1Num()
        : which == TitleAfter          ? p.Get_T2Num()
        : which == BodyBefore          ? p.Get_B1Num()
                                       : p.Get_B2Num();
    // The cap comes from the text as it was before the first rule and is not raised as rules
    // lengthen it, so a long row of modest rules cannot grow past it either.
    const qsizetype cap = maxRuleResult(text.size());
    QString result = text;
    // Rules are numbered from 1 and build on one another: a rule works on what the previous ones
    // left, so their order in the module matters.
    for (int i = 1; i <= n; ++i) {
        const QString from = which == TitleBefore ? p.Get_T1From(i)
            : which == TitleAfter                 ? p.Get_T2From(i)
            : which == BodyBefore                 ? p.Get_B1From(i)
                                                  : p.Get_B2From(i);
        const QString to = which == TitleBefore ? p.Get_T1To(i)
            : which == TitleAfter               ? p.Get_T2To(i)
            : which == BodyBefore               ? p.Get_B1To(i)
                                                : p.Get_B2To(i);
        // Indexed by the enum value, so the names must stay in the order of ReplaceRules.
        static const char* const kNames[] = {"[Title] BeforeReplace", "[Title] AfterReplace",
                                             "[Body] BeforeReplace", "[Body] AfterReplace"};
        const QString rule = QStringLiteral("%1 rule %2").arg(QLatin1String(kNames[which])).arg(i);
        QString replaced = replaceAll(result, from, to, rule);
        // The length is known only once the replacement has been made. An oversized result is
        // thrown away, and the later rules go on with the text as it was before this rule.
        if (replaced.size() > cap) {
            GlobalDef::Log(QStringLiteral("search: %1 skipped: its result would be longer than %2 characters")
                               .arg(rule)
                               .arg(cap));
            continue;
        }
        result = std::move(replaced);
    }
    return result;
}

qsizetype CSearch::maxRuleResult(qsizetype start)
{
    // A text of 1000 characters may grow to 1000 * 4 + 4096 = 8096. The fixed part leaves short
    // and even empty texts room for rules that insert markup.
    return start * kRuleGrowth + kRuleSlack;
}

// Title and body are cut from the same chunk independently. Only the title decides whether the
// chunk is a hit: if its pattern does not match, nothing is stored and false is returned, while a
// body pattern that does not match leaves the body as it is.
bool CSearch::Add_Result(const QString& chunk, const QString& url, const QString& title_template)
{
    QString titleSource = cutParts(chunk, 1);
    const QString bodySource = cutParts(chunk, 2);
    SearchResultRecord record;
    titleSource = applyReplaceRules(titleSource, TitleBefore);
    if (!title_template.isEmpty()) {
        // Extract_Title takes the template in this field and overwrites it with the filled title.
        // With no template the cut and replaced title source is the title, and the title pattern
        // is not used.
        record.Title = title_template;
        if (!Extract_Title(titleSource, record.Title)) {
            autoTest(QStringLiteral("title_string=") + titleSource);
            return false;
        }
    } else {
        record.Title = titleSource;
    }
    record.Title = applyReplaceRules(record.Title, TitleAfter);
    record.Body = applyReplaceRules(bodySource, BodyBefore);
    Extract_Body(record.Body);
    record.URL = url;
    record.Date = m_pageTime.isEmpty() ? GlobalDef::Get_NowString() : m_pageTime;
    // Filled in after the replace rules, so a rule may itself bring %N% into the title. The number
    // runs on across pages: with 20 hits stored, the next one is 21.
    record.Title.replace(QStringLiteral("%N%"), QString::number(m_results.size() + 1));
    m_results.append(record);
    return true;
}

bool CSearch::Extract_Title(const QString& source, QString& title)
{
    const QString pattern = m_param->Get_TitleRegExp();
    // Without a pattern the template already is the title, and the chunk counts as a hit.
    if (pattern.isEmpty())
        return true;
    QStringList sub;
    if (!firstMatch(pattern, source, sub, QStringLiteral("[Title] RegExp")))
        return false;
    const QString filled = fillSubMatchTemplate(title, sub);
    // A template that fills to nothing leaves the title as the unfilled template. Character
    // references are decoded in the filled text, so the TitleAfter rules see plain characters.
    if (!filled.isEmpty())
        title = m_chref ? m_chref->decode(filled) : filled;
    return true;
}

void CSearch::Extract_Body(QString& body)
{
    const QString pattern = m_param->Get_BodyRegExp();
    if (pattern.isEmpty())
        return;
    QStringList sub;
    if (!firstMatch(pattern, body, sub, QStringLiteral("[Body] RegExp")))
        return;
    // The body stays undecoded here; Get_Body decodes it as its last step, when tags have been
    // removed and links completed.
    const QString filled = fillSubMatchTemplate(m_param->Get_Body(), sub);
    if (!filled.isEmpty())
        body = filled;
}

QString CSearch::Extract_HitNum(const QString& html)
{
    // Analyze_Result has only tested this pattern; it is run again here to get at the submatches
    // that the template refers to.
    QStringList sub;
    if (!firstMatch(m_param->Get_HitRegExp(), html, sub, QStringLiteral("[Result] Hit")))
        return QString();
    return fillSubMatchTemplate(m_param->Get_HitNum(), sub);
}

QString CSearch::Extract_ContinueURL(const QString& html)
{
    QStringList sub;
    // An empty string stands for no further page address, whether the pattern did not match or the
    // template filled to nothing.
    if (!firstMatch(m_param->Get_ContinueRegExp(), html, sub, QStringLiteral("[Continue] RegExp")))
        return QString();
    return fillSubMatchTemplate(m_param->Get_ContinueURL(), sub);
}

// Appends to links and returns the raised count. The caller passes in 1 when the page itself
// already holds the first place, so the count stays equal to the length of links; a link that
// fills to nothing is left out of both.
int CSearch::Extract_ResultLinks(const QString& html, QStringList& links, int count)
{
    VbRegExp& re = rx(m_param->Get_ResultLinkRegExp());
    const QList<VbMatch> matches = re.Execute(html);
    if (stopped(re, QStringLiteral("[ResultLink] RegExp")))
        return count;
    for (const VbMatch& m : matches) {
        const QString link = fillSubMatchTemplate(m_param->Get_ResultLinkURL(), m.SubMatches);
        if (link.isEmpty())
            continue;
        links.append(link);
        ++count;
    }
    return count;
}

bool CSearch::Jump_MetaRefresh(const QString& html, QString& url)
{
    // The jump is made only where the module allows it for the current input page. url is changed
    // only when true is returned.
    if (!m_session || !m_param->Get_InputAutoJump(m_session->Get_InputIdx()) || !m_tag)
        return false;
    const int n = m_tag->Initialize(QStringLiteral("meta"), html);
    if (n <= 0)
        return false;
    // The pattern is anchored at both ends, so replacing the match with $2 leaves just the
    // address: "0; URL=next.html" gives "next.html". A refresh without an address, such as "30",
    // fails the test and causes no jump.
    VbRegExp refresh(QStringLiteral("^[ \\t\\r\\n]*([0-9]+)[ \\t\\r\\n]*;[ \\t\\r\\n]*URL=(.+)[ \\t\\r\\n]*$"), true, false);
    for (int i = 1; i <= n; ++i) {
        bool noArg = false;
        if (m_tag->Get_Arg(i, QStringLiteral("http-equiv"), noArg).toLower() != QLatin1String("refresh"))
            continue;
        const QString content = m_tag->Get_Arg(i, QStringLiteral("content"), noArg);
        if (!refresh.Test(content))
            continue;
        // At the limit no jump is made and false is returned, so pages that refresh to one another
        // cannot hold the run in a circle.
        if (m_jumpCount >= kMaxJumps)
            continue;
        ++m_jumpCount;
        QString target = refresh.Replace(content, QStringLiteral("$2"));
        // References in the attribute are decoded before the address is joined to the current one;
        // otherwise an "&amp;" would end up in the request.
        if (m_chref)
            target = m_chref->decodeAttribute(target);
        url = CSearchSession::Concatenate_URL(url, target);
        autoTest(QStringLiteral("auto_jump=") + content);
        return true;
    }
    return false;
}

void CSearch::Make_Symbols(const QString& html)
{
    // A module without symbol rules leaves m_symbols untouched; with rules, the list is rebuilt
    // from this page alone.
    const int rules = m_param->Get_S_Num();
    if (rules == 0)
        return;
    m_symbols.clear();
    for (int r = 1; r <= rules; ++r) {
        VbRegExp& re = rx(m_param->Get_S_RegExp(r));
        const QList<VbMatch> matches = re.Execute(html);
        // A list from part of the rules would replace some symbols and leave others, so it is
        // emptied altogether.
        if (stopped(re, QStringLiteral("[Body] SymbolReplace rule %1").arg(r))) {
            m_symbols.clear();
            return;
        }
        for (const VbMatch& m : matches) {
            m_symbols.append({fillSubMatchTemplate(m_param->Get_S_From(r), m.SubMatches),
                              fillSubMatchTemplate(m_param->Get_S_To(r), m.SubMatches)});
        }
    }
    // Longest From first puts "img10" ahead of "img1" in the list that Get_Body hands to
    // TextReplacer, so the shorter text does not come before a longer one that begins with it.
    sortLongestFirst(m_symbols, 1, static_cast<int>(m_symbols.size()),
                     [](const QPair<QString, QString>& p) { return p.first.size(); });
}

// ---- hit body rendering ----

// A hit is read after its search has ended: a pattern of the reading that stops at its limit
// leaves the body as it was before that step, and debug.log says so.
bool CSearch::readingStopped(const VbRegExp& re) const
{
    // Unlike stopped(), this only logs and tells the caller to discard the step; it does not mark
    // the search as failed.
    if (!re.hitLimit())
        return false;
    GlobalDef::Log(QStringLiteral("search: reading a hit of module %1: the pattern \"%2\" stopped at its work limit; "
                                  "that step is left out")
                       .arg(m_param ? m_param->Get_ModuleName() : QString(), re.Pattern()));
    return true;
}

QString CSearch::Get_Body(int idx)
{
    // Hits are numbered from 1; any other index gives an empty body.
    if (idx < 1 || idx > m_results.size() || !m_param || !m_reg)
        return QString();
    const SearchResultRecord& record = m_results[idx - 1];
    // The work is done on a copy and the stored record stays raw, so a hit can be read repeatedly
    // with the same steps starting from the same text.
    QString body = record.Body;
    if (body.isEmpty())
        body = QStringLiteral("\r\n") + caption(Caption::ResultHasNoText) + QStringLiteral("\r\n\r\n")
            + caption(Caption::AddressLabel) + record.URL;

    // This runs before layout tags are removed and links completed, so BodyAfter rules can match
    // on the page's own tags and addresses.
    body = applyReplaceRules(body, BodyAfter);

    // Each text of the stored body is replaced once: a To is never taken for a later From.
    if (m_param->Get_S_Num() > 0 && !m_symbols.isEmpty())
        body = TextReplacer(m_symbols).apply(body);

    // The tags go and the text between them stays. The names match as beginnings: the entry for b
    // also takes <br> and <body>, and the one for th takes <thead>. Keep this in mind when adding
    // a short name.
    static const char* const kLayoutTags[] = {
        "<\\/?h[0-9][^>]*>", "<\\/?table[^>]*>", "<\\/?td[^>]*>",   "<\\/?tr[^>]*>",
        "<\\/?th[^>]*>",     "<\\/?span[^>]*>",  "<\\/?div[^>]*>",  "<\\/?font[^>]*>",
        "<\\/?small[^>]*>",  "<\\/?b[^>]*>",     "<!--[^->]+-->",
    };
    for (const char* pattern : kLayoutTags)
    {
        VbRegExp& re = rx(QString::fromLatin1(pattern));
        QString stripped = re.Replace(body, QString());
        if (!readingStopped(re))
            body = std::move(stripped);
    }

    // Takes addresses that begin with "../", "./" or "/"; full addresses are left alone. The
    // address is the second group, hence SubMatches index 1 below: <a href="/news/1.html"> gives
    // "/news/1.html".
    VbRegExp& linkTags = rx(QStringLiteral("<a( [^ >]+)* href=['\"]?((\\.\\./|\\./|/)[^\"> ]+)['\"]?[^>]*>"));
    QList<VbMatch> links = linkTags.Execute(body);
    // A hit being read keeps its relative links when their pattern stopped.
    if (readingStopped(linkTags))
        links.clear();
    if (!links.isEmpty()) {
        QStringList list;
        QSet<QString> seen;
        for (const VbMatch& m : links) {
            const QString address = m.SubMatches.value(1);
            // An address linked several times needs one entry, as the replacement covers its other
            // occurrences too.
            if (!seen.contains(address)) {
                seen.insert(address);
                list.append(address);
            }
        }
        // Puts "/news/1.html" ahead of "/news", so that an address is not taken for a shorter one
        // it begins with.
        sortLongestFirst(list, 1, static_cast<int>(list.size()), [](const QString& s) { return s.size(); });
        // Every occurrence of a link address, also outside its tag, becomes the absolute address.
        QList<QPair<QString, QString>> absolute;
        absolute.reserve(list.size());
        // Relative addresses are resolved against the hit's own page, which for hits from result
        // links is the fetched page and not the result list.
        for (const QString& link : std::as_const(list))
            absolute.append({link, CSearchSession::Concatenate_URL(record.URL, link)});
        body = TextReplacer(absolute).apply(body);
    }
    // The reader reads the body as HTML again: "<" and ">" that references spell stay text.
    return m_chref ? m_chref->decodeForMarkup(body) : body;
}
