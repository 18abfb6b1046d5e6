#include "platform/FontConfigWarmUp.h"

#include "platform/SystemLibrary.h"

namespace platform {

namespace {

struct FontConfigFunctions {
    int (*FcInit)() = nullptr;
};

}  // namespace

FontConfigWarmUp::FontConfigWarmUp()
{
    m_thread = std::thread([] {
        // The toolkit's own copy: already loaded with the program, so nothing new is loaded.
        const auto* fc = SystemLibrary::Load<FontConfigFunctions>(
            "libfontconfig.so.1", [](SystemLibrary& lib, FontConfigFunctions& t) { return lib.bind("FcInit", t.FcInit); });
        if (fc)
            fc->FcInit();
    });
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
}

}  // namespace platform
