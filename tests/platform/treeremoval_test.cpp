/*
 * Builds small folder trees under temporary folders, hands them to Platform::removeTree and checks
 * what is left on disk. The first test plants links, a pipe and a read-only file inside the tree;
 * the second names a link or an absent folder as the tree itself.
 */
#include "platform/treeremoval.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

void write(const QString& path)
{
    // Opening a QFile for writing does not create missing folders, so the parents come first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

} // namespace

TEST(TreeRemoval, RemovesEverythingInsideAndNothingALinkPointsTo)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString outside = root.filePath("outside");
    const QString tree = root.filePath("tree");
    write(outside + "/keep/file");
    write(tree + "/fonts/tfm/kw/a.tfm");
    write(tree + "/.hidden/b");
    ASSERT_TRUE(QDir().mkpath(tree + "/empty/deeper"));
    ASSERT_TRUE(QFile::link(outside, tree + "/fonts/folderlink"));
    ASSERT_TRUE(QFile::link(outside + "/keep/file", tree + "/filelink"));
    // Opening a pipe that has no writer blocks a plain read, so removal has to unlink this entry
    // without opening it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree + "/fonts/pipe").constData(), 0600), 0);
    // On POSIX, unlinking depends on write permission for the containing folder, so mode 0444 on
    // the file itself must not stop the removal.
    ASSERT_EQ(::chmod(QFile::encodeName(tree + "/fonts/tfm/kw/a.tfm").constData(), 0444), 0);

    EXPECT_TRUE(Platform::removeTree(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep/file"));
}

TEST(TreeRemoval, ANamedLinkOrMissingFolderIsNotRemoved)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    write(root.filePath("real/file"));
    ASSERT_TRUE(QFile::link(root.filePath("real"), root.filePath("link")));

    EXPECT_FALSE(Platform::removeTree(root.filePath("link")));
    EXPECT_TRUE(QFileInfo::exists(root.filePath("real/file")));
    EXPECT_TRUE(QFileInfo(root.filePath("link")).isSymLink());
    EXPECT_FALSE(Platform::removeTree(root.filePath("missing")));
}
