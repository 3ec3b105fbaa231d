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
} // namespace

QString makeWorkFolder(const QString& parent, unsigned mode)
{
    const QFileInfo parentInfo(parent);
    if (parent.isEmpty() || !parentInfo.isDir() || !parentInfo.isWritable())
        return {};
    const QDir parentDir(parentInfo.absoluteFilePath());
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        const quint32 number = QRandomGenerator::global()->bounded(1000000u, 10000000u);
        const QString path = parentDir.filePath(u"tmp"_s + QString::number(number));
        // mkdir fails on any existing item of that name, so a folder is never shared.
        if (::mkdir(QFile::encodeName(path).constData(), mode_t(mode)) == 0)
            return path;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

} // namespace Platform
