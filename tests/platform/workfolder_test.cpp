#include "platform/workfolder.h"

#include "platform/privileged.h"
#include "platform/process.h"
#include "tests/kit/folderofbytes.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/umask.h"
#include "tests/kit/unsafeparent.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <QElapsedTimer>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <new>
#include <optional>
#include <sched.h>
#include <string>

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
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
        ASSERT_FALSE(made.isNull());
        EXPECT_EQ(refusal, "");
        c.change(made.shownPath());
        EXPECT_EQ(made.replaced().toStdString(),
                  c.told.isEmpty() ? std::string()
                                   : ("The folder " + made.shownPath() +
                                      " is no longer the one this program made for the job: " +
                                      c.told + ". Nothing in it is run or read.")
                                         .toStdString());
        QFile::remove(made.shownPath());
        QDir(made.shownPath()).removeRecursively();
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
        EXPECT_EQ(
            Platform::makeJobFolder(parent, "otfinst-unm-", 4, &refusal).shownPath().toStdString(),
            "");
        EXPECT_EQ(refusal.toStdString(), unsafeParentRefusal(parent).toStdString());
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
        EXPECT_TRUE(
            QRegularExpression("/otfinst-unm-[1-9][0-9]{3}$").match(made.shownPath()).hasMatch())
            << made.shownPath().toStdString();
        EXPECT_EQ(made.replaced(), "");
    }
    QString refusal;
    EXPECT_EQ(Platform::makeJobFolder(root.filePath("missing"), &refusal).shownPath(), "");
    EXPECT_EQ(refusal, "");
}

// A folder name with a line feed, which another user may have given it,
// splits neither the refusal nor a command line in it: it is shown apart, and
// no command line names it.
TEST(WorkFolder, TheRefusalShowsAFolderNamedWithALineFeedApart)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString parent = root.filePath("home/Doc\numents");
    ASSERT_TRUE(QDir().mkpath(parent));
    ASSERT_EQ(::chmod(QFile::encodeName(parent).constData(), 0777), 0);
    const QString shown = root.filePath("home/Doc\\x0auments");
    const QFileInfo info(parent);
    QString refusal;
    EXPECT_TRUE(Platform::makeJobFolder(parent, &refusal).isNull());
    EXPECT_EQ(refusal.toStdString(),
              ("Nothing is made in " + shown +
               " for this job: another user could put a folder of their own in the place of what "
               "it makes there.\n\nOther users may write to the folder " +
               shown + " (owner " + info.owner() + ", group " + info.group() +
               ", modes rwxrwxrwx): every user may write to it.\nTo make it safe, run chmod "
               "g-w,o-w on it (its name holds characters that cannot be shown on a command line).")
                  .toStdString());
}

// A folder reached through a link whose real name is no text (a byte of no
// UTF-8) is held by its bytes: its files are written there, and the link,
// once it leads elsewhere, no longer hands it out.
TEST(WorkFolder, AFolderWhoseRealNameIsNoTextIsHeldByItsBytes)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const FolderOfBytes folder(QFile::encodeName(root.path()) + "/d\xff");
    const QByteArray& real = folder.path();
    const QString link = root.filePath("Documents");
    ASSERT_EQ(::symlink(real.constData(), QFile::encodeName(link).constData()), 0);
    QString refusal;
    const Platform::WorkFolder held = Platform::jobParent(link, &refusal);
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(held.shownPath(), link);
    EXPECT_EQ(held.replaced(), "");
    EXPECT_TRUE(Platform::writeJobFile(held, "paper.sav", "listing", &refusal))
        << refusal.toStdString();
    const int fd = ::open(real + "/paper.sav", O_RDONLY);
    ASSERT_GE(fd, 0);
    char bytes[16] = {};
    EXPECT_EQ(::read(fd, bytes, sizeof bytes), 7);
    ::close(fd);
    EXPECT_STREQ(bytes, "listing");

    const QString other = root.filePath("other");
    ASSERT_TRUE(QDir().mkdir(other));
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(other, link));
    const QString told = "The folder " + link +
                         " is no longer the one this program checked for the job: its path no "
                         "longer leads to it. Nothing in it is run or read.";
    EXPECT_EQ(held.replaced().toStdString(), told.toStdString());
    EXPECT_FALSE(Platform::writeJobFile(held, "paper.sav", "theirs", &refusal));
    EXPECT_EQ(refusal.toStdString(), told.toStdString());
    EXPECT_TRUE(QDir(other).isEmpty());
}

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

std::string refusedParent(const QString& parent)
{
    return unsafeParentRefusal(parent).toStdString();
}

} // namespace

// Documents, where the job log may lie, is held as a job's own folder is,
// but only when no other user may write to it: then nobody else can put a
// link or a file of theirs at the log's name, or another folder in its place.
TEST(WorkFolder, ADocumentsOthersMayWriteIsRefusedAndOneKeptIsToldFromWhatTookItsPlace)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString documents = root.filePath("home/Documents");
    ASSERT_TRUE(QDir().mkpath(documents));
    const QByteArray native = QFile::encodeName(documents);
    for (const mode_t mode : {0777, 01777, 0757}) {
        SCOPED_TRACE(mode);
        ::chmod(native.constData(), mode);
        QString refusal;
        EXPECT_EQ(Platform::jobParent(documents, &refusal).shownPath(), "");
        EXPECT_EQ(refusal.toStdString(), refusedParent(documents));
    }
    ASSERT_EQ(::chmod(native.constData(), 0755), 0);
    // Through a link of the user's own, what is held is the folder it leads to.
    const QString link = root.filePath("home/Docs");
    ASSERT_TRUE(QFile::link(documents, link));
    QString refusal = "left over";
    const Platform::WorkFolder held = Platform::jobParent(link, &refusal);
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(held.shownPath(), QFileInfo(documents).canonicalFilePath());
    EXPECT_EQ(held.replaced(), "");
    // A folder held without being made is never removed by its handle.
    EXPECT_FALSE(held.remove());
    EXPECT_TRUE(QFileInfo(documents).isDir());

    const auto told = [&](const QString& change) {
        return ("The folder " + held.shownPath() +
                " is no longer the one this program checked for the job: " + change +
                ". Nothing in it is run or read.")
            .toStdString();
    };
    ::chmod(native.constData(), 0757);
    EXPECT_EQ(held.replaced().toStdString(),
              told("users other than its owner may write to it now"));
    ::chmod(native.constData(), 0700);
    EXPECT_EQ(held.replaced(), "");
    ASSERT_TRUE(QDir().rename(documents, root.filePath("home/aside")));
    ASSERT_TRUE(QDir().mkdir(documents));
    EXPECT_EQ(held.replaced().toStdString(), told("another folder has taken its place"));

    EXPECT_EQ(Platform::jobParent(root.filePath("missing"), &refusal).shownPath(), "");
    EXPECT_EQ(refusal, "");
}

// A file of a job's folder is opened only in the folder made, never through a
// link at its name, and only when it is a plain file: whatever stands there
// is left as it was, and the refusal says which file and why.
TEST(WorkFolder, AJobFileIsOpenedNeitherThroughALinkNorInAFolderThatTookItsPlace)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString target = root.filePath("target");
    using Platform::JobFile;
    const struct {
        const char* what;
        std::function<void(const QString&)> plant; // given the file's path
        QString told;                              // "" when the file is opened
    } cases[] = {
        {"nothing", [](const QString&) {}, ""},
        {"a link", [&](const QString& f) { QFile::link(target, f); },
         "it is a symbolic link, which is not followed."},
        {"a dangling link", [&](const QString& f) { QFile::link(target + "-missing", f); },
         "it is a symbolic link, which is not followed."},
        {"a FIFO", [](const QString& f) { ::mkfifo(QFile::encodeName(f).constData(), 0600); },
         "it is not a plain file."},
        {"a folder", [](const QString& f) { QDir().mkdir(f); }, "it is not a plain file."},
    };
    // No mode: the file written whole by writeJobFile, which replaces it.
    for (const std::optional<JobFile> mode :
         {std::optional(JobFile::Read), std::optional(JobFile::New), std::optional(JobFile::Append),
          std::optional<JobFile>()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(mode ? int(*mode) : -1));
            ASSERT_TRUE(Platform::writeWorkFile(target, "root's own\n"));
            QString refusal;
            const Platform::WorkFolder made = Platform::makeJobFolder(root.path(), &refusal);
            ASSERT_FALSE(made.isNull());
            const QString path = made.shownPath() + "/logfile.txt";
            c.plant(path);
            if (mode == JobFile::Read && c.told.isEmpty())
                ASSERT_TRUE(Platform::writeWorkFile(path, "read\n"));
            QFile file;
            const bool opened =
                mode ? Platform::openJobFile(made, "logfile.txt", *mode, &file, &refusal)
                     : Platform::writeJobFile(made, "logfile.txt", "job\n", &refusal);
            // Writing whole replaces the link or FIFO at the name with a file.
            const bool replacing = !mode && std::string(c.what) != "a folder";
            if (c.told.isEmpty() || replacing) {
                EXPECT_TRUE(opened);
                EXPECT_EQ(refusal, "");
                if (mode == JobFile::Read)
                    EXPECT_EQ(file.readAll(), "read\n");
                else if (mode)
                    EXPECT_EQ(file.write("job\n"), 4);
                else
                    EXPECT_EQ(contentsOf(path), "job\n");
            } else {
                // A new file is refused whatever stands at its name, a link as such.
                const bool taken = mode == JobFile::New && !std::string(c.what).ends_with("link");
                EXPECT_FALSE(opened);
                EXPECT_FALSE(file.isOpen());
                EXPECT_EQ(refusal.toStdString(),
                          ("Nothing is " +
                           QString(mode == JobFile::Read ? "read from " : "written to ") + path +
                           ": " + (taken ? "it is there already." : c.told))
                              .toStdString());
            }
            file.close();
            EXPECT_EQ(contentsOf(target), "root's own\n");
            QDir(made.shownPath()).removeRecursively();
        }
    }

    // The same folder name, another folder: nothing is written there.
    QString refusal;
    const Platform::WorkFolder made = Platform::makeJobFolder(root.path(), &refusal);
    ASSERT_TRUE(QDir().rename(made.shownPath(), root.filePath("aside")));
    ASSERT_TRUE(QDir().mkdir(made.shownPath()));
    ::chmod(QFile::encodeName(made.shownPath()).constData(), 0700);
    QFile file;
    EXPECT_FALSE(Platform::openJobFile(made, "logfile.txt", JobFile::Append, &file, &refusal));
    EXPECT_EQ(refusal, made.replaced());
    EXPECT_NE(refusal, "");
    EXPECT_TRUE(QDir(made.shownPath()).isEmpty());
    EXPECT_FALSE(Platform::writeJobFile(made, "script.sh", "x", &refusal));
    EXPECT_TRUE(QDir(made.shownPath()).isEmpty());
    ASSERT_TRUE(QDir(made.shownPath()).removeRecursively());
    // A link in its place, to the folder made: not followed either.
    ASSERT_TRUE(QFile::link(root.filePath("aside"), made.shownPath()));
    EXPECT_FALSE(Platform::openJobFile(made, "logfile.txt", JobFile::Append, &file, &refusal));
    EXPECT_EQ(refusal, made.replaced());
    EXPECT_TRUE(QDir(root.filePath("aside")).isEmpty());
    // A name that is no plain name of a file in it.
    QFile::remove(made.shownPath());
    QDir().rename(root.filePath("aside"), made.shownPath());
    for (const QString name : {"", ".", "..", "a/b"}) {
        EXPECT_FALSE(Platform::openJobFile(made, name, JobFile::New, &file, &refusal))
            << name.toStdString();
        EXPECT_EQ(refusal.toStdString(),
                  ("Nothing is written to " + QDir(made.shownPath()).filePath(name) +
                   ": it names no file of a folder the program made for the job.")
                      .toStdString());
    }
}

// Files made in a job's folder have the permissions asked for, whatever the
// umask gives; an existing file is appended to or replaced whole.
TEST(WorkFolder, JobFilesAreMadeWithTheirPermissionsAndKeepOrLoseWhatWasThere)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QString refusal;
    const Platform::WorkFolder made = Platform::makeJobFolder(root.path(), &refusal);
    {
        const Umask umask(0);
        QFile log;
        ASSERT_TRUE(
            Platform::openJobFile(made, "logfile.txt", Platform::JobFile::Append, &log, &refusal));
        log.write("one\n");
        ASSERT_TRUE(Platform::writeJobFile(made, "run.sh", "echo\n", &refusal, 0600));
    }
    EXPECT_EQ(QFileInfo(made.shownPath() + "/logfile.txt").permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                  QFile::ReadGroup | QFile::ReadOther);
    EXPECT_EQ(QFileInfo(made.shownPath() + "/run.sh").permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QFile log;
    ASSERT_TRUE(
        Platform::openJobFile(made, "logfile.txt", Platform::JobFile::Append, &log, &refusal));
    log.write("two\n");
    log.close();
    EXPECT_EQ(contentsOf(made.shownPath() + "/logfile.txt"), "one\ntwo\n");
    ASSERT_TRUE(Platform::writeJobFile(made, "logfile.txt", "three\n", &refusal));
    EXPECT_EQ(contentsOf(made.shownPath() + "/logfile.txt"), "three\n");
    EXPECT_FALSE(
        Platform::openJobFile(made, "logfile.txt", Platform::JobFile::New, &log, &refusal));
    EXPECT_EQ(refusal,
              "Nothing is written to " + made.shownPath() + "/logfile.txt: it is there already.");
    // A copy is made anew, with the permissions asked for, not the source's.
    const QString source = root.filePath("font.pfb");
    ASSERT_TRUE(Platform::writeWorkFile(source, "font"));
    ASSERT_TRUE(QFile::setPermissions(source, QFile::ReadOwner));
    ASSERT_TRUE(Platform::copyJobFile(source, made, "logfile.txt", &refusal));
    EXPECT_EQ(contentsOf(made.shownPath() + "/logfile.txt"), "font");
    EXPECT_EQ(QFileInfo(made.shownPath() + "/logfile.txt").permissions() & ~QFile::ReadUser &
                  ~QFile::WriteUser,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_FALSE(Platform::copyJobFile(root.filePath("missing.pfb"), made, "x.pfb", &refusal));
    EXPECT_TRUE(refusal.startsWith("Could not read " + root.filePath("missing.pfb") + ": "))
        << refusal.toStdString();
    EXPECT_FALSE(QFile::exists(made.shownPath() + "/x.pfb"));
}

namespace {

// Puts another folder of the user's, holding a file of its own, in the place
// of the folder at path; the folder made, when still there, goes to path +
// "-made".
void swapFolder(const QString& path)
{
    if (QFileInfo::exists(path))
        ASSERT_TRUE(QDir().rename(path, path + "-made"));
    ASSERT_TRUE(QDir().mkdir(path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0700), 0);
    ASSERT_TRUE(Platform::writeWorkFile(path + "/kw.txt", "decoy\n"));
}

} // namespace

// Root's own step enters the folder and compares it with the handle before
// it runs anything there: what took the folder's place after the program's
// last look (while the password was asked) is refused by root, and the
// command never runs. A folder the program checked without making it
// (Documents) is compared by its identity alone.
TEST(WorkFolder, RootsStepRunsOnlyInTheFolderOfTheHandle)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const auto chmodTo = [](mode_t mode) {
        return [mode](const QString& f) { ::chmod(QFile::encodeName(f).constData(), mode); };
    };
    const struct {
        const char* what;
        bool made;
        std::function<void(const QString&)> change;
        bool runs;
    } cases[] = {
        {"nothing", true, [](const QString&) {}, true},
        {"another folder", true, swapFolder, false},
        {"a link to another folder", true,
         [](const QString& f) {
             swapFolder(f);
             QDir().rename(f, f + "-other");
             QFile::link(f + "-other", f);
         },
         false},
        {"gone", true, [](const QString& f) { QDir().rename(f, f + "-made"); }, false},
        {"its modes", true, chmodTo(0755), false},
        {"its owner", true,
         [](const QString& f) { ::chown(QFile::encodeName(f).constData(), 65534, 65534); },
         ::geteuid() != 0},
        {"a checked folder, nothing", false, [](const QString&) {}, true},
        {"a checked folder, another one", false, swapFolder, false},
        {"a checked folder, its modes", false, chmodTo(0750), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString refusal;
        const QString path = root.filePath(c.what);
        QDir().mkdir(path);
        const Platform::WorkFolder folder =
            c.made ? Platform::makeJobFolder(path, &refusal) : Platform::jobParent(path, &refusal);
        ASSERT_FALSE(folder.isNull());
        ASSERT_TRUE(Platform::writeWorkFile(folder.shownPath() + "/kw.txt", "made\n"));
        const QString step = folder.rootStep("/bin/cat -- 'kw.txt' && /bin/rm -f -- 'kw.txt'");
        ASSERT_TRUE(step.startsWith("/usr/bin/sudo /bin/sh -c ")) << step.toStdString();
        c.change(folder.shownPath());
        const QByteArray there = contentsOf(folder.shownPath() + "/kw.txt");
        const Platform::ProcessResult run = Platform::runProgram(
            "/bin/sh", {"-c", step.mid(QString("/usr/bin/sudo ").size())}, {}, -1);
        if (c.runs) {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.output, "made\n");
        } else {
            EXPECT_NE(run.exitCode, 0);
            EXPECT_TRUE(run.output.contains("The folder " + QFile::encodeName(folder.shownPath()) +
                                            " is no longer the one this program"))
                << run.output.toStdString();
            EXPECT_FALSE(run.output.contains("decoy")) << run.output.toStdString();
            // Nothing of what stands there now was removed.
            EXPECT_EQ(contentsOf(folder.shownPath() + "/kw.txt"), there);
        }
    }
}

// Root's step that reads a file the program wrote checks, in that step, that
// the file is still the one written (a plain file of the user's, no link,
// its device and inode) and reads it only through the descriptor it checked.
// Another file, a link to a file only root may read or a FIFO put at its
// name after the program's last look is refused with the file's status and
// never read or waited on; a folder put in the folder's place, with the
// folder's.
TEST(WorkFolder, RootsStepReadsOnlyTheFileThatWasWritten)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString rootOnly = root.filePath("root-only");
    const auto keepWritten = [](const QString& file) {
        ASSERT_TRUE(QFile::rename(file, file + "-written"));
    };
    const struct {
        const char* what;
        std::function<void(const QString& folder)> change;
        int status;
    } cases[] = {
        {"nothing", [](const QString&) {}, 0},
        {"another file",
         [&](const QString& f) {
             keepWritten(f + "/TDS/kw.txt");
             ASSERT_TRUE(Platform::writeWorkFile(f + "/TDS/kw.txt", "decoy\n"));
         },
         Platform::kRootRefusedFile},
        {"a link to a file only root may read",
         [&](const QString& f) {
             keepWritten(f + "/TDS/kw.txt");
             ASSERT_TRUE(Platform::writeWorkFile(rootOnly, "decoy\n"));
             ASSERT_EQ(::chmod(QFile::encodeName(rootOnly).constData(), 0600), 0);
             ASSERT_TRUE(QFile::link(rootOnly, f + "/TDS/kw.txt"));
         },
         Platform::kRootRefusedFile},
        {"a FIFO",
         [&](const QString& f) {
             keepWritten(f + "/TDS/kw.txt");
             ASSERT_EQ(::mkfifo(QFile::encodeName(f + "/TDS/kw.txt").constData(), 0600), 0);
         },
         Platform::kRootRefusedFile},
        {"its folder on the way, a link to another",
         [&](const QString& f) {
             ASSERT_TRUE(QDir().rename(f + "/TDS", f + "/TDS-made"));
             ASSERT_TRUE(QDir().mkpath(root.filePath("other")));
             ASSERT_TRUE(Platform::writeWorkFile(root.filePath("other/kw.txt"), "decoy\n"));
             ASSERT_TRUE(QFile::link(root.filePath("other"), f + "/TDS"));
         },
         Platform::kRootRefusedFile},
        {"the folder", swapFolder, Platform::kRootRefusedFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString refusal;
        const Platform::WorkFolder folder = Platform::makeJobFolder(root.path(), &refusal);
        ASSERT_FALSE(folder.isNull());
        ASSERT_TRUE(QDir().mkdir(folder.shownPath() + "/TDS"));
        const std::optional<Platform::WrittenFile> written =
            Platform::writeRecordedJobFile(folder, "kw.txt", "made\n", &refusal);
        ASSERT_TRUE(written) << refusal.toStdString();
        ASSERT_TRUE(
            QFile::rename(folder.shownPath() + "/kw.txt", folder.shownPath() + "/TDS/kw.txt"));
        const Platform::WrittenFile file{"TDS/kw.txt", written->device, written->inode};
        QString path;
        const QString step = folder.rootStep(file, [&path](const QString& given) {
            path = given;
            return "/bin/cat -- '" + given + "'";
        });
        EXPECT_EQ(path, "/dev/fd/7");
        c.change(folder.shownPath());
        const Platform::ProcessResult run = Platform::runProgram(
            "/bin/sh", {"-c", step.mid(QString("/usr/bin/sudo ").size())}, {}, -1);
        EXPECT_EQ(run.exitCode, c.status) << run.output.toStdString();
        EXPECT_EQ(run.output.contains("made\n"), c.status == 0) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains("decoy")) << run.output.toStdString();
        if (c.status == Platform::kRootRefusedFile)
            EXPECT_TRUE(run.output.contains("The file " + QFile::encodeName(folder.shownPath()) +
                                            "/TDS/kw.txt is no longer the one this program wrote"))
                << run.output.toStdString();
    }
}

namespace {

// The uid a test acts as when it acts as a plain user.
constexpr uid_t kPlainUser = 65534;

// A process of the plain user that swaps two names of a folder with
// RENAME_EXCHANGE as fast as it can, for as long as the object lives: the
// file root is to read and what is to take its place. It counts its swaps in
// a page shared with the test, which waits for the first before any try.
class NameSwapper {
public:
    NameSwapper(const QString& first, const QString& second)
        : m_first(QFile::encodeName(first)), m_second(QFile::encodeName(second))
    {
        void* page = ::mmap(nullptr, sizeof(Count), PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED)
            return;
        m_swaps = new (page) Count(0);
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only system calls from here on: the test's threads are gone.
            if (::setresgid(kPlainUser, kPlainUser, kPlainUser) != 0 ||
                ::setresuid(kPlainUser, kPlainUser, kPlainUser) != 0)
                ::_exit(1);
            for (;;) {
                if (::syscall(SYS_renameat2, AT_FDCWD, m_first.constData(), AT_FDCWD,
                              m_second.constData(), kRenameExchange) != 0)
                    ::_exit(2);
                m_swaps->fetch_add(1, std::memory_order_relaxed);
            }
        }
    }
    ~NameSwapper()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_swaps)
            ::munmap(m_swaps, sizeof(Count));
    }
    NameSwapper(const NameSwapper&) = delete;
    NameSwapper& operator=(const NameSwapper&) = delete;

    // Waits, up to limitMs, until it has swapped the names at least once
    // more than before; false (with why) when it has not, or has ended.
    bool swapping(int limitMs, std::string* why) const
    {
        if (!m_swaps || m_pid <= 0) {
            *why = "no swapper was started";
            return false;
        }
        const long before = m_swaps->load();
        QElapsedTimer timer;
        timer.start();
        while (m_swaps->load() == before) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                *why = "the swapper ended with status " + std::to_string(WEXITSTATUS(status));
                return false;
            }
            if (timer.elapsed() > limitMs) {
                *why = "the swapper made no swap within " + std::to_string(limitMs) + " ms";
                return false;
            }
            ::sched_yield();
        }
        return true;
    }

private:
    // RENAME_EXCHANGE, for a C library that does not name it.
    static constexpr unsigned kRenameExchange = 1U << 1;
    // Lock-free, so that it is shared through the page between processes.
    using Count = std::atomic<long>;
    static_assert(Count::is_always_lock_free);
    QByteArray m_first;
    QByteArray m_second;
    Count* m_swaps = nullptr;
    pid_t m_pid = -1;
};

// Acts as the plain user (effective ids) for as long as the object lives.
class AsPlainUser {
public:
    AsPlainUser() { m_switched = ::setegid(kPlainUser) == 0 && ::seteuid(kPlainUser) == 0; }
    ~AsPlainUser()
    {
        EXPECT_EQ(::seteuid(0), 0);
        EXPECT_EQ(::setegid(0), 0);
    }
    AsPlainUser(const AsPlainUser&) = delete;
    AsPlainUser& operator=(const AsPlainUser&) = delete;
    bool switched() const { return m_switched; }

private:
    bool m_switched = false;
};

} // namespace

// The folder's owner swaps the file root is to read, again and again while
// root's step runs, with what would make root wait or read another file: a
// link to a FIFO of root's, a FIFO of their own, a link to a file only root
// may read, a link to a device, a device node of theirs. Each try ends
// within the test's limit, either reading the file written or refused with
// the file's status; nothing else is ever read.
TEST(WorkFolder, RootsReadRacedByTheFoldersOwnerNeitherWaitsNorReadsAnother)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "swapping as the folder's owner while root reads needs root";
    constexpr int kTries = 40;
    constexpr int kTryLimitMs = 20000;
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    // Root's own: a FIFO nobody writes to and a file only root may read.
    const QString rootOnly = base.filePath("root");
    ASSERT_TRUE(QDir().mkdir(rootOnly));
    ASSERT_EQ(::chmod(QFile::encodeName(rootOnly).constData(), 0700), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(rootOnly + "/fifo").constData(), 0600), 0);
    ASSERT_TRUE(Platform::writeWorkFile(rootOnly + "/secret", "decoy\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(rootOnly + "/secret").constData(), 0600), 0);
    const QString home = base.filePath("user");
    ASSERT_TRUE(QDir().mkdir(home));
    ASSERT_EQ(::chown(QFile::encodeName(home).constData(), kPlainUser, kPlainUser), 0);

    const auto link = [](const QString& target) {
        return [target](const QString& at) { ASSERT_TRUE(QFile::link(target, at)); };
    };
    const struct {
        const char* what;
        std::function<void(const QString& at)> make; // as the plain user
        bool deviceNode;                             // made by root, given to the user
    } cases[] = {
        {"a link to root's FIFO", link(rootOnly + "/fifo"), false},
        {"a FIFO of the user's",
         [](const QString& at) { ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0600), 0); },
         false},
        {"a link to a file only root may read", link(rootOnly + "/secret"), false},
        {"a link to a device", link("/dev/zero"), false},
        {"a device node of the user's", [](const QString&) {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString refusal;
        Platform::WorkFolder folder;
        std::optional<Platform::WrittenFile> written;
        QString step;
        {
            const AsPlainUser user;
            ASSERT_TRUE(user.switched());
            folder = Platform::makeJobFolder(home, &refusal);
            ASSERT_FALSE(folder.isNull()) << refusal.toStdString();
            written = Platform::writeRecordedJobFile(folder, "kw.txt", "made\n", &refusal);
            ASSERT_TRUE(written) << refusal.toStdString();
            step = folder.rootStep(
                *written, [](const QString& path) { return "/bin/cat -- '" + path + "'"; });
            c.make(folder.shownPath() + "/other");
        }
        const QString other = folder.shownPath() + "/other";
        if (c.deviceNode) {
            // The null device: nothing happens when it is opened.
            ASSERT_EQ(::mknod(QFile::encodeName(other).constData(), S_IFCHR | 0600, makedev(1, 3)),
                      0);
            ASSERT_EQ(::lchown(QFile::encodeName(other).constData(), kPlainUser, kPlainUser), 0);
        }
        const QByteArray refused = "The file " + QFile::encodeName(folder.shownPath()) +
                                   "/kw.txt is no longer the one this program wrote for the "
                                   "job: root found it changed, a link or no plain file. "
                                   "Nothing of it is read.\n";
        const NameSwapper swapper(folder.shownPath() + "/kw.txt", other);
        int read = 0;
        int refusedTries = 0;
        // A failed try ends its row, and the next row is tried.
        const auto tryAll = [&] {
            for (int t = 0; t < kTries; ++t) {
                std::string why;
                ASSERT_TRUE(swapper.swapping(kTryLimitMs, &why)) << why;
                const Platform::ProcessResult run = Platform::runProgram(
                    "/bin/sh", {"-c", step.mid(QString("/usr/bin/sudo ").size())}, {}, kTryLimitMs);
                ASSERT_FALSE(run.timedOut) << "try " << t << " waited past " << kTryLimitMs
                                           << " ms: " << run.output.toStdString();
                if (run.exitCode == 0) {
                    ASSERT_EQ(run.output, "made\n") << "try " << t;
                    ++read;
                } else {
                    ASSERT_EQ(run.exitCode, Platform::kRootRefusedFile)
                        << "try " << t << ": " << run.output.toStdString();
                    ASSERT_EQ(run.output, refused) << "try " << t;
                    ++refusedTries;
                }
            }
        };
        tryAll();
        RecordProperty(std::string(c.what), std::to_string(read) + " read, " +
                                                std::to_string(refusedTries) + " refused");
    }
}

// Root's refusal, as the box tells it, names the folder and the file as the
// terminal does, shown apart where another process may have chosen the name
// (a line break, a bidirectional control); a chain joined from the steps
// root runs there tells the same, and other statuses tell nothing.
TEST(WorkFolder, RootsRefusalNamesTheFolderAndTheFileShownApart)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString parent = root.filePath(QString("kw\nfolder") + QChar(0x202E));
    ASSERT_TRUE(QDir().mkdir(parent));
    QString refusal;
    const Platform::WorkFolder folder = Platform::makeJobFolder(parent, &refusal);
    ASSERT_FALSE(folder.isNull()) << refusal.toStdString();
    const QString shown =
        root.path() + "/kw\\x0afolder\\xe2\\x80\\xae/" + QFileInfo(folder.shownPath()).fileName();
    const QString folderText = "With administrator rights, the job's folder " + shown +
                               " was found changed since this program made it (another folder, "
                               "a link or a folder in other hands had taken its place): nothing "
                               "in it was run or read, and no command after that check was run.";
    const QString fileText = "With administrator rights, the file TDS/kw\\x0a.zip of the job's "
                             "folder " +
                             shown +
                             " was found changed since this program wrote it (another file, a "
                             "link or no plain file had taken its place): nothing of it was "
                             "read, and no command after that check was run.";
    EXPECT_EQ(folder.rootRefusal(Platform::kRootRefusedFolder), folderText);
    EXPECT_EQ(folder.rootRefusal(Platform::kRootRefusedFile, "TDS/kw\n.zip"), fileText);
    EXPECT_EQ(folder.rootRefusal(1, "TDS/kw\n.zip"), "");
    Platform::Chain chain = Platform::Chain::cut("/usr/bin/sudo /bin/true");
    chain.andThen(
        folder.toldRootRefusals(Platform::Chain::cut("/usr/bin/sudo /bin/false"), "TDS/kw\n.zip"));
    EXPECT_EQ(chain.toldOn(Platform::kRootRefusedFolder), folderText);
    EXPECT_EQ(Platform::withoutSudo(chain).toldOn(Platform::kRootRefusedFile), fileText);
    EXPECT_EQ(chain.toldOn(1), "");
}

// What the program records of a file it wrote is the file itself: a link,
// a FIFO or a folder at its name, or a name that climbs out, is no file it
// wrote, and the user is told why.
TEST(WorkFolder, OnlyAPlainFileOfTheUsersIsRecordedAsWritten)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QString refusal;
    const Platform::WorkFolder folder = Platform::makeJobFolder(root.path(), &refusal);
    ASSERT_FALSE(folder.isNull());
    const QString f = folder.shownPath();
    ASSERT_TRUE(Platform::writeWorkFile(f + "/plain", "x"));
    ASSERT_TRUE(QFile::link(f + "/plain", f + "/link"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(f + "/fifo").constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(f + "/folder"));
    const struct {
        QString name;
        QString why; // "" for a file recorded
    } cases[] = {
        {"plain", ""},
        {"link", "it is a symbolic link, which is not followed."},
        {"fifo", "it is not a plain file."},
        {"folder", "it is not a plain file."},
        {"../plain", "it names no file of a folder the program made for the job."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const std::optional<Platform::WrittenFile> written = folder.writtenFile(c.name, &refusal);
        EXPECT_EQ(written.has_value(), c.why.isEmpty());
        EXPECT_EQ(refusal, c.why.isEmpty()
                               ? QString()
                               : "Nothing is read from " + QDir(f).filePath(c.name) + ": " + c.why);
    }
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(f + "/plain").constData(), &status), 0);
    const std::optional<Platform::WrittenFile> plain = folder.writtenFile("plain", &refusal);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->device, quint64(status.st_dev));
    EXPECT_EQ(plain->inode, quint64(status.st_ino));
}

// Each use a later step makes of its folder checks it first: the path given
// to a program, a file's path, the listing and the removal give nothing for
// a folder that took its place; each but the removal tells the user, and
// what took its place is left as it is.
TEST(WorkFolder, EveryUseOfTheHandleRefusesAFolderThatTookItsPlace)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ScriptedUi ui;
    const struct {
        const char* use;
        std::function<bool(const Platform::WorkFolder&)> given; // whether it gave anything
        bool tells;
    } uses[] = {
        {"its path", [](const Platform::WorkFolder& f) { return !f.checkedPath().isEmpty(); },
         true},
        {"a file's path",
         [](const Platform::WorkFolder& f) { return !f.checkedFilePath("TDS/kw.txt").isEmpty(); },
         true},
        {"its entries",
         [](const Platform::WorkFolder& f) { return f.checkedEntries({"*.txt"}).has_value(); },
         true},
        {"its removal", [](const Platform::WorkFolder& f) { return f.remove(); }, false},
    };
    for (const auto& use : uses) {
        SCOPED_TRACE(use.use);
        QString refusal;
        const Platform::WorkFolder kept = Platform::makeJobFolder(root.path(), &refusal);
        ASSERT_FALSE(kept.isNull());
        ASSERT_TRUE(Platform::writeWorkFile(kept.shownPath() + "/kw.txt", "made\n"));
        ui.texts.clear();
        EXPECT_TRUE(use.given(kept));
        EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
        // Another folder than the one just used: a removed folder's inode
        // may be given to the next one made.
        const Platform::WorkFolder made = Platform::makeJobFolder(root.path(), &refusal);
        swapFolder(made.shownPath());
        const QString told = made.replaced();
        ui.texts.clear();
        EXPECT_FALSE(use.given(made));
        EXPECT_EQ(ui.texts, use.tells ? QStringList{told} : QStringList());
        EXPECT_EQ(contentsOf(made.shownPath() + "/kw.txt"), "decoy\n");
        QDir(made.shownPath()).removeRecursively();
        QDir(made.shownPath() + "-made").removeRecursively();
    }
    // A name that climbs out of the folder is no file of it.
    QString refusal;
    const Platform::WorkFolder made = Platform::makeJobFolder(root.path(), &refusal);
    for (const QString name : {"", "..", "../kw.txt", "TDS/../../kw.txt", "/etc/passwd"}) {
        ui.texts.clear();
        EXPECT_EQ(made.checkedFilePath(name), "") << name.toStdString();
        EXPECT_EQ(ui.texts,
                  QStringList{"Nothing is read from " + QDir(made.shownPath()).filePath(name) +
                              ": it names no file of a folder the program made for the "
                              "job."});
    }
}

// A job's file that another user owns is neither read nor appended to: root
// could otherwise be handed what that user wrote.
TEST(WorkFolder, AJobFileOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QString refusal;
    const Platform::WorkFolder made = Platform::makeJobFolder(root.path(), &refusal);
    const QString path = made.shownPath() + "/logfile.txt";
    ASSERT_TRUE(Platform::writeWorkFile(path, "theirs\n"));
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    for (const Platform::JobFile mode : {Platform::JobFile::Read, Platform::JobFile::Append}) {
        QFile file;
        EXPECT_FALSE(Platform::openJobFile(made, "logfile.txt", mode, &file, &refusal));
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(refusal.toStdString(),
                  ("Nothing is " +
                   QString(mode == Platform::JobFile::Read ? "read from " : "written to ") + path +
                   ": it belongs to another user.")
                      .toStdString());
    }
    EXPECT_EQ(contentsOf(path), "theirs\n");
}

// A file of a job's folder is removed only in the folder made: once it was
// moved away, or a link or another folder took its name, the removal gives
// false and every file of the folder made and of what stands there stays.
TEST(WorkFolder, AFileIsRemovedOnlyFromTheFolderMade)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const struct {
        const char* what;
        std::function<void(const QString&)> change; // given the folder's path
        bool removed;
    } cases[] = {
        {"nothing", [](const QString&) {}, true},
        {"moved away", [](const QString& f) { ASSERT_TRUE(QDir().rename(f, f + "-made")); }, false},
        {"a link to it in its place",
         [](const QString& f) {
             ASSERT_TRUE(QDir().rename(f, f + "-made"));
             ASSERT_TRUE(QFile::link(f + "-made", f));
         },
         false},
        {"another folder in its place", swapFolder, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString refusal;
        const Platform::WorkFolder made = Platform::makeJobFolder(root.path(), &refusal);
        ASSERT_FALSE(made.isNull());
        const QString path = made.shownPath();
        ASSERT_TRUE(Platform::writeWorkFile(path + "/kw.txt", "made\n"));
        c.change(path);
        const QByteArray there = contentsOf(path + "/kw.txt");
        EXPECT_EQ(made.removeFile("kw.txt"), c.removed);
        if (c.removed) {
            EXPECT_FALSE(QFileInfo::exists(path + "/kw.txt"));
            // A file that is not there is no failure.
            EXPECT_TRUE(made.removeFile("kw.txt"));
        } else {
            EXPECT_EQ(contentsOf(path + "-made/kw.txt"), "made\n");
            EXPECT_EQ(contentsOf(path + "/kw.txt"), there);
        }
        QFile::remove(path);
        QDir(path).removeRecursively();
        QDir(path + "-made").removeRecursively();
    }
}
