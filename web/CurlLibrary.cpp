/*
 * Opens libcurl at run time and fills a table of function pointers, through which callers reach
 * it. Get does the work once and gives every later caller the same answer, a failure included.
 */
#include "web/CurlLibrary.h"

#include <dlfcn.h>

#include <cstdio>

namespace {

// Takes the pointer type from the field itself, so each entry keeps the signature of the curl
// header. False when the symbol is absent.
template <typename F>
bool bind(void* lib, const char* name, F& fn)
{
    fn = reinterpret_cast<F>(dlsym(lib, name));
    if (!fn)
        std::fprintf(stderr, "libcurl: %s missing\n", name);
    return fn != nullptr;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get()
{
    // The initialisation of a static local runs once even when threads arrive together, and a null
    // result is kept: loading is not tried again.
    static const CurlLibrary* loaded = []() -> const CurlLibrary* {
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            std::fprintf(stderr, "cannot load libcurl: %s\n", dlerror());
            return nullptr;
        }
        // Static because its address is handed out for the rest of the run; the library is not
        // unloaded, so the pointers stay valid.
        static CurlLibrary c;
        // Binding stops at the first missing symbol, so only that one is reported. A partly filled
        // table is never returned.
        const bool ok = bind(lib, "curl_global_init", c.global_init) && bind(lib, "curl_easy_init", c.easy_init)
                        && bind(lib, "curl_easy_setopt", c.easy_setopt) && bind(lib, "curl_easy_getinfo", c.easy_getinfo)
                        && bind(lib, "curl_easy_strerror", c.easy_strerror)
                        && bind(lib, "curl_easy_cleanup", c.easy_cleanup) && bind(lib, "curl_multi_init", c.multi_init)
                        && bind(lib, "curl_multi_add_handle", c.multi_add_handle)
                        && bind(lib, "curl_multi_perform", c.multi_perform) && bind(lib, "curl_multi_poll", c.multi_poll)
                        && bind(lib, "curl_multi_info_read", c.multi_info_read)
                        && bind(lib, "curl_multi_remove_handle", c.multi_remove_handle)
                        && bind(lib, "curl_multi_cleanup", c.multi_cleanup) && bind(lib, "curl_share_init", c.share_init)
                        && bind(lib, "curl_share_setopt", c.share_setopt) && bind(lib, "curl_slist_append", c.slist_append)
                        && bind(lib, "curl_slist_free_all", c.slist_free_all) && bind(lib, "curl_url", c.url)
                        && bind(lib, "curl_url_set", c.url_set) && bind(lib, "curl_url_cleanup", c.url_cleanup);
        // global_init is called only when all symbols are bound, and before any caller can get the
        // table.
        if (!ok || c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return nullptr;
        return &c;
    }();
    return loaded;
}
