#include "platform/atomicfile.h"
#include "platform/folderaccess.h"
#include "tests/kit/asotheruser.h"
#include "tests/kit/filesizelimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(AtomicFile, ReplacesTheFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("updmap.cfg");
    ASSERT_TRUE(Platform::writeFileAtomically(path, "Map old.map\n"));
    ASSERT_TRUE(Platform::writeFileAtomically(path, "Map new.map\n"));
    EXPECT_EQ(contents(path), "Map new.map\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"updmap.cfg"});
}

// Every kind of failure keeps the old file and says why: a write cut short
// (the file-size limit stands in for a full disk) and a folder that is missing.
TEST(AtomicFile, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.txt");
    const QByteArray old(40, 'o');
    ASSERT_TRUE(Platform::writeFileAtomically(path, old));
    QString error;
    {
        const FileSizeLimit limit(16);
        EXPECT_FALSE(Platform::writeFileAtomically(path, QByteArray(100, 'n'), &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"notes.txt"});

    error.clear();
    EXPECT_FALSE(Platform::writeFileAtomically(dir.filePath("missing/notes.txt"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

// Contents written piece by piece: they replace the file whole; a writer that
// fails, or a write cut short, keeps the old file and leaves nothing beside it.
TEST(AtomicFile, AWriterFunctionWritesPieceByPieceOrNotAtAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("listing.sav");
    const auto pieces = [](QIODevice& file) {
        for (int i = 0; i < 1000; ++i)
            if (file.write(QByteArray(100, char('a' + i % 26))) != 100)
                return false;
        return true;
    };
    ASSERT_TRUE(Platform::writeFileAtomically(path, pieces));
    const QByteArray whole = contents(path);
    EXPECT_EQ(whole.size(), 100000);
    EXPECT_TRUE(whole.startsWith(QByteArray(100, 'a') + QByteArray(100, 'b')));

    QString error;
    EXPECT_FALSE(Platform::writeFileAtomically(
        path, [](QIODevice& file) { return file.write("cut") == 3 && false; }, &error));
    {
        const FileSizeLimit limit(5000);
        error.clear();
        EXPECT_FALSE(Platform::writeFileAtomically(path, pieces, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(contents(path) == whole);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"listing.sav"});
}

namespace {

// The plain user the rows run as besides root, and a user who is neither.
constexpr uid_t kPlainUser = 65534;
constexpr uid_t kOtherUser = 65533;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

struct stat statusOf(const QString& path)
{
    struct stat status {};
    ::lstat(native(path).constData(), &status);
    return status;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// The places of a row, made by root for runner: their own folder (0700) with
// their 0600 file "secret" in it, and a folder shared as /tmp is (1777,
// root's).
struct Places {
    explicit Places(uid_t runner) : runner(runner)
    {
        ::chmod(native(base.path()).constData(), 0711);
        QDir().mkdir(own);
        QDir().mkdir(shared);
        ::chmod(native(shared).constData(), 01777);
        writeFileAs(secret, "secret\n", 0600);
        ::chown(native(own).constData(), runner, 0);
        ::chmod(native(own).constData(), 0700);
    }
    void writeFileAs(const QString& path, const QByteArray& bytes, mode_t mode) const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ::chmod(native(path).constData(), mode);
        ::chown(native(path).constData(), runner, 0);
    }
    void linkOf(uid_t owner, const QString& target, const QString& link) const
    {
        EXPECT_EQ(::symlink(native(target).constData(), native(link).constData()), 0);
        EXPECT_EQ(::lchown(native(link).constData(), owner, 0), 0);
    }

    uid_t runner;
    QTemporaryDir base;
    QString own = base.filePath("own");
    QString shared = base.filePath("shared");
    QString secret = own + "/secret";
};

// A small file system of the runner's, full once 64 KiB are written.
class SmallFileSystem {
public:
    SmallFileSystem(const QString& folder, uid_t owner) : m_folder(native(folder))
    {
        QDir().mkdir(folder);
        const QByteArray options = "size=64k,mode=0700,uid=" + QByteArray::number(owner);
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            EXPECT_EQ(::umount2(m_folder.constData(), MNT_DETACH), 0);
    }
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

} // namespace

// The writer follows no link another user could have put at the name, writes
// in no folder another user may write to and into nothing but a plain file;
// a link of the user's own in their own folder is followed, its target
// written whole. Each row as root and as a plain user.
TEST(AtomicFile, FollowsOnlyTheUsersOwnLinkAndWritesOnlyAPlainFileInTheirOwnFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the rows are set up as root";
    const struct Row {
        const char* what;
        // Plants what stands at the name; returns the path written.
        std::function<QString(const Places&)> plant;
        // "" for a row that writes; else a piece of the text that refuses.
        std::function<QString(const Places&)> refusal;
        // What must hold afterwards besides.
        std::function<void(const Places&)> check;
    } rows[] = {
        {"another user's dangling link in a shared folder",
         [](const Places& p) {
             p.linkOf(kOtherUser, p.own + "/made", p.shared + "/enable.txt");
             return p.shared + "/enable.txt";
         },
         [](const Places& p) {
             return "users other than its owner may write to its folder " + p.shared;
         },
         [](const Places& p) {
             EXPECT_FALSE(QFileInfo::exists(p.own + "/made"));
             EXPECT_EQ(QFileInfo(p.shared + "/enable.txt").symLinkTarget(), p.own + "/made");
         }},
        {"another user's link to the user's 0600 file in a shared folder",
         [](const Places& p) {
             p.linkOf(kOtherUser, p.secret, p.shared + "/enable.txt");
             return p.shared + "/enable.txt";
         },
         [](const Places& p) {
             return "users other than its owner may write to its folder " + p.shared;
         },
         [](const Places&) {}},
        {"nothing at the name in a shared folder",
         [](const Places& p) { return p.shared + "/enable.txt"; },
         // The folder named, and the gateway's way out.
         [](const Places& p) {
             return p.shared +
                    ", so another user could have put a link or "
                    "a file of their own in its place: nothing is "
                    "written there.\n\n" +
                    Platform::unsafeFolderText(p.shared);
         },
         [](const Places& p) { EXPECT_EQ(entriesOf(p.shared), QStringList()); }},
        {"another user's link in the user's own folder",
         [](const Places& p) {
             p.linkOf(kOtherUser, p.secret, p.own + "/enable.txt");
             return p.own + "/enable.txt";
         },
         [](const Places&) {
             return "it is a symbolic link of another user (user ID " +
                    QString::number(kOtherUser) +
                    "), which is not followed: nothing is written through it.";
         },
         [](const Places&) {}},
        {"the user's own link in their own folder to a shared folder",
         [](const Places& p) {
             p.linkOf(p.runner, p.shared + "/enable.txt", p.own + "/enable.txt");
             return p.own + "/enable.txt";
         },
         [](const Places& p) {
             return "users other than its owner may write to its folder " + p.shared;
         },
         [](const Places& p) { EXPECT_EQ(entriesOf(p.shared), QStringList()); }},
        {"a FIFO",
         [](const Places& p) {
             ::mkfifo(native(p.own + "/enable.txt").constData(), 0600);
             ::chown(native(p.own + "/enable.txt").constData(), p.runner, 0);
             return p.own + "/enable.txt";
         },
         [](const Places&) {
             return "it is a FIFO (a named pipe), not a plain file: nothing is written to it.";
         },
         [](const Places& p) { EXPECT_TRUE(S_ISFIFO(statusOf(p.own + "/enable.txt").st_mode)); }},
        {"a folder",
         [](const Places& p) {
             QDir().mkdir(p.own + "/enable.txt");
             return p.own + "/enable.txt";
         },
         [](const Places&) {
             return "it is a folder, not a plain file: nothing is written to it.";
         },
         [](const Places& p) { EXPECT_TRUE(S_ISDIR(statusOf(p.own + "/enable.txt").st_mode)); }},
        {"the user's own link in their own folder",
         [](const Places& p) {
             p.linkOf(p.runner, "secret", p.own + "/enable.txt");
             return p.own + "/enable.txt";
         },
         [](const Places&) { return QString(); },
         [](const Places& p) {
             EXPECT_EQ(contents(p.secret), "new\n");
             EXPECT_EQ(statusOf(p.secret).st_mode & 07777, 0600u);
             EXPECT_EQ(statusOf(p.secret).st_uid, p.runner);
             EXPECT_EQ(QFileInfo(p.own + "/enable.txt").symLinkTarget(), p.secret);
             EXPECT_EQ(entriesOf(p.own), QStringList({"enable.txt", "secret"}));
         }},
    };
    for (const uid_t runner : {uid_t(0), kPlainUser}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + " as user " + std::to_string(runner));
            const Places places(runner);
            const QString path = row.plant(places);
            const struct stat secretBefore = statusOf(places.secret);
            QString error;
            QString refusal;
            bool placeRefused = false;
            bool written = false;
            {
                const AsOtherUser as(runner);
                ASSERT_EQ(::geteuid(), runner);
                refusal = row.refusal(places);
                written = Platform::writeFileAtomically(path, "new\n", &error, &placeRefused);
            }
            if (refusal.isEmpty()) {
                EXPECT_TRUE(written);
                EXPECT_EQ(error.toStdString(), "");
            } else {
                EXPECT_FALSE(written);
                EXPECT_TRUE(placeRefused);
                EXPECT_TRUE(error.contains(refusal)) << error.toStdString();
                EXPECT_EQ(contents(places.secret), "secret\n");
                EXPECT_EQ(statusOf(places.secret).st_ino, secretBefore.st_ino);
                EXPECT_EQ(entriesOf(places.own).filter(".kernwick"), QStringList());
            }
            row.check(places);
        }
    }
}

// A full file system: the earlier file stays as it was, nothing is left
// beside it, and the system's reason is told. As root and as a plain user.
TEST(AtomicFile, AFullFileSystemKeepsTheEarlierFileAndTellsWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the file system is mounted as root";
    for (const uid_t runner : {uid_t(0), kPlainUser}) {
        SCOPED_TRACE("as user " + std::to_string(runner));
        const Places places(runner);
        const QString full = places.own + "/full";
        const SmallFileSystem fileSystem(full, runner);
        ASSERT_TRUE(fileSystem.mounted());
        const QString path = full + "/notes.txt";
        QString error;
        bool placeRefused = true;
        {
            const AsOtherUser as(runner);
            ASSERT_TRUE(Platform::writeFileAtomically(path, "earlier\n"));
            EXPECT_FALSE(Platform::writeFileAtomically(path, QByteArray(1 << 20, 'n'), &error,
                                                       &placeRefused));
        }
        EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();
        EXPECT_FALSE(placeRefused);
        EXPECT_EQ(contents(path), "earlier\n");
        EXPECT_EQ(entriesOf(full), QStringList{"notes.txt"});
    }
}

// A new file has the modes a new file gets (0666 less the umask); a file
// replaced keeps its own.
TEST(AtomicFile, ANewFileTakesTheUmaskAndAReplacedOneKeepsItsModes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.txt");
    const mode_t old = ::umask(027);
    EXPECT_TRUE(Platform::writeFileAtomically(path, "one\n"));
    ::umask(old);
    EXPECT_EQ(statusOf(path).st_mode & 07777, 0640u);
    ASSERT_EQ(::chmod(native(path).constData(), 0604), 0);
    EXPECT_TRUE(Platform::writeFileAtomically(path, "two\n"));
    EXPECT_EQ(statusOf(path).st_mode & 07777, 0604u);
    EXPECT_EQ(contents(path), "two\n");
}
