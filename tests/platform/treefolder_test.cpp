// Making a folder of a TeX tree with the folders above it: what is made has
// a tree's modes whatever the umask, what was there keeps its own, and
// nothing is made where a file, a broken link or no path stands.
#include "platform/treefolder.h"

#include "tests/kit/umask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

mode_t permissions(const QString& path)
{
    struct stat status;
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

} // namespace

TEST(TreeFolder, WhatIsMadeHasATreesModesAndWhatWasThereKeepsItsOwn)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString home = root.filePath("home");
    ASSERT_TRUE(QDir().mkdir(home));
    ASSERT_EQ(::chmod(QFile::encodeName(home), 0700), 0);
    const QString tree = home + "/trees/texmf";
    for (const mode_t mask : {mode_t(0), mode_t(077)}) {
        SCOPED_TRACE(mask);
        ASSERT_TRUE(QDir(home + "/trees").removeRecursively());
        {
            const Umask umask(mask);
            ASSERT_TRUE(Platform::makeTreeFolder(tree));
        }
        EXPECT_EQ(permissions(home), 0700);
        EXPECT_EQ(permissions(home + "/trees"), 0755);
        EXPECT_EQ(permissions(tree), 0755);
    }
    // A folder there, or a link to one, is taken as it is.
    ASSERT_EQ(::chmod(QFile::encodeName(tree), 0700), 0);
    EXPECT_TRUE(Platform::makeTreeFolder(tree));
    EXPECT_EQ(permissions(tree), 0700);
    ASSERT_TRUE(QFile::link(tree, root.filePath("link")));
    EXPECT_TRUE(Platform::makeTreeFolder(root.filePath("link")));
}

TEST(TreeFolder, NothingIsMadeWhereAFileABrokenLinkOrNoPathStands)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QFile file(root.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::link(root.filePath("nowhere"), root.filePath("broken")));
    for (const QString& folder : {root.filePath("file"), root.filePath("file/texmf"),
                                  root.filePath("broken"), root.filePath("broken/texmf")}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_FALSE(Platform::makeTreeFolder(folder));
    }
    EXPECT_FALSE(QFileInfo::exists(root.filePath("nowhere")));
    EXPECT_FALSE(Platform::makeTreeFolder({}));
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList({"broken", "file"}));
}
