#pragma once

typedef void CURL;

// The one in-memory cookie jar of the run: every request of every HTTP client shares it, and
// nothing of it is stored.
namespace CookieJar {

// Makes the request keep and send its cookies in the shared jar.
void attach(CURL* easy);
// Forgets every cookie (tests).
void clear();

}  // namespace CookieJar
