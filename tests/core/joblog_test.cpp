// The job log, reading files into lines, and searching folders for extensions.
#include "core/joblog.h"
#include "core/module1.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/unsafeparent.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

namespace {

// Each test runs against its own temporary folder and a ScriptedUi, whose texts list holds the
// messages the user would have been shown. Module1 keeps its state in statics (logs, logfile,
// lines, logtos), so that state outlives a test and TearDown has to reset it. A test plants files
// under dir, drives Module1 through those statics, then compares the bytes on disk, the statics or
// ui.texts with what it expects.
class JobLogTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the log is ended while its
        // temporary folder still exists. This is also reached by tests that never opened a log.
        Module1::endjoblog();
        Module1::logfile.clear();
        Module1::lines.clear();
    }

    // Missing parent folders are created first, and an existing file is truncated, so a loop may
    // call this repeatedly with one name. The QFile closes on return, which puts the bytes on disk
    // before the caller uses the path.
    QString make(const QString& relative, const QByteArray& contents = {}) const
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(contents);
        return path;
    }

    QString folder(const QString& relative) const
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(path);
        return path;
    }

    // A file that cannot be opened gives the same empty result as an empty file, so tests that
    // care about absence ask QFile::exists instead.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // addtolog takes no argument: the text travels through the static Module1::logs, which must be
    // set first.
    static void log(const QString& text)
    {
        Module1::logs = text;
        Module1::addtolog();
    }

    QTemporaryDir dir;
    ScriptedUi ui;
};

} // namespace

TEST_F(JobLogTest, ASecondLogFolderIsNamedButTheOpenLogKeepsTheLines)
{
    const QString first = folder("first");
    const QString second = folder("second");
    Module1::makelogfile(first);
    log("one");
    Module1::makelogfile(second);
    log("two");

    // logfile follows the latest request even though the lines still go to the first folder, so it
    // does not tell where an open log is.
    EXPECT_EQ(Module1::logfile, second + "/logfile.txt");
    EXPECT_EQ(contents(first + "/logfile.txt"), "one\ntwo\n"); // written at once
    EXPECT_FALSE(QFile::exists(second + "/logfile.txt"));

    // Once ended, the next job log opens where it is asked to.
    Module1::endjoblog();
    EXPECT_FALSE(Module1::logtos);
    // Logged between endjoblog and the next makelogfile, this line must reach neither file; the
    // two comparisons below would show it in either.
    log("lost");
    Module1::makelogfile(second);
    log("three");
    EXPECT_EQ(contents(second + "/logfile.txt"), "three\n");
    EXPECT_EQ(contents(first + "/logfile.txt"), "one\ntwo\n");
}

TEST_F(JobLogTest, AnExistingLogIsAppendedTo)
{
    const QString path = make("job/logfile.txt", "earlier\nrun\n");
    Module1::makelogfile(dir.filePath("job"));
    log("line with\nbreaks");
    // An empty text still writes its line end, which is why the expected contents finish with two:
    // one closes "breaks", the other is this empty line.
    log("");
    EXPECT_EQ(contents(path), "earlier\nrun\nline with\nbreaks\n\n");
}

TEST_F(JobLogTest, WritingWithoutALogDoesNothing)
{
    log("nowhere");
    Module1::endjoblog();
    EXPECT_FALSE(Module1::logtos);
    EXPECT_TRUE(ui.texts.isEmpty());
}

TEST_F(JobLogTest, ALogThatCannotBeOpenedStaysClosedAndIsReported)
{
    const QString missing = dir.filePath("no/such/folder");
    Module1::makelogfile(missing);
    EXPECT_FALSE(Module1::logtos);
    EXPECT_EQ(Module1::logfile, missing + "/logfile.txt");
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(ui.texts[0].startsWith("Could not open the log file " + missing + "/logfile.txt"));
    log("nothing");
    EXPECT_FALSE(QFile::exists(missing + "/logfile.txt"));
}

// The log is written as root too: nothing of it goes where another user may
// write (Documents open to others), through a link planted at its name (to a
// file only root may write), or into a folder that took the job's folder's
// place. The user is told why, and the log stays closed.
TEST_F(JobLogTest, NoLogIsWrittenWhereOthersMayWriteThroughALinkOrInAFolderSwapped)
{
    // This lies inside the temporary folder, not in the system's own etc. It is the file the
    // planted links point to, and its bytes are compared after every case.
    const QString target = make("etc/shadow", "root's own\n");
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    const struct {
        const char* what;
        // Makes the folder the log is asked for and plants what the case
        // needs; the text the user is to be told.
        std::function<QString(const QString&)> plant;
        bool jobFolder; // the job's own folder, by its handle
    } cases[] = {
        {"Documents others may write",
         [](const QString& documents) {
             ::chmod(QFile::encodeName(documents).constData(), 0777);
             return unsafeParentRefusal(documents);
         },
         false},
        {"a link at the log's name in Documents",
         [&](const QString& documents) {
             QFile::link(target, documents + "/logfile.txt");
             // The expected text uses the resolved path of Documents, which differs from the plain
             // one when the temporary folder is itself reached through a link.
             return "Nothing is written to " + QFileInfo(documents).canonicalFilePath() +
                    "/logfile.txt: it is a symbolic link, which is not followed.";
         },
         false},
        {"a link at the log's name in the job's folder",
         [&](const QString& work) {
             QFile::link(target, work + "/logfile.txt");
             return "Nothing is written to " + work +
                    "/logfile.txt: it is a symbolic link, which is not followed.";
         },
         true},
        {"another folder in the job folder's place",
         [&](const QString& work) {
             // The new folder has the same path but is a different directory, so only a check
             // against the handle taken earlier can tell them apart.
             QDir().rename(work, work + "-aside");
             QDir().mkdir(work);
             ::chmod(QFile::encodeName(work).constData(), 0700);
             return "The folder " + work +
                    " is no longer the one this program made for the job: another folder has "
                    "taken its place. Nothing in it is run or read.";
         },
         true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.texts.clear();
        // A fresh home for each round (home1, home2 and so on) keeps the open permissions or links
        // of one case out of the next.
        const QString documents = folder("home" + QString::number(++round) + "/Documents");
        QString refusal;
        // The job folder must be made before plant runs, since the handle has to refer to the
        // original folder for the swap to be noticed.
        const Platform::WorkFolder work =
            c.jobFolder ? Platform::makeJobFolder(documents, &refusal) : Platform::WorkFolder{};
        const QString told = c.plant(c.jobFolder ? work.shownPath() : documents);
        const bool opened =
            c.jobFolder ? Module1::makelogfile(work) : Module1::makelogfile(documents);
        EXPECT_FALSE(opened);
        EXPECT_FALSE(Module1::logtos);
        log("a line");
        // Comparing the whole list after the log call shows that the refusal is told once and that
        // the dropped line adds no second message.
        EXPECT_EQ(ui.texts, QStringList{told});
        EXPECT_EQ(contents(target), "root's own\n");
        const QString logIn = c.jobFolder ? work.shownPath() : documents;
        // isFile follows links, so a planted link to target would count as a file; the isSymLink
        // test leaves only a regular file as a failure.
        EXPECT_FALSE(QFileInfo(logIn + "/logfile.txt").isFile() &&
                     !QFileInfo(logIn + "/logfile.txt").isSymLink());
    }
}

TEST_F(JobLogTest, ReadFileNormalisesLineEndsAndDropsTrailingBlankLines)
{
    // In the first case CR, CRLF and LF each end one line, giving one, two, three, "" and " "; the
    // last two are blank and at the end, so they go. The Latin-1 bytes are not valid UTF-8, yet E9
    // must still come out as é.
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"mixed line ends, then an empty and a blank line",
         "one\rtwo\r\nthree\n\n \n",
         {"one", "two", "three"}},
        {"only blank lines", "\n \n\t\r\n  \t", {}},
        {"empty file", "", {}},
        {"no final line end", "a\nb", {"a", "b"}},
        {"blank lines inside stay, nothing is trimmed",
         "  a  \n\n \nb\t\n",
         {"  a  ", "", " ", "b\t"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"UTF-8", "Grüße\n", {QStringLiteral("Grüße")}},
        {"Latin-1 keeps every byte", "caf\xE9\n", {QStringLiteral("café")}},
    };
    for (const auto& c : cases) {
        const QString path = make("read.txt", c.bytes);
        // The stale entry shows both that readLines leaves the shared buffer alone and that
        // readfile replaces its contents instead of appending.
        Module1::lines = QStringList{"stale"};
        EXPECT_EQ(Module1::readLines(path), c.lines) << c.what;
        EXPECT_EQ(Module1::lines, QStringList{"stale"}) << c.what << ": readLines fills no buffer";
        Module1::readfile(path);
        EXPECT_EQ(Module1::lines, c.lines) << c.what;
    }
}

TEST_F(JobLogTest, ReadFileOfNothingReadableGivesNoLines)
{
    // A missing file, a folder and a null path must all empty the buffer, and without a message to
    // the user.
    for (const QString& path : {dir.filePath("missing.txt"), folder("afolder"), QString()}) {
        Module1::lines = QStringList{"stale"};
        Module1::readfile(path);
        EXPECT_TRUE(Module1::lines.isEmpty()) << path.toStdString();
    }
    EXPECT_TRUE(ui.texts.isEmpty());
}

TEST_F(JobLogTest, SearchFolderFindsExtensionsAtAnyDepth)
{
    make("deep/a/b/c/FONT.OTF");
    make("bare/sub/otf");
    make("backup/x.otf.bak");
    make("type1/readme.txt");
    make("type1/fonts/x.PFB");
    folder("empty");
    make("dotted.otf/inside.txt"); // a folder's own name does not count

    // Extensions are separated by tabs and one match is enough: type1 holds x.PFB, so the list
    // with pfb succeeds and the one without it fails. Case is ignored on both sides, and a file
    // named just "otf" counts as a match.
    const struct {
        const char* folder;
        const char* extensions;
        bool found;
    } cases[] = {
        {"deep", "otf", true},
        {"bare", "otf", true},
        {"backup", "otf", false},
        {"backup", "bak", true},
        {"type1", "afm\tpfb\tpfa", true},
        {"type1", "afm\tpfa", false},
        {"empty", "otf", false},
        {"dotted.otf", "otf", false},
        {"deep", "OtF", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Module1::searchfolder(dir.filePath(c.folder), c.extensions), c.found)
            << c.folder << " " << c.extensions;
}

TEST_F(JobLogTest, SearchFolderDoesNotFollowLinks)
{
    make("target/font.otf");
    const QString linked = folder("linked");
    ASSERT_TRUE(QFile::link(dir.filePath("target"), linked + "/to-target"));
    // This link points back to its own folder, so a search that followed links would keep
    // re-entering it.
    ASSERT_TRUE(QFile::link(linked, linked + "/loop"));
    EXPECT_FALSE(Module1::searchfolder(linked, "otf"));

    // A link is an entry of its own, judged by its name.
    ASSERT_TRUE(QFile::link(dir.filePath("target/font.otf"), linked + "/alias.otf"));
    EXPECT_TRUE(Module1::searchfolder(linked, "otf"));
}
