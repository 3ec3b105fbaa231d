#pragma once
// The trees' lock as the tests see it: where the variable trees lie for the
// platform, and whether anyone holds a lock now.
#include "platform/treelock.h"

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The variable trees whose locks the jobs take, for as long as the object
// lives.
class VariableTrees {
public:
    VariableTrees(const QString& system, const QString& user)
    {
        Platform::setVariableTrees(system, user);
    }
    ~VariableTrees() { Platform::setVariableTrees({}, {}); }
    VariableTrees(const VariableTrees&) = delete;
    VariableTrees& operator=(const VariableTrees&) = delete;
};

// Whether nobody holds the lock in lockFile now (a missing one included): this
// process takes it for a moment.
inline bool lockFree(const QString& lockFile)
{
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return taken;
}
