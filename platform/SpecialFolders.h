#pragma once

#include <QString>

namespace platform {

// The shell's special folders on an XDG desktop. Codes as the shortcut writer numbers them:
// 0 Desktop, 1 Startup (~/.config/autostart), 2 SendTo (none here), 3 Favorites
// ($FERLANE_FAVORITES or ~/Favorites), 4 Programs (~/.local/share/applications).
// An unknown code or a folder the desktop lacks gives "".
QString specialFolder(int code);
QString documentsFolder();

}  // namespace platform
