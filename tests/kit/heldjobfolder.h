#pragma once
// The handle of a folder a test made in the place of a job's work folder,
// for the steps that take the handle of the folder their job made: given the
// modes the program gives its own folders (0700), and held as it is now.
#include "platform/workfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

inline Platform::WorkFolder heldJobFolder(const QString& path)
{
    EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
    const QByteArray native = QFile::encodeName(path);
    struct stat status;
    EXPECT_EQ(::chmod(native.constData(), 0700), 0) << path.toStdString();
    EXPECT_EQ(::stat(native.constData(), &status), 0) << path.toStdString();
    return {QFileInfo(path).absoluteFilePath(), quint64(status.st_dev), quint64(status.st_ino)};
}

// The handle of a work folder made at path and gone since.
inline Platform::WorkFolder goneJobFolder(const QString& path)
{
    const Platform::WorkFolder gone = heldJobFolder(path);
    EXPECT_TRUE(QDir(path).removeRecursively()) << path.toStdString();
    return gone;
}
