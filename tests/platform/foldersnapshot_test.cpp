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

// A folder that a link took the place of during the job is never followed:
// what lies behind the link stays, whatever was added there meanwhile. The
// link goes where the folder was missing; where it replaced a folder it is
// named. A folder that was a link already is followed, as it was recorded.
TEST(FolderSnapshot, NeverFollowsALinkThatTookAFoldersPlace)
{
    const struct {
        const char* what;
        bool folderBefore;
        bool linkBefore;
        bool linkStays;
        bool addedBehindStays;
    } cases[] = {
        {"missing, then a link", false, false, false, true},
        {"a folder, then a link", true, false, true, true},
        {"a link throughout", false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString top = dir.filePath("trees/var/fonts");
        const QString behind = dir.filePath("victim");
        write(behind + "/old.txt", "there before");
        if (c.folderBefore)
            write(top + "/old.tfm", "there before");
        if (c.linkBefore) {
            QDir().mkpath(QFileInfo(top).path());
            ASSERT_TRUE(QFile::link(behind, top));
        }
        const Platform::FolderSnapshot before({top});

        if (!c.linkBefore) {
            QDir(top).removeRecursively();
            QDir().mkpath(QFileInfo(top).path());
            ASSERT_TRUE(QFile::link(behind, top));
        }
        write(behind + "/new.txt", "added during the job");

        EXPECT_EQ(before.takeBack(), c.folderBefore ? QStringList{top} : QStringList());
        EXPECT_EQ(QFileInfo(top).isSymLink(), c.linkStays);
        EXPECT_TRUE(QFileInfo::exists(behind + "/old.txt"));
        EXPECT_EQ(QFileInfo::exists(behind + "/new.txt"), c.addedBehindStays);
    }
}
