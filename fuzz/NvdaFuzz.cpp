// NVDA's settings file "nvda.ini" as the NVDA adapter reads it: the UI Automation scan, the
// rewrite that turns the support off, and the braille display scan. Input: the file's text
// (flags byte 1 raw UTF-16).
#include "FuzzSupport.h"

#include "speech/CVoiceSource_Nvda.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    if (size < 1)
        return 0;
    const QString text = fuzz::text(fuzz::bytes(data + 1, size - 1), data[0] & 1);
    // Split as the adapter splits the file: at CR LF.
    const QString crlf = QStringLiteral("\r\n");
    CVoiceSource_Nvda::ScanUia(text.split(crlf));
    const QString rewritten = CVoiceSource_Nvda::RewriteUia(text);
    // Once turned off, the support reads as off.
    const CVoiceSource_Nvda::UiaScan again = CVoiceSource_Nvda::ScanUia(rewritten.split(crlf));
    if (again.state == 1)
        __builtin_trap();
    CVoiceSource_Nvda::ScanBraille(text);
    return 0;
}
