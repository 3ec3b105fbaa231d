// The move of a staged tree into a target in the same file system, against
// the zip transfer it stands in for.
#include "platform/process.h"
#include "tds/stagedmove.h"
#include "tds/stagedtree.h"
#include "tds/tdstransfer.h"
#include "tests/kit/asotheruser.h"
#include "tests/kit/environmentvariable.h"
#include "tests/tds/filesbelow.h"
#include "tests/tds/otherfilesystem.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kStem[] = "tmp1234567";

void write(const QString& path, const QByteArray& bytes, QFile::Permissions permissions)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    file.close();
    file.setPermissions(permissions);
}

const QFile::Permissions kReadWrite =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

// A staged tree with nested folders of their own permissions, files of three
// modes, a hidden file at the top (never installed) and deeper down, links
// to a file and to a folder, and an archive left by an earlier packing.
void stage(const QString& work)
{
    write(work + "/fonts/tfm/kw/fam/a.tfm", "tfm", kReadWrite);
    write(work + "/fonts/tfm/kw/fam/private.tfm", "own", QFile::ReadOwner | QFile::WriteOwner);
    write(work + "/fonts/type1/kw/fam/.hidden.pfb", "deep hidden", kReadWrite);
    write(work + "/scripts/kw/run.sh", "#!/bin/sh\n", kReadWrite | QFile::ExeOwner);
    write(work + "/tex/latex/kw/t1kw.fd", "new fd", kReadWrite);
    write(work + "/.DS_Store", "top hidden", kReadWrite);
    write(work + QStringLiteral("/%1.zip").arg(kStem), "old archive", kReadWrite);
    QFile::link("a.tfm", work + "/fonts/tfm/kw/fam/b.tfm");
    QFile::link("../fonts", work + "/tex/fontslink");
    ::chmod(QFile::encodeName(work + "/scripts/kw").constData(), 0750);
}

// A target that already holds a file to replace and a folder to merge.
void prepareTarget(const QString& target)
{
    write(target + "/tex/latex/kw/t1kw.fd", "old fd", kReadWrite);
    write(target + "/tex/latex/kw/other.sty", "stays", kReadWrite);
}

// Each item below folder: its kind, permissions, contents or link target, and
// the file's time in whole seconds (as an archive keeps it).
QStringList describe(const QString& folder)
{
    QStringList lines;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo item = it.nextFileInfo();
        struct stat status;
        ::lstat(QFile::encodeName(item.filePath()).constData(), &status);
        QString line = QDir(folder).relativeFilePath(item.filePath()) +
                       QStringLiteral(" %1").arg(status.st_mode, 0, 8);
        if (item.isSymLink()) {
            char link[256];
            const ssize_t length =
                ::readlink(QFile::encodeName(item.filePath()).constData(), link, sizeof link);
            line += " -> " + QString::fromUtf8(link, length < 0 ? 0 : qsizetype(length));
        } else if (item.isFile()) {
            QFile file(item.filePath());
            file.open(QIODevice::ReadOnly);
            line += " " + QString::fromUtf8(file.readAll()) + " " +
                    QString::number(status.st_mtim.tv_sec);
        }
        lines << line;
    }
    lines.sort();
    return lines;
}

} // namespace

// Two copies of one staged tree, one moved, one packed and unpacked, into two
// copies of one target: the installed trees are the same, item for item.
TEST(StagedMove, GivesTheTreeTheZipTransferGives)
{
    QTemporaryDir root;
    const QString base = root.path() + "/t";
    stage(base + "/staged");
    const QString moved = base + "/moved/" + kStem;
    const QString zipped = base + "/zipped/" + kStem;
    for (const QString& copy : {moved, zipped}) {
        QDir().mkpath(QFileInfo(copy).path());
        ASSERT_EQ(Platform::runProgram("cp", {"-a", base + "/staged", copy}).exitCode, 0);
    }
    prepareTarget(base + "/target-moved");
    prepareTarget(base + "/target-zipped");

    // As the install does before a move; packing sets them itself.
    ASSERT_TRUE(Tds::normaliseModes(moved));
    ASSERT_TRUE(Tds::moveStagedTree(moved, kStem, base + "/target-moved"));
    // A user's options for zip and unzip, which would store and write the
    // files without their folders, change nothing.
    const EnvironmentVariable zipOptions("ZIPOPT", "-j");
    const EnvironmentVariable unzipOptions("UNZIP", "-j");
    ASSERT_EQ(Tds::packTree(zipped, kStem), 0);
    ASSERT_EQ(Tds::unpackTree(base + "/target-zipped",
                              zipped + "/" + QString::fromLatin1(kStem) + ".zip"),
              0);

    const QStringList installed = describe(base + "/target-moved");
    EXPECT_EQ(installed.join('\n').toStdString(),
              describe(base + "/target-zipped").join('\n').toStdString());
    EXPECT_TRUE(installed.contains(
        "tex/latex/kw/t1kw.fd 100644 new fd " +
        QString::number(
            QFileInfo(base + "/staged/tex/latex/kw/t1kw.fd").lastModified().toSecsSinceEpoch())));
    // The staged modes, whatever they were, as u=rwX,go=rX.
    EXPECT_TRUE(installed.contains("scripts/kw 40755"));
    EXPECT_TRUE(installed.contains("tex/fontslink 120777 -> ../fonts"));
    // What stays: the hidden top-level file and the empty folders, no archive.
    EXPECT_EQ(filesBelow(moved), QStringList{".DS_Store"});
}

// Another file system moves nothing; an item that cannot be moved stops the
// move and leaves it and the rest in the work folder, for the zip transfer.
TEST(StagedMove, WhatCannotBeMovedStaysInTheWorkFolder)
{
    QTemporaryDir root;
    const QString work = root.path() + "/t/" + kStem;
    stage(work);
    const QStringList staged = filesBelow(work);

    const std::unique_ptr<QTemporaryDir> elsewhere = otherFileSystemFolder(root.path());
    if (elsewhere) {
        QDir().mkpath(elsewhere->path() + "/trees/texmf");
        EXPECT_FALSE(Tds::moveStagedTree(work, kStem, elsewhere->path() + "/trees/texmf"));
        EXPECT_EQ(filesBelow(work), staged);
        EXPECT_TRUE(QDir(elsewhere->path() + "/trees/texmf").isEmpty());
    }

    // A folder in the target where the staged tree has a file.
    const QString target = root.path() + "/t/target";
    QDir().mkpath(target + "/fonts/tfm/kw/fam/b.tfm");
    EXPECT_FALSE(Tds::moveStagedTree(work, kStem, target));
    EXPECT_TRUE(QFileInfo(target + "/fonts/tfm/kw/fam/b.tfm").isDir());
    QStringList left = filesBelow(work);
    QStringList arrived = filesBelow(target);
    EXPECT_TRUE(left.contains("fonts/tfm/kw/fam/b.tfm"));
    for (const QString& file : staged) {
        if (file != ".DS_Store" && file != QString::fromLatin1(kStem) + ".zip") {
            EXPECT_NE(left.contains(file), arrived.contains(file)) << file.toStdString();
        }
    }
}

// A staged folder that cannot be read stops the walk part way: nothing is
// moved, not even the items found before it, and the move says it failed.
TEST(StagedMove, AFolderThatCannotBeReadMovesNothing)
{
    QTemporaryDir root;
    const QString base = root.path() + "/t";
    const QString work = base + "/" + kStem;
    const QString target = base + "/target";
    stage(work);
    prepareTarget(target); // so the walk enters tex/latex/kw
    const QString locked = work + "/tex/latex/kw";
    const QStringList staged = filesBelow(work);
    const QStringList installed = describe(target);
    // Root reads any folder: the move runs as another user, who owns the trees.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
        ASSERT_EQ(Platform::runProgram("chown", {"-R", "65534:65534", base}).exitCode, 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    bool readable = true;
    bool moved = true;
    {
        AsOtherUser other;
        DIR* folder = ::opendir(QFile::encodeName(locked).constData());
        readable = folder != nullptr;
        if (folder)
            ::closedir(folder);
        moved = Tds::moveStagedTree(work, kStem, target);
    }
    ::chmod(QFile::encodeName(locked).constData(), 0755);
    ASSERT_FALSE(readable);

    EXPECT_FALSE(moved);
    EXPECT_EQ(describe(target).join('\n').toStdString(), installed.join('\n').toStdString());
    QStringList left = staged;
    left.removeAll(QString::fromLatin1(kStem) + ".zip"); // an earlier packing's, removed
    EXPECT_EQ(filesBelow(work).join('\n').toStdString(), left.join('\n').toStdString());
}
