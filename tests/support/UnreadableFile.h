#pragma once

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Makes a file that cannot be opened, for as long as the object lives: its permissions are
// taken away and, when the tests run as root, the calling thread gives up its right to
// override file permissions (capabilities are per thread; the right comes back at the end).
class UnreadableFile {
public:
    explicit UnreadableFile(const QString& path) : m_path(QFile::encodeName(path))
    {
        ::chmod(m_path.constData(), 0);
        if (::geteuid() == 0 && capabilities(m_saved)) {
            __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
            lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
            m_lowered = setCapabilities(lowered);
        }
    }
    ~UnreadableFile()
    {
        if (m_lowered)
            setCapabilities(m_saved);
        ::chmod(m_path.constData(), 0644);
    }
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

private:
    static bool capabilities(__user_cap_data_struct (&data)[2])
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &header, data) == 0;
    }
    static bool setCapabilities(__user_cap_data_struct (&data)[2])
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    QByteArray m_path;
    __user_cap_data_struct m_saved[2] = {};
    bool m_lowered = false;
};
