/*
 * Translates between the character positions a TextBox works in and CP932 byte positions, and
 * derives lines and columns from the box's text. Conversions rest on CharToByte and ByteToChar,
 * which add up the width of each UTF-16 unit. No text is cached: methods fetch it from the box
 * when called, so a position they return holds only until the text changes. Initialize has to bind
 * a box first; without one, or once the widget is gone, queries give empty or zero results and
 * changes do nothing.
 */
#include "textentry/CTextBoxCtrl.h"

#include "core/Cp932.h"

#include <array>

namespace {

// Bytes of one UTF-16 unit in CP932, kept once found (0 = not yet known). The second unit of a
// surrogate pair adds nothing: the pair becomes one "?".
int unitBytes(char16_t unit)
{
    if (unit < 0x80)
        return 1;
    if (QChar::isLowSurrogate(unit))
        return 0;
    if (QChar::isHighSurrogate(unit))
        return 1;
    // One byte for each possible unit, 64 KB in all, so measuring a long text asks the converter
    // about a given unit once instead of at every occurrence.
    static std::array<unsigned char, 0x10000> widths{};
    unsigned char& width = widths[unit];
    if (width == 0)
        width = static_cast<unsigned char>(Cp932::byteLength(QString(QChar(unit))));
    return width;
}

}  // namespace

CTextBoxCtrl& SharedTextBoxCtrl()
{
    static CTextBoxCtrl shared;
    return shared;
}

int CTextBoxCtrl::Get_ByteLength(const QString& text)
{
    return CharToByte(text, static_cast<int>(text.size()));
}

int CTextBoxCtrl::CharToByte(const QString& text, int char_pos)
{
    // Positions outside the text are clamped to its ends. In "aあb", character 2 is byte 1 + 2 = 3.
    const int end = qBound(0, char_pos, static_cast<int>(text.size()));
    int bytes = 0;
    for (int i = 0; i < end; ++i)
        bytes += unitBytes(text.at(i).unicode());
    return bytes;
}

int CTextBoxCtrl::ByteToChar(const QString& text, int byte_pos)
{
    // Stops after the first character that reaches byte_pos. In "aあb", bytes 2 and 3 both give
    // character 2; a position past the end gives the text's length.
    int bytes = 0;
    int i = 0;
    while (i < text.size() && bytes < byte_pos) {
        bytes += unitBytes(text.at(i).unicode());
        ++i;
    }
    // Take the low half of a surrogate pair with its high half.
    while (i < text.size() && text.at(i).isLowSurrogate())
        ++i;
    return i;
}

void CTextBoxCtrl::Initialize(QWidget* box, const QString& text)
{
    // Box() tests this QPointer, which turns null when the widget is destroyed, so m_box is not
    // used after its widget has gone.
    m_widget = box;
    m_box = TextBox::wrap(box);
    if (!m_box)
        m_widget = nullptr;
    if (Box() && m_box->isMultiLine() && !text.isEmpty())
        m_box->setText(text);
}

QString CTextBoxCtrl::Text() const
{
    return Box() ? m_box->text() : QString();
}

void CTextBoxCtrl::Get_SelPos_byte(int& start_byte, int& length_byte) const
{
    // Without a box the arguments keep their values, whereas Get_SelPos_char zeroes them. Callers
    // here therefore set both to 0 first.
    if (!Box())
        return;
    const QString text = Text();
    const int s = CharToByte(text, m_box->selStart());
    start_byte = s;
    // Measured as the difference of two byte positions: selecting "あ" in "aあb" gives start 1 and
    // length 2.
    length_byte = CharToByte(text, m_box->selStart() + m_box->selLength()) - s;
}

void CTextBoxCtrl::Get_SelPos_char(int& start_char, int& length_char) const
{
    start_char = 0;
    length_char = 0;
    if (!Box())
        return;
    start_char = m_box->selStart();
    length_char = m_box->selLength();
}

QString CTextBoxCtrl::Get_SelString() const
{
    if (!Box())
        return QString();
    return Text().mid(m_box->selStart(), m_box->selLength());
}

void CTextBoxCtrl::Replace_Sel(const QString& str)
{
    // An empty string is ignored, so this cannot be used to delete the selection.
    if (str.isEmpty() || !Box())
        return;
    // Through the code page, as an ANSI box would take it.
    m_box->replaceSelection(Cp932::roundTrip(str));
}

void CTextBoxCtrl::Set_SelPos_byte(int start_byte, int length_byte, bool caret_left)
{
    if (!Box())
        return;
    const QString text = Text();
    // The end is converted from its own byte position, so a length that stops inside a double-byte
    // character takes it whole: start 1 and length 1 in "aあb" select "あ".
    const int startChar = ByteToChar(text, qMax(0, start_byte));
    const int endChar = length_byte < 0 ? static_cast<int>(text.size())
                                        : ByteToChar(text, qMax(0, start_byte) + length_byte);
    // The second argument is the end where the caret stands, so swapping the two moves the caret
    // without changing the selected range.
    if (caret_left)
        m_box->setSelection(endChar, startChar);
    else
        m_box->setSelection(startChar, endChar);
    ScrollCaret();
}

void CTextBoxCtrl::Set_SelPos_char(int start_char, int length_char, bool caret_left)
{
    if (!Box())
        return;
    const QString text = Text();
    int start = 0;
    int length = 0;
    // A negative start also discards the length. A length of 0 or less only places the caret,
    // unlike in Set_SelPos_byte, where a negative one reaches the end of the text.
    if (start_char >= 0) {
        start = CharToByte(text, start_char);
        if (length_char > 0)
            length = Get_ByteLength(text.mid(start_char, length_char));
    }
    Set_SelPos_byte(start, length, caret_left);
}

void CTextBoxCtrl::Scroll(int cx, int cy)
{
    if (Box())
        m_box->scrollBy(cx, cy);
}

void CTextBoxCtrl::ScrollCaret()
{
    if (Box())
        m_box->ensureCaretVisible();
}

bool CTextBoxCtrl::Get_Modify() const
{
    return Box() && m_box->isModified();
}

void CTextBoxCtrl::Set_Modify(bool modified)
{
    if (Box())
        m_box->setModified(modified);
}

int CTextBoxCtrl::LineOfChar(const QString& text, int char_pos) const
{
    if (!m_box || !m_box->isMultiLine())
        return 0;
    // Counted by hand: QStringView::count gives -1 when the needle is longer than the text.
    const int end = qBound(0, char_pos, static_cast<int>(text.size()));
    int lines = 0;
    for (qsizetype at = text.indexOf(QLatin1String("\r\n")); at >= 0 && at + 2 <= end;
         at = text.indexOf(QLatin1String("\r\n"), at + 2))
        ++lines;
    return lines;
}

// Uses m_box without testing it, so callers check Box() first. Returns -1 for a line that does not
// exist.
int CTextBoxCtrl::LineStartChar(const QString& text, int line_no) const
{
    if (line_no < 0)
        return -1;
    if (line_no == 0)
        return 0;
    if (!m_box->isMultiLine())
        return -1;
    qsizetype from = 0;
    for (int line = 0; line < line_no; ++line) {
        const qsizetype brk = text.indexOf(QLatin1String("\r\n"), from);
        if (brk < 0)
            return -1;
        from = brk + 2;
    }
    return static_cast<int>(from);
}

int CTextBoxCtrl::Get_LineCount() const
{
    if (!Box())
        return 0;
    // INT_MAX is clamped to the text's length, so every break is counted. An empty text has one
    // line.
    return LineOfChar(Text(), INT_MAX) + 1;
}

int CTextBoxCtrl::Get_LineIndex_byte(int line_no) const
{
    if (!Box())
        return 0;
    const QString text = Text();
    // The caret's line has to be resolved here, because LineStartChar rejects negative numbers.
    if (line_no == -1)
        line_no = LineOfChar(text, m_box->selStart());
    const int start = LineStartChar(text, line_no);
    return start < 0 ? -1 : CharToByte(text, start);
}

int CTextBoxCtrl::Get_LineIndex_char(int line_no) const
{
    // The byte index is turned back into characters by counting from the start of the text. A
    // missing line gives 0, since Get_CharCount answers 0 for an end of -1.
    return Get_CharCount(0, Get_LineIndex_byte(line_no));
}

QString CTextBoxCtrl::Get_LineString(int line_no, int get_type) const
{
    if (!Box())
        return QString();
    const QString text = Text();
    if (line_no == -1)
        line_no = LineOfChar(text, m_box->selStart());
    const int start = LineStartChar(text, line_no);
    if (start < 0)
        return QString();
    qsizetype end = text.indexOf(QLatin1String("\r\n"), start);
    // A one-line box returns its whole text, even if that holds a break.
    if (end < 0 || !m_box->isMultiLine())
        end = text.size();
    const QString line = text.mid(start, end - start);
    if (get_type <= 0)
        return line;
    // The character at the caret's column belongs to both parts: in "abcd" with column 1, type 1
    // gives "ab" and type 2 gives "bcd".
    const int column = Get_CaretCol_char();
    if (get_type == 1)
        return line.left(column + 1);
    if (get_type == 2)
        return line.mid(column);
    return line;
}

int CTextBoxCtrl::Get_LineLength_byte(int byte_idx) const
{
    if (!Box())
        return 0;
    const QString text = Text();
    const int charIdx = byte_idx < 0 ? m_box->selStart() : ByteToChar(text, byte_idx);
    return Get_ByteLength(Get_LineString(LineOfChar(text, charIdx), 0));
}

int CTextBoxCtrl::Get_LineLength_char(int char_idx) const
{
    return static_cast<int>(Get_LineString(Get_LineNumber_char(char_idx), 0).size());
}

int CTextBoxCtrl::Get_LineNumber_byte(int byte_idx) const
{
    if (!Box())
        return 0;
    const QString text = Text();
    return LineOfChar(text, byte_idx < 0 ? m_box->selStart() : ByteToChar(text, byte_idx));
}

int CTextBoxCtrl::Get_LineNumber_char(int char_idx) const
{
    // Index 0 also means the caret's line here, while Get_LineNumber_byte takes 0 as the first
    // byte. Get_LineLength_char inherits this.
    if (char_idx <= 0)
        return Get_LineNumber_byte(-1);
    return Get_LineNumber_byte(Get_ByteLength(Text().left(char_idx)));
}

int CTextBoxCtrl::Get_FirstVisibleLine() const
{
    return Box() ? m_box->firstVisibleLine() : 0;
}

int CTextBoxCtrl::Get_CaretCol_byte() const
{
    int start = 0;
    int length = 0;
    Get_SelPos_byte(start, length);
    // Both values are byte positions and belong to the selection's start, so the column is 0-based
    // and ignores where the selection ends.
    return start - Get_LineIndex_byte(-1);
}

int CTextBoxCtrl::Get_CaretCol_char() const
{
    int start = 0;
    int length = 0;
    Get_SelPos_char(start, length);
    return start - Get_LineIndex_char(-1);
}

int CTextBoxCtrl::Get_CurrentCol() const
{
    if (!Box())
        return 0;
    int start = 0;
    int length = 0;
    Get_SelPos_byte(start, length);
    // Added in 64 bits so that the sum cannot overflow before the range test.
    const qint64 end64 = static_cast<qint64>(start) + length;
    // The start goes into the low word and the end into the high word. If either exceeds 65535 the
    // value stays -1, which divides to an end of 0.
    qint32 packed = -1;
    if (start <= 0xFFFF && end64 <= 0xFFFF)
        packed = static_cast<qint32>(static_cast<quint32>(end64) << 16 | static_cast<quint32>(start));
    int end = packed / 65536;
    // An end of 32768 or more sets the sign bit, and the division rounds towards zero. With start
    // and end both 40000 the quotient is -25535, and adding 65535 gives 40000 again.
    if (end < 0)
        end += 65535;
    return end - Get_LineIndex_byte(-1) + 1;
}

int CTextBoxCtrl::Get_Length_byte() const
{
    return Box() ? Get_ByteLength(Text()) : 0;
}

int CTextBoxCtrl::Get_CharCount(int p, int q) const
{
    // An empty, reversed or negative range counts as 0 characters.
    if (!(0 <= p && p < q) || !Box())
        return 0;
    const QString text = Text();
    // In "aあb", bytes 0 to 3 span 2 characters.
    return ByteToChar(text, q) - ByteToChar(text, p);
}
