/*
 * Copies a box's font figures into fields; a null box leaves them unchanged.
 */
#include "textentry/CTextBoxInfo.h"

#include <QFontMetrics>

void CTextBoxInfo::Initialize(QWidget* box)
{
    m_box = box;
    if (!box)
        return;
    const QFontMetrics metrics(box->font());
    m_height = metrics.height();
    m_averageWidth = metrics.averageCharWidth();
}
