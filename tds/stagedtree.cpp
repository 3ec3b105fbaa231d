#include "tds/stagedtree.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

namespace Tds {

QString firstUnsafeEntry(const QString& folder)
{
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo item = it.nextFileInfo();
        if (item.isSymLink() || (!item.isFile() && !item.isDir()))
            return root.relativeFilePath(item.filePath());
    }
    return {};
}

bool removeWorkFolder(const QString& workFolder, const QString& parent)
{
    static const QRegularExpression workName(QStringLiteral("^tmp[0-9]{7}$"));
    const QFileInfo info(workFolder);
    const QString resolved = info.canonicalFilePath();
    const QString resolvedParent = QFileInfo(parent).canonicalFilePath();
    if (info.isSymLink() || resolved.isEmpty() || resolvedParent.isEmpty() ||
        QFileInfo(resolved).path() != resolvedParent ||
        !workName.match(QFileInfo(resolved).fileName()).hasMatch())
        return false;
    return QDir(resolved).removeRecursively();
}

} // namespace Tds
