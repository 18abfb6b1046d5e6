/*
 * Applies a numbered colour scheme to text areas, trees and the system highlight, and remembers
 * the colours last in force. Initialize must run first: until then the palette is all zeros and
 * Set_HighLightColor does nothing. The setters turn the scheme number and the two arguments into
 * colours, skip values out of range, and pass the rest to the target or to CSysColor.
 * Set_ForeBackColor fills slots 1 and 2 of m_current and Set_HighLightColor slots 3 and 4, while
 * the tree version records nothing.
 */
#include "core/CAppColor.h"

namespace {

constexpr quint32 kBlack = 0;
constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kNavy = 0x800000;

// Red is the low byte, so entry 2, 0x0000FF, is red. Entries 1..16 are the numbered colours; entry
// 0 is a second black, which lets scheme 4 accept 0 for text areas and trees.
constexpr std::array<quint32, 17> kPalette = {
    0,        0,        0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
    0x808080, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0};

bool isColor(qint64 v)
{
    return v >= 0 && v <= 0xFFFFFF;
}

}  // namespace

void CAppColor::Initialize()
{
    m_sys = std::make_unique<CSysColor>();
    m_sys->Initialize();
    m_palette = kPalette;
}

void CAppColor::End_()
{
    if (!m_sys)
        return;
    m_sys->End_();
    m_sys.reset();
}

// The highlight 0xFFF0C0 of scheme 2 gives r 192, g 240, b 255, a light blue.
void CAppColor::Convert_RGB(quint32 color, int& r, int& g, int& b)
{
    r = static_cast<int>(color & 0xFF);
    g = static_cast<int>((color >> 8) & 0xFF);
    b = static_cast<int>((color >> 16) & 0xFF);
}

quint32 CAppColor::Get_StdColor(int std_idx) const
{
    return (std_idx >= 1 && std_idx <= 16) ? m_palette[std_idx] : 0;
}

quint32 CAppColor::Get_CurrentColor(int col_no) const
{
    return (col_no >= 1 && col_no <= 4) ? m_current[col_no] : 0;
}

void CAppColor::Set_ForeBackColor(ColorTarget* obj, int col_type, qint64 fore, qint64 back)
{
    if (!obj)
        return;
    auto paletteColor = [this](qint64 n) -> std::optional<quint32> {
        if (n < 0 || n > 16)
            return std::nullopt;
        return m_palette[n];
    };
    switch (col_type) {
    case 0:
    case 2:
        obj->SetForeColor(kBlack);
        obj->SetBackColor(kWhite);
        break;
    case 1:
        obj->SetForeColor(kWhite);
        obj->SetBackColor(kNavy);
        break;
    case 3:
        if (isColor(fore))
            obj->SetForeColor(static_cast<quint32>(fore));
        if (isColor(back))
            obj->SetBackColor(static_cast<quint32>(back));
        break;
    case 4:
        if (const auto c = fore != -1 ? paletteColor(fore) : std::nullopt)
            obj->SetForeColor(*c);
        if (const auto c = back != -1 ? paletteColor(back) : std::nullopt)
            obj->SetBackColor(*c);
        break;
    default:
        break;
    }
    // Read back from the target, not taken from the arguments, so a colour left alone or an
    // unknown scheme still records what the target reports. If the target reports no colour, the
    // slot keeps its earlier value.
    if (const auto c = obj->ForeColor())
        m_current[1] = *c;
    if (const auto c = obj->BackColor())
        m_current[2] = *c;
}

// Unlike in Set_ForeBackColor, -1 also holds back a colour of the fixed schemes: scheme 1 with
// fore -1 and back 0 sets navy backgrounds and leaves the text colours as they were.
void CAppColor::Set_ForeBackColor_Tree(TreeColorTarget* obj, int col_type, qint64 fore, qint64 back)
{
    if (!obj)
        return;
    std::optional<quint32> text;
    std::optional<quint32> background;
    switch (col_type) {
    case 0:
    case 2:
        text = kBlack;
        background = kWhite;
        break;
    case 1:
        text = kWhite;
        background = kNavy;
        break;
    case 3:
        if (isColor(fore))
            text = static_cast<quint32>(fore);
        if (isColor(back))
            background = static_cast<quint32>(back);
        break;
    case 4:
        if (fore >= 0 && fore <= 16)
            text = m_palette[fore];
        if (back >= 0 && back <= 16)
            background = m_palette[back];
        break;
    default:
        return;
    }
    // The -1 tests look at the arguments themselves, whatever the scheme.
    if (back != -1 && background)
        obj->SetBackground(*background);
    const int nodes = obj->NodeCount();
    for (int i = 1; i <= nodes; ++i) {
        if (fore != -1 && text)
            obj->SetNodeForeColor(i, *text);
        if (back != -1 && background)
            obj->SetNodeBackColor(i, *background);
    }
}

void CAppColor::Set_HighLightColor(int col_type, qint64 fore, qint64 back)
{
    if (!m_sys)
        return;
    switch (col_type) {
    case 0:
        m_sys->Set_(CSysColor::kHighlightText, kWhite);
        m_sys->Set_(CSysColor::kHighlight, kBlack);
        break;
    case 1:
        m_sys->Set_(CSysColor::kHighlightText, 0x00FFFF);
        m_sys->Set_(CSysColor::kHighlight, 0xFF0000);
        break;
    case 2:
        m_sys->Set_(CSysColor::kHighlightText, kBlack);
        m_sys->Set_(CSysColor::kHighlight, 0xFFF0C0);
        break;
    case 3:
        // Any value from 0 up; the system colour keeps its colour bytes.
        if (fore >= 0)
            m_sys->Set_(CSysColor::kHighlightText, static_cast<quint32>(fore));
        if (back >= 0)
            m_sys->Set_(CSysColor::kHighlight, static_cast<quint32>(back));
        break;
    case 4:
        // The range starts at 1 here, so 0 leaves the highlight alone, where the text and tree
        // setters take it as black.
        if (fore >= 1 && fore <= 16)
            m_sys->Set_(CSysColor::kHighlightText, m_palette[fore]);
        if (back >= 1 && back <= 16)
            m_sys->Set_(CSysColor::kHighlight, m_palette[back]);
        break;
    default:
        break;
    }
    m_current[3] = m_sys->Get_(CSysColor::kHighlightText);
    m_current[4] = m_sys->Get_(CSysColor::kHighlight);
}
