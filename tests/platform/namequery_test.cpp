#include "platform/namequery.h"
#include "platform/paths.h"
#include "platform/process.h"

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

    // Runs the query; the paths it prints, with the separator it was asked for.
    QStringList run(const QStringList& folders, const QString& pattern, bool nul = false) const
    {
        const auto result = Platform::runShell(Platform::nameQueryCommand(folders, pattern, nul));
        EXPECT_EQ(result.exitCode, 0);
        return QString::fromUtf8(result.output)
            .split(nul ? QChar('\0') : QChar('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(NameQuery, MatchesWithoutRegardToCaseSortedAndSkipsMissingFolders)
{
    const QStringList expected{path("a/Foo.MAP"), path("a/sub/bar.map"), path("b c'd/zed.map")};
    EXPECT_EQ(run({path("b c'd"), path("missing"), path("a")}, "*.map"), expected);
    EXPECT_EQ(run({path("b c'd"), path("a")}, "*.map", true), expected);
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
    EXPECT_EQ(run({path("missing")}, "*", true), QStringList{});
}
