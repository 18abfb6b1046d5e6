#include "web/CookieJar.h"

#include <curl/curl.h>


namespace CookieJar {

namespace {

CURLSH* share()
{
    static CURLSH* handle = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        CURLSH* sh = curl_share_init();
        curl_share_setopt(sh, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        return sh;
    }();
    return handle;
}

}  // namespace

void attach(CURL* easy)
{
    curl_easy_setopt(easy, CURLOPT_SHARE, share());
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // the cookie engine on, nothing read
}

void clear()
{
    CURL* easy = curl_easy_init();
    if (!easy)
        return;
    attach(easy);
    curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
    curl_easy_cleanup(easy);
}

}  // namespace CookieJar
