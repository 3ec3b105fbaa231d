#include "platform/treefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>

namespace Platform {

namespace {

constexpr mode_t kFolderMode = 0755;

bool isFolder(const QByteArray& path)
{
    struct stat status;
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

bool makeTreeFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // The missing folders, the outermost first: those above them are left as
    // they are.
    QStringList missing;
    for (QString step = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
         !QFileInfo::exists(step) && !QFileInfo(step).isSymLink(); step = QFileInfo(step).path())
        missing.prepend(step);
    for (const QString& step : missing) {
        const QByteArray path = QFile::encodeName(step);
        // mkdir takes the umask off the mode: it is set again on what it made.
        if (::mkdir(path.constData(), kFolderMode) == 0) {
            if (::chmod(path.constData(), kFolderMode) != 0)
                return false;
        } else if (errno != EEXIST) {
            return false;
        }
    }
    return isFolder(QFile::encodeName(folder));
}

} // namespace Platform
