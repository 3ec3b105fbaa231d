/*
 * Makes a job's folder in a checked parent, or takes the one found there, and returns it as a
 * handle of path, device and inode, which tell the folder itself from another that later gets its
 * name. Folders are made and opened relative to the parent's open descriptor, so a parent renamed
 * midway does not change where that happens. ownNamedJobFolder hands over to makeNamedJobFolder
 * when nothing has the name. These two explain a failure through refusal, while
 * checkedNamedFilePath, called later for a file in the folder, shows its message itself.
 */
#include "platform/namedjobfolder.h"

#include "platform/descriptor.h"
#include "platform/folderaccess.h"
#include "platform/plainname.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

// The user's alone, as a work folder is.
constexpr mode_t kFolderMode = 0700;
// O_NOFOLLOW makes the open fail when the name is a symbolic link, and O_DIRECTORY when it is
// anything else but a folder.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

QString notUsedText(const QString& path, const QString& why)
{
    return u"The folder "_s + path + u" is not used for this job: "_s + why;
}

// What has the name in folder fd, told as why it is not used.
QString whatIsThere(int folderFd, const QByteArray& name)
{
    // The link itself is examined, not its target, and tested first: it would otherwise be told as
    // "no folder".
    struct stat status;
    if (::fstatat(folderFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errorText(errno) + u'.';
    if (S_ISLNK(status.st_mode))
        return u"it is a symbolic link, which is not followed."_s;
    if (!S_ISDIR(status.st_mode))
        return u"it is no folder."_s;
    return u"a folder of that name is there already."_s;
}

} // namespace

WorkFolder makeNamedJobFolder(const WorkFolder& parent, const QString& name, QString* refusal)
{
    const QString path = QDir(parent.shownPath()).filePath(name);
    if (!isPlainPathComponent(name)) {
        *refusal =
            notUsedText(path, u"it names no folder directly in "_s + parent.shownPath() + u'.');
        return {};
    }
    const Descriptor dir(parent.openChecked(refusal));
    if (dir.get() < 0)
        return {};
    const QByteArray native = QFile::encodeName(name);
    // mkdirat fails on anything that has the name, a link included.
    if (::mkdirat(dir.get(), native.constData(), kFolderMode) != 0) {
        *refusal = errno == EEXIST
                       ? notUsedText(path, whatIsThere(dir.get(), native))
                       : u"The folder "_s + path + u" cannot be made: "_s + errorText(errno) + u'.';
        return {};
    }
    // The umask may take from its mode, which is then set whole.
    const Descriptor made(::openat(dir.get(), native.constData(), kFolderFlags));
    struct stat status;
    // Mode and identity are set and read through the descriptor, so both concern the one folder
    // opened. The refusal is composed before unlinkat, which may change errno.
    if (made.get() < 0 || ::fchmod(made.get(), kFolderMode) != 0 ||
        ::fstat(made.get(), &status) != 0) {
        *refusal = u"The folder "_s + path + u" cannot be made: "_s + errorText(errno) + u'.';
        ::unlinkat(dir.get(), native.constData(), AT_REMOVEDIR);
        return {};
    }
    refusal->clear();
    return {path, quint64(status.st_dev), quint64(status.st_ino)};
}

WorkFolder ownNamedJobFolder(const WorkFolder& parent, const QString& name, QString* refusal)
{
    const QString path = QDir(parent.shownPath()).filePath(name);
    // makeNamedJobFolder refuses such a name before it touches the disk, so the wording stays in
    // one place.
    if (!isPlainPathComponent(name))
        return makeNamedJobFolder(parent, name, refusal);
    const Descriptor dir(parent.openChecked(refusal));
    if (dir.get() < 0)
        return {};
    const QByteArray native = QFile::encodeName(name);
    struct stat status;
    // Only a missing name leads to making. If something takes the name in between, mkdirat fails
    // with EEXIST and the folder is refused.
    if (::fstatat(dir.get(), native.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 &&
        errno == ENOENT)
        return makeNamedJobFolder(parent, name, refusal);
    // fstat fills status anew, so the owner and identity used below are those of the folder
    // opened, not of what fstatat saw.
    const Descriptor found(::openat(dir.get(), native.constData(), kFolderFlags));
    if (found.get() < 0 || ::fstat(found.get(), &status) != 0) {
        *refusal = notUsedText(path, whatIsThere(dir.get(), native));
        return {};
    }
    if (status.st_uid != ::geteuid()) {
        *refusal = notUsedText(path, u"it belongs to another user, who could put files of "
                                     "their own in it."_s);
        return {};
    }
    // This check goes by path, unlike those on the descriptor, so the path is compared with the
    // opened folder once more at the end.
    if (othersMayWrite(path)) {
        *refusal = notUsedText(path, u"another user could put files of their own in it.\n\n"_s +
                                         unsafeFolderText(path));
        return {};
    }
    const WorkFolder folder{path, quint64(status.st_dev), quint64(status.st_ino), false};
    // Still the folder opened: no other took its name meanwhile.
    *refusal = folder.replaced();
    return refusal->isEmpty() ? folder : WorkFolder();
}

QString checkedNamedFilePath(const WorkFolder& folder, const QString& name)
{
    const QString path = folder.checkedFilePath(name);
    if (path.isEmpty())
        return {};
    const QString shown = folder.shownPath();
    // Resolves every link on the way: if "/a/b" has become a link to "/c", the shown "/a/b/job"
    // gives "/c/job" and is refused.
    const QString lies = QFileInfo(shown).canonicalFilePath();
    if (lies == shown)
        return path;
    Ui::message(u"The folder "_s + shown +
                u" is no longer the one this program made for the job: it was moved to "_s + lies +
                u", and a symbolic link leads there now. Nothing in it is run or read."_s);
    return {};
}

} // namespace Platform
