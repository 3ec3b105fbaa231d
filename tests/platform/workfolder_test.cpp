#include "platform/workfolder.h"

#include "platform/folderaccess.h"
#include "tests/kit/umask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

TEST(WorkFolder, MakesANewEmptyFolderNamedTmpAndSevenDigits)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const QString made = Platform::makeWorkFolder(parent.path());
    const QFileInfo info(made);
    EXPECT_TRUE(info.isDir());
    EXPECT_TRUE(info.isAbsolute());
    EXPECT_EQ(info.absolutePath(), QDir(parent.path()).absolutePath());
    EXPECT_TRUE(QRegularExpression("^tmp[1-9][0-9]{6}$").match(info.fileName()).hasMatch())
        << made.toStdString();
    EXPECT_TRUE(QDir(made).isEmpty());
}

// What is staged in a work folder is installed, and what is made in it takes
// its modes from the umask or an archive: whatever the umask, no other user
// may enter it, and its owner may write it.
TEST(WorkFolder, IsTheUsersAloneWhateverTheUmask)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    for (const mode_t mask : {mode_t(000), mode_t(022), mode_t(077), mode_t(0777)}) {
        SCOPED_TRACE(mask);
        QString made;
        {
            const Umask umask(mask);
            made = Platform::makeWorkFolder(parent.path());
        }
        ASSERT_FALSE(made.isEmpty());
        struct stat status;
        ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0700u);
    }
}

TEST(WorkFolder, NeverReusesAnExistingName)
{
    // Names taken beforehand, spread over the whole range, so that the draws of
    // one run hit one more often than not; every folder returned must be new.
    // Mostly files: they are cheap to remove, and an existing file of the name
    // blocks it as well as a folder does.
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    QDir dir(parent.path());
    QSet<QString> taken;
    for (int n = 0; n < 9000; ++n) {
        const QString name = QStringLiteral("tmp%1").arg(1000000 + n * 999);
        taken.insert(name);
        if (n % 50 == 0)
            ASSERT_TRUE(dir.mkdir(name));
        else
            ASSERT_TRUE(QFile(dir.filePath(name)).open(QIODevice::WriteOnly));
    }
    QSet<QString> made;
    for (int n = 0; n < 1000; ++n) {
        const QString path = Platform::makeWorkFolder(parent.path());
        ASSERT_FALSE(path.isEmpty());
        const QString name = QFileInfo(path).fileName();
        EXPECT_FALSE(taken.contains(name)) << name.toStdString();
        EXPECT_FALSE(made.contains(name)) << name.toStdString();
        made.insert(name);
    }
}

TEST(WorkFolder, GivesNothingWithoutAWritableParent)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const QString file = parent.filePath("plain-file");
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_EQ(Platform::makeWorkFolder(file), "");
    EXPECT_EQ(Platform::makeWorkFolder(parent.filePath("missing")), "");
    EXPECT_EQ(Platform::makeWorkFolder(""), "");
    // A folder in which no one, root included, can make a folder.
    EXPECT_EQ(Platform::makeWorkFolder("/proc"), "");
}

TEST(WorkFolder, WorkFilesReplaceTheirNamesakeAndCopiesKeepThePermissions)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const QString source = parent.filePath("source.pfb");
    const QString target = parent.filePath("target.pfb");
    ASSERT_TRUE(Platform::writeWorkFile(source, "new text"));
    ASSERT_TRUE(QFile::setPermissions(source, QFile::ReadOwner | QFile::ReadGroup));
    // A longer file of the name, read-only, is replaced whole.
    ASSERT_TRUE(Platform::writeWorkFile(target, "an older and longer text"));
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner));

    EXPECT_TRUE(Platform::copyWorkFile(source, target));
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "new text");
    EXPECT_EQ(QFile::permissions(target), QFile::permissions(source));

    EXPECT_FALSE(Platform::copyWorkFile(parent.filePath("missing.pfb"), target));
    EXPECT_FALSE(Platform::writeWorkFile(parent.filePath("no-folder/file.pl"), "text"));
}

// A folder made for a job is known by its device and inode: whatever took its
// name since, or changed its owner or modes, is told, naming the folder.
using Platform::writeWorkFile;

TEST(WorkFolder, AJobFolderIsToldFromWhatTookItsPlace)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const QString aside = parent.filePath("aside");
    const struct {
        const char* what;
        std::function<void(const QString&)> change;
        QString told; // "" for the folder as it was made
    } cases[] = {
        {"nothing", [](const QString&) {}, ""},
        {"a file written in it", [](const QString& f) { writeWorkFile(f + "/otfinst0", "x"); }, ""},
        {"gone", [](const QString& f) { QDir(f).removeRecursively(); }, "it is gone"},
        {"another folder of its name",
         [&](const QString& f) {
             QDir().rename(f, aside);
             QDir().mkdir(f);
             ::chmod(QFile::encodeName(f).constData(), 0700);
         },
         "another folder has taken its place"},
        {"a link to it",
         [&](const QString& f) {
             QDir().rename(f, aside);
             QFile::link(aside, f);
         },
         "a symbolic link has taken its place"},
        {"a file",
         [&](const QString& f) {
             QDir().rename(f, aside);
             writeWorkFile(f, "x");
         },
         "something that is no folder has taken its place"},
        {"its modes", [](const QString& f) { ::chmod(QFile::encodeName(f).constData(), 0755); },
         "its modes are 755 now, not 700"},
        {"its owner",
         [](const QString& f) {
             if (::geteuid() == 0)
                 EXPECT_EQ(::chown(QFile::encodeName(f).constData(), 65534, 65534), 0);
         },
         ::geteuid() == 0 ? "it belongs to another user now" : ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString refusal = "left over";
        const Platform::WorkFolder made = Platform::makeJobFolder(parent.path(), &refusal);
        ASSERT_FALSE(made.path.isEmpty());
        EXPECT_EQ(refusal, "");
        c.change(made.path);
        EXPECT_EQ(made.replaced().toStdString(),
                  c.told.isEmpty() ? std::string()
                                   : ("The folder " + made.path +
                                      " is no longer the one this program made for the job: " +
                                      c.told + ". Nothing in it is run or read.")
                                         .toStdString());
        QFile::remove(made.path);
        QDir(made.path).removeRecursively();
        QDir(aside).removeRecursively();
        QFile::remove(aside);
    }
}

// A job's folder is not made where others may write, who could put another
// folder in its place: the refusal names the folder, its owner and modes and
// the cure. A group of the owner's own may write (umask 002).
TEST(WorkFolder, NoJobFolderIsMadeWhereOthersMayWrite)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString parent = root.filePath("home/Documents");
    ASSERT_TRUE(QDir().mkpath(parent));
    const QByteArray native = QFile::encodeName(parent);
    for (const mode_t mode : {0777, 01777, 0757}) {
        SCOPED_TRACE(mode);
        ::chmod(native.constData(), mode);
        QString refusal;
        EXPECT_EQ(Platform::makeJobFolder(parent, "otfinst-unm-", 4, &refusal).path.toStdString(),
                  "");
        EXPECT_EQ(refusal.toStdString(),
                  ("Nothing is made in " + parent +
                   " for this job: another user could put a folder of their own in the place of "
                   "what it makes there.\n\n" +
                   Platform::unsafeFolderText(parent))
                      .toStdString());
        EXPECT_TRUE(QDir(parent).isEmpty());
    }
    // Owned by the program's user, in a group of its own.
    ASSERT_EQ(::chown(native.constData(), ::geteuid(), ::getegid()), 0);
    for (const mode_t mode : {0700, 0755, 0775}) {
        SCOPED_TRACE(mode);
        ::chmod(native.constData(), mode);
        QString refusal;
        const Platform::WorkFolder made =
            Platform::makeJobFolder(parent, "otfinst-unm-", 4, &refusal);
        EXPECT_EQ(refusal, "");
        EXPECT_TRUE(QRegularExpression("/otfinst-unm-[1-9][0-9]{3}$").match(made.path).hasMatch())
            << made.path.toStdString();
        EXPECT_EQ(made.replaced(), "");
    }
    QString refusal;
    EXPECT_EQ(Platform::makeJobFolder(root.filePath("missing"), &refusal).path, "");
    EXPECT_EQ(refusal, "");
}
