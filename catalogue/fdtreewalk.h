#pragma once
// Finding the .fd files of folder trees, read in the program.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace FdTreeWalk {

struct Root {
    QString folder;
    // How the names' ending ".fd" is compared.
    Qt::CaseSensitivity extensionCase = Qt::CaseInsensitive;
};

struct FdFile {
    qint64 number;    // the file's own among those of one walk
    QByteArray bytes; // the path in the file system's bytes, which give the order
    QString path;
};

// Takes the .fd files of one folder below the root of that index.
using FolderFiles = std::function<void(qsizetype root, const QList<FdFile>& files)>;

// Walks the trees below the roots for the entries, other than folders and
// links to folders, whose name ends in ".fd" (compared with the root's case
// sensitivity). The folders of all the roots are read side by side by a pool
// of threads, each folder a task of its own, and found is handed the files of
// each folder that holds any as soon as it is read: from the pool's threads,
// several at once, in no particular order. A folder that cannot be read is
// skipped and the rest of the tree kept; links to folders are not followed. A
// missing or empty root gives no files.
void walk(const QList<Root>& roots, const FolderFiles& found);

// The paths of the .fd files below folder, found as above, in byte order.
QStringList fdFiles(const QString& folder, Qt::CaseSensitivity extensionCase);

} // namespace FdTreeWalk
