#pragma once

#include "core/GlobalDef.h"

#include <QString>

namespace LineEditText {

// What the one-line entry hands back of its text, the window's dialog and any stand-in for it
// alike: spaces (U+0020) at either end go; tabs, line breaks and ideographic spaces stay.
inline QString Trimmed(const QString& text)
{
    return GlobalDef::Trim_AsciiSpaces(text);
}

}  // namespace LineEditText
