/*
 * Keeps a folder's descriptor open so that the folder can be identified and searched even after
 * its path has changed. The descriptor belongs to exactly one object: moves hand it over and the
 * destructor closes it.
 */
#include "platform/heldfolder.h"

#include "platform/plainname.h"

#include <QFile>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform {

HeldFolder::HeldFolder(const WorkFolder& folder, QString* refusal)
    : m_folder(folder), m_fd(folder.openChecked(refusal))
{}

HeldFolder::~HeldFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The source is left with -1, so its destructor does not close the descriptor now owned here.
HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : m_folder(std::move(other.m_folder)), m_fd(std::exchange(other.m_fd, -1))
{}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_folder = std::move(other.m_folder);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

WorkFolder HeldFolder::whereNow() const
{
    if (isNull())
        return {};
    if (m_folder.replaced().isEmpty())
        return m_folder;
    // The kernel names where an open folder lies now; a removed one is told
    // by what stands at that name (nothing, or another folder).
    char target[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_fd);
    const ssize_t size = ::readlink(link.constData(), target, sizeof target);
    // readlink adds no terminator and cuts long paths silently, so a result that fills the buffer
    // counts as no path.
    const QString now = size > 0 && size < ssize_t(sizeof target)
                            ? QFile::decodeName(QByteArray(target, size))
                            : QString();
    struct stat status;
    if (now.isEmpty() || ::fstat(m_fd, &status) != 0)
        return {};
    // Device and inode come from the open descriptor, so the path just read is accepted only if it
    // names that same folder.
    const WorkFolder moved(now, quint64(status.st_dev), quint64(status.st_ino));
    return moved.replaced().isEmpty() ? moved : WorkFolder();
}

bool HeldFolder::holdsFile(const QString& name) const
{
    struct stat status;
    // Looked up relative to the descriptor, so the folder's current path doesn't matter.
    return !isNull() && isPlainPathComponent(name) &&
           ::fstatat(m_fd, QFile::encodeName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) ==
               0 &&
           S_ISREG(status.st_mode);
}

} // namespace Platform
