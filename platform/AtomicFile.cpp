#include "platform/AtomicFile.h"
#include "platform/AtomicFileSync.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
bool g_failBeforeRename = false;
bool g_sync = true;
bool g_keepAsideFails = false;
std::function<void()> g_beforeRename;

// The temporaries this process is writing now, and the lock that keeps the clean-up of stale
// ones from taking a temporary between its creation and its lock.
std::mutex g_activeLock;
std::set<QByteArray> g_active;

constexpr int kMaxLinkHops = 40;  // as the kernel allows
constexpr char kTempMark[] = ".tmp-";
constexpr int kRandomLength = 6;  // the X's of mkstemp
// Temporaries of the form without a process id date from before it existed; one that has not
// changed for this long cannot belong to a save still running.
constexpr time_t kOldTemporaryAge = 60 * 60;

void setError(QString* error, const QString& what, int err)
{
    if (error)
        *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The file a path finally names: symbolic links are followed, so that a settings file kept
// elsewhere (a dotfiles folder) stays linked; a dangling link names the file to create.
// Empty (errno set) for a loop of links.
QByteArray followLinks(const QByteArray& path)
{
    QByteArray current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(current.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        QByteArray target(st.st_size > 0 ? st.st_size + 1 : PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(current.constData(), target.data(), static_cast<size_t>(target.size()));
        if (n < 0 || n >= target.size()) {
            errno = n < 0 ? errno : ENAMETOOLONG;
            return {};
        }
        target.truncate(n);
        current = target.startsWith('/') ? target : folderOf(current) + '/' + target;
    }
    errno = ELOOP;
    return {};
}

bool allDigits(const QByteArray& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool mkstempSuffix(const QByteArray& text)
{
    return text.size() == kRandomLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

bool processAlive(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Whether a name in the folder is one of our own temporaries of `base` that no save is still
// writing: "<base>.tmp-<pid>-XXXXXX" of a process that has ended (or of this one, but no
// longer in use), or an old "<base>.tmp-XXXXXX".
bool staleTemporaryName(const QByteArray& name, const QByteArray& base, const struct stat& st)
{
    const QByteArray prefix = base + kTempMark;
    if (!name.startsWith(prefix))
        return false;
    const QByteArray rest = name.mid(prefix.size());
    const qsizetype dash = rest.indexOf('-');
    if (dash < 0)
        return mkstempSuffix(rest) && std::time(nullptr) - st.st_mtime > kOldTemporaryAge;
    const QByteArray pidText = rest.left(dash);
    if (!allDigits(pidText) || pidText.size() > 10 || !mkstempSuffix(rest.mid(dash + 1)))
        return false;
    const long long pid = pidText.toLongLong();
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    if (static_cast<pid_t>(pid) == ::getpid())
        return true;  // this process's active ones are passed over by the caller
    return !processAlive(static_cast<pid_t>(pid));
}

// Removes what saves of `target` killed before their rename left behind. Only regular files of
// ours with the temporary's exact name are taken, and only when no process holds the lock a
// running save keeps on its temporary. The caller holds g_activeLock.
void removeStaleTemporaries(const QByteArray& target)
{
    const QByteArray folder = folderOf(target);
    const QByteArray base = target.mid(target.lastIndexOf('/') + 1);
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(base + kTempMark))
            continue;
        struct stat st {};
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid() || !staleTemporaryName(name, base, st))
            continue;
        if (g_active.count(folder + '/' + name) > 0)
            continue;
        const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, name.constData(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Creates and locks this save's temporary beside the target; -1 on failure.
int createTemporary(const QByteArray& target, QByteArray& name)
{
    const std::lock_guard<std::mutex> guard(g_activeLock);
    removeStaleTemporaries(target);
    name = target + kTempMark + QByteArray::number(::getpid()) + '-' + QByteArray(kRandomLength, 'X');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return -1;
    ::flock(fd, LOCK_EX | LOCK_NB);
    g_active.insert(folderOf(name) + '/' + name.mid(name.lastIndexOf('/') + 1));
    return fd;
}

void forgetTemporary(const QByteArray& name)
{
    const std::lock_guard<std::mutex> guard(g_activeLock);
    g_active.erase(folderOf(name) + '/' + name.mid(name.lastIndexOf('/') + 1));
}

// Writes every byte, going on after a signal; the errno of a failed write, or 0.
int writeAll(int fd, const char* p, qsizetype left)
{
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        left -= n;
    }
    return 0;
}

// The process's file-creation mask, read without changing it where the kernel tells it
// (/proc/self/status); otherwise set and put back at once.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (int line = 0; line < 64 && !status.atEnd(); ++line) {
            const QByteArray text = status.readLine(256);
            if (text.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = text.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask & 0777);
            }
        }
    }
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

void setAtomicWritesSync(bool sync)
{
    g_sync = sync;
}

void setAtomicWriteFailsBeforeRename(bool fail)
{
    g_failBeforeRename = fail;
}

void setAtomicWriteHookBeforeRename(std::function<void()> hook)
{
    g_beforeRename = std::move(hook);
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error, LinkHandling links)
{
    const QByteArray named = QFile::encodeName(path);
    const QByteArray target = links == LinkHandling::WriteThrough ? followLinks(named) : named;
    if (target.isEmpty()) {
        setError(error, path, errno);
        return false;
    }
    QByteArray tmpl;
    const int fd = createTemporary(target, tmpl);
    if (fd < 0) {
        setError(error, path, errno);
        return false;
    }
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmpl.constData());
        forgetTemporary(tmpl);
        setError(error, path, err);
        return false;
    };

    // Keep the permissions of the file being replaced, never more open than the user's umask
    // allows; a new file is made as any other program makes one: 0666 less the umask.
    struct stat st {};
    const mode_t mode = (::stat(target.constData(), &st) == 0 ? (st.st_mode & 07777) : 0666) & ~currentUmask();
    if (::fchmod(fd, mode) != 0)
        return fail(errno);

    if (const int err = writeAll(fd, data.constData(), data.size()))
        return fail(err);
    if (g_sync && ::fsync(fd) != 0)
        return fail(errno);
    if (g_failBeforeRename)
        return fail(EIO);
    if (g_beforeRename)
        g_beforeRename();
    if (::rename(tmpl.constData(), target.constData()) != 0)
        return fail(errno);
    // Closing only now keeps the lock until the temporary has its final name; the data is
    // already on disk (fsync), so the close has nothing left to fail.
    ::close(fd);
    forgetTemporary(tmpl);
    return true;
}

bool copyNewFile(const QString& from, const QString& to, QString* error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = from + QStringLiteral(": ") + source.errorString();
        return false;
    }
    // O_EXCL: an existing file or link is never written through. The kernel applies the umask.
    const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        setError(error, to, errno);
        return false;
    }
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(QFile::encodeName(to).constData());
        setError(error, to, err);
        return false;
    };
    for (;;) {
        const QByteArray block = source.read(1 << 16);
        if (block.isEmpty()) {
            if (source.error() != QFileDevice::NoError)
                return fail(EIO);
            break;
        }
        if (const int err = writeAll(fd, block.constData(), block.size()))
            return fail(err);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(QFile::encodeName(to).constData());
        setError(error, to, err);
        return false;
    }
    return true;
}

void setKeepAsideFails(bool fail)
{
    g_keepAsideFails = fail;
}

bool keepDamagedFileAside(const QString& path)
{
    if (g_keepAsideFails)
        return false;
    if (!QFileInfo::exists(path))
        return true;
    // An earlier copy may hold more of the user's data than this one: never replace it.
    QString aside = path + QStringLiteral(".broken");
    for (int n = 1; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n) {
        if (n > 999)
            return false;
        aside = path + QStringLiteral(".broken.%1").arg(n);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return writeFileAtomically(aside, file.readAll());
}

}  // namespace platform
