#pragma once

#include <QPalette>
#include <QtGlobal>

#include <array>
#include <optional>

// The 25 "system colours" (0 scroll bar ... 13 highlight, 14 highlight text ... 24 tool-tip
// background) as 0x00BBGGRR values. On this desktop they are the program's own palette: the
// colours that have a palette role change it, the desktop's colours are never touched.
// Without a GUI application the colours live in memory only.
class CSysColor {
public:
    static constexpr int kCount = 25;
    // The two colours of a selection.
    static constexpr int kHighlight = 13;
    static constexpr int kHighlightText = 14;

    // Saves the colours as they are now.
    void Initialize();
    // Puts all 25 saved colours back (the palette exactly as Initialize found it).
    void End_();
    // Out-of-range numbers are ignored.
    void Set_(int ctype, quint32 color);
    // 0 outside 0..24.
    quint32 Get_(int ctype) const;
    quint32 Saved(int ctype) const;

private:
    static void Apply(int ctype, quint32 color);
    static quint32 Read(int ctype);

    std::array<quint32, kCount> m_saved{};
    std::array<quint32, kCount> m_current{};
    // The whole palette as it was, every group and role, put back by End_ in one step.
    std::optional<QPalette> m_savedPalette;
};
