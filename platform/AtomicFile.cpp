#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
bool g_failBeforeRename = false;
bool g_keepAsideFails = false;

void setError(QString* error, const QString& what, int err)
{
    if (error)
        *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
}
}  // namespace

void setAtomicWriteFailsBeforeRename(bool fail)
{
    g_failBeforeRename = fail;
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray tmpl = target + ".tmp-XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        setError(error, path, errno);
        return false;
    }
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmpl.constData());
        setError(error, path, err);
        return false;
    };

    // Keep the permissions of the file being replaced; new files get the usual 0644.
    struct stat st {};
    const mode_t mode = ::stat(target.constData(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    if (::fchmod(fd, mode) != 0)
        return fail(errno);

    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        p += n;
        left -= n;
    }
    if (::fsync(fd) != 0)
        return fail(errno);
    if (g_failBeforeRename)
        return fail(EIO);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        setError(error, path, err);
        return false;
    }
    if (::rename(tmpl.constData(), target.constData()) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        setError(error, path, err);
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
