#pragma once

#include <QString>

// Turns a pattern written in the VBScript dialect into PCRE2 syntax with the same meaning, so
// that PCRE2 never interprets a construct VBScript reads differently (identity escapes, octal
// escapes, "]" first in a class, ASCII-only \d \w \s) and never accepts one VBScript rejects.
//
// Back-reference or octal: "\n" and "\nm" are read as VBScript reads them. A back-reference
// needs that many capturing groups opened to the left of it; otherwise the two-digit number is
// tried as one digit (back-reference) followed by a literal digit, and failing that the digits
// are an octal escape (up to three digits when the first is 0-3, else two). "\0" always starts
// an octal escape; "\8" and "\9" that are no back-reference are the digits themselves.
//
// Surrogates: the engine runs in UTF mode, where a lone surrogate in the subject cannot be
// matched. A lone surrogate written in the pattern therefore never matches, a class loses the
// surrogate part of its ranges, and a range reaching U+FFFF also covers the characters beyond
// it (in VBScript it covers both halves of every pair).
class VbPattern {
public:
    // False, with `error` set, when VBScript would not compile the pattern.
    static bool translate(const QString& pattern, QString& pcre, QString& error);
};
