#include "platform/workfolder.h"

#include "tests/kit/umask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>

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
