#pragma once

#include <QString>

#include <functional>

namespace platform {

// Writes every character for which `mustEscape(index, character)` holds as the percent-escaped
// bytes of its UTF-8 form; the INI stores use it to keep names and values exact.
QString percentEscape(const QString& text, const std::function<bool(qsizetype, QChar)>& mustEscape);
// Undoes percentEscape.
QString percentUnescape(const QString& text);

}  // namespace platform
