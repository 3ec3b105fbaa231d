/*
 * Builds a small tree of awkwardly named files in a temporary folder and compares the paths a
 * file-name search returns, order included. The run helper also requires status 0 and no error
 * text, so tests of failures or of the command text call the query directly. Every test gets a
 * fresh tree, which goes with the fixture.
 */
#include "platform/namequery.h"
#include "platform/paths.h"
#include "tests/kit/asotheruser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

class NameQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The names cover upper case, a subfolder, a non-matching suffix, spaces, a single quote
        // and a leading dash.
        for (const char* file : {"a/Foo.MAP", "a/sub/bar.map", "a/notes.txt", "b c'd/zed.map",
                                 "-dash/q.map", "c/it's here.map"})
            touch(file);
        // A link named as a folder is searched; a link inside one is not followed.
        QFile::link(path("a"), path("alias"));
        QFile::link(path("a"), path("c/link-to-a"));
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    void touch(const QString& relative) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        // The temporary QFile closes as it is destroyed and leaves an empty file behind.
        QFile(path(relative)).open(QIODevice::WriteOnly);
    }

    // Runs the query; the paths it finds.
    QStringList run(const QStringList& folders, const QString& pattern) const
    {
        const auto result = Platform::nameQuery(folders, pattern);
        // A failed EXPECT lets the function go on to its return; ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.errors, QString());
        return result.paths;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(NameQuery, MatchesWithoutRegardToCaseSortedAndSkipsMissingFolders)
{
    // Sorted by path, although the folders are passed in another order with a missing one between
    // them.
    const QStringList expected{path("a/Foo.MAP"), path("a/sub/bar.map"), path("b c'd/zed.map")};
    EXPECT_EQ(run({path("b c'd"), path("missing"), path("a")}, "*.map"), expected);
    EXPECT_EQ(run({path("a")}, "FOO.map"), QStringList{path("a/Foo.MAP")});
}

TEST_F(NameQuery, QuotesNamesAndPatternsAndFollowsOnlyNamedLinks)
{
    EXPECT_EQ(run({path("c")}, "it's*"), QStringList{path("c/it's here.map")});
    // Following c/link-to-a would add the two map files of folder a.
    EXPECT_EQ(run({path("c")}, "*.map"), QStringList{path("c/it's here.map")});
    // The path keeps the link's name as given and is not resolved to a.
    EXPECT_EQ(run({path("alias")}, "foo.map"), QStringList{path("alias/Foo.MAP")});
    // Unquoted in a shell, this pattern would end the search and create a file x in the current
    // folder, which the next check looks for.
    EXPECT_EQ(run({path("c")}, "*;touch x"), QStringList{});
    EXPECT_FALSE(QFile::exists("x"));
}

TEST_F(NameQuery, AFolderNamedLikeAnOptionIsMadeAbsolute)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    const QStringList found = run({"-dash"}, "*.map");
    // The current folder belongs to the whole process, so it is put back before the result is
    // checked.
    QDir::setCurrent(before);
    EXPECT_EQ(found, QStringList{path("-dash/q.map")});
}

TEST_F(NameQuery, NoFolderSearchesTheHomeAndOnlyMissingFoldersFindNothing)
{
    const QString home = Platform::homeFolder();
    QDir().mkpath(home + "/kwquery");
    QFile(home + "/kwquery/Needle.TXT").open(QIODevice::WriteOnly);
    // An empty folder list means the home folder, so this expects no other file of that name
    // there.
    EXPECT_EQ(run({}, "needle.txt"), QStringList{home + "/kwquery/Needle.TXT"});
    QDir(home + "/kwquery").removeRecursively();

    // Folders that were named but are all missing do not count as an empty list: the search does
    // not fall back to the home, and its command text is empty.
    EXPECT_EQ(run({path("missing"), path("gone")}, "*"), QStringList{});
    EXPECT_EQ(Platform::nameQuery({path("missing")}, "*").command, QString());
}

TEST_F(NameQuery, ANameHoldingALineFeedComesBackWhole)
{
    touch("lf/one\ntwo.map");
    touch("lf/one.map");
    // A line feed sorts before a dot, so the two-line name comes first.
    EXPECT_EQ(run({path("lf")}, "*.map"),
              (QStringList{path("lf/one\ntwo.map"), path("lf/one.map")}));
}

// A walk that fails ends with status 1, names the folder it could not read,
// and keeps the paths it found elsewhere.
TEST_F(NameQuery, AFailedWalkKeepsItsStatusAndItsFinds)
{
    touch("locked/x.map");
    // QTemporaryDir makes its folder for the owner alone; another user must be able to pass
    // through it to reach a and locked.
    ASSERT_EQ(::chmod(m_dir.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_EQ(::chmod(path("locked").toLocal8Bit().constData(), 0), 0);
    Platform::NameQueryResult result;
    {
        AsOtherUser other;
        result = Platform::nameQuery({path("a"), path("locked")}, "*.map");
    }
    ::chmod(path("locked").toLocal8Bit().constData(), 0755);

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.paths, (QStringList{path("a/Foo.MAP"), path("a/sub/bar.map")}));
    EXPECT_EQ(result.errors, "cannot read " + path("locked") + ": Permission denied\n");
    EXPECT_EQ(result.command, "find '-H' '" + path("a") + "' '" + path("locked") +
                                  "' '!' '-xtype' 'd' '-iname' '*.map' '-print0'");
}

// Files match, folders and links to folders do not: a pattern names files.
TEST_F(NameQuery, FindsFilesNotFolders)
{
    // Creates the folder ptmono, whose name fits the pattern as well.
    touch("f/ptmono/readme.txt");
    touch("f/ptmr8a.afm");
    QFile::link(path("f/ptmono"), path("f/ptmlink"));
    QFile::link(path("f/ptmr8a.afm"), path("f/ptmfile"));
    EXPECT_EQ(run({path("f")}, "ptm*"), (QStringList{path("f/ptmfile"), path("f/ptmr8a.afm")}));
}

// A literal pattern finds the file of exactly that name, wild cards and all.
TEST_F(NameQuery, ALiteralPatternMatchesOnlyItself)
{
    EXPECT_EQ(Platform::literalPattern("a*b?[c]\\"), "a\\*b\\?\\[c\\]\\\\");
    // With the other signs escaped, the second name would match if the star and question mark
    // stayed wild, the third if [c] stayed a character class.
    for (const char* file : {"w/a*b?[c]\\.map", "w/axbz[c]\\.map", "w/a*b?c\\.map"})
        touch(file);
    EXPECT_EQ(run({path("w")}, Platform::literalPattern("A*B?[c]\\.map")),
              QStringList{path("w/a*b?[c]\\.map")});
}
