// Walking folders for map files and grepping them: what a walk takes and
// skips, grep's argument lists, texts that a shell would read, the file names of
// hits, a file that cannot be read, and a grep that runs out of time.
#include "maps/mapfiles.h"
#include "platform/shq.h"
#include "platform/textbytes.h"
#include "tests/kit/environmentvariable.h"
#include "tests/kit/texsandbox.h"
#include "tests/maps/maptestfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Module1;

namespace {

class MapFilesTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return dir.path() + "/" + relative; }
    QTemporaryDir dir;
};

// While it lives, "grep" on PATH is a stand-in in folder that counts its runs
// and runs the real grep.
class CountedGrep {
public:
    explicit CountedGrep(const QString& folder)
        : m_runs(folder + "/runs"),
          m_path("PATH", QFile::encodeName(folder) + ':' + qgetenv("PATH"))
    {
        const QString grep = QStandardPaths::findExecutable("grep", {"/usr/bin", "/bin"});
        writeFile(folder + "/grep",
                  ("#!/bin/sh\necho >>" + shq(m_runs) + "\nexec " + shq(grep) + " \"$@\"\n")
                      .toLocal8Bit());
        QFile::setPermissions(folder + "/grep",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    int runs() const
    {
        QFile file(m_runs);
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }

private:
    QString m_runs;
    EnvironmentVariable m_path;
};

QByteArrayList encoded(const QStringList& paths)
{
    QByteArrayList bytes;
    for (const QString& path : paths)
        bytes << QFile::encodeName(path);
    return bytes;
}

// grep's output as the search shows it: each line as Platform::textOfBytes
// shows it, white space at both ends of the whole removed.
QString shownLines(const QByteArray& output)
{
    QStringList lines;
    for (const QByteArray& line : output.split('\n'))
        lines << Platform::textOfBytes(line);
    return lines.join('\n').trimmed();
}

} // namespace

TEST_F(MapFilesTest, WalkSkipsMissingAndEmptyFoldersAndStopsWhenTimeIsUp)
{
    writeFile(path("a/x.map"), "x\n");
    writeFile(path("b/y.map"), "x\n");
    EXPECT_EQ(findMapFiles({path("b"), path("missing"), "", path("a")}).paths,
              encoded({path("a/x.map"), path("b/y.map")}));
    const MapFiles none = findMapFiles({path("missing"), ""});
    EXPECT_TRUE(none.paths.isEmpty());
    EXPECT_FALSE(none.cutShort);
    // No time at all: the walk says it was cut short and claims nothing.
    const MapFiles stopped = findMapFiles({path("a")}, {}, 0);
    EXPECT_TRUE(stopped.cutShort);
    EXPECT_TRUE(stopped.paths.isEmpty());
}

TEST_F(MapFilesTest, WalkTakesMapFilesAndSkipsHiddenCaches)
{
    for (const char* file :
         {"fonts/a.map", "fonts/deep/B.MAP", "fonts/c.enc", ".cache/x/d.map", ".CCache/e.map",
          ".texlive2022/texmf-var/f.map", "g h.map", "fonts/cache/i.map"})
        writeFile(path(file), "x\n");
    QDir().mkpath(path("fonts/folder.map"));
    ASSERT_TRUE(QFile::link(path("fonts/a.map"), path("fonts/link.map")));

    const QString root = dir.path();
    auto relative = [&root](const MapFiles& found) {
        QStringList names;
        for (const QByteArray& p : found.paths)
            names << QFile::decodeName(p).mid(root.size() + 1);
        return names;
    };
    EXPECT_EQ(relative(findMapFiles({root}, {Qt::CaseInsensitive, true})),
              QStringList({".texlive2022/texmf-var/f.map", "fonts/a.map", "fonts/cache/i.map",
                           "fonts/deep/B.MAP", "fonts/link.map", "g h.map"}));
    EXPECT_EQ(relative(findMapFiles({path("fonts")}, {Qt::CaseSensitive, false})),
              QStringList({"fonts/a.map", "fonts/cache/i.map", "fonts/link.map"}));
    const MapFiles all = findMapFiles({root});
    EXPECT_TRUE(all.paths.contains(QFile::encodeName(path(".cache/x/d.map"))));
    EXPECT_FALSE(all.cutShort);
}

TEST(MapGrep, Arguments)
{
    EXPECT_EQ(mapGrepArguments("ptmr", true, true),
              QStringList({"-a", "-D", "skip", "-i", "-H", "-e", "ptmr", "--"}));
    EXPECT_EQ(mapGrepArguments("-e", false, false),
              QStringList({"-a", "-D", "skip", "-h", "-e", "-e", "--"}));
    EXPECT_EQ(mapGrepArguments("", false, true),
              QStringList({"-a", "-D", "skip", "-H", "-e", "", "--"}));
}

TEST_F(MapFilesTest, TextsAreReadByGrepAloneAsBasicExpressions)
{
    TexSandbox sandbox(false); // a stray "touch" would land in its root
    const QString before = QDir::currentPath();
    QDir::setCurrent(sandbox.root());
    const QString map = path("-x.map");
    writeFile(map, "ptmr8r Times <8r.enc\n"
                   "call $(touch x) here\n"
                   "say \"hi\"\n"
                   "opt -e set\n"
                   "a`touch y`b\n"
                   "PTMR upper\n"
                   "a+b and a.b\n");
    const struct {
        const char* text;
        bool ignoreCase;
        QString hits;
    } cases[] = {
        {"ptmr", false, "ptmr8r Times <8r.enc"},
        {"ptmr", true, "ptmr8r Times <8r.enc\nPTMR upper"},
        {"$(touch x)", false, "call $(touch x) here"},
        {"\"", false, "say \"hi\""},
        {"-e", false, "opt -e set"},
        {"`touch y`", false, "a`touch y`b"},
        {"^PTMR", true, "ptmr8r Times <8r.enc\nPTMR upper"},
        {"a+b", false, "a+b and a.b"}, // "+" is no operator in a basic expression
        {"p.mr8", false, "ptmr8r Times <8r.enc"},
        {"no such text", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const MapHits hits = grepMapFiles(c.text, c.ignoreCase, encoded({map}), HitFile::Never);
        EXPECT_EQ(hits.lines, c.hits);
        EXPECT_FALSE(hits.cutShort);
    }
    // The empty text matches every line.
    EXPECT_EQ(grepMapFiles("", false, encoded({map}), HitFile::Never).lines.count('\n'), 6);
    QDir::setCurrent(before);
    EXPECT_EQ(QDir(sandbox.root()).entryList(QDir::Files), QStringList());
}

// A plain text is searched in the program, other texts and files that are
// not plain ASCII by grep: either way the hits are grep's own, byte for byte,
// each line shown as text on its own (a Latin-1 line as Latin-1).
TEST_F(MapFilesTest, HitsAreGrepsOwnWhoeverReadsTheFiles)
{
    const QString crlf = path("crlf.map");
    const QString open = path("open end.map");
    const QString latin = path("latin.map");
    const QString empty = path("empty.map");
    writeFile(crlf, "ptmr8r Times\r\n\r\nPtmR8t x\r\n");
    writeFile(open, "% ptmr\n\nuptmr <ptmr.pfb"); // no line end after the last line
    const QString utf8 = path("utf8.map");
    writeFile(latin, "ptmr caf\xe9\nPTMR \xff\n");
    writeFile(utf8, "ptmr caf\xc3\xa9\n");
    writeFile(empty, "");
    // A file named twice, read by grep, with one read here between.
    const QStringList files{crlf, utf8, latin, open, utf8, empty, path("gone.map")};
    for (const char* text : {"ptmr", "PTMR", "", " ", "8r", "%", "<ptmr.pfb", "p.mr", "no hit"}) {
        for (const bool ignoreCase : {false, true}) {
            SCOPED_TRACE(std::string(text) + (ignoreCase ? " (case ignored)" : ""));
            const Platform::ProcessResult grep = Platform::runProgram(
                "grep", mapGrepArguments(text, ignoreCase, true) + files, QString(),
                Platform::kDefaultTimeoutMs, Platform::ErrorChannel::Apart);
            EXPECT_EQ(grepMapFiles(text, ignoreCase, encoded(files), HitFile::Always).lines,
                      shownLines(grep.output));
        }
    }
}

// A file far larger than a line: every hit is found wherever it stands, the
// case ignored or not, also after a long stretch without one.
TEST_F(MapFilesTest, HitsStandAnywhereInALargeFile)
{
    const auto filler = [](int bytes) {
        QByteArray lines;
        while (lines.size() < bytes)
            lines += QByteArray(std::min<qsizetype>(99, bytes - lines.size() - 1), 'x') + '\n';
        return lines;
    };
    const QString map = path("large.map");
    QByteArray content = filler(65534);
    content += "PtMr 1\n" + filler(65531) + "xxPTMR 2\n" + filler(200000) + "ptmr 3";
    writeFile(map, content);
    for (const bool ignoreCase : {false, true}) {
        SCOPED_TRACE(ignoreCase ? "case ignored" : "case regarded");
        const Platform::ProcessResult grep = Platform::runProgram(
            "grep", mapGrepArguments("ptmr", ignoreCase, false) + QStringList{map}, QString(),
            Platform::kDefaultTimeoutMs, Platform::ErrorChannel::Apart);
        const MapHits hits = grepMapFiles("ptmr", ignoreCase, encoded({map}), HitFile::Never);
        EXPECT_EQ(hits.lines, QString::fromLocal8Bit(grep.output).trimmed());
        EXPECT_EQ(hits.lines.count('\n'), ignoreCase ? 2 : 0);
    }
}

// Many files are read side by side in pieces: every file's hits, in the
// order of the files, whichever piece and whoever read them; a piece left
// unread would show as a search cut short. One grep reads all the files that
// are not plain ASCII, however many runs of them lie between the others.
TEST_F(MapFilesTest, ManyFilesKeepTheirOrderAndEveryHit)
{
    // Many more files than one thread reads.
    const int count = 1100;
    QStringList files;
    for (int i = 0; i < count; ++i) {
        files << path(QStringLiteral("m%1.map").arg(i));
        // Every seventh file is not plain ASCII, so grep reads it between the
        // others; so does file 1023.
        writeFile(files.last(),
                  QByteArray("ptmr ") + QByteArray::number(i) +
                      (i % 7 == 3 || i == 1023 ? "\n% caf\xc3\xa9 ptmr\n" : "\nother\n"));
    }
    for (const HitFile names : {HitFile::Always, HitFile::Never}) {
        SCOPED_TRACE(names == HitFile::Always ? "file names" : "no file names");
        const Platform::ProcessResult grep = Platform::runProgram(
            "grep", mapGrepArguments("ptmr", false, names == HitFile::Always) + files, QString(),
            Platform::kDefaultTimeoutMs, Platform::ErrorChannel::Apart);
        const QString bin = path(names == HitFile::Always ? "bin" : "bin2");
        const CountedGrep counted(bin);
        const MapHits hits = grepMapFiles("ptmr", false, encoded(files), names);
        EXPECT_EQ(counted.runs(), 1);
        EXPECT_FALSE(hits.cutShort);
        const QString& lines = hits.lines;
        EXPECT_EQ(lines, QString::fromLocal8Bit(grep.output).trimmed());
        if (names == HitFile::Always) {
            const QStringList hitLines = lines.split(u'\n');
            for (int i = 0; i < count; i += 7) {
                EXPECT_TRUE(hitLines.contains(files.at(i) + QStringLiteral(":ptmr %1").arg(i)))
                    << i;
                if (i + 3 < count)
                    EXPECT_TRUE(
                        hitLines.contains(files.at(i + 3) + QString::fromUtf8(":% café ptmr")))
                        << i + 3;
            }
        }
    }
}

// Ignoring case, each ASCII capital finds its small letter and the other way
// round, and no other byte is taken for a letter: "@" and "[" stand beside
// "A" and "Z" as "`" and "{" stand beside "a" and "z".
TEST_F(MapFilesTest, IgnoringCaseFoldsEveryAsciiLetterAndNothingElse)
{
    const QString map = path("letters.map");
    writeFile(map, "ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\nZapfDingbats\n@ [\n");
    const QString both = "ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz";
    const struct {
        const char* text;
        bool ignoreCase;
        QString hits;
    } cases[] = {
        {"abcdefghijklmnopqrstuvwxyz", true, both},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, both},
        {"zapf", true, "ZapfDingbats"},
        {"ZAPF", true, "ZapfDingbats"},
        {"zapf", false, ""},
        {"`", true, ""},
        {"{", true, ""},
        {"@ ", true, "@ ["},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.ignoreCase ? " (case ignored)" : ""));
        EXPECT_EQ(grepMapFiles(c.text, c.ignoreCase, encoded({map}), HitFile::Never).lines, c.hits);
    }
}

TEST_F(MapFilesTest, HitsNameTheirFilesAsAsked)
{
    const QString one = path("one.map");
    const QString two = path("a b/two.map");
    writeFile(one, "ptmr one\n");
    writeFile(two, "ptmr two\n");
    EXPECT_EQ(grepMapFiles("ptmr", false, encoded({one}), HitFile::WhenSeveral).lines, "ptmr one");
    EXPECT_EQ(grepMapFiles("ptmr", false, encoded({one, two}), HitFile::WhenSeveral).lines,
              one + ":ptmr one\n" + two + ":ptmr two");
    EXPECT_EQ(grepMapFiles("ptmr", false, encoded({one}), HitFile::Always).lines,
              one + ":ptmr one");
    EXPECT_EQ(grepMapFiles("ptmr", false, encoded({one, two}), HitFile::Never).lines,
              "ptmr one\nptmr two");
    EXPECT_EQ(grepMapFiles("ptmr", false, encoded({}), HitFile::Always).lines, "");
}

// One folder holding map files of every kind: each regular file's hit lines
// come in whole, whoever reads them, its path shown as its bytes tell it
// apart; a named pipe, also behind a link, is skipped without a wait (a wait
// would end only at the time-out and cut the search short).
TEST_F(MapFilesTest, EveryRegularMapFileIsSearchedWhateverItsNameAndBytes)
{
    const QByteArray folder = QFile::encodeName(dir.path()) + "/maps";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const auto write = [&folder](const QByteArray& name, const QByteArray& content) {
        QFile file;
        const int fd = ::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(file.open(fd, QIODevice::WriteOnly, QFile::AutoCloseHandle));
        ASSERT_EQ(file.write(content), content.size());
    };
    write("a.map", "ptmr before\n");
    // Names that are no UTF-8, alike but for one byte.
    write("lat\xe8in.map", "ptmr e grave\n");
    write("lat\xe9in.map", "ptmr e acute\n");
    // Qt cannot remove what it cannot name: the temporary folder would stay.
    const auto removeOdd = qScopeGuard([&folder] {
        for (const char* name : {"lat\xe8in.map", "lat\xe9in.map"})
            ::unlink((folder + '/' + name).constData());
    });
    write("latin1.map", "% caf\xe9\nptmr caf\xe9\n");
    write("zero.map", QByteArray("ptmr zero\0byte\n", 15));
    write("zz.map", "ptmr after\n");
    ASSERT_EQ(::mkfifo(folder + "/pipe.map", 0600), 0);
    ASSERT_EQ(::symlink("pipe.map", folder + "/pipe link.map"), 0);

    const QString shown = dir.path() + "/maps/";
    const QString hits = QStringList{shown + "a.map:ptmr before",
                                     shown + QString::fromLatin1("latin1.map:ptmr caf\xe9"),
                                     shown + "lat\\xe8in.map:ptmr e grave",
                                     shown + "lat\\xe9in.map:ptmr e acute",
                                     shown + QString::fromLatin1("zero.map:ptmr zero\0byte", 23),
                                     shown + "zz.map:ptmr after"}
                             .join('\n');
    const MapFiles found = findMapFiles({QFile::decodeName(folder)});
    // The pipe itself is no map file; the link's target is known only when read.
    EXPECT_EQ(found.paths.size(), 7);
    for (const char* text : {"ptmr", "p.mr"}) {
        SCOPED_TRACE(text);
        const MapHits searched = grepMapFiles(text, false, found.paths, HitFile::Always);
        EXPECT_EQ(searched.lines.toStdString(), hits.toStdString());
        EXPECT_FALSE(searched.cutShort);
    }
}

TEST_F(MapFilesTest, AFileThatCannotBeReadHidesNoOtherHits)
{
    // grep ends with status 2 for the folder, yet the hits of the other files stand.
    const QString folder = path("folder.map");
    QDir().mkpath(folder);
    const QString map = path("z.map");
    writeFile(map, "ptmr hit\n");
    const MapHits hits =
        grepMapFiles("ptmr", false, encoded({folder, path("gone.map"), map}), HitFile::Always);
    EXPECT_EQ(hits.lines, map + ":ptmr hit");
    EXPECT_FALSE(hits.cutShort);
}

// A deadline that has passed stops the search whoever reads the files: a
// plain text read here and an expression read by grep alike are cut short,
// and nothing is claimed.
TEST_F(MapFilesTest, NoTimeLeftCutsTheSearchShortWhoeverReads)
{
    QStringList files;
    for (int i = 0; i < 100; ++i) {
        files << path(QStringLiteral("m%1.map").arg(i));
        writeFile(files.last(), QByteArray("ptmr ") + QByteArray::number(i) + '\n');
    }
    for (const char* text : {"ptmr", "p.mr"}) {
        SCOPED_TRACE(text);
        const MapHits hits = grepMapFiles(text, false, encoded(files), HitFile::Always, 0);
        EXPECT_TRUE(hits.cutShort);
        EXPECT_EQ(hits.lines, "");
    }
}

// grep that reaches a file it waits on is cut short by the time-out: every
// line it found before comes in, also of the last file it read; a file read
// here after it keeps its hits.
TEST_F(MapFilesTest, AGrepCutShortKeepsEveryLineFoundUntilThen)
{
    // Files that are not plain ASCII go to grep; the stand-in runs the real
    // grep over them and then over a named pipe without a writer, which it
    // opens as a blocking read.
    const QString pipe = path("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString bin = path("bin");
    const QString grep = QStandardPaths::findExecutable("grep", {"/usr/bin", "/bin"});
    writeFile(bin + "/grep",
              ("#!/bin/sh\n"
               "for a; do shift; [ \"$a\" = skip ] && a=read; set -- \"$@\" \"$a\"; done\n"
               "exec " +
               shq(grep) + " \"$@\" " + shq(pipe) + "\n")
                  .toLocal8Bit());
    QFile::setPermissions(bin + "/grep", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const EnvironmentVariable searchPath("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
    const QStringList files{path("a.map"), path("b.map"), path("c.map"), path("d.map")};
    writeFile(files[0], "ptmr a\n");
    writeFile(files[1], "ptmr b\xe9\nother\nptmr b2\n");
    writeFile(files[2], "ptmr c\xe9\n");
    writeFile(files[3], "ptmr d\n");
    // Far more than grep takes to reach the pipe, also on a machine four
    // times as busy as it has cores.
    const MapHits hits = grepMapFiles("ptmr", false, encoded(files), HitFile::Never, 10000);
    EXPECT_TRUE(hits.cutShort);
    EXPECT_EQ(hits.lines, QString::fromLatin1("ptmr a\nptmr b\xe9\nptmr b2\nptmr c\xe9\nptmr d"));
}
