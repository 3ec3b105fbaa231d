/*
 * Describes folder trees as text lines that can be compared to see whether anything in them
 * changed. treeListing() walks one tree and gives each entry a line, with size, modification time
 * and checksum for a file. treesListing() joins several such listings, marking each line with its
 * root.
 */
#include "tests/kit/treelisting.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

QString checksum(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // An unreadable file still gets a line, with this word in place of its checksum.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QStringLiteral("unreadable");
    return QString::fromLatin1(hash.result().toHex());
}

bool isSkipped(const QString& path, const QStringList& skipped)
{
    return std::any_of(skipped.cbegin(), skipped.cend(), [&path](const QString& folder) {
        // Cleaning drops a trailing slash, so "/t/a/" covers "/t/a" and "/t/a/x" but not "/t/ab".
        const QString clean = QDir::cleanPath(folder);
        return path == clean || path.startsWith(clean + u'/');
    });
}

} // namespace

QStringList treeListing(const QString& root, const QStringList& skipped)
{
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // Paths are compared as text, so a skipped folder must be spelled with the same root as
        // the walk.
        if (isSkipped(entry.filePath(), skipped))
            continue;
        const QString name = QDir(root).relativeFilePath(entry.filePath());
        // Links are tested first, because isDir() follows a link to its target.
        if (entry.isSymLink())
            lines << QStringLiteral("link %1 -> %2").arg(name, entry.symLinkTarget());
        else if (entry.isDir())
            lines << QStringLiteral("folder %1").arg(name);
        else
            lines << QStringLiteral("file %1 %2 %3 %4")
                         .arg(name)
                         .arg(entry.size())
                         .arg(entry.lastModified().toMSecsSinceEpoch())
                         .arg(checksum(entry.filePath()));
    }
    // The iterator promises no order; sorting makes listings comparable.
    lines.sort();
    return lines;
}

QStringList treesListing(const QStringList& roots)
{
    QStringList lines;
    for (const QString& root : roots) {
        const QFileInfo info(root);
        // The root's own state gets a line, so a missing root differs from an empty one.
        lines << QStringLiteral("%1: %2").arg(root, info.isDir()    ? QStringLiteral("folder")
                                                    : info.exists() ? QStringLiteral("not a folder")
                                                                    : QStringLiteral("missing"));
        for (const QString& line : treeListing(root))
            lines << root + QStringLiteral(": ") + line;
    }
    return lines;
}
