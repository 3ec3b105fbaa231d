#include "platform/namequery.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class NameQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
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
        QFile(path(relative)).open(QIODevice::WriteOnly);
    }

    // Runs the query; the paths it finds.
    QStringList run(const QStringList& folders, const QString& pattern) const
    {
        const auto result = Platform::nameQuery(folders, pattern);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.errors, QString());
        return result.paths;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(NameQuery, MatchesWithoutRegardToCaseSortedAndSkipsMissingFolders)
{
    const QStringList expected{path("a/Foo.MAP"), path("a/sub/bar.map"), path("b c'd/zed.map")};
    EXPECT_EQ(run({path("b c'd"), path("missing"), path("a")}, "*.map"), expected);
    EXPECT_EQ(run({path("a")}, "FOO.map"), QStringList{path("a/Foo.MAP")});
}

TEST_F(NameQuery, QuotesNamesAndPatternsAndFollowsOnlyNamedLinks)
{
    EXPECT_EQ(run({path("c")}, "it's*"), QStringList{path("c/it's here.map")});
    EXPECT_EQ(run({path("c")}, "*.map"), QStringList{path("c/it's here.map")});
    EXPECT_EQ(run({path("alias")}, "foo.map"), QStringList{path("alias/Foo.MAP")});
    EXPECT_EQ(run({path("c")}, "*;touch x"), QStringList{});
    EXPECT_FALSE(QFile::exists("x"));
}

TEST_F(NameQuery, AFolderNamedLikeAnOptionIsMadeAbsolute)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    const QStringList found = run({"-dash"}, "*.map");
    QDir::setCurrent(before);
    EXPECT_EQ(found, QStringList{path("-dash/q.map")});
}

TEST_F(NameQuery, NoFolderSearchesTheHomeAndOnlyMissingFoldersFindNothing)
{
    const QString home = Platform::homeFolder();
    QDir().mkpath(home + "/kwquery");
    QFile(home + "/kwquery/Needle.TXT").open(QIODevice::WriteOnly);
    EXPECT_EQ(run({}, "needle.txt"), QStringList{home + "/kwquery/Needle.TXT"});
    QDir(home + "/kwquery").removeRecursively();

    EXPECT_EQ(run({path("missing"), path("gone")}, "*"), QStringList{});
    EXPECT_EQ(Platform::nameQuery({path("missing")}, "*").command, QString());
}

TEST_F(NameQuery, ANameHoldingALineFeedComesBackWhole)
{
    touch("lf/one\ntwo.map");
    touch("lf/one.map");
    EXPECT_EQ(run({path("lf")}, "*.map"),
              (QStringList{path("lf/one\ntwo.map"), path("lf/one.map")}));
}

// A walk that fails reports find's own status and what it said, keeps the
// paths it found and drops a path cut short. A stand-in find on PATH fails
// the way a walk over an unreadable folder does.
TEST_F(NameQuery, AFailedWalkKeepsItsStatusAndItsFinds)
{
    const QString bin = path("bin");
    QDir().mkpath(bin);
    QFile fake(bin + "/find");
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("#!/bin/sh\n"
               "printf '/t/b.map\\0/t/a.map\\0/t/cut'\n"
               "echo \"find: '/t/locked': Permission denied\" >&2\n"
               "exit 1\n");
    fake.close();
    fake.setPermissions(fake.permissions() | QFileDevice::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ':' + oldPath);
    const Platform::NameQueryResult result = Platform::nameQuery({path("a")}, "*.map");
    qputenv("PATH", oldPath);

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.paths, (QStringList{"/t/a.map", "/t/b.map"}));
    EXPECT_EQ(result.errors, "find: '/t/locked': Permission denied\n");
    EXPECT_EQ(result.command, "find '-H' '" + path("a") + "' '-iname' '*.map' '-print0'");
}
