// Taking back what a job added below some folders.
#include "platform/foldersnapshot.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// What the job added goes, folders and links included (a link is removed,
// never followed); what was there stays; a file that was there and changed
// cannot be taken back and is named, as is the folder made for a missing one.
TEST(FolderSnapshot, TakesBackWhatWasAddedAndNamesWhatChanged)
{
    QTemporaryDir dir;
    const QString tree = dir.filePath("trees/home");
    const QString missing = dir.filePath("trees/var/fonts");
    const QString outside = dir.filePath("outside");
    write(tree + "/kept/old.sty", "old");
    write(tree + "/kept/changed.fd", "before");
    write(outside + "/target.txt", "outside");
    const Platform::FolderSnapshot before({tree, missing});

    write(tree + "/kept/new.sty", "new");
    write(tree + "/kept/changed.fd", "after, longer");
    write(tree + "/made/deeper/T1abc.fd", "new");
    ASSERT_TRUE(QFile::link(outside, tree + "/made/link"));
    write(missing + "/tfm/abc.tfm", "new");

    EXPECT_EQ(before.takeBack(), QStringList{tree + "/kept/changed.fd"});
    EXPECT_TRUE(QFileInfo::exists(tree + "/kept/old.sty"));
    EXPECT_FALSE(QFileInfo::exists(tree + "/kept/new.sty"));
    EXPECT_FALSE(QFileInfo::exists(tree + "/made"));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(QFileInfo::exists(outside + "/target.txt"));
    EXPECT_EQ(Platform::leftBehindText({"/a", "/b"}),
              "\n\nThese files of the run are left behind:\n/a\n/b");
    EXPECT_EQ(Platform::leftBehindText({}), "");
}

// Never the whole file system, the home folder or a relative path.
TEST(FolderSnapshot, TakesNothingBackFromTheRootOrTheHomeFolder)
{
    const QString home = Platform::homeFolder();
    const QString added = home + "/kernwick-snapshot-test.txt";
    const Platform::FolderSnapshot before({"/", home, home + "/", "relative"});
    write(added, "x");
    EXPECT_EQ(before.takeBack(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(added));
    QFile::remove(added);
}
