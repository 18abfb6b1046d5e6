#pragma once

#include <QString>
#include <QStringList>

// The disk side of the favourites: Internet Shortcut files (".url") and folders below the
// Favorites folder. Names come from item titles, folder names and stored files, so every path
// is built from checked single components; symbolic links are never followed, and nothing
// here replaces a file that is already there unless it is the favourite's own.
namespace FavoritesDisk {

// Titles keep at most this many characters in file names.
constexpr int kTitleLimit = 100;

// A folder name made usable as one directory name: file-name safe (GlobalDef::Make_SafeFileName),
// without control characters, "." and ".." replaced; no length limit. A blank name stays blank.
QString Safe_FolderName(const QString& name);
// The same, also cut to the longest name the file system takes (a directory to be made).
QString Fit_FolderName(const QString& name);
// A title as the file name of its ".url" file (without the extension): its first 100
// characters made safe as above and cut to what the file system takes; never blank.
QString Fit_Title(const QString& title);
// True when the text can be used as one name inside a folder: not blank, not "." or "..",
// without "/", "\" or control characters.
bool Is_SafeComponent(const QString& name);

// The directory of a folder path below the Favorites folder; "" when a name is not a safe
// component, a part that exists below the Favorites folder is a symbolic link or no folder,
// or the Favorites folder's own path holds a backslash.
QString Dir_Of(const QString& root, const QStringList& names);
// True for a real directory (not a symbolic link to one).
bool Is_RealDir(const QString& path);

// The contents of an Internet Shortcut file.
QByteArray UrlFile_Bytes(const QString& url);
// Writes "<dir>/<title>.url" atomically (title used as it is).
bool Write_UrlFile(const QString& dir, const QString& title, const QString& url, QString* error = nullptr);
// Shortcut files are a few lines; a bigger file is read only this far, without the line cut there.
constexpr qsizetype kUrlFileReadLimit = 1024 * 1024;
// The value of "URL" in section "InternetShortcut"; "" when there is none or the path is no
// regular file. Not cut at any length of its own.
QString Read_UrlFile(const QString& path);
// Sub-directories (no links), by name.
QStringList List_SubFolders(const QString& dir);
// Regular ".url" files (no links; the extension in any case, as the shell matches it), by
// name: their file names, or their titles (the name without the extension).
QStringList List_UrlFileNames(const QString& dir);
QStringList List_UrlFiles(const QString& dir);
// The titles of the ".url" files and the URL of each.
void Read_UrlFiles(const QString& dir, QStringList& titles, QStringList& urls);
// The path of the regular ".url" file of exactly that title (the extension in any case); "".
QString Find_UrlFile(const QString& dir, const QString& title);
// The name of an entry of the directory equal to `name`, or else equal ignoring case; "".
QString Find_Entry(const QString& dir, const QString& name);
// Deletes the ".url" file of that title: the exact name, else the first whose title, as it is
// or made file-name safe, equals it. The title is a plain name, never a pattern.
void Delete_UrlFile(const QString& dir, const QString& title);
// Copies the directory `source` into `destParent` under its own name, merging into a
// directory of that name (ignoring case) that is there. Existing files are never replaced,
// links are not copied: `complete` becomes false when anything was left out. False when the
// directory could not be made.
bool Copy_Tree(const QString& source, const QString& destParent, bool& complete);
// Copies one file to a path that must not exist yet.
bool Copy_NewFile(const QString& from, const QString& to);

}  // namespace FavoritesDisk
