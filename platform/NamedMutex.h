#pragma once

#include <QString>

#include <memory>

namespace platform {

// A handle on a named mutex shared between processes. Ownership is counted per process: the
// program's one thread may take a mutex it owns again and releases it as often.
class MutexHandle {
public:
    virtual ~MutexHandle() = default;
    // Takes ownership, waiting at most timeoutMs (0 only tests). A mutex whose owner died is
    // free again.
    virtual bool lock(int timeoutMs) = 0;
    // Gives back one ownership; nothing when this process does not own it.
    virtual void unlock() = 0;
};

class MutexService {
public:
    virtual ~MutexService() = default;
    // Creates the mutex, or opens it when it exists. Null only when it cannot be made.
    // `created`: true when no process held a handle on it before.
    virtual std::unique_ptr<MutexHandle> create(const QString& name, bool* created = nullptr) = 0;
    // Opens an existing mutex: null when no process holds a handle on it.
    virtual std::unique_ptr<MutexHandle> open(const QString& name) = 0;
};

// flock on files in "$XDG_RUNTIME_DIR/ferlane-mutex" (a private folder below /tmp when there is
// no runtime folder): "<name>.owner" is locked exclusively by the owner, "<name>.handles" is
// locked shared by every handle, so a dead process releases both.
class FlockMutexService final : public MutexService {
public:
    explicit FlockMutexService(QString folder = QString());
    std::unique_ptr<MutexHandle> create(const QString& name, bool* created = nullptr) override;
    std::unique_ptr<MutexHandle> open(const QString& name) override;
    // The given folder, or mutexFolder() as it is now.
    QString folder() const;

private:
    int openHandles(const QString& name, bool create, QString* stem, bool* alone) const;
    QString m_folder;
};

// In-memory mutexes for tests; a name can be marked as held by another program.
class FakeMutexService final : public MutexService {
public:
    FakeMutexService();
    ~FakeMutexService() override;
    std::unique_ptr<MutexHandle> create(const QString& name, bool* created = nullptr) override;
    std::unique_ptr<MutexHandle> open(const QString& name) override;
    void setHeldElsewhere(const QString& name, bool held);
    bool isOwned(const QString& name) const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// The folder FlockMutexService uses by default.
QString mutexFolder();

// The process-wide service: flock unless one was set.
MutexService& mutexService();
void setMutexService(std::unique_ptr<MutexService> service);

}  // namespace platform
