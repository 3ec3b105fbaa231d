#include "platform/treeremoval.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Removes the items of the open folder (taken over and closed); true when
// all are gone.
bool removeContents(int folder)
{
    DIR* listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return false;
    }
    bool removed = true;
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        const int parent = ::dirfd(listing);
        if (entry->d_type != DT_DIR && ::unlinkat(parent, name, 0) == 0)
            continue;
        // A folder, or an entry of unknown type that would not go as a file.
        const int inner = ::openat(parent, name, kOpenFolder);
        if (inner < 0 || !removeContents(inner) || ::unlinkat(parent, name, AT_REMOVEDIR) != 0)
            removed = false;
    }
    ::closedir(listing);
    return removed;
}

} // namespace

bool removeTree(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    const int opened = ::open(path.constData(), kOpenFolder);
    return opened >= 0 && removeContents(opened) && ::rmdir(path.constData()) == 0;
}

} // namespace Platform
