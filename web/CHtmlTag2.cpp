#include "web/CHtmlTag2.h"

#include "core/ChunkedText.h"
#include "core/EventPump.h"
#include "core/GlobalDef.h"
#include "core/TextBuffers.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr qsizetype kMinBudget = 16 * 1024 * 1024;
constexpr qsizetype kAttributeCost = 32;  // an attribute's record weighs as much as that many characters
constexpr qsizetype kIndexedNameLength = 64;
constexpr qsizetype kSearchedNames = 16;

bool isWs(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\r' || u == '\n';
}

// "[a-z-]" with case ignored (the Kelvin sign and the long s fold into it too).
bool isTagNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '-' || u == 0x212A || u == 0x017F;
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// The name at `at`, case ignored.
bool nameAt(const QString& text, qsizetype at, const QString& foldedName)
{
    if (at + foldedName.size() > text.size())
        return false;
    for (qsizetype i = 0; i < foldedName.size(); ++i) {
        const QChar c = text.at(at + i);
        const QChar folded = c.unicode() < 128 ? QChar(QLatin1Char(char(c.unicode() | (c.isUpper() ? 0x20 : 0))))
                                               : c.toCaseFolded();
        if (folded != foldedName.at(i))
            return false;
    }
    return true;
}

// Reads the attributes of a tag from `from`; returns the index of the ">" that ends the tag, or
// the text's length when the text ends first. Every character read is taken from `budget`;
// (an attribute costs more); when none is left the tag reads as if the text had ended.
qsizetype parseTagArgs(const QString& t, qsizetype from, QList<CHtmlTag2::TagArg>& args, qsizetype& budget,
                       LoadStop::Watch& stop)
{
    enum State { Name, AfterName, Value, AfterValue };
    State state = Name;
    QString name;
    QString value;
    bool equals = false;
    bool inDouble = false;
    bool inSingle = false;
    // What is kept is copied at its own size: the buffers grown character by character have
    // room to spare, and a page's links keep tens of thousands of them at once.
    const auto exact = [](const QString& s) {
        return s.isEmpty() ? QString() : QString(s.constData(), s.size());
    };
    const auto store = [&] {
        if (!args.isEmpty())
            args.last().value = exact(value);
    };
    for (qsizetype i = from; i < t.size(); ++i) {
        if (--budget < 0 || stop.At(i))
            break;
        const QChar c = t.at(i);
        switch (state) {
        case Name:
            if (c != QLatin1Char('=') && c != QLatin1Char('>') && !isWs(c)) {
                name += c;
                break;
            }
            args.append({exact(GlobalDef::Trim_AsciiSpaces(name).toLower()), QString()});
            budget -= kAttributeCost;
            name.clear();
            if (c == QLatin1Char('>'))
                return i;
            if (c == QLatin1Char('='))
                equals = true;
            state = AfterName;
            break;
        case AfterName:
            if (c == QLatin1Char('>'))
                return i;
            if (c == QLatin1Char('=')) {
                equals = true;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                (c == QLatin1Char('"') ? inDouble : inSingle) = true;
                value.clear();
                equals = false;
                state = Value;
            } else if (!isWs(c)) {
                if (equals) {
                    equals = false;
                    value = c;
                    state = Value;
                } else {
                    name = c;
                    state = Name;
                }
            }
            break;
        case Value:
            if (c == QLatin1Char('>') && !inDouble && !inSingle) {
                store();
                return i;
            }
            if (c == QLatin1Char('"') && inDouble) {
                store();
                inDouble = false;
                state = AfterValue;
            } else if (c == QLatin1Char('\'') && inSingle) {
                store();
                inSingle = false;
                state = AfterValue;
            } else if (isWs(c) && !inDouble && !inSingle) {
                store();
                state = AfterValue;
            } else {
                value += c;
            }
            break;
        case AfterValue:
            if (c == QLatin1Char('>'))
                return i;
            if (isAsciiLetter(c)) {
                name = c;
                state = Name;
            }
            break;
        }
    }
    return t.size();
}

// Calls `found(i, opening)` for every "<" (opening) and, with `closing`, every ">" of the
// text, in order, until it returns false. Eight characters are compared at once: a page holds
// a bracket in about one character of ten.
template <typename Found>
void forEachAngleBracket(const char16_t* d, qsizetype n, bool closing, Found found)
{
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i lt = _mm_set1_epi16('<');
    const __m128i gt = _mm_set1_epi16(closing ? '>' : '<');
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        // Two bits a character: which of the eight are "<", which ">".
        unsigned lts = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, lt)));
        unsigned both = lts | unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, gt)));
        while (both) {
            const int bit = __builtin_ctz(both);
            if (!found(i + bit / 2, (lts >> bit) & 1))
                return;
            both &= both - 1;
            both &= both - 1;
        }
    }
#endif
    for (; i < n; ++i)
        if ((d[i] == u'<' || (closing && d[i] == u'>')) && !found(i, d[i] == u'<'))
            return;
}

// How far a lookup for a bracket reads ahead before the tables are built.
constexpr qsizetype kLookAhead = 4096;

qsizetype firstAtOrAfter(const std::vector<qsizetype>& sorted, qsizetype from)
{
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), from);
    return it == sorted.end() ? -1 : *it;
}

}  // namespace

qsizetype CHtmlTag2::nextGt(qsizetype from) const
{
    return nextBracket(u'>', from);
}

qsizetype CHtmlTag2::nextLt(qsizetype from) const
{
    return nextBracket(u'<', from);
}

qsizetype CHtmlTag2::nextBracket(char16_t bracket, qsizetype from) const
{
    const qsizetype n = m_text.size();
    if (from >= n)
        return -1;
    from = std::max<qsizetype>(from, 0);
    if (!m_tablesBuilt) {
        // Most lookups are for the end of the tag at hand, a few characters on: they look
        // ahead, as long as the scan's reading budget (a few times the text) lasts. A lookup
        // that goes far builds the tables, and every later one is a binary search.
        const char16_t* d = reinterpret_cast<const char16_t*>(m_text.constData());
        const qsizetype end = std::min(n, from + std::min<qsizetype>(kLookAhead, m_lookBudget));
        for (qsizetype i = from; i < end; ++i) {
            if (d[i] == bracket) {
                m_lookBudget -= i + 1 - from;
                return i;
            }
        }
        m_lookBudget -= end - from;
        if (end == n)
            return -1;
        buildBracketTables();
    }
    return firstAtOrAfter(bracket == u'<' ? m_lt : m_gt, from);
}

void CHtmlTag2::buildBracketTables() const
{
    // Counted first so the tables take no more than they hold.
    const char16_t* d = reinterpret_cast<const char16_t*>(m_text.constData());
    const qsizetype n = m_text.size();
    size_t lts = 0, gts = 0;
    forEachAngleBracket(d, n, true, [&](qsizetype i, bool opening) {
        ++(opening ? lts : gts);
        return !m_stop.At(i);
    });
    m_lt.reserve(lts);
    m_gt.reserve(gts);
    forEachAngleBracket(d, n, true, [&](qsizetype i, bool opening) {
        (opening ? m_lt : m_gt).push_back(i);
        return !m_stop.At(i);
    });
    m_tablesBuilt = true;
}

qsizetype CHtmlTag2::nextClosingText(const QString& closing, qsizetype from)
{
    const QStringView name = QStringView(closing).mid(2, closing.size() - 3);
    if (name.size() <= kIndexedNameLength && !name.contains(QLatin1Char('>'))) {
        const QString key = name.toString();
        auto it = m_closingTexts.constFind(key);
        if (it == m_closingTexts.cend() && !m_closingIndexed) {
            if (m_closingTexts.size() < kSearchedNames) {
                // A page has few of them: each is found by one search through the text.
                std::vector<qsizetype>& found = m_closingTexts[key];
                for (qsizetype at = m_text.indexOf(closing); at >= 0 && !m_stop.At(at);
                     at = m_text.indexOf(closing, at + 1))
                    found.push_back(at);
                return firstAtOrAfter(found, from);
            }
            // Many names: "</" name ">" can only start where "</" is followed by that name up
            // to the next ">", so every "</" is filed once under what follows it.
            m_closingIndexed = true;
            m_closingTexts.clear();
            for (qsizetype at = m_text.indexOf(QLatin1String("</")); at >= 0 && !m_stop.At(at);
                 at = m_text.indexOf(QLatin1String("</"), at + 1)) {
                const qsizetype gt = nextGt(at + 2);
                if (gt >= 0 && gt - at - 2 <= kIndexedNameLength)
                    m_closingTexts[m_text.mid(at + 2, gt - at - 2)].push_back(at);
            }
            it = m_closingTexts.constFind(key);
        }
        return it == m_closingTexts.cend() ? -1 : firstAtOrAfter(it.value(), from);
    }
    // Long names are searched for, within the scan's budget.
    if (m_searchBudget <= 0) {
        m_textOverBudget = true;
        return -1;
    }
    const qsizetype span = std::min<qsizetype>(m_text.size() - from, m_searchBudget + closing.size());
    const qsizetype hit = QStringView(m_text).mid(from, span).indexOf(closing);
    m_searchBudget -= hit < 0 ? span : hit + closing.size();
    if (hit < 0 && span < m_text.size() - from)
        m_textOverBudget = true;
    return hit < 0 ? -1 : from + hit;
}

void CHtmlTag2::findTags(const QString& name)
{
    const QString folded = name.toCaseFolded();
    const QString& t = m_text;
    const qsizetype n = t.size();
    // One look at every "<"; the tables of every "<" and ">" wait for a lookup that needs them,
    // so a scan for a tag the page does not have (a second look for scripts, image maps) or has
    // a few of builds none.
    m_lookBudget = 4 * n;
    forEachAngleBracket(reinterpret_cast<const char16_t*>(t.constData()), n, false, [&](qsizetype lt, bool) {
        if (m_stop.At(lt))
            return false;  // the load was stopped: the load drops the scan
        qsizetype j = lt + 1;
        while (j < n && isWs(t.at(j)))
            ++j;
        const bool slash = j < n && t.at(j) == QLatin1Char('/');
        if (slash) {
            ++j;
            while (j < n && isWs(t.at(j)))
                ++j;
        }
        if (!nameAt(t, j, folded))
            return true;
        const qsizetype after = j + folded.size();
        if (slash) {
            if (after < n && t.at(after) == QLatin1Char('>')) {
                m_closes.push_back({lt, after + 1});
            } else if (after < n && isWs(t.at(after))) {
                const qsizetype gt = nextGt(after);
                if (gt >= 0)
                    m_closes.push_back({lt, gt + 1});
            }
            return true;
        }
        qsizetype e = after;
        bool hasGt = false;
        while (e < n && (isWs(t.at(e)) || t.at(e) == QLatin1Char('/') || t.at(e) == QLatin1Char('>'))) {
            hasGt = hasGt || t.at(e) == QLatin1Char('>');
            ++e;
        }
        if (e > after)
            m_openings.push_back({lt, after, e, hasGt});
        return true;
    });
}

bool CHtmlTag2::opensAgain(size_t k, qsizetype contentStart, qsizetype closeStart) const
{
    // "<" ws* name, then ">" or ws and more before a ">": the same tag opens again inside.
    auto it = std::lower_bound(m_openings.begin() + static_cast<std::ptrdiff_t>(k) + 1, m_openings.end(),
                               contentStart, [](const Opening& o, qsizetype p) { return o.start < p; });
    for (; it != m_openings.end() && it->start < closeStart; ++it) {
        const QChar c = m_text.at(it->nameEnd);
        if (c == QLatin1Char('>'))
            return true;
        if (isWs(c)) {
            const qsizetype gt = nextGt(it->nameEnd);
            if (gt >= 0 && gt < closeStart)
                return true;
        }
    }
    return false;
}

void CHtmlTag2::collectInlineTags(Occurrence& item, qsizetype from, qsizetype to) const
{
    for (qsizetype lt = nextLt(from); lt >= 0 && lt < to && !m_stop.At(lt); lt = nextLt(lt + 1)) {
        qsizetype j = lt + 1;
        while (j < to && isWs(m_text.at(j)))
            ++j;
        const qsizetype nameBegin = j;
        while (j < to && isTagNameChar(m_text.at(j)))
            ++j;
        if (j == nameBegin)
            continue;
        const qsizetype gt = nextGt(j);
        if (gt < 0 || gt >= to)
            continue;
        item.inlineTags.append({m_text.mid(nameBegin, j - nameBegin).toLower(), m_text.mid(lt, gt - lt + 1)});
        lt = gt;
    }
}

void CHtmlTag2::takeTextAfter(Occurrence& item, qsizetype cs, bool isImg)
{
    const qsizetype n = m_text.size();
    if (isImg || cs >= n)
        return;
    if (m_text.at(cs) == QLatin1Char('<')) {
        // The next element up to its own closing tag: its name runs to the first blank or ">"
        // (searched from its third character).
        const qsizetype gt = nextGt(cs + 2);
        if (gt < 0)
            return;
        const qsizetype space = QStringView(m_text).mid(cs + 2, gt - cs - 2).indexOf(QLatin1Char(' '));
        const qsizetype nameEnd = space >= 0 ? cs + 2 + space : gt;
        const QString closing = QStringLiteral("</") + m_text.mid(cs + 1, nameEnd - cs - 1) + QLatin1Char('>');
        const qsizetype at = nextClosingText(closing, cs + 2);
        if (at < 0)
            return;
        const qsizetype end = at + closing.size();
        if (takeFromBudget(end - cs))
            item.text = m_text.mid(cs, end - cs);
        item.positions[4] = static_cast<int>(end + 1);
        return;
    }
    const qsizetype lt = nextLt(cs);
    if (lt < 0)
        return;
    if (takeFromBudget(lt - cs))
        item.text = GlobalDef::Trim_Space(m_text.mid(cs, lt - cs));
    item.positions[4] = static_cast<int>(lt + 1);
}

bool CHtmlTag2::takeFromBudget(qsizetype chars)
{
    if (chars > m_textBudget) {
        m_textOverBudget = true;
        return false;
    }
    m_textBudget -= chars;
    return true;
}

void CHtmlTag2::Release()
{
    m_text = QString();
    std::vector<Occurrence>().swap(m_items);
    dropScanTables();
}

void CHtmlTag2::dropScanTables()
{
    std::vector<Opening>().swap(m_openings);
    std::vector<Close>().swap(m_closes);
    std::vector<qsizetype>().swap(m_lt);
    std::vector<qsizetype>().swap(m_gt);
    m_tablesBuilt = false;
    m_lookBudget = 0;
    m_closingTexts = {};
    m_closingIndexed = false;
}

int CHtmlTag2::Initialize(const QString& tag_name, const QString& text)
{
    if (GlobalDef::Trim_AsciiSpaces(tag_name).isEmpty())
        return 0;
    Release();
    m_text = text;
    m_stop = LoadStop::Watch("tag scan");
    scan(tag_name);
    // The tables of every "<" and ">" and of the tags found serve the scan only; on a large
    // page they take more memory than the text itself.
    dropScanTables();
    return Get_Num();
}

void CHtmlTag2::scan(const QString& tag_name)
{
    findTags(tag_name);
    if (m_openings.empty())
        return;
    const bool isScript = tag_name == QLatin1String("script");
    const bool isImg = tag_name == QLatin1String("img");
    const qsizetype n = m_text.size();
    // Tags inside the attributes or the text of other occurrences are read again for each of
    // them; on a hostile page that work grows with the square of its length. Past these
    // budgets a tag's attributes read as if the text had ended there, and enclosed texts and
    // inline tags stay empty. No real page comes near them: even a page that were one tag of
    // one-letter attributes would spend 17 of the 32 per character.
    qsizetype argBudget = std::max<qsizetype>(32 * n, kMinBudget);
    m_textBudget = std::max<qsizetype>(8 * n, kMinBudget);
    m_textOverBudget = false;
    m_searchBudget = m_textBudget;
    m_items.resize(m_openings.size());
    for (size_t k = 0; k < m_openings.size(); ++k) {
        const Opening& o = m_openings[k];
        if (m_stop.At(o.start)) {
            m_items.resize(k);  // the load was stopped: the load drops the scan
            break;
        }
        Occurrence& item = m_items[k];
        qsizetype cs = o.end;
        if (!o.hasGt) {
            const qsizetype gt = parseTagArgs(m_text, o.end, item.args, argBudget, m_stop);
            item.args.squeeze();
            cs = gt < n ? gt + 1 : n;
        }
        item.positions[1] = static_cast<int>(o.start + 1);
        item.positions[2] = static_cast<int>(cs + 1);
        const auto close = std::lower_bound(m_closes.begin(), m_closes.end(), cs,
                                            [](const Close& c, qsizetype p) { return c.start < p; });
        const bool closed = close != m_closes.end() && (isScript || !opensAgain(k, cs, close->start));
        if (closed) {
            item.positions[3] = static_cast<int>(close->start + 1);
            item.positions[4] = static_cast<int>(close->end + 1);
            if (close->start > cs && takeFromBudget(close->start - cs)) {
                item.text = m_text.mid(cs, close->start - cs);
                collectInlineTags(item, cs, close->start);
            }
        } else {
            item.noClose = true;
            item.positions[3] = item.positions[4] = static_cast<int>(cs + 1);
            takeTextAfter(item, cs, isImg);
        }
        EventPump::Shared().Pump_IfDue();
    }
    if (argBudget < 0 || m_textOverBudget)
        GlobalDef::Log(QStringLiteral("html:scan: ") + tag_name
                       + QStringLiteral(": too many tags inside other tags; attributes or texts left out"));
}

void CHtmlTag2::layout(std::vector<bool>& skipped, std::vector<qsizetype>& gapEnd) const
{
    const size_t count = m_items.size();
    skipped.assign(count, false);
    gapEnd.assign(count, m_text.size());
    qsizetype coveredTo = 0;  // end of the last occurrence taken
    size_t last = count;      // index of that occurrence
    for (size_t k = 0; k < count; ++k) {
        const qsizetype start = m_items[k].positions[1] - 1;
        if (last < count && start < coveredTo) {
            skipped[k] = true;
            continue;
        }
        if (last < count)
            gapEnd[last] = start;
        last = k;
        coveredTo = m_items[k].positions[4] - 1;
    }
}

QString CHtmlTag2::Replace_Tags(const QStringList& replace_text)
{
    const int count = Get_Num();
    if (count == 0 || replace_text.size() != count + 1)
        return m_text;
    std::vector<bool> skipped;
    std::vector<qsizetype> gapEnd;
    layout(skipped, gapEnd);
    // Room for a result as long as the text at once, instead of growing a whole-page buffer
    // again and again (each time in fresh memory).
    QString out = TextBuffers::Take(m_text.size());
    LoadStop::Watch stop("tag replace");
    // The text between two tags may be most of the page: it is copied a piece at a time, looking
    // at the stop on the way. False once the load was stopped (the load drops the text).
    const auto copy = [&](qsizetype from, qsizetype to) {
        const QStringView gap = QStringView(m_text).sliced(from, std::max<qsizetype>(0, to - from));
        return ChunkedText::AppendInPieces(out, gap, &stop);
    };
    if (!copy(0, m_items[0].positions[1] - 1))
        return out;
    for (int k = 0; k < count; ++k) {
        if (stop.At(m_items[k].positions[1]))
            break;  // the load was stopped: the load drops the text
        if (!skipped[k]) {
            out += replace_text.at(k + 1);
            const qsizetype from = m_items[k].positions[4] - 1;
            if (!copy(from, gapEnd[k]))
                break;
        }
        EventPump::Shared().Pump_IfDue();
    }
    return out;
}

int CHtmlTag2::Get_NoTagArea(QStringList& area) const
{
    std::vector<QStringView> views;
    const int count = Get_NoTagAreaViews(views);
    if (count == 0)
        return 0;
    area.clear();
    area.reserve(count + 1);
    for (const QStringView view : views)
        area.append(view.toString());
    return count;
}

int CHtmlTag2::Get_NoTagAreaViews(std::vector<QStringView>& area) const
{
    const int count = Get_Num();
    if (count == 0)
        return 0;
    std::vector<bool> skipped;
    std::vector<qsizetype> gapEnd;
    layout(skipped, gapEnd);
    area.clear();
    area.reserve(static_cast<size_t>(count) + 1);
    area.push_back(QStringView(m_text).left(m_items[0].positions[1] - 1));
    for (int k = 0; k < count; ++k) {
        if (skipped[k]) {
            area.push_back(QStringView());
            continue;
        }
        const qsizetype from = m_items[k].positions[4] - 1;
        area.push_back(QStringView(m_text).mid(from, std::max<qsizetype>(0, gapEnd[k] - from)));
    }
    return count;
}

const CHtmlTag2::Occurrence* CHtmlTag2::occurrence(int idx) const
{
    if (idx < 1 || idx > Get_Num())
        return nullptr;
    return &m_items[static_cast<size_t>(idx - 1)];
}

QString CHtmlTag2::Get_Arg(int idx, const QString& arg_name, bool& no_arg) const
{
    no_arg = true;
    const Occurrence* item = occurrence(idx);
    if (!item)
        return {};
    const QString wanted = arg_name.toLower();
    for (const TagArg& arg : item->args)
        if (arg.name == wanted) {
            no_arg = false;
            return arg.value;
        }
    return {};
}

bool CHtmlTag2::Exist_Arg(int idx, const QString& arg_name) const
{
    bool noArg = true;
    Get_Arg(idx, arg_name, noArg);
    return !noArg;
}

QString CHtmlTag2::Get_Text(int idx, bool no_tag) const
{
    const Occurrence* item = occurrence(idx);
    if (!item)
        return {};
    const bool ja = GlobalDef::g_Lang == QLatin1String("ja");
    const auto blank = [ja](QChar c) { return isWs(c) || (ja && c.unicode() == 0x3000); };
    const QString& t = item->text;
    qsizetype b = 0;
    qsizetype e = t.size();
    while (b < e && blank(t.at(b)))
        ++b;
    while (e > b && blank(t.at(e - 1)))
        --e;
    QString s = t.mid(b, e - b);
    if (!no_tag)
        return s;
    // "<[^>]+>" removed everywhere
    QString out;
    out.reserve(s.size());
    qsizetype from = 0;
    for (qsizetype lt = s.indexOf(QLatin1Char('<')); lt >= 0; lt = s.indexOf(QLatin1Char('<'), lt + 1)) {
        if (lt + 1 >= s.size() || s.at(lt + 1) == QLatin1Char('>'))
            continue;
        const qsizetype gt = s.indexOf(QLatin1Char('>'), lt + 1);
        if (gt < 0)
            break;
        out += QStringView(s).mid(from, lt - from);
        from = gt + 1;
        lt = gt;
    }
    out += QStringView(s).mid(from);
    return out;
}

bool CHtmlTag2::Get_Position(int idx, std::array<int, 5>& positions) const
{
    const Occurrence* item = occurrence(idx);
    if (!item)
        return false;
    positions = item->positions;
    return true;
}

bool CHtmlTag2::IsTagInline(int idx) const
{
    const Occurrence* item = occurrence(idx);
    return item && !item->inlineTags.isEmpty();
}

bool CHtmlTag2::IsNoClose(int idx) const
{
    const Occurrence* item = occurrence(idx);
    return item && item->noClose;
}

int CHtmlTag2::Get_InlineTagNum(int idx) const
{
    const Occurrence* item = occurrence(idx);
    return item ? static_cast<int>(item->inlineTags.size()) : 0;
}

QString CHtmlTag2::Get_InlineTagAll(int idx, int itag_idx) const
{
    const Occurrence* item = occurrence(idx);
    if (!item || itag_idx < 1 || itag_idx > item->inlineTags.size())
        return {};
    return item->inlineTags.at(itag_idx - 1).tag;
}

QString CHtmlTag2::Get_InlineTagName(int idx, int itag_idx) const
{
    const Occurrence* item = occurrence(idx);
    if (!item || itag_idx < 1 || itag_idx > item->inlineTags.size())
        return {};
    return item->inlineTags.at(itag_idx - 1).name;
}

QString CHtmlTag2::Convert_CDATA(const QString& text) const
{
    // "<!" ws* "[" ws* "CDATA" ws* "[" content "]" ws* "]" ws* ">", content as short as can be.
    const auto skipWs = [&](qsizetype i) {
        while (i < text.size() && isWs(text.at(i)))
            ++i;
        return i;
    };
    const auto at = [&](qsizetype i, QChar c) { return i < text.size() && text.at(i) == c; };
    QString out;
    qsizetype from = 0;
    for (qsizetype lt = text.indexOf(QLatin1String("<!")); lt >= 0; lt = text.indexOf(QLatin1String("<!"), lt + 1)) {
        qsizetype i = skipWs(lt + 2);
        if (!at(i, QLatin1Char('[')))
            continue;
        i = skipWs(i + 1);
        if (QStringView(text).mid(i, 5).compare(QLatin1String("CDATA"), Qt::CaseInsensitive) != 0)
            continue;
        i = skipWs(i + 5);
        if (!at(i, QLatin1Char('[')))
            continue;
        const qsizetype contentBegin = i + 1;
        qsizetype end = -1;
        qsizetype contentEnd = -1;
        for (qsizetype r = text.indexOf(QLatin1Char(']'), contentBegin); r >= 0; r = text.indexOf(QLatin1Char(']'), r + 1)) {
            qsizetype j = skipWs(r + 1);
            if (!at(j, QLatin1Char(']')))
                continue;
            j = skipWs(j + 1);
            if (!at(j, QLatin1Char('>')))
                continue;
            contentEnd = r;
            end = j + 1;
            break;
        }
        if (end < 0)
            break;
        QString content = text.mid(contentBegin, contentEnd - contentBegin);
        content.replace(QLatin1Char('<'), QLatin1String("&lt;"));
        content.replace(QLatin1Char('>'), QLatin1String("&gt;"));
        out += QStringView(text).mid(from, lt - from);
        out += content;
        from = end;
        lt = end - 1;
    }
    if (from == 0)
        return text;
    out += QStringView(text).mid(from);
    return out;
}
