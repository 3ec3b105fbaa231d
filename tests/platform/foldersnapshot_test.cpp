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

// A file that the job turned into a folder cannot be taken back: it is named,
// though a kept path beside it begins with its name, and what the job put in
// it goes.
TEST(FolderSnapshot, NamesAFileThatBecameAFolder)
{
    QTemporaryDir dir;
    const QString top = dir.filePath("trees/t");
    write(top + "/a", "a file");
    write(top + "/ab/x", "before");
    const Platform::FolderSnapshot before({top});

    QFile::remove(top + "/a");
    write(top + "/a/new.fd", "added");
    write(top + "/ab/x", "after, longer");

    EXPECT_EQ(before.takeBack(), QStringList({top + "/a", top + "/ab/x"}));
    EXPECT_TRUE(QFileInfo(top + "/a").isDir());
    EXPECT_FALSE(QFileInfo::exists(top + "/a/new.fd"));
}

// The folders a job made on the way to a missing one go with it when it left
// them empty. One that holds what someone else put there meanwhile stays
// unnamed, with that file: it is theirs as much as the job's.
TEST(FolderSnapshot, TakesBackTheFoldersMadeAboveAMissingOneWhenEmpty)
{
    QTemporaryDir dir;
    const QString var = dir.filePath("trees/var");
    QDir().mkpath(var);
    const QStringList written = {var + "/fonts/tfm/acme/family", var + "/fonts/map/dvips/acme"};
    const Platform::FolderSnapshot before(written);

    write(var + "/fonts/tfm/acme/family/T1-family.tfm", "job");
    write(var + "/fonts/map/dvips/acme/acme.map", "job");
    write(var + "/fonts/tfm/public/cm/cmr17.tfm", "made by TeX meanwhile");
    write(var + "/fonts/pk/ljfour/public/cm/cmr17.600pk", "made by TeX meanwhile");

    EXPECT_EQ(before.takeBack(), QStringList());
    EXPECT_EQ(QDir(var + "/fonts").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"pk", "tfm"}));
    EXPECT_EQ(QDir(var + "/fonts/tfm").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"public"}));
    EXPECT_TRUE(QFileInfo::exists(var + "/fonts/tfm/public/cm/cmr17.tfm"));
    EXPECT_TRUE(QFileInfo::exists(var + "/fonts/pk/ljfour/public/cm/cmr17.600pk"));
    EXPECT_TRUE(QFileInfo(var).isDir()) << "it was there before";
}

// A folder on the way to one recorded, put in place of by a link during the
// job, leads the take-back nowhere: what lies behind the link stays, whatever
// was added there meanwhile, and the recorded folder is named. The folders
// made above a missing one are not removed through the link either.
TEST(FolderSnapshot, NeverFollowsALinkThatTookThePlaceOfAFolderOnTheWay)
{
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "a folder on the way" : "a missing folder on the way");
        QTemporaryDir dir;
        const QString home = dir.filePath("trees/home");
        const QString behind = dir.filePath("trees/victim");
        const QString top = home + "/tex/latex/family";
        write(behind + "/latex/family/old.sty", "there before");
        if (existed)
            write(top + "/old.fd", "there before");
        else
            QDir().mkpath(home);
        const Platform::FolderSnapshot before({top});

        QDir(home + "/tex").removeRecursively();
        ASSERT_TRUE(QFile::link(behind, home + "/tex"));
        write(behind + "/latex/family/new.sty", "added during the job");
        write(behind + "/latex/other/new.sty", "added during the job");

        EXPECT_EQ(before.takeBack(), QStringList{top});
        EXPECT_TRUE(QFileInfo(home + "/tex").isSymLink());
        EXPECT_TRUE(QFileInfo::exists(behind + "/latex/family/old.sty"));
        EXPECT_TRUE(QFileInfo::exists(behind + "/latex/family/new.sty"));
        EXPECT_TRUE(QFileInfo::exists(behind + "/latex/other/new.sty"));
    }
}
