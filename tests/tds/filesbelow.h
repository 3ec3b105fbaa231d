#pragma once
// The files of a tree, for comparing a tree before and after an installation.
#include "platform/treelock.h"

#include <QDir>
#include <QDirIterator>
#include <QStringList>

// Every file below folder (hidden ones included), relative to it, sorted;
// the lock of the trees, which the jobs that write a variable tree make in
// it, is no file of an installation and is left out.
inline QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = QDir(folder).relativeFilePath(it.next());
        if (file != Platform::kTreeLockName)
            files << file;
    }
    files.sort();
    return files;
}
