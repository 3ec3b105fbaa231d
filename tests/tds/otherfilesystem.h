#pragma once
// A folder in another file system than the test's own temporary folder, for
// the installation that cannot move the staged tree: /dev/shm, which Linux
// keeps in memory.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <sys/stat.h>

// A temporary folder in /dev/shm when that lies in another file system than
// near; null when there is none.
inline std::unique_ptr<QTemporaryDir> otherFileSystemFolder(const QString& near)
{
    struct stat here;
    struct stat there;
    if (::stat(QFile::encodeName(near).constData(), &here) != 0 ||
        ::stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev)
        return nullptr;
    auto folder = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/kernwick-test-XXXXXX"));
    return folder->isValid() ? std::move(folder) : nullptr;
}
