#pragma once

#include <QString>

namespace platform {

// The user-default language identifier as four hexadecimal digits, as the interface language
// choice expects: "0411" when the locale's language (LC_ALL, else LC_MESSAGES, else LANG) is
// Japanese, "0409" otherwise.
QString userDefaultLanguageId();

}  // namespace platform
