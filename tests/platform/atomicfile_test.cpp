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

// Contents written piece by piece: they replace the file whole; a writer that
// fails, or a write cut short, keeps the old file and leaves nothing beside it.
TEST(AtomicFile, AWriterFunctionWritesPieceByPieceOrNotAtAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("listing.sav");
    const auto pieces = [](QIODevice& file) {
        for (int i = 0; i < 1000; ++i)
            if (file.write(QByteArray(100, char('a' + i % 26))) != 100)
                return false;
        return true;
    };
    ASSERT_TRUE(Platform::writeFileAtomically(path, pieces));
    const QByteArray whole = contents(path);
    EXPECT_EQ(whole.size(), 100000);
    EXPECT_TRUE(whole.startsWith(QByteArray(100, 'a') + QByteArray(100, 'b')));

    QString error;
    EXPECT_FALSE(Platform::writeFileAtomically(
        path, [](QIODevice& file) { return file.write("cut") == 3 && false; }, &error));
    {
        const FileSizeLimit limit(5000);
        error.clear();
        EXPECT_FALSE(Platform::writeFileAtomically(path, pieces, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(contents(path) == whole);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"listing.sav"});
}
