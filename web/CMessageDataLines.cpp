// CMessageData: the lines of a built document, moving through them, and snapshots.
#include "web/CMessageData.h"

#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "web/CharSet.h"
#include "web/MessageDataSteps.h"
#include "web/PageTextMarkers.h"

#include <algorithm>
#include <cmath>

using namespace MessageDataSteps;
using namespace PageTextMarkers;

namespace {

// The function-local static is built on the first call and shared by the whole program, so one
// installed query serves every CMessageData object. Returning a reference lets the setter assign
// it; beeper() works the same way.
CMessageData::KeyStateQuery& keyStateQuery()
{
    static CMessageData::KeyStateQuery query;
    return query;
}

std::function<void()>& beeper()
{
    static std::function<void()> beep;
    return beep;
}

// Both flags are cleared first, so without an installed query movement behaves as if neither key
// were held.
void readKeyState(bool& ctrl, bool& shift)
{
    ctrl = shift = false;
    if (keyStateQuery())
        keyStateQuery()(ctrl, shift);
}

bool isLinkType(int type)
{
    return type == 1 || type == 2 || type == 101 || type == 102;
}

}  // namespace

void CMessageData::Set_KeyStateQuery(KeyStateQuery query)
{
    keyStateQuery() = std::move(query);
}

void CMessageData::Set_Beeper(std::function<void()> beep)
{
    beeper() = std::move(beep);
}

// ---- lines -----------------------------------------------------------------------------

void CMessageData::ExitInstance()
{
    // The lists lose their unused entry 0 as well, so afterwards even index 0 is out of range; the
    // getters that test the list size return empty text then.
    m_display.clear();
    m_reading.clear();
    m_lines.clear();
    m_count = 0;
    m_current = 0;
    m_linkCount = 0;
    m_attachCount = 0;
    m_headerLine = 0;
    m_charCursor = 0;
    m_lastChar.clear();
    m_shown = false;
}

void CMessageData::Rewind_Index()
{
    // Stepping back one line lets a following Get_Message(1) land on the same line again: from 5
    // to 4, then back to 5. It stops at 0, the position before the first line.
    if (m_current > 0)
        --m_current;
}

QString CMessageData::Get_OrgMessage(int& idx)
{
    // The caller's -1 is overwritten with the current line, so it learns which line it got.
    if (idx == -1)
        idx = m_current;
    // The size test is needed beside the count test: after ExitInstance the count is 0 and idx 0
    // passes the first, but the list is empty.
    if (idx < 0 || idx > m_count || idx >= m_display.size())
        return QString();
    return m_display.at(idx);
}

QString CMessageData::Get_ReadMessage(int& idx)
{
    if (idx == -1)
        idx = m_current;
    if (idx < 0 || idx > m_count || idx >= m_reading.size())
        return QString();
    return m_reading.at(idx);
}

void CMessageData::Get_OrgMessages(QStringList& Item) const
{
    Item.clear();
    Item.reserve(m_count + 1);
    // Lines count from 1; the empty entry 0 keeps Item's indexes equal to line numbers.
    Item.append(QString());
    for (int i = 1; i <= m_count; ++i) {
        QString line = m_display.value(i);
        line.remove(kCrLf);
        Item.append(line);
    }
}

QString CMessageData::Get_OrgMessagesText(bool edit_view) const
{
    QString out;
    if (!edit_view) {
        // Made at its size at once: the text of a large page is not grown step by step.
        qsizetype size = 0;
        for (int i = 1; i <= m_count; ++i)
            size += m_display.at(i).size();
        out.reserve(size);
    }
    for (int i = 1; i <= m_count; ++i) {
        const QString& line = m_display.at(i);
        if (!edit_view) {
            out += line;
            continue;
        }
        // For the edit view the breaks inside a line are taken out and two blanks for each are put
        // at its end, followed by a single break. A line "ab" with one break becomes "ab", two
        // blanks and a break.
        const qsizetype breaks = line.count(kCrLf);
        QString bare = line;
        bare.remove(kCrLf);
        out += bare;
        out += QString(breaks * 2, QLatin1Char(' '));
        out += kCrLf;
    }
    return out;
}

// Hands the text out in pieces made of whole lines, so a piece may run past size and the last may
// be shorter: with size 10 and lines of 6, 6 and 3 characters, take gets 12 and then 3.
void CMessageData::Get_OrgMessagesPieces(qsizetype size, const std::function<void(const QString&)>& take) const
{
    QString piece;
    for (int i = 1; i <= m_count; ++i) {
        if (piece.isEmpty())
            piece.reserve(size);
        piece += m_display.at(i);
        // A CR ending one line and the LF opening the next must stay in one piece, so the piece
        // grows by another line before it is handed over.
        const bool inBreak = piece.endsWith(QLatin1Char('\r')) && i < m_count && m_display.at(i + 1).startsWith(QLatin1Char('\n'));
        if (piece.size() >= size && !inBreak) {
            take(piece);
            piece.resize(0);
        }
    }
    if (!piece.isEmpty())
        take(piece);
}

void CMessageData::Get_OrgMessagePos(int& Start, int& length, int& idx)
{
    if (idx == -1)
        idx = m_current;
    // An index out of range leaves Start and length as the caller set them.
    if (idx < 0 || idx >= m_lines.size())
        return;
    // Cursor 0 means no character is selected and the whole line is given. Otherwise the cursor
    // counts from 1: with a line start of 40 and cursor 3, Start is 42 and length 1.
    if (m_charCursor == 0) {
        Start = m_lines.at(idx).start;
        length = m_lines.at(idx).length;
    } else {
        Start = m_lines.at(idx).start + m_charCursor - 1;
        length = 1;
    }
}

int CMessageData::Get_CurrentLinePos() const
{
    if (m_current < 1 || m_current >= m_lines.size())
        return 0;
    return m_lines.at(m_current).start;
}

int CMessageData::Get_LineType(int idx) const
{
    if (idx < 1 || idx > m_count || idx >= m_lines.size())
        return 0;
    return m_lines.at(idx).type;
}

bool CMessageData::IsParagraph(int idx) const
{
    if (idx < 1 || idx > m_count || idx >= m_lines.size())
        return false;
    return m_lines.at(idx).paragraph;
}

CMessageData::LineRecord CMessageData::Get_LineRecord(int idx) const
{
    // Unlike Get_LineType, this accepts index 0; outside the list it gives a default record.
    if (idx < 0 || idx >= m_lines.size())
        return LineRecord();
    return m_lines.at(idx);
}

// idx must lie inside m_display, as it is not checked here. An empty line, or one of line breaks
// alone, counts as blank.
bool CMessageData::IsBlank(int idx) const
{
    const QString& line = m_display.at(idx);
    const QString blanks = LineBlankChars();
    for (const QChar c : line) {
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n') && !InSet(blanks, c))
            return false;
    }
    return true;
}

bool CMessageData::IsHeadlineBlank(int idx) const
{
    for (const QChar c : m_display.at(idx)) {
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QLatin1Char(' ')
            && c != QChar(0x3000) && c != QLatin1Char('\t') && c != QChar(0x00A0))
            return false;
    }
    return true;
}

// ---- movement --------------------------------------------------------------------------

QString CMessageData::Get_Message(int Move, int& line_type, bool absolute, bool linktext,
                                  bool hl_jump)
{
    // A Move of 100 or -100 stops on link lines even while Ctrl is held.
    const bool mayskipLinks = std::abs(Move) != 100;
    bool ctrl = false, shift = false;
    readKeyState(ctrl, shift);
    int cur = m_current;
    int step = absolute ? Move - cur : Move;
    for (;;) {
        cur += step;
        if (cur < 1)
            cur = 1;
        // Running past the end parks the position on the last line and returns a caption instead
        // of line text.
        if (cur > m_count) {
            m_current = m_count;
            return String(Caption::PageEndOfText);
        }
        line_type = m_lines.at(cur).type;
        // A relative move of 0 rereads the current line, so it must leave before the blank and
        // link tests could carry it elsewhere.
        if (Move == 0 && !absolute)
            break;
        if (IsBlank(cur)) {
            absolute = false;
            step = hl_jump || step > 0 ? 1 : -1;
            if ((step < 0 && cur == 1) || (step > 0 && cur == m_count))
                break;
            continue;
        }
        // Ctrl without Shift passes over types 1 and 101 only; types 2 and 102 are still stopped
        // at, though isLinkType counts them as links.
        if (ctrl && !shift && mayskipLinks && (line_type == 1 || line_type == 101)) {
            if (Setting(Option::SkippedLinkBeep) == QLatin1String("1") && beeper())
                beeper()();
            absolute = false;
            step = step > 0 ? 1 : -1;
            if ((step < 0 && cur == 1) || (step > 0 && cur == m_count))
                break;
            continue;
        }
        break;
    }
    m_current = cur;
    const int type = m_lines.at(cur).type;
    // Types 4 and 104 are returned in their display form, as are links when linktext is set; other
    // lines give their reading form.
    if (type == 4 || type == 104 || (linktext && isLinkType(type)))
        return m_display.at(cur);
    return m_reading.at(cur);
}

int CMessageData::Get_NextLink(bool back_search) const
{
    const auto hit = [this](int i) {
        const int t = m_lines.at(i).type;
        return isLinkType(t) || t == 200;
    };
    if (back_search) {
        // The search starts beside the current line, so that line is not found again. The clamp to
        // m_count keeps the index valid, since Set_ stores a position unchecked. A result of 0
        // means none was found, and the position is not moved.
        for (int i = std::min(m_current - 1, m_count); i >= 1; --i)
            if (hit(i))
                return i;
    } else {
        for (int i = std::max(m_current + 1, 1); i <= m_count; ++i)
            if (hit(i))
                return i;
    }
    return 0;
}

int CMessageData::Get_NextParagraph(bool back_search) const
{
    if (back_search) {
        // A paragraph is read from its first line that is not blank (one that opens with a
        // link starts on a blank line, and moving onto a blank line walks back over it): the
        // target is that line, and a paragraph whose first such line is not above the current
        // one is not a step back. readable is the first line not blank from i on.
        int readable = m_current;
        for (int i = std::min(m_current - 1, m_count); i >= 1; --i) {
            if (!IsBlank(i))
                readable = i;
            if (m_lines.at(i).paragraph && readable < m_current)
                return readable;
        }
    } else {
        for (int i = std::max(m_current + 1, 1); i <= m_count; ++i)
            if (m_lines.at(i).paragraph)
                return i;
    }
    return 0;
}

int CMessageData::Get_NextHeadline(bool back_search)
{
    const auto hit = [this](int i) {
        const int t = m_lines.at(i).type;
        return t == 3 || t == 103 || t == 4 || t == 104;
    };
    if (!back_search) {
        for (int i = std::max(m_current + 1, 1); i <= m_count; ++i)
            if (hit(i))
                return i;
        return 0;
    }
    // Going back, a headline counts only once a line with text has been met, itself included.
    // Blank headline lines directly above the current line are therefore passed over.
    bool seen = false;
    for (int i = std::min(m_current - 1, m_count); i >= 1; --i) {
        if (!IsHeadlineBlank(i))
            seen = true;
        if (seen && hit(i))
            return i;
    }
    return 0;
}

int CMessageData::Get_Index_fromPos(int pos, bool no_skip)
{
    // Starts never decrease, so the first line starting at or after pos is found by halving.
    int lo = 1, hi = m_count + 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (m_lines.at(mid).start >= pos)
            hi = mid;
        else
            lo = mid + 1;
    }
    const int r = lo <= m_count ? lo - 1 : m_count;
    if (no_skip)
        return r;
    // Unless no_skip is set, the result moves down to the first line with text, or stays put if
    // there is none.
    for (int i = std::max(r, 0); i <= m_count; ++i)
        if (!IsBlank(i))
            return i;
    return r;
}

// Moves a character cursor through the display lines: direction 1 goes forward, 2 back, 3 resets
// it, and other values return the last character without moving. pos_type is written only at the
// first (2) or last (3) character of the text, so the caller must preset it.
QString CMessageData::Get_ShosaiYomi(int direction, int& pos_type)
{
    if (direction == 3) {
        m_charCursor = 0;
        m_lastChar.clear();
        return QString();
    }
    int cur = std::clamp(m_current, 0, m_count);
    int c = m_charCursor;
    const auto lengthOf = [this](int line) {
        return line >= 0 && line < m_display.size() ? static_cast<int>(m_display.at(line).size()) : 0;
    };
    for (;;) {
        const int beforeLine = cur, beforeChar = c;
        if (direction == 1) {
            // Past a line's end the cursor enters the next line at character 1; on the last line
            // it stays on the final character.
            if (c + 1 > lengthOf(cur)) {
                if (cur < m_count) {
                    ++cur;
                    c = 1;
                } else {
                    c = lengthOf(cur);
                }
            } else {
                ++c;
            }
        } else if (direction == 2) {
            if (c - 1 >= 1) {
                --c;
            } else if (cur <= 1) {
                c = 1;
            } else {
                --cur;
                c = lengthOf(cur);
            }
        } else {
            return m_lastChar;
        }
        const QString line = cur >= 0 && cur < m_display.size() ? m_display.at(cur) : QString();
        if (!line.isEmpty() && c >= 1 && c <= line.size()) {
            m_lastChar = line.at(c - 1);
            if (cur == 1 && c == 1)
                pos_type = 2;
            else if (cur == m_count && c == line.size())
                pos_type = 3;
        }
        // A CR is never read; at either end of the text the cursor cannot pass it.
        if (m_lastChar != QLatin1String("\r") || (cur == beforeLine && c == beforeChar))
            break;
    }
    // The line position follows the cursor, so a later line move starts from the line being
    // spelled.
    m_current = cur;
    m_charCursor = c;
    return m_lastChar == QLatin1String("\r") ? QString() : m_lastChar;
}

// ---- snapshots -------------------------------------------------------------------------

void CMessageData::Get_(QStringList& dtext, QStringList& rtext, QStringList& latr, int& line,
                        int& idx, int& lnum) const
{
    dtext = m_display;
    rtext = m_reading;
    latr = QStringList(m_count + 1);
    for (int i = 1; i <= m_count; ++i) {
        const LineRecord& r = m_lines.at(i);
        // Set_ splits this record by position, so the field order must match there: length, type,
        // paragraph, start, as in "12,1,True,40".
        latr[i] = QStringLiteral("%1,%2,%3,%4")
                      .arg(r.length)
                      .arg(r.type)
                      .arg(r.paragraph ? QStringLiteral("True") : QStringLiteral("False"))
                      .arg(r.start);
    }
    line = m_count;
    idx = m_current;
    lnum = m_linkCount;
}

void CMessageData::Set_(const QStringList& dtext, const QStringList& rtext,
                        const QStringList& latr, int line, int idx, int lnum)
{
    line = std::max(line, 0);
    m_display = dtext;
    m_reading = rtext;
    // Both lists are padded to line + 1 entries, because other methods index lines up to m_count
    // without a check.
    while (m_display.size() < line + 1)
        m_display.append(QString());
    while (m_reading.size() < line + 1)
        m_reading.append(QString());
    m_lines = QList<LineRecord>(line + 1);
    for (int i = 1; i <= line; ++i) {
        // A missing or short record yields empty fields, which become zeros and no paragraph flag.
        const QStringList f = latr.value(i).split(QLatin1Char(','));
        LineRecord& r = m_lines[i];
        r.length = f.value(0).toInt();
        r.type = f.value(1).toInt();
        r.paragraph = f.value(2).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        r.start = f.value(3).toInt();
    }
    m_count = line;
    m_current = idx;
    m_linkCount = lnum;
    m_shown = false;
}

void CMessageData::Set_SnapshotOf(const CMessageData& from)
{
    if (&from == this)
        return;
    const int line = std::max(from.m_count, 0);
    // Qt lists share their data until one side writes, so these copies are cheap. The size tests
    // below avoid a write, and with it a full copy, when the sizes already fit.
    m_display = from.m_display;
    m_reading = from.m_reading;
    m_lines = from.m_lines;
    if (m_display.size() < line + 1)
        m_display.resize(line + 1);
    if (m_reading.size() < line + 1)
        m_reading.resize(line + 1);
    if (m_lines.size() != line + 1)
        m_lines.resize(line + 1);
    // Line 0 is no line: a snapshot does not carry its record (written only when set, so
    // that the shared records are not copied for nothing).
    const LineRecord& zero = m_lines.at(0);
    if (zero.start != 0 || zero.length != 0 || zero.type != 0 || zero.paragraph)
        m_lines[0] = LineRecord();
    m_count = line;
    m_current = from.m_current;
    m_linkCount = from.m_linkCount;
    m_shown = false;
}

