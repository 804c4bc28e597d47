#include "data/box/box_lock.h"

#include "data/box/box_error.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lumeno {

namespace {

[[noreturn]] void failHeld(const QString &path)
{
    throw BoxLockedError(QStringLiteral("The box is open in another program (%1 is locked).").arg(path));
}

}  // namespace

#ifdef Q_OS_WIN

std::unique_ptr<BoxLock> BoxLock::acquire(const QString &path)
{
    // No delete sharing: nobody can remove the file while it is held.
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_SHARING_VIOLATION)
            failHeld(path);
        throw BoxError(QStringLiteral("Could not create the lock file %1 (error %2).").arg(path).arg(GetLastError()));
    }
    OVERLAPPED whole = {};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
        CloseHandle(h);
        failHeld(path);
    }
    SetEndOfFile(h);
    return std::unique_ptr<BoxLock>(new BoxLock(path, reinterpret_cast<qintptr>(h)));
}

BoxLock::~BoxLock()
{
    HANDLE h = reinterpret_cast<HANDLE>(m_handle);
    OVERLAPPED whole = {};
    UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(h);
    DeleteFileW(reinterpret_cast<LPCWSTR>(m_path.utf16()));
}

#else

std::unique_ptr<BoxLock> BoxLock::acquire(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // A holder that is closing deletes the file; a lock taken on the file it
    // just deleted guards nothing, so check that the path is still ours.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            throw BoxError(QStringLiteral("Could not create the lock file %1: %2.")
                               .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK)
                failHeld(path);
            throw BoxError(QStringLiteral("Could not lock %1: %2.").arg(path, QString::fromLocal8Bit(std::strerror(err))));
        }
        struct stat held = {};
        struct stat named = {};
        if (::fstat(fd, &held) == 0 && ::stat(native.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino) {
            if (::ftruncate(fd, 0) != 0) {
                // An empty lock file is tidier, not needed: the lock is what counts.
            }
            return std::unique_ptr<BoxLock>(new BoxLock(path, fd));
        }
        ::close(fd);
    }
    failHeld(path);
}

BoxLock::~BoxLock()
{
    // Delete while still holding the lock, so nobody locks a file on its way out.
    ::unlink(QFile::encodeName(m_path).constData());
    ::flock(int(m_handle), LOCK_UN);
    ::close(int(m_handle));
}

#endif

}  // namespace lumeno
