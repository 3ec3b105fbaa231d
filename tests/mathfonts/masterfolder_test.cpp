// The master folder of a math font job: its entries, what a job made from it
// still lacks, and the rotation of its adjustments.
#include "mathfonts/masterfolder.h"
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace MathFonts;

namespace {

// A file that cannot be opened reads as "(missing)", so a failed comparison tells an absent file
// from an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

// Each row fills a fresh master folder and asks MasterFolder::at for its entries. The five paths
// are expected in every row, the empty job included, while the two flags depend on what lies on
// disk.
TEST(MasterFolder, EntriesAreNamedWhetherOrNotTheyExistAndTheFlagsFollowTheFiles)
{
    const struct {
        const char* what;
        QStringList files; // made in the master folder; a trailing "/" makes a folder
        // The first picture decides: with gl2.png alone the pictures still count as lacking, and
        // so they do when "imgs" is a plain file.
        bool needGlyphs;
        // A plain file is wanted here: a folder of that name leaves the metrics lacking.
        bool needMetrics;
    } cases[] = {
        {"a new job", {}, true, true},
        {"pictures and metrics", {"imgs/gl1.png", "metrics"}, false, false},
        {"only later pictures", {"imgs/gl2.png"}, true, true},
        {"imgs is a file", {"imgs", "metrics"}, true, false},
        {"a folder named metrics", {"metrics/"}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString master = dir.filePath("jobs/master");
        ASSERT_TRUE(QDir().mkpath(master));
        for (const QString& file : c.files) {
            if (file.endsWith('/'))
                ASSERT_TRUE(QDir().mkpath(master + '/' + file));
            else
                ASSERT_TRUE(writeFile(master + '/' + file));
        }
        const MasterFolder entries = MasterFolder::at(master);
        EXPECT_EQ(entries.settings, master + "/settings");
        EXPECT_EQ(entries.adjustments, master + "/adjustments");
        EXPECT_EQ(entries.oldAdjustments, master + "/adjustments-old");
        EXPECT_EQ(entries.metrics, master + "/metrics");
        EXPECT_EQ(entries.glyphs, master + "/imgs");
        EXPECT_EQ(entries.needGlyphs, c.needGlyphs);
        EXPECT_EQ(entries.needMetrics, c.needMetrics);
    }
}

// Plays two builds by hand: rotate, write the new adjustments, rotate again. The error text is
// streamed into each assertion, so a failed rotation says why.
TEST(AdjustmentsFile, TheOldFileHoldsThePreviousBuildsAdjustments)
{
    QTemporaryDir dir;
    const QString master = dir.filePath("jobs/master");
    const QString current = master + "/adjustments";
    const QString old = master + "/adjustments-old";
    ASSERT_TRUE(QDir().mkpath(master));
    QString error;

    // With no adjustments yet, the rotation succeeds and leaves no old file behind.
    ASSERT_TRUE(rotateAdjustments(master, &error)) << qPrintable(error);
    EXPECT_FALSE(QFileInfo::exists(old)) << "nothing before the first build";
    ASSERT_TRUE(writeFile(current, "first\n"));
    ASSERT_TRUE(rotateAdjustments(master, &error)) << qPrintable(error);
    ASSERT_TRUE(writeFile(current, "second\n"));
    EXPECT_EQ(readAll(old), "first\n");
    // This rotation finds an old file already there and has to replace it. QFile::rename does not
    // overwrite, so a bare rename would fail at this point.
    ASSERT_TRUE(rotateAdjustments(master, &error)) << qPrintable(error);
    EXPECT_EQ(readAll(old), "second\n");
    // The rotation moves the file away; a copy would leave the current one in place.
    EXPECT_FALSE(QFileInfo::exists(current));
}

TEST(MasterFolder, AnEntryAJobWritesThatIsALinkIsNamedAndOtherLinksAreLeftAlone)
{
    const struct {
        const char* what;
        const char* link; // made in the master folder, leading outside it
        bool toFolder;    // to a folder, else to a file
        bool named;       // linkedEntry names it
    } cases[] = {
        {"settings", "settings", false, true},
        {"adjustments", "adjustments", false, true},
        {"the previous adjustments", "adjustments-old", false, true},
        {"metrics", "metrics", false, true},
        {"substitutions", "subs", false, true},
        {"the letter pictures", "imgs", true, true},
        {"the measuring pictures", "tmp", true, true},
        {"a picture", "imgs/gl1.png", false, true},
        {"the measuring listing", "tmp/lst.txt", false, true},
        {"a note no job writes", "notes", false, false},
        {"deeper than a job writes", "imgs/old/gl1.png", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString master = dir.filePath("jobs/master");
        const QString outside = dir.filePath("jobs/elsewhere");
        ASSERT_TRUE(writeFile(outside + "/file"));
        // An ordinary entry stands beside the link, so a plain file must not be named in its
        // stead.
        ASSERT_TRUE(writeFile(master + "/settings"));
        const QString link = master + '/' + c.link;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
        // Left out for links to a folder: a real "imgs" would then occupy the link's name, and
        // QFile::remove does not take a folder away.
        if (!c.toFolder)
            ASSERT_TRUE(writeFile(master + "/imgs/gl2.png")); // pictures beside it
        // Clears the ordinary "settings" in the row that links that name, since a link cannot be
        // made over an existing file.
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(c.toFolder ? outside : outside + "/file", link));
        EXPECT_EQ(linkedEntry(master), c.named ? link : QString());
        EXPECT_EQ(linkedEntryProblem(master).contains(link), c.named);
    }
    QTemporaryDir dir;
    const QString master = dir.filePath("jobs/master");
    ASSERT_TRUE(QDir().mkpath(master));
    // The target does not exist, and QFileInfo::exists follows links, so a check resting on it
    // would take this entry for absent.
    ASSERT_TRUE(QFile::link(master + "/gone", master + "/metrics"));
    EXPECT_EQ(linkedEntry(master), master + "/metrics") << "a link that leads nowhere yet";
}
