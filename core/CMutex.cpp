#include "core/CMutex.h"

bool CMutex::Create(const QString& MutexName, bool InitialOwn)
{
    if (MutexName.isEmpty())
        return false;
    Delete();
    bool created = false;
    m_handle = platform::mutexService().create(MutexName, &created);
    if (!m_handle)
        return false;
    // As with a system mutex, ownership at creation goes only to the creator of a new one.
    if (InitialOwn && created)
        Own(0);
    return true;
}

bool CMutex::Open_(const QString& MutexName)
{
    if (MutexName.isEmpty())
        return false;
    Delete();
    m_handle = platform::mutexService().open(MutexName);
    return m_handle != nullptr;
}

bool CMutex::Own(int TimeOut)
{
    if (!m_handle || !m_handle->lock(TimeOut))
        return false;
    ++m_owned;
    return true;
}

void CMutex::Release_()
{
    if (!m_handle || m_owned == 0)
        return;
    m_handle->unlock();
    --m_owned;
}

void CMutex::Delete()
{
    if (!m_handle)
        return;
    // Everything this object took is given back, so that closing never leaves a lock behind.
    while (m_owned > 0)
        Release_();
    m_handle.reset();
}
