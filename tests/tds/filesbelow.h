#pragma once
// The files of a tree, for comparing a tree before and after an installation.
#include <QDir>
#include <QDirIterator>
#include <QStringList>

// Every file below folder (hidden ones included), relative to it, sorted.
inline QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}
