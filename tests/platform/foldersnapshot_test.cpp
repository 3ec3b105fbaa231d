// Taking back, by path, what a job wrote below some folders.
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

using Platform::LeftBehind;

void expectLeft(const LeftBehind& got, const QStringList& left, const QStringList& changed)
{
    EXPECT_EQ(got.left, left);
    EXPECT_EQ(got.changed, changed);
}

} // namespace

// The files the job wrote go, with the folders made for them, links included
// (a link is removed, never followed). What appeared beside them meanwhile
// stays unnamed, as do a folder made for the job that holds such a file and
// a file that others changed.
// A file that was there before cannot be taken back: it is named when the job
// changed it. A path outside the folders is not touched and is named.
TEST(FolderSnapshot, TakesBackOnlyTheFilesTheJobWrote)
{
    QTemporaryDir dir;
    const QString tree = dir.filePath("trees/home");
    const QString missing = dir.filePath("trees/var/fonts");
    const QString outside = dir.filePath("outside");
    write(tree + "/kept/old.sty", "old");
    write(tree + "/kept/changed.fd", "before");
    write(tree + "/kept/same.fd", "same");
    write(tree + "/kept/edited.sty", "before");
    write(outside + "/target.txt", "outside");
    const Platform::FolderSnapshot before({tree, missing});

    const QStringList written = {tree + "/kept/new.sty",   tree + "/kept/changed.fd",
                                 tree + "/kept/same.fd",   tree + "/made/deeper/T1abc.fd",
                                 tree + "/made/link",      tree + "/shared/job.fd",
                                 missing + "/tfm/abc.tfm", tree + "/kept/never-made.fd",
                                 outside + "/target.txt",  "relative/target.txt"};
    write(tree + "/kept/new.sty", "new");
    write(tree + "/kept/changed.fd", "after, longer");
    write(tree + "/made/deeper/T1abc.fd", "new");
    ASSERT_TRUE(QFile::link(outside, tree + "/made/link"));
    write(tree + "/shared/job.fd", "new");
    write(missing + "/tfm/abc.tfm", "new");
    // Saved by others meanwhile.
    write(tree + "/kept/edited.sty", "edited by them");
    write(tree + "/kept/theirs.sty", "theirs");
    write(tree + "/shared/theirs.fd", "theirs");
    write(missing + "/tfm/theirs.tfm", "theirs");

    expectLeft(before.takeBack(written), {outside + "/target.txt"}, {tree + "/kept/changed.fd"});
    for (const char* stays : {"/kept/old.sty", "/kept/same.fd", "/kept/edited.sty",
                              "/kept/theirs.sty", "/kept/changed.fd", "/shared/theirs.fd"})
        EXPECT_TRUE(QFileInfo::exists(tree + stays)) << stays;
    for (const char* gone : {"/kept/new.sty", "/made", "/shared/job.fd"})
        EXPECT_FALSE(QFileInfo::exists(tree + gone)) << gone;
    EXPECT_EQ(QDir(missing).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"tfm"}));
    EXPECT_EQ(QDir(missing + "/tfm").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"theirs.tfm"}));
    EXPECT_TRUE(QFileInfo::exists(outside + "/target.txt"));
}

TEST(FolderSnapshot, NamesWhatWasLeftAndWhatWasChangedApart)
{
    EXPECT_EQ(Platform::leftBehindText({{"/a", "/b"}, {}}),
              "\n\nThese files of the run are left behind:\n/a\n/b");
    EXPECT_EQ(Platform::leftBehindText({{}, {"/m"}}),
              "\n\nThese files were there before the run, which wrote to them, and stay as it "
              "left them:\n/m");
    EXPECT_EQ(Platform::leftBehindText({{"/a"}, {"/m"}}),
              "\n\nThese files of the run are left behind:\n/a\n\nThese files were there before "
              "the run, which wrote to them, and stay as it left them:\n/m");
    EXPECT_EQ(Platform::leftBehindText({}), "");
}

// Never into the whole file system or the home folder.
TEST(FolderSnapshot, TakesNothingBackFromTheRootOrTheHomeFolder)
{
    const QString home = Platform::homeFolder();
    const QString added = home + "/kernwick-snapshot-test.txt";
    const Platform::FolderSnapshot before({"/", home, home + "/", "relative"});
    write(added, "x");
    expectLeft(before.takeBack({added}), {added}, {});
    EXPECT_TRUE(QFileInfo::exists(added));
    QFile::remove(added);
}

// A folder that a link took the place of during the job is never followed:
// the file behind the link at the path the job wrote stays, and is named, as
// does the link. A folder that was a link already is followed, as it was
// recorded.
TEST(FolderSnapshot, NeverFollowsALinkThatTookAFoldersPlace)
{
    const struct {
        const char* what;
        bool folderBefore;
        bool linkBefore;
    } cases[] = {
        {"missing, then a link", false, false},
        {"a folder, then a link", true, false},
        {"a link throughout", false, true},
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
            write(top + "/new.tfm", "the job's");
            QDir(top).removeRecursively();
            QDir().mkpath(QFileInfo(top).path());
            ASSERT_TRUE(QFile::link(behind, top));
        }
        write(behind + "/new.tfm", c.linkBefore ? "the job's" : "theirs");

        expectLeft(before.takeBack({top + "/new.tfm"}),
                   c.linkBefore ? QStringList() : QStringList{top + "/new.tfm"}, {});
        EXPECT_TRUE(QFileInfo(top).isSymLink());
        EXPECT_TRUE(QFileInfo::exists(behind + "/old.txt"));
        EXPECT_EQ(QFileInfo::exists(behind + "/new.tfm"), !c.linkBefore);
    }
}

// A file of the job that became a folder is not followed: it is named, and
// what was put in it stays.
TEST(FolderSnapshot, NamesAFileOfTheJobThatBecameAFolder)
{
    QTemporaryDir dir;
    const QString top = dir.filePath("trees/t");
    QDir().mkpath(top);
    const Platform::FolderSnapshot before({top});

    write(top + "/a", "the job's");
    QFile::remove(top + "/a");
    write(top + "/a/mine.fd", "theirs");

    expectLeft(before.takeBack({top + "/a"}), {top + "/a"}, {});
    EXPECT_TRUE(QFileInfo::exists(top + "/a/mine.fd"));
}

// The folders a job made on the way to a missing one go with it when it left
// them empty. One that holds what someone else put there meanwhile stays
// unnamed, with that file: it is theirs as much as the job's.
TEST(FolderSnapshot, TakesBackTheFoldersMadeAboveAMissingOneWhenEmpty)
{
    QTemporaryDir dir;
    const QString var = dir.filePath("trees/var");
    QDir().mkpath(var);
    const Platform::FolderSnapshot before(
        {var + "/fonts/tfm/acme/family", var + "/fonts/map/dvips/acme"});

    const QStringList written = {var + "/fonts/tfm/acme/family/T1-family.tfm",
                                 var + "/fonts/map/dvips/acme/acme.map"};
    for (const QString& path : written)
        write(path, "job");
    write(var + "/fonts/tfm/public/cm/cmr17.tfm", "made by TeX meanwhile");
    write(var + "/fonts/pk/ljfour/public/cm/cmr17.600pk", "made by TeX meanwhile");

    expectLeft(before.takeBack(written), {}, {});
    EXPECT_EQ(QDir(var + "/fonts").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"pk", "tfm"}));
    EXPECT_EQ(QDir(var + "/fonts/tfm").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"public"}));
    EXPECT_TRUE(QFileInfo::exists(var + "/fonts/tfm/public/cm/cmr17.tfm"));
    EXPECT_TRUE(QFileInfo::exists(var + "/fonts/pk/ljfour/public/cm/cmr17.600pk"));
    EXPECT_TRUE(QFileInfo(var).isDir()) << "it was there before";
}

// A folder on the way to one recorded, put in place of by a link during the
// job, leads the take-back nowhere: the file behind the link at the path the
// job wrote stays, and is named. The folders made above a missing one are
// not removed through the link either.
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

        write(top + "/new.sty", "the job's");
        QDir(home + "/tex").removeRecursively();
        ASSERT_TRUE(QFile::link(behind, home + "/tex"));
        write(behind + "/latex/family/new.sty", "theirs");

        expectLeft(before.takeBack({top + "/new.sty"}), {top + "/new.sty"}, {});
        EXPECT_TRUE(QFileInfo(home + "/tex").isSymLink());
        EXPECT_TRUE(QFileInfo::exists(behind + "/latex/family/old.sty"));
        EXPECT_TRUE(QFileInfo::exists(behind + "/latex/family/new.sty"));
        EXPECT_TRUE(QDir(behind + "/latex/family").exists());
    }
}

// A path beside a recorded folder whose name begins with the folder's
// ("fam2", "famous" beside "fam") lies outside it: it is not taken back, and
// is named.
TEST(FolderSnapshot, APathBesideAFolderWhoseNameBeginsTheSameIsOutsideIt)
{
    QTemporaryDir dir;
    const QString latex = dir.filePath("trees/home/tex/latex");
    const QString fam = latex + "/fam";
    write(fam + "/old.sty", "there before");
    const Platform::FolderSnapshot before({fam});

    const QStringList beside = {latex + "/fam.sty", latex + "/fam2/T1fam.fd",
                                latex + "/famous/fam.sty"};
    for (const QString& path : beside) {
        write(path, "written beside");
        EXPECT_FALSE(before.holds(path)) << path.toStdString();
    }
    write(fam + "/new.sty", "the job's");
    EXPECT_TRUE(before.holds(fam + "/new.sty"));

    expectLeft(before.takeBack(beside + QStringList{fam + "/new.sty"}), beside, {});
    for (const QString& path : beside)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(fam + "/new.sty"));
}
