#pragma once

#include <QString>

// The two shell folders the favourites use.
namespace SpecialFolders {

// The Favorites folder: $FERLANE_FAVORITES when set, otherwise ~/Favorites.
QString Favorites();
// The user's documents folder (XDG_DOCUMENTS_DIR, else ~/Documents).
QString Documents();

}  // namespace SpecialFolders
