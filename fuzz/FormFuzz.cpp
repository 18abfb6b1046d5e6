// The form analyser on arbitrary HTML, through the web layer's tag scanner and decoder, with
// every form, control and option read back by number and by name.
#include "FuzzSupport.h"

#include "search/CHtmlFormAnalizer.h"
#include "search/WebAdapters.h"
#include "web/CCharRef.h"
#include "web/CHtmlTag2.h"

// Decodes the whole input as UTF-8 and walks what the analyser found, from forms through control
// kinds and controls down to options, with numbers starting at 1. Apart from the counts and the
// control name the results are dropped, so an input fails only by crashing, hanging or tripping a
// sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CHtmlTag2 tag;
    CCharRef chref;
    CHtmlTag2SearchAdapter tagAdapter{tag};
    CCharRefSearchAdapter chrefAdapter{chref};
    CHtmlFormAnalizer forms;
    // The analyser gets the adapters' addresses, so they are declared before it and destroyed
    // after it.
    forms.InitInstance(&tagAdapter, &chrefAdapter);
    const int formCount = forms.Initialize(html);
    for (int f = 1; f <= formCount && f <= 32; ++f) {
        forms.Get_FormName(f);
        forms.Get_FormMethod(f);
        forms.Get_FormAction(f);
        forms.Get_FormCharset(f);
        for (int kind = 1; kind <= 9; ++kind) {
            const int controls = forms.Get_FormCtrlNum(kind, f);
            // The caps hold one input to at most 32 * 9 * 64 * 64 = 1,179,648 option visits,
            // however many the page declares.
            for (int c = 1; c <= controls && c <= 64; ++c) {
                const QString name = forms.Get_FormCtrlName(kind, f, c);
                forms.Get_FormCtrlValue(kind, f, c);
                forms.Get_FormCtrlSelectedIdx(kind, f, c);
                const int options = forms.Get_FormCtrlOptionNum(kind, f, c);
                for (int o = 1; o <= options && o <= 64; ++o) {
                    forms.Get_FormCtrlOptionValue(kind, f, c, o);
                    forms.Get_FormCtrlOptionLabel(kind, f, c, o);
                }
                forms.Get_FormCtrlIdx(100, f, name);
                forms.Get_FormCtrlValue2(100, f, name);
                forms.Get_FormCtrlOptionNum2(kind, f, name);
                forms.Get_CheckChecked2(f, name);
            }
        }
    }
    forms.Clear();
    return 0;
}
