#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// Replaces a file's content all at once: the bytes go to a temporary file in the same folder,
// which is flushed to disk and then renamed over the target. The new file keeps the mode of
// the one it replaces less the user's umask, so a file made too open once does not stay so. A crash or a full disk leaves
// either the old file or the new one, never a mixture. Returns false (target untouched) on any
// failure; `error` then says why.
//
// A symbolic link is written through by default: the file it finally names is replaced (its
// temporary sits beside it), and the link stays, so a file kept in a dotfiles folder stays
// linked. Files named from outside input (favourites' shortcuts) take Replace: a link there is
// replaced by the file, and what it points to is never touched. The temporary is
// "<file>.tmp-<process id>-XXXXXX", locked while the save runs; each save first removes the
// temporaries of the same file that saves killed before their rename left behind (their
// process has ended and nobody holds their lock).
enum class LinkHandling { WriteThrough, Replace };
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr,
                         LinkHandling links = LinkHandling::WriteThrough);

// Copies a file to a name that does not exist yet (false when it does, or on any failure,
// which leaves nothing behind). The copy is made as every new file of the program: 0666 less
// the user's umask, whatever the mode of the original (shipped files are world-readable).
bool copyNewFile(const QString& from, const QString& to, QString* error = nullptr);

// Test hook: while set, writeFileAtomically stops just before its rename, as a crash there
// would, and reports failure. The temporary file is removed.
void setAtomicWriteFailsBeforeRename(bool fail);

// Test hook: called just before the rename, with the temporary written and locked (a test
// program blocks there to be killed as a crash would kill it).
void setAtomicWriteHookBeforeRename(std::function<void()> hook);

// Keeps a damaged file aside as "<path>.broken" before anything overwrites it; when that name is
// taken by an earlier copy, as "<path>.broken.1", ".2" and so on. Returns false when the copy
// could not be made.
bool keepDamagedFileAside(const QString& path);

// Test hook: while set, keepDamagedFileAside fails as a full disk would.
void setKeepAsideFails(bool fail);

}  // namespace platform
