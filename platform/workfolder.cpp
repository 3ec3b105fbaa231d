#include "platform/workfolder.h"

#include "platform/atomicfile.h"
#include "platform/descriptor.h"
#include "platform/folderaccess.h"
#include "platform/paths.h"
#include "platform/plainname.h"
#include "platform/shq.h"
#include "platform/textbytes.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {
// Names are drawn again when taken; this many draws in a row all taken means
// something else is wrong with the folder.
constexpr int kMaxDraws = 1000;
// The user's alone.
constexpr mode_t kWorkFolderMode = 0700;
// The descriptor on which root's step opens a file it reads (rootStep): none
// that a chain script keeps open (its input's copy, the trees' lock).
constexpr int kRootReadDescriptor = 7;

// Root's opener of a file it reads (rootStep), run by python3 -c with the
// arguments NAME DEVICE:INODE:OWNER REFUSAL STATUS FD COMMAND...: it opens
// the entry at NAME itself (a link is not followed, and O_PATH neither reads
// nor waits on a FIFO nor acts on a device), compares it with what was
// recorded, and only then opens that same file to read, without waiting, and
// runs COMMAND with it on descriptor FD. Anything else ends with STATUS and
// REFUSAL on standard error.
constexpr char kRootOpener[] = R"(import os, stat, sys
name, expected, refusal, status, fd = sys.argv[1:6]
def recorded(info):
    return stat.S_ISREG(info.st_mode) and "%d:%d:%d" % (
        info.st_dev, info.st_ino, info.st_uid) == expected
try:
    entry = os.open(name, os.O_PATH | os.O_NOFOLLOW)
    if not recorded(os.fstat(entry)):
        raise OSError
    opened = os.open("/proc/self/fd/%d" % entry, os.O_RDONLY | os.O_NONBLOCK | os.O_NOCTTY)
    if not recorded(os.fstat(opened)):
        raise OSError
except OSError:
    sys.stderr.write(refusal + "\n")
    sys.exit(int(status))
os.set_blocking(opened, True)
os.dup2(opened, int(fd))
os.execv(sys.argv[6], sys.argv[6:])
)";

// Gives the folder just made at path its mode through a descriptor, so that
// the mode and the identity kept are those of the folder opened; removes it
// when that fails.
WorkFolder settle(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status;
    const bool settled = fd >= 0 && ::fchmod(fd, kWorkFolderMode) == 0 && ::fstat(fd, &status) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!settled) {
        ::rmdir(native.constData());
        return {};
    }
    return {path, quint64(status.st_dev), quint64(status.st_ino)};
}

WorkFolder madeFolder(const QString& parent, const QString& prefix, int digits)
{
    const QFileInfo parentInfo(parent);
    if (parent.isEmpty() || !parentInfo.isDir() || !parentInfo.isWritable())
        return {};
    const QDir parentDir(parentInfo.absoluteFilePath());
    quint32 lowest = 1;
    for (int digit = 1; digit < digits; ++digit)
        lowest *= 10;
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        const quint32 number = QRandomGenerator::global()->bounded(lowest, lowest * 10);
        const QString path = parentDir.filePath(prefix + QString::number(number));
        // mkdir fails on any existing item of that name, so a folder is never
        // shared; the umask may take from its mode, which is then set whole.
        if (::mkdir(QFile::encodeName(path).constData(), kWorkFolderMode) == 0)
            return settle(path);
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// Shows refusal unless it is ""; whether it is.
bool told(const QString& refusal)
{
    if (!refusal.isEmpty())
        Ui::message(refusal);
    return refusal.isEmpty();
}

// folder, after telling the user why there is none when its path is "": the
// refusal, or else failure.
WorkFolder toldUnlessHandedOut(WorkFolder folder, const QString& refusal, const QString& failure)
{
    if (folder.isNull())
        Ui::message(!refusal.isEmpty() ? refusal : failure);
    return folder;
}

QString unsafeParentText(const QString& parent)
{
    return u"Nothing is made in "_s + nameShownApart(parent) +
           u" for this job: another user could put a folder of their own in the place "
           "of what it makes there.\n\n"_s +
           unsafeFolderText(parent);
}

int openFlags(JobFile mode)
{
    // Not blocking on a FIFO, not taking a terminal, not following a link.
    constexpr int kAlways = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    switch (mode) {
    case JobFile::Read:
        return kAlways | O_RDONLY;
    case JobFile::Append:
        return kAlways | O_WRONLY | O_APPEND | O_CREAT;
    case JobFile::New:
        break;
    }
    return kAlways | O_WRONLY | O_CREAT | O_EXCL;
}

// Why the file name in folder fd could not be opened with error, as the
// rest of a refusal.
QString openError(int folderFd, const QByteArray& name, int error)
{
    struct stat status;
    if (error == ELOOP ||
        (error == EEXIST &&
         ::fstatat(folderFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISLNK(status.st_mode)))
        return u"it is a symbolic link, which is not followed."_s;
    if (error == EEXIST)
        return u"it is there already."_s;
    if (error == ENXIO || error == EISDIR)
        return u"it is not a plain file."_s;
    return errorText(error) + u'.';
}

} // namespace

WorkFolder::WorkFolder(QString path, quint64 device, quint64 inode, bool made, QByteArray native)
    : m_path(std::move(path)),
      m_native(native.isEmpty() ? QFile::encodeName(m_path) : std::move(native)), m_device(device),
      m_inode(inode), m_made(made)
{}

QString WorkFolder::changeIn(const struct stat& status) const
{
    if (S_ISLNK(status.st_mode))
        return u"a symbolic link has taken its place"_s;
    if (!S_ISDIR(status.st_mode))
        return u"something that is no folder has taken its place"_s;
    if (quint64(status.st_dev) != m_device || quint64(status.st_ino) != m_inode)
        return u"another folder has taken its place"_s;
    if (!m_made)
        return othersMayWrite(m_path) ? u"users other than its owner may write to it now"_s
                                      : QString();
    if (status.st_uid != ::geteuid())
        return u"it belongs to another user now"_s;
    if ((status.st_mode & 07777) != kWorkFolderMode)
        return u"its modes are %1 now, not %2"_s
            .arg(uint(status.st_mode & 07777), 3, 8, QLatin1Char('0'))
            .arg(uint(kWorkFolderMode), 3, 8, QLatin1Char('0'));
    return {};
}

QString WorkFolder::replacedBy(const QString& change) const
{
    if (change.isEmpty())
        return {};
    return u"The folder "_s + m_path + u" is no longer the one this program "_s +
           (m_made ? u"made"_s : u"checked"_s) + u" for the job: "_s + change +
           u". Nothing in it is run or read."_s;
}

int WorkFolder::openChecked(QString* refusal) const
{
    Descriptor fd(::open(m_native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const int error = errno;
    struct stat status;
    if (fd.get() < 0) {
        // Gone or a link, as told by what stands there now.
        *refusal = replaced();
        if (refusal->isEmpty())
            *refusal = u"The folder "_s + m_path + u" cannot be opened: "_s + errorText(error);
        return -1;
    }
    if (::fstat(fd.get(), &status) != 0) {
        *refusal = u"The folder "_s + m_path + u" cannot be looked at: "_s + errorText(errno);
        return -1;
    }
    *refusal = replacedBy(changeIn(status));
    if (refusal->isEmpty())
        *refusal = replacedBy(pathChange());
    return refusal->isEmpty() ? fd.release() : -1;
}

QString WorkFolder::replaced() const
{
    struct stat status;
    if (::lstat(m_native.constData(), &status) != 0)
        return replacedBy(errno == ENOENT
                              ? u"it is gone"_s
                              : u"it cannot be looked at ("_s + errorText(errno) + u')');
    const QString change = changeIn(status);
    return replacedBy(change.isEmpty() ? pathChange() : change);
}

QString WorkFolder::pathChange() const
{
    // Only a path that leads to the folder through a link is looked at again.
    struct stat status;
    if (QFile::encodeName(m_path) == m_native)
        return {};
    if (::stat(QFile::encodeName(m_path).constData(), &status) != 0 ||
        quint64(status.st_dev) != m_device || quint64(status.st_ino) != m_inode)
        return u"its path no longer leads to it"_s;
    return {};
}

bool checkWorkFolder(const WorkFolder& folder)
{
    return told(folder.replaced());
}

QString WorkFolder::checkedPath() const
{
    return checkWorkFolder(*this) ? m_path : QString();
}

QString WorkFolder::checkedFilePath(const QString& name) const
{
    const QStringList parts = name.split(u'/');
    if (!std::all_of(parts.cbegin(), parts.cend(), isPlainPathComponent)) {
        Ui::message(u"Nothing is read from "_s + QDir(m_path).filePath(name) +
                    u": it names no file of a folder the program made for the job."_s);
        return {};
    }
    return checkWorkFolder(*this) ? QDir(m_path).filePath(name) : QString();
}

std::optional<QStringList> WorkFolder::checkedEntries(const QStringList& filters) const
{
    if (!checkWorkFolder(*this))
        return std::nullopt;
    return QDir(m_path).entryList(filters, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

bool WorkFolder::removeFile(const QString& name) const
{
    QString refusal;
    if (isNull() || !isPlainPathComponent(name))
        return false;
    const Descriptor dir(openChecked(&refusal));
    return dir.get() >= 0 &&
           (::unlinkat(dir.get(), QFile::encodeName(name).constData(), 0) == 0 || errno == ENOENT);
}

bool WorkFolder::remove() const
{
    return m_made && !isNull() && replaced().isEmpty() && QDir(m_path).removeRecursively();
}

QString WorkFolder::rootStep(const QString& command) const
{
    const QString identity = m_made ? u"%d:%i:%u:%a"_s : u"%d:%i"_s;
    QString expected = QString::number(m_device) + u':' + QString::number(m_inode);
    if (m_made)
        expected +=
            u':' + QString::number(::geteuid()) + u':' + QString::number(kWorkFolderMode, 8);
    const QString refused = replacedBy(u"root found it changed or in other hands"_s);
    // Entered first, so that what follows reads the folder checked, by
    // relative names, whatever takes its name meanwhile.
    const QString script = u"cd -P -- "_s + shq(m_path) + u" && /usr/bin/stat -c "_s + identity +
                           u" . | /bin/grep -qxF -- "_s + shq(expected) + u" || { echo "_s +
                           shq(refused) + u" >&2; exit "_s + QString::number(kRootRefusedFolder) +
                           u"; }; "_s + command;
    return u"/usr/bin/sudo /bin/sh -c "_s + shq(script);
}

QString WorkFolder::rootStep(const WrittenFile& file,
                             const std::function<QString(const QString& path)>& command) const
{
    // "./" first: a name that begins with "-" is no option. The opener runs
    // the command only on the descriptor of the file recorded, which a link,
    // a FIFO or a device put at the name never becomes.
    const QString fd = QString::number(kRootReadDescriptor);
    const QString expected = QString::number(file.device) + u':' + QString::number(file.inode) +
                             u':' + QString::number(::geteuid());
    const QString refused = u"The file "_s + nameShownApart(QDir(m_path).filePath(file.name)) +
                            u" is no longer the one this program wrote for the job: root found "
                            "it changed, a link or no plain file. Nothing of it is read."_s;
    return rootStep(
        u"/usr/bin/python3 -I -S -c "_s + shq(QString::fromLatin1(kRootOpener)) + u' ' +
        shqJoin({u"./"_s + file.name, expected, refused, QString::number(kRootRefusedFile), fd}) +
        u" /bin/sh -c "_s + shq(command(u"/dev/fd/"_s + fd)));
}

std::optional<WrittenFile> WorkFolder::writtenFile(const QString& name, QString* refusal) const
{
    const QString path = QDir(m_path).filePath(name);
    const auto refuse = [&](const QString& why) {
        *refusal = u"Nothing is read from "_s + path + u": "_s + why;
        return std::nullopt;
    };
    QStringList parts = name.split(u'/');
    if (isNull() || !std::all_of(parts.cbegin(), parts.cend(), isPlainPathComponent))
        return refuse(u"it names no file of a folder the program made for the job."_s);
    std::optional<Descriptor> folder(std::in_place, openChecked(refusal));
    if (folder->get() < 0)
        return std::nullopt;
    const QByteArray last = QFile::encodeName(parts.takeLast());
    // The folders on the way are entered as they are, through no link.
    for (const QString& part : std::as_const(parts)) {
        const int inner = ::openat(folder->get(), QFile::encodeName(part).constData(),
                                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0)
            return refuse(u"the folder "_s + part + u" on its way is no folder of the job: "_s +
                          errorText(errno) + u'.');
        folder.emplace(inner);
    }
    struct stat status;
    if (::fstatat(folder->get(), last.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return refuse(errorText(errno) + u'.');
    if (S_ISLNK(status.st_mode))
        return refuse(u"it is a symbolic link, which is not followed."_s);
    if (!S_ISREG(status.st_mode))
        return refuse(u"it is not a plain file."_s);
    if (status.st_uid != ::geteuid())
        return refuse(u"it belongs to another user."_s);
    refusal->clear();
    return WrittenFile{name, quint64(status.st_dev), quint64(status.st_ino)};
}

bool isRootRefusal(int status)
{
    return status == kRootRefusedFolder || status == kRootRefusedFile;
}

QString WorkFolder::rootRefusal(int status, const QString& file) const
{
    const QString folder = nameShownApart(m_path);
    switch (status) {
    case kRootRefusedFolder:
        return u"With administrator rights, the job's folder "_s + folder +
               u" was found changed since this program made it (another folder, a link or a "
               "folder in other hands had taken its place): nothing in it was run or read, and "
               "no command after that check was run."_s;
    case kRootRefusedFile:
        return u"With administrator rights, the file "_s + nameShownApart(file) +
               u" of the job's folder "_s + folder +
               u" was found changed since this program wrote it (another file, a link or no "
               "plain file had taken its place): nothing of it was read, and no command after "
               "that check was run."_s;
    default:
        break;
    }
    return {};
}

Chain WorkFolder::toldRootRefusals(Chain chain, const QString& file) const
{
    chain.tellingOn(kRootRefusedFolder, rootRefusal(kRootRefusedFolder));
    if (!file.isEmpty())
        chain.tellingOn(kRootRefusedFile, rootRefusal(kRootRefusedFile, file));
    return chain;
}

QString makeWorkFolder(const QString& parent)
{
    return makeWorkFolder(parent, u"tmp"_s, 7);
}

QString makeWorkFolder(const QString& parent, const QString& prefix, int digits)
{
    return madeFolder(parent, prefix, digits).shownPath();
}

WorkFolder makeJobFolder(const QString& parent, QString* refusal)
{
    return makeJobFolder(parent, u"tmp"_s, 7, refusal);
}

WorkFolder makeJobFolder(const QString& parent, const QString& failure)
{
    QString refusal;
    return toldUnlessHandedOut(makeJobFolder(parent, &refusal), refusal, failure);
}

WorkFolder makeJobFolder(const WorkFolder& parent, QString* refusal)
{
    return makeJobFolder(parent, u"tmp"_s, 7, refusal);
}

WorkFolder makeJobFolder(const WorkFolder& parent, const QString& prefix, int digits,
                         QString* refusal)
{
    // Checked right before: the folder is made there exclusively, and held by
    // its own handle from then on.
    *refusal = parent.replaced();
    return refusal->isEmpty() ? makeJobFolder(parent.shownPath(), prefix, digits, refusal)
                              : WorkFolder();
}

WorkFolder makeJobFolder(const WorkFolder& parent, const QString& failure)
{
    QString refusal;
    return toldUnlessHandedOut(makeJobFolder(parent, &refusal), refusal, failure);
}

WorkFolder makeJobFolder(const QString& parent, const QString& prefix, int digits, QString* refusal)
{
    refusal->clear();
    // A missing parent is the making's failure, told by the caller.
    if (QFileInfo(parent).isDir() && othersMayWrite(parent)) {
        *refusal = unsafeParentText(parent);
        return {};
    }
    return madeFolder(parent, prefix, digits);
}

WorkFolder jobParent(const QString& folder, QString* refusal)
{
    refusal->clear();
    // Documents may well be a link of the user's to a folder elsewhere: what
    // is held is the folder it leads to, found by its bytes.
    const QString given = QFileInfo(folder).absoluteFilePath();
    char* real = folder.isEmpty() ? nullptr : ::realpath(QFile::encodeName(given), nullptr);
    if (!real)
        return {};
    const QByteArray native(real);
    std::free(real);
    // A real name that is no text is reached by the path given.
    const QString resolved = QFile::decodeName(native);
    const QString path = QFile::encodeName(resolved) == native ? resolved : given;
    struct stat status;
    if (::stat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return {};
    if (othersMayWrite(path)) {
        *refusal = unsafeParentText(folder);
        return {};
    }
    const Descriptor fd(
        ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0)
        return {};
    return {path, quint64(status.st_dev), quint64(status.st_ino), false, native};
}

WorkFolder documents(QString* refusal)
{
    return jobParent(documentsFolder(), refusal);
}

WorkFolder documents(const QString& failure)
{
    QString refusal;
    const QString folder = documentsFolder();
    return toldUnlessHandedOut(jobParent(folder, &refusal), refusal, failure.arg(folder));
}

WorkFolder makeDocumentsJobFolder(const QString& failure)
{
    const QString folder = documentsFolder();
    return makeJobFolder(folder, failure.arg(folder));
}

WorkFolder makeDocumentsJobFolder(QString* refusal)
{
    return makeJobFolder(documentsFolder(), refusal);
}

bool openJobFile(const WorkFolder& folder, const QString& name, JobFile mode, QFile* file,
                 QString* refusal, int permissions)
{
    const QString path = QDir(folder.shownPath()).filePath(name);
    const auto refuse = [&](const QString& why) {
        *refusal = u"Nothing is "_s + (mode == JobFile::Read ? u"read from "_s : u"written to "_s) +
                   path + u": "_s + why;
        return false;
    };
    if (folder.isNull() || !isPlainPathComponent(name))
        return refuse(u"it names no file of a folder the program made for the job."_s);
    const Descriptor dir(folder.openChecked(refusal));
    if (dir.get() < 0)
        return false;
    const QByteArray native = QFile::encodeName(name);
    Descriptor fd(::openat(dir.get(), native.constData(), openFlags(mode), mode_t(permissions)));
    if (fd.get() < 0)
        return refuse(openError(dir.get(), native, errno));
    struct stat status;
    if (::fstat(fd.get(), &status) != 0)
        return refuse(errorText(errno) + u'.');
    if (!S_ISREG(status.st_mode))
        return refuse(u"it is not a plain file."_s);
    if (status.st_uid != ::geteuid())
        return refuse(u"it belongs to another user."_s);
    // A plain file: blocking or not makes no difference, but it is read as usual.
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    const QIODevice::OpenMode openMode = mode == JobFile::Read ? QIODevice::ReadOnly
                                         : mode == JobFile::Append
                                             ? QIODevice::WriteOnly | QIODevice::Append
                                             : QIODevice::WriteOnly;
    if (!file->open(fd.get(), openMode, QFileDevice::AutoCloseHandle))
        return refuse(file->errorString() + u'.');
    fd.release();
    refusal->clear();
    return true;
}

bool openJobFile(const WorkFolder& folder, const QString& name, JobFile mode, QFile* file,
                 int permissions)
{
    QString refusal;
    const bool opened = openJobFile(folder, name, mode, file, &refusal, permissions);
    told(refusal);
    return opened;
}

std::optional<WrittenFile> writeRecordedJobFile(const WorkFolder& folder, const QString& name,
                                                const std::function<bool(QIODevice&)>& writer,
                                                QString* refusal, int permissions)
{
    const QString path = QDir(folder.shownPath()).filePath(name);
    if (folder.isNull() || !isPlainPathComponent(name)) {
        *refusal = u"Nothing is written to "_s + path +
                   u": it names no file of a folder the program made for the job."_s;
        return std::nullopt;
    }
    const Descriptor dir(folder.openChecked(refusal));
    if (dir.get() < 0)
        return std::nullopt;
    const QByteArray native = QFile::encodeName(name);
    // A link or FIFO at the name is replaced, never followed or opened; a
    // folder there stays.
    struct stat status;
    if (::fstatat(dir.get(), native.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(status.st_mode)) {
        *refusal = u"Nothing is written to "_s + path + u": it is not a plain file."_s;
        return std::nullopt;
    }
    QString error;
    if (!replaceInFolder(dir.get(), native, mode_t(permissions), std::nullopt, writer, &error,
                         &status)) {
        *refusal = u"Could not write "_s + path + u": "_s + error;
        return std::nullopt;
    }
    refusal->clear();
    // The file renamed into place is the one written, through its descriptor.
    return WrittenFile{name, quint64(status.st_dev), quint64(status.st_ino)};
}

std::optional<WrittenFile> writeRecordedJobFile(const WorkFolder& folder, const QString& name,
                                                const QByteArray& bytes, QString* refusal,
                                                int permissions)
{
    return writeRecordedJobFile(
        folder, name, [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); },
        refusal, permissions);
}

bool writeJobFile(const WorkFolder& folder, const QString& name, const QByteArray& bytes,
                  QString* refusal, int permissions)
{
    return writeRecordedJobFile(folder, name, bytes, refusal, permissions).has_value();
}

bool writeJobFile(const WorkFolder& folder, const QString& name, const QByteArray& bytes,
                  int permissions)
{
    QString refusal;
    const bool written = writeJobFile(folder, name, bytes, &refusal, permissions);
    told(refusal);
    return written;
}

bool copyJobFile(const QString& source, const WorkFolder& folder, const QString& name,
                 QString* refusal, int permissions)
{
    QFile input(source);
    const QByteArray bytes = input.open(QIODevice::ReadOnly) ? input.readAll() : QByteArray();
    if (!input.isOpen() || input.error() != QFileDevice::NoError) {
        *refusal = u"Could not read "_s + source + u": "_s + input.errorString();
        return false;
    }
    return writeJobFile(folder, name, bytes, refusal, permissions);
}

bool writeWorkFile(const QString& path, const QByteArray& bytes)
{
    QFile::remove(path);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

bool copyWorkFile(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    struct stat status;
    const QByteArray bytes = source.readAll();
    // The mode bits themselves: Qt's permissions count what the user may do.
    return source.error() == QFileDevice::NoError && ::fstat(source.handle(), &status) == 0 &&
           writeWorkFile(to, bytes) &&
           ::chmod(QFile::encodeName(to).constData(), status.st_mode & 07777) == 0;
}

} // namespace Platform
