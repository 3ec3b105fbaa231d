/*
 * Walks a folder tree and reports the entries whose permission bits are neither those of a
 * runnable entry nor those of a plain file. The folder itself and then what lies below it pass
 * through one check, where an empty answer means nothing to report.
 */
#include "tests/kit/treemodes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>

namespace {

// "path mode" when the entry at path has a mode other than an installed one's.
QString wrongMode(const QString& folder, const QString& path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QDir(folder).relativeFilePath(path) + " gone";
    if (S_ISLNK(status.st_mode))
        return {};
    const mode_t mode = status.st_mode & 07777;
    // A single run bit is enough: a file of mode 0700 is held against 0755, not 0644, and reported
    // with "700".
    const bool runnable = S_ISDIR(status.st_mode) || (mode & 0111) != 0;
    if (mode == (runnable ? 0755 : 0644))
        return {};
    return QDir(folder).relativeFilePath(path) + " " + QString::number(mode, 8);
}

} // namespace

QStringList entriesWithoutTreeModes(const QString& folder)
{
    QStringList wrong;
    if (const QString top = wrongMode(folder, folder); !top.isEmpty())
        wrong << top;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (const QString entry = wrongMode(folder, it.next()); !entry.isEmpty())
            wrong << entry;
    }
    wrong.sort();
    return wrong;
}
