#include "platform/atomicfile.h"
#include "tests/kit/filesizelimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(AtomicFile, ReplacesTheFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("updmap.cfg");
    ASSERT_TRUE(Platform::writeFileAtomically(path, "Map old.map\n"));
    ASSERT_TRUE(Platform::writeFileAtomically(path, "Map new.map\n"));
    EXPECT_EQ(contents(path), "Map new.map\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"updmap.cfg"});
}

// Every kind of failure keeps the old file and says why: a write cut short
// (the file-size limit stands in for a full disk) and a folder that is missing.
TEST(AtomicFile, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.txt");
    const QByteArray old(40, 'o');
    ASSERT_TRUE(Platform::writeFileAtomically(path, old));
    QString error;
    {
        const FileSizeLimit limit(16);
        EXPECT_FALSE(Platform::writeFileAtomically(path, QByteArray(100, 'n'), &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"notes.txt"});

    error.clear();
    EXPECT_FALSE(Platform::writeFileAtomically(dir.filePath("missing/notes.txt"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}
