/*
 * Keeps cookies in one libcurl share handle, created on first use and held until the process ends,
 * so they outlive each request attached to it.
 */
#include "web/CookieJar.h"

#include "web/CurlLibrary.h"

namespace CookieJar {

namespace {

CURLSH* share()
{
    static CURLSH* handle = [] {
        const CurlLibrary* curl = CurlLibrary::Get();
        CURLSH* sh = curl->share_init();
        curl->share_setopt(sh, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        return sh;
    }();
    return handle;
}

}  // namespace

void attach(CURL* easy)
{
    const CurlLibrary* curl = CurlLibrary::Get();
    curl->easy_setopt(easy, CURLOPT_SHARE, share());
    curl->easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // the cookie engine on, nothing read
}

void clear()
{
    const CurlLibrary* curl = CurlLibrary::Get();
    CURL* easy = curl ? curl->easy_init() : nullptr;
    if (!easy)
        return;
    // Cookies are reached only through an easy handle, so a temporary one joins the share, erases
    // them and goes; the share stays.
    attach(easy);
    curl->easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
    curl->easy_cleanup(easy);
}

}  // namespace CookieJar
