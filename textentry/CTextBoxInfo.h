#pragma once

#include <QPointer>
#include <QWidget>

// Measures the font of a text box: the height of one line (the wide caret's height, the
// height of the dialogs' one-line boxes) and the average character width. The figures stay
// those of the last Initialize, which callers repeat when the font may have changed.
class CTextBoxInfo {
public:
    void Initialize(QWidget* box);
    int Get_TextHeight() const { return m_height; }
    int Get_TextWidth() const { return m_averageWidth; }

private:
    QPointer<QWidget> m_box;
    int m_height = 0;
    int m_averageWidth = 0;
};
