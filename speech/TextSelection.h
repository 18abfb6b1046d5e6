#pragma once

// Selecting a range of a text box (the edit-control helper bound to the main window's
// message box). The text-entry subsystem implements it.
class TextSelection {
public:
    virtual ~TextSelection() = default;
    // Selects `length_char` characters from `start_char` (0-based) and scrolls them into
    // view, the caret at the left end when `caret_left`; a negative start does nothing.
    virtual void Set_SelPos_char(int start_char, int length_char, bool caret_left) = 0;
};
