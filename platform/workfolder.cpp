#include "platform/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {
// Names are drawn again when taken; this many draws in a row all taken means
// something else is wrong with the folder.
constexpr int kMaxDraws = 1000;
// The user's alone.
constexpr mode_t kWorkFolderMode = 0700;
} // namespace

QString makeWorkFolder(const QString& parent)
{
    return makeWorkFolder(parent, u"tmp"_s, 7);
}

QString makeWorkFolder(const QString& parent, const QString& prefix, int digits)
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
        const QByteArray native = QFile::encodeName(path);
        if (::mkdir(native.constData(), kWorkFolderMode) == 0) {
            if (::chmod(native.constData(), kWorkFolderMode) == 0)
                return path;
            ::rmdir(native.constData());
            return {};
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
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
