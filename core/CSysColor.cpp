/*
 * Keeps two tables of numbered colours, the saved and the current ones, and passes changes on to
 * the application palette. Initialize fills both tables through Read and copies the palette, Set_
 * changes the current table and then the palette, and End_ takes both back. Initialize has to come
 * before End_, which otherwise fills the current table with zeros and leaves the palette as Set_
 * changed it.
 */
#include "core/CSysColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The palette role that stands for a system colour, or NColorRoles for none.
QPalette::ColorRole roleOf(int ctype)
{
    switch (ctype) {
    case 5: return QPalette::Base;
    case 8: return QPalette::Text;
    case 9: return QPalette::WindowText;
    case 12: return QPalette::Window;
    case CSysColor::kHighlight: return QPalette::Highlight;
    case CSysColor::kHighlightText: return QPalette::HighlightedText;
    case 15: return QPalette::Button;
    case 16: return QPalette::Mid;
    case 17: return QPalette::PlaceholderText;
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;
    case 21: return QPalette::Shadow;
    case 22: return QPalette::Midlight;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::NColorRoles;
    }
}

// A missing application object and one without a GUI both fail the cast.
bool haveGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QColor toColor(quint32 bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Red sits in the lowest byte: red 255, green 128, blue 0 gives 0x000080FF.
quint32 toBgr(const QColor& c)
{
    return static_cast<quint32>(c.red()) | (static_cast<quint32>(c.green()) << 8) |
           (static_cast<quint32>(c.blue()) << 16);
}

}  // namespace

quint32 CSysColor::Read(int ctype)
{
    const QPalette::ColorRole role = roleOf(ctype);
    if (role == QPalette::NColorRoles || !haveGui())
        return 0;
    return toBgr(QGuiApplication::palette().color(QPalette::Active, role));
}

void CSysColor::Apply(int ctype, quint32 color)
{
    const QPalette::ColorRole role = roleOf(ctype);
    if (role == QPalette::NColorRoles || !haveGui())
        return;
    QPalette palette = QGuiApplication::palette();
    // The Disabled group keeps its colour; Read looks at Active alone.
    palette.setColor(QPalette::Active, role, toColor(color));
    palette.setColor(QPalette::Inactive, role, toColor(color));
    QGuiApplication::setPalette(palette);
}

void CSysColor::Initialize()
{
    // A number without a palette role reads as 0, so End_ returns it to 0.
    for (int i = 0; i < kCount; ++i)
        m_saved[i] = m_current[i] = Read(i);
    m_savedPalette.reset();
    if (haveGui())
        m_savedPalette = QGuiApplication::palette();
}

void CSysColor::End_()
{
    m_current = m_saved;
    if (m_savedPalette && haveGui())
        QGuiApplication::setPalette(*m_savedPalette);
}

void CSysColor::Set_(int ctype, quint32 color)
{
    if (ctype < 0 || ctype >= kCount)
        return;
    // The top byte is dropped: 0x05112233 is stored, applied and returned as 0x112233.
    m_current[ctype] = color & 0xFFFFFF;
    Apply(ctype, m_current[ctype]);
}

quint32 CSysColor::Get_(int ctype) const
{
    return (ctype >= 0 && ctype < kCount) ? m_current[ctype] : 0;
}

quint32 CSysColor::Saved(int ctype) const
{
    return (ctype >= 0 && ctype < kCount) ? m_saved[ctype] : 0;
}
