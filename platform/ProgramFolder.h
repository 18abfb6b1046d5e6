#pragma once

#include <QString>

namespace platform {

// The program folder: the writable per-user folder that holds everything the program keeps
// "in its own folder". $FERLANE_HOME when set, otherwise $XDG_DATA_HOME/ferlane
// (~/.local/share/ferlane).
QString programFolder();

// Where the shipped program-folder files are: for a program installed in a bin folder the
// share/ferlane beside it, else the configured install prefix's, else the build tree's staged
// copy. FERLANE_DATA_DIR overrides them all.
QString shippedDataFolder();

// Creates the program folder and copies every shipped file into it that the user does not
// have yet; nothing the user has is overwritten. Returns false when the folder cannot be made.
bool prepareProgramFolder(const QString& folder, const QString& shipped, QString* error = nullptr);

// Joins a folder and a relative path written with "\" separators (as stored paths are).
QString joinPath(const QString& folder, const QString& relative);

}  // namespace platform
