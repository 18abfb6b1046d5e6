#pragma once

#include "core/CSysColor.h"
#include "core/ColorTargets.h"

#include <array>
#include <memory>

// The colour schemes of the program's text areas (setting ColourScheme): 0 black on white, 1 white
// on navy, 2 black on white with a light-blue highlight, 3 free RGB values, 4 numbers of a
// 16-colour palette (settings TextColour to HighlightColour). Colours are 0x00BBGGRR; -1 leaves a
// colour alone.
class CAppColor {
public:
    void Initialize();
    // Puts every system colour back and lets go of them.
    void End_();
    static void Convert_RGB(quint32 color, int& r, int& g, int& b);
    void Set_ForeBackColor(ColorTarget* obj, int col_type, qint64 fore, qint64 back);
    void Set_ForeBackColor_Tree(TreeColorTarget* obj, int col_type, qint64 fore, qint64 back);
    void Set_HighLightColor(int col_type, qint64 fore, qint64 back);
    // 1 text, 2 background (last Set_ForeBackColor), 3 highlight text, 4 highlight; 0 otherwise.
    quint32 Get_CurrentColor(int col_no) const;
    // Palette colours 1..16; 0 for anything else.
    quint32 Get_StdColor(int std_idx) const;

    CSysColor* SysColor() { return m_sys.get(); }

private:
    std::array<quint32, 17> m_palette{};
    std::array<quint32, 5> m_current{};
    std::unique_ptr<CSysColor> m_sys;
};
