#pragma once

#include "platform/NamedMutex.h"

#include <QString>

#include <memory>

// One named mutex shared with other processes (platform/NamedMutex.h). Binding the object to
// another mutex first gives back what it owned and closes the old handle.
class CMutex {
public:
    ~CMutex() { Delete(); }

    // Creates the mutex or opens the existing one; with InitialOwn a new mutex is owned at
    // once. True when a handle came back (also for a mutex someone else holds).
    bool Create(const QString& MutexName, bool InitialOwn);
    // Gives back everything this object owns and closes the handle.
    void Delete();
    // Opens a mutex that some process holds a handle on; false when there is none.
    bool Open_(const QString& MutexName);
    // Takes the mutex, waiting at most TimeOut ms (0 only tests). A mutex whose owner died is
    // free again and answers true.
    bool Own(int TimeOut);
    void Release_();

    bool HasHandle() const { return m_handle != nullptr; }

private:
    std::unique_ptr<platform::MutexHandle> m_handle;
    int m_owned = 0;
};
