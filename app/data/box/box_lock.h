#pragma once

#include <QString>

#include <memory>

namespace lumeno {

// The exclusive lock of a box's lock file, held while the box is open, so
// that a second program cannot open the same box. The file is created empty
// and deleted on release.
class BoxLock {
public:
    // Takes the lock without waiting; throws BoxError when another holder has it.
    static std::unique_ptr<BoxLock> acquire(const QString &path);
    ~BoxLock();
    BoxLock(const BoxLock &) = delete;
    BoxLock &operator=(const BoxLock &) = delete;

private:
    BoxLock(QString path, qintptr handle) : m_path(std::move(path)), m_handle(handle) {}
    QString m_path;
    qintptr m_handle;
};

}  // namespace lumeno
