/*
 * Runs copyTreeContents on real folders and compares the TreeCopy it returns with what is then on
 * disk. The fixture gives each test an empty source and target in a temporary folder and a fixed
 * umask, since the expected modes depend on it. Small helpers lay out files and read back modes
 * and item lists. The tests go from a full copy, through items that are left out and listed, to
 * copies that must fail with a given error code.
 */
#include "platform/treecopy.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Makes the folders above path as needed and replaces a file already there. A failed ASSERT leaves
// only this helper, not the test that called it.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

mode_t permissions(const QString& path)
{
    struct stat status;
    // lstat reports on a link itself, not on what it points to. The mask 07777 keeps the set-ID
    // and sticky bits, so a set-user-ID bit wrongly copied shows.
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

// Every item below folder, relative to it, sorted; folders end in "/".
QStringList items(const QString& folder)
{
    QStringList found;
    // Without Hidden and System the list would pass over dot files, pipes and dangling links, and
    // a wrong copy of one would go unnoticed. Links to folders are not entered.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo item(it.next());
        found << QDir(folder).relativeFilePath(item.filePath()) + (item.isDir() ? "/" : "");
    }
    // The iterator gives no fixed order. Sorting compares character codes, so "a-c/" comes before
    // "a/": the hyphen is 0x2d, the slash 0x2f.
    found.sort();
    return found;
}

class TreeCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        source = root.filePath("source");
        target = root.filePath("target");
        ASSERT_TRUE(QDir().mkpath(source));
        ASSERT_TRUE(QDir().mkpath(target));
        // The umask belongs to the whole process, so TearDown has to put the old one back for the
        // tests that follow.
        mask = ::umask(022);
    }
    void TearDown() override { ::umask(mask); }

    // Deleted with the fixture, after TearDown. A test that takes the write bit from a folder
    // gives it back first, or an ordinary user could not delete what is in it.
    QTemporaryDir root;
    QString source;
    QString target;
    mode_t mask = 0;
};

} // namespace

TEST_F(TreeCopyTest, CopiesEveryFolderAndFileWithItsBytesAndPermissions)
{
    // Bytes beyond what one kernel copy or one read takes, hidden items, an
    // empty folder, and permissions that the owner's write bit does not cover.
    QByteArray big(300000, '\0');
    // The pattern repeats every 251 bytes, a prime, so a block of 4096 bytes, say, that lands at
    // the wrong multiple of its size differs from the original.
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 % 251);
    write(source + "/fonts/type1/kw/kw.pfb", big);
    write(source + "/fonts/tfm/kw/kw.tfm", "tfm");
    write(source + "/.hidden/-x", "hidden");
    write(source + "/tex/latex/kw/t1kw.fd", "fd");
    write(source + "/script", "#!/bin/sh\n");
    ASSERT_TRUE(QDir().mkpath(source + "/doc/empty"));
    // Modes are set once all files are written: a write can clear the set-user-ID bit, and an
    // ordinary user can add nothing to a folder of mode 0555.
    ASSERT_EQ(::chmod(QFile::encodeName(source + "/script").constData(), 04755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(source + "/fonts/tfm/kw/kw.tfm").constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(source + "/tex/latex/kw").constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(source + "/doc").constData(), 0777), 0);

    const Platform::TreeCopy copy = Platform::copyTreeContents(source, target);

    ASSERT_TRUE(copy.copied) << copy.error.toStdString();
    EXPECT_TRUE(copy.notCopied.isEmpty());
    EXPECT_EQ(items(target), items(source));
    for (const char* file : {"/fonts/type1/kw/kw.pfb", "/fonts/tfm/kw/kw.tfm", "/.hidden/-x",
                             "/tex/latex/kw/t1kw.fd", "/script"}) {
        QFile copied(target + file);
        QFile original(source + file);
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        EXPECT_EQ(copied.readAll(), original.readAll()) << file;
    }
    // The set-user-ID bit is not copied; the umask applies.
    const struct {
        const char* path;
        // The source's mode without its set-user-ID bit and without the umask's bits: 0777 less
        // 022 gives 0755, and 04755 gives 0755. The folder of mode 0555 has a file in it, so a
        // copy made by an ordinary user must fill it before setting that mode.
        mode_t mode;
    } modes[] = {{"/script", 0755},
                 {"/fonts/tfm/kw/kw.tfm", 0444},
                 {"/tex/latex/kw", 0555},
                 {"/doc", 0755},
                 {"/fonts/type1/kw/kw.pfb", 0644}};
    for (const auto& m : modes)
        EXPECT_EQ(permissions(target + m.path), m.mode) << m.path;
    ::chmod(QFile::encodeName(source + "/tex/latex/kw").constData(), 0755);
    ::chmod(QFile::encodeName(target + "/tex/latex/kw").constData(), 0755);
}

TEST_F(TreeCopyTest, LinksAndSpecialFilesAreListedInByteOrderAndNotCopied)
{
    // Lies beside the source, so its file can reach the target only if a link is followed.
    const QString outside = root.filePath("outside");
    write(outside + "/secret", "secret");
    write(source + "/a/b/file", "x");
    write(source + "/a-c/file", "y");
    ASSERT_TRUE(QFile::link(outside, source + "/a/b/folderlink"));
    ASSERT_TRUE(QFile::link(outside + "/secret", source + "/a-c/filelink"));
    ASSERT_TRUE(QFile::link(source + "/missing", source + "/dangling"));
    // Opening a pipe to read waits for a writer, so a copy that took it for a file would hang
    // here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(source + "/a/pipe").constData(), 0600), 0);

    const Platform::TreeCopy copy = Platform::copyTreeContents(source, target);

    ASSERT_TRUE(copy.copied) << copy.error.toStdString();
    // "a-c/..." comes before "a/..." in byte order, though "a" is walked first.
    EXPECT_EQ(copy.notCopied,
              QStringList({"a-c/filelink", "a/b/folderlink", "a/pipe", "dangling"}));
    // Items left out do not make the copy fail: the files beside them are all there.
    EXPECT_EQ(items(target), QStringList({"a-c/", "a-c/file", "a/", "a/b/", "a/b/file"}));
    EXPECT_EQ(items(outside), QStringList{"secret"});
}

TEST_F(TreeCopyTest, ANameTheTargetHoldsAMissingFolderOrATargetInsideTheSourceFails)
{
    write(source + "/fonts/tfm/a.tfm", "a");
    write(target + "/fonts/tfm/a.tfm", "kept");

    Platform::TreeCopy copy = Platform::copyTreeContents(source, target);
    EXPECT_FALSE(copy.copied);
    EXPECT_EQ(copy.errorCode, EEXIST);
    // The clash is reported at "fonts", the topmost name both sides hold, relative to the source:
    // a folder already in the target is not merged into.
    EXPECT_TRUE(copy.error.startsWith("fonts: ")) << copy.error.toStdString();
    QFile kept(target + "/fonts/tfm/a.tfm");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept");

    copy = Platform::copyTreeContents(root.filePath("missing"), target);
    EXPECT_FALSE(copy.copied);
    EXPECT_EQ(copy.errorCode, ENOENT);
    // When the source itself cannot be read, the message begins with its full path.
    EXPECT_TRUE(copy.error.startsWith(root.filePath("missing"))) << copy.error.toStdString();

    // A source that holds the target (a home folder dropped whole) is not
    // copied into itself without end, and neither is the target itself.
    write(source + "/fonts/b.tfm", "b");
    const QString inside = source + "/Documents/tmp1234567";
    ASSERT_TRUE(QDir().mkpath(inside));
    copy = Platform::copyTreeContents(source, inside);
    EXPECT_FALSE(copy.copied);
    EXPECT_EQ(copy.errorCode, EINVAL);
    // This path would exist only if the copy had gone into its own target and begun a second round
    // there.
    EXPECT_FALSE(QFileInfo::exists(inside + "/Documents/tmp1234567/Documents"));
    copy = Platform::copyTreeContents(inside, inside);
    EXPECT_FALSE(copy.copied);
    EXPECT_EQ(copy.errorCode, EINVAL);
    EXPECT_EQ(copy.error, inside + ": " + QString::fromLocal8Bit(std::strerror(EINVAL)));
}
