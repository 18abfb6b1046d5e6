/*
 * Builds named mutexes for several processes on flock, with an in-memory counterpart for tests. A
 * name turns into two files in a private folder: a shared lock on one marks a living handle, an
 * exclusive lock on the other is ownership. create and open both go through openHandles, and the
 * descriptor it locked passes to a FlockHandle, which keeps it until destroyed. Handles on the
 * same path in this process share one OwnerState, where locks are counted. That state and the map
 * leading to it have no guard of their own, so calls belong on one thread.
 */
#include "platform/NamedMutex.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QThread>

#include <chrono>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// A mutex name as one file-name component: letters, digits, "_" and "-" stay, everything else
// (also "/", "\" and ".") becomes %XX of its UTF-8 bytes.
QString fileStem(const QString& name)
{
    // For example "a.b/c" gives "a%2Eb%2Fc", so a name can neither leave the folder nor imitate a
    // suffix.
    QString out;
    for (const char b : name.toUtf8()) {
        const auto c = static_cast<uchar>(b);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
            c == '-')
            out += QLatin1Char(static_cast<char>(c));
        else
            out += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    // The text is plain ASCII here, so 200 characters are 200 bytes and leave room for the suffix
    // within the usual 255-byte limit on file names.
    return out.left(200);
}

// O_NOFOLLOW makes the open fail when the last path component is a symlink. Without `create` a
// missing file gives -1.
int openFile(const QString& path, bool create)
{
    const QByteArray native = QFile::encodeName(path);
    return ::open(native.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
}

// flock with retries: a short exclusive probe of another process may stand in the way.
bool lockWithin(int fd, int operation, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The lock is tried before the clock is looked at, so a timeout of 0 still makes one
        // attempt.
        if (::flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (Clock::now() >= deadline)
            return false;
        QThread::msleep(2);
    }
}

// Ownership of one name in this process, shared by all handles on it.
struct OwnerState {
    // Opened by the first lock and kept open after unlock for the next one.
    int fd = -1;
    int count = 0;
    // Closing the descriptor also drops the flock, even when count is still above 0.
    ~OwnerState()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Weak pointers let the state die with its last handle; the expired entry stays and ownerFor fills
// it again.
std::map<QString, std::weak_ptr<OwnerState>>& owners()
{
    static std::map<QString, std::weak_ptr<OwnerState>> map;
    return map;
}

// flock belongs to the open file, not the process: two descriptors on one owner file would block
// each other even here. Sharing one state per path is what lets a second handle take a mutex the
// first already owns.
std::shared_ptr<OwnerState> ownerFor(const QString& path)
{
    auto& map = owners();
    if (auto existing = map[path].lock())
        return existing;
    auto state = std::make_shared<OwnerState>();
    map[path] = state;
    return state;
}

class FlockHandle final : public MutexHandle {
public:
    FlockHandle(int handlesFd, QString ownerPath)
        : m_handlesFd(handlesFd), m_ownerPath(std::move(ownerPath)), m_owner(ownerFor(m_ownerPath))
    {
    }
    // Ends this handle's shared lock. Ownership goes only when the last handle sharing m_owner is
    // gone.
    ~FlockHandle() override { ::close(m_handlesFd); }

    bool lock(int timeoutMs) override
    {
        // Already owned here, so only the count rises: after two locks the first unlock leaves 1
        // and the file stays locked, the second reaches 0 and frees it.
        if (m_owner->count > 0) {
            ++m_owner->count;
            return true;
        }
        if (m_owner->fd < 0)
            m_owner->fd = openFile(m_ownerPath, true);
        if (m_owner->fd < 0 || !lockWithin(m_owner->fd, LOCK_EX, std::max(timeoutMs, 0)))
            return false;
        m_owner->count = 1;
        return true;
    }

    void unlock() override
    {
        if (m_owner->count == 0)
            return;
        if (--m_owner->count == 0)
            ::flock(m_owner->fd, LOCK_UN);
    }

private:
    int m_handlesFd;
    // Must stay declared before m_owner, whose initialiser reads it.
    QString m_ownerPath;
    std::shared_ptr<OwnerState> m_owner;
};

// A folder only this user can reach; refuses a link or someone else's folder in its place.
bool privateFolder(const QString& folder)
{
    // The result of mkdir is not looked at, since the folder usually exists already; the lstat
    // below decides. Mode 0750 is refused, because 0750 & 0077 leaves 0050.
    const QByteArray native = QFile::encodeName(folder);
    ::mkdir(native.constData(), 0700);
    struct stat st {};
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 0077) == 0;
}

}  // namespace

QString mutexFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/ferlane-mutex");
    return QDir::tempPath() + QStringLiteral("/ferlane-mutex-") + QString::number(::getuid());
}

FlockMutexService::FlockMutexService(QString folder) : m_folder(std::move(folder)) {}

QString FlockMutexService::folder() const
{
    return m_folder.isEmpty() ? mutexFolder() : m_folder;
}

// Takes a shared lock on the handles file of a name (creating it when asked); -1 when that
// fails or, without `create`, when no process holds a handle on the name. `alone`: nobody held
// a handle before.
int FlockMutexService::openHandles(const QString& name, bool create, QString* stem, bool* alone) const
{
    const QString dir = folder();
    if (name.isEmpty() || !privateFolder(dir))
        return -1;
    *stem = dir + QLatin1Char('/') + fileStem(name);
    const int fd = openFile(*stem + QStringLiteral(".handles"), create);
    if (fd < 0)
        return -1;
    // Nobody holds a handle when an exclusive lock can be had at once.
    *alone = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // When creating, an exclusive lock just won is turned into the shared one the handle keeps.
    // The wait of up to a second outlasts another process's probe. When only opening, winning it
    // means there is nothing to open.
    if ((!create && *alone) || !lockWithin(fd, LOCK_SH, 1000)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::unique_ptr<MutexHandle> FlockMutexService::create(const QString& name, bool* created)
{
    QString stem;
    bool alone = false;
    const int fd = openHandles(name, true, &stem, &alone);
    if (created)
        *created = fd >= 0 && alone;
    return fd < 0 ? nullptr : std::make_unique<FlockHandle>(fd, stem + QStringLiteral(".owner"));
}

std::unique_ptr<MutexHandle> FlockMutexService::open(const QString& name)
{
    QString stem;
    bool alone = false;
    const int fd = openHandles(name, false, &stem, &alone);
    return fd < 0 ? nullptr : std::make_unique<FlockHandle>(fd, stem + QStringLiteral(".owner"));
}

struct FakeMutexService::State {
    struct Entry {
        bool heldElsewhere = false;
        int count = 0;
        int handles = 0;
    };
    // Entries are not removed when their handles go, so finding a name here does not yet mean that
    // the mutex exists.
    QHash<QString, Entry> entries;
};

namespace {
class FakeHandle final : public MutexHandle {
public:
    FakeHandle(std::shared_ptr<FakeMutexService::State> state, QString name)
        : m_state(std::move(state)), m_name(std::move(name))
    {
        ++m_state->entries[m_name].handles;
    }
    ~FakeHandle() override
    {
        auto& e = m_state->entries[m_name];
        // Mirrors the real service, where ownership ends with the last handle.
        if (--e.handles == 0)
            e.count = 0;
    }
    bool lock(int) override
    {
        auto& e = m_state->entries[m_name];
        if (e.heldElsewhere)
            return false;
        ++e.count;
        return true;
    }
    void unlock() override
    {
        auto& e = m_state->entries[m_name];
        if (e.count > 0)
            --e.count;
    }

private:
    std::shared_ptr<FakeMutexService::State> m_state;
    QString m_name;
};
}  // namespace

FakeMutexService::FakeMutexService() : m_state(std::make_shared<State>()) {}
FakeMutexService::~FakeMutexService() = default;

std::unique_ptr<MutexHandle> FakeMutexService::create(const QString& name, bool* created)
{
    if (name.isEmpty())
        return nullptr;
    // Has to be worked out before the handle is made, as its constructor raises the handle count.
    if (created) {
        const auto it = m_state->entries.constFind(name);
        *created = it == m_state->entries.constEnd() || (it->handles == 0 && !it->heldElsewhere);
    }
    return std::make_unique<FakeHandle>(m_state, name);
}

std::unique_ptr<MutexHandle> FakeMutexService::open(const QString& name)
{
    const auto it = m_state->entries.constFind(name);
    // A name marked as held elsewhere counts as existing even with no handle here.
    if (it == m_state->entries.constEnd() || (it->handles == 0 && !it->heldElsewhere))
        return nullptr;
    return std::make_unique<FakeHandle>(m_state, name);
}

void FakeMutexService::setHeldElsewhere(const QString& name, bool held)
{
    m_state->entries[name].heldElsewhere = held;
}

bool FakeMutexService::isOwned(const QString& name) const
{
    const auto it = m_state->entries.constFind(name);
    return it != m_state->entries.constEnd() && it->count > 0;
}

namespace {
std::unique_ptr<MutexService>& mutexServiceInstance()
{
    static std::unique_ptr<MutexService> instance;
    return instance;
}
}  // namespace

MutexService& mutexService()
{
    auto& instance = mutexServiceInstance();
    if (!instance)
        instance = std::make_unique<FlockMutexService>();
    return *instance;
}

void setMutexService(std::unique_ptr<MutexService> service)
{
    // Destroys the previous service, so references from mutexService() must not be kept across
    // this call. Setting null brings the flock service back at the next use.
    mutexServiceInstance() = std::move(service);
}

}  // namespace platform
