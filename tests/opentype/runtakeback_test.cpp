// Taking back a run of the otfinst scripts that did not end whole: the
// vendor's map put back as it was from the record of how the scripts rewrote
// it, the files they name, and the folders otftotfm worked in beside them.
#include "installers/opentype/runfolders.h"
#include "platform/foldersnapshot.h"
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using Otfinst::takeBackRun;

namespace {

// The vendor's map before the run: two families' lines, and one of an
// earlier run of the family that the run replaces.
const QByteArray kComment = "% the vendor's map\n";
const QByteArray kAlpha = "T1-alpha-regular Alpha-Regular <alpha.pfb\n";
const QByteArray kEarlier = "T1-fam-regular Fam-Regular \"T1Encoding ReEncodeFont\" <old.pfb\n";
const QByteArray kBeta = "T1-beta-regular Beta-Regular <beta.pfb\n";
const QByteArray kBefore = kComment + kAlpha + kEarlier + kBeta;
// The run's lines: the first script's take the earlier line's place at the
// end, the second script's follow.
const QByteArray kRegular = "T1-fam-regular Fam-Regular \"T1Encoding ReEncodeFont\" <fam.pfb\n";
const QByteArray kBold = "T1-fam-bold Fam-Bold \"T1Encoding ReEncodeFont\" <fambold.pfb\n";
const QByteArray kSymbols = "TS1-fam-regular Fam-Regular <fam.pfb\n";
const QByteArray kFirst = kComment + kAlpha + kBeta + kRegular + kBold;
const QByteArray kSecond = kFirst + kSymbols;
// Added by others while the run went on.
const QByteArray kTheirs = "T1-gamma-regular Gamma-Regular <gamma.pfb\n";

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RunTakeBack : public ::testing::Test {
protected:
    QString var() const { return m_dir.filePath("trees/var"); }
    QString scripts() const { return m_dir.filePath("work/scripts"); }
    QString mapFolder() const { return var() + "/fonts/map/dvips/acme"; }
    QString map() const { return mapFolder() + "/acme.map"; }
    QStringList runFolders() const
    {
        return Otfinst::runFolders(m_dir.filePath("trees/home/tex/latex/fam"), var(), "acme",
                                   "fam");
    }

    // What script number k does before it replaces path with its rewrite:
    // names path in its list and records the lines the rewrite takes out
    // (with their places) and adds, as one line, cut short when whole is false.
    void record(int k, const QString& path, const QList<std::pair<int, QByteArray>>& removed,
                const QByteArrayList& added, bool whole = true)
    {
        QByteArray line = QFile::encodeName(path).toHex();
        for (const auto& [place, text] : removed)
            line += " -" + QByteArray::number(place) + ":" + text.toHex();
        for (const QByteArray& text : added)
            line += " +" + text.toHex();
        if (whole)
            line += "\n";
        else
            line.chop(3);
        const QDir folder(scripts());
        append(folder.filePath(Otfinst::mapLinesRecord(k)), line);
        append(folder.filePath(Otfinst::writtenList(k)), QFile::encodeName(path) + '\0');
    }
    // The rewrites of the vendor's map that was there by the first script
    // and, when both, by the second; the last one's record cut short when
    // lastWhole is false.
    void recordRewrites(bool both, bool lastWhole)
    {
        record(0, map(), {{2, kEarlier}}, {kRegular, kBold}, lastWhole || both);
        if (both)
            record(1, map(), {}, {kSymbols}, lastWhole);
    }

    QTemporaryDir m_dir;

private:
    static void append(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(bytes);
    }
};

} // namespace

// The run's lines go and the lines it took out come back in their places,
// whichever of its rewrites took place before it stopped: the map is then
// byte for byte as it was, with what others added meanwhile. A map the run
// made goes, with its folder, when nothing else is in it. Nothing is named.
TEST_F(RunTakeBack, PutsTheVendorsMapBackAsItWasKeepingWhatOthersAdded)
{
    const QByteArray made = "% made by the run\n" + kRegular + kBold;
    const struct {
        const char* what;
        QByteArray before; // "": no map
        bool both;         // the second script recorded a rewrite too
        bool lastWhole;    // the last record was written whole
        QByteArray now;    // when the run stopped
        QByteArray after;  // "": gone, with its folder
    } cases[] = {
        {"both rewrites took place", kBefore, true, true, kSecond, kBefore},
        {"others added a line meanwhile", kBefore, true, true, kSecond + kTheirs,
         kBefore + kTheirs},
        {"the stop came before the second replaced the map", kBefore, true, true, kFirst, kBefore},
        {"the stop cut the second's record short", kBefore, true, false, kFirst, kBefore},
        {"the stop came before the first replaced the map", kBefore, false, true, kBefore, kBefore},
        {"the run made the map", "", false, true, made, ""},
        {"the run made the map, and others added to it", "", false, true, made + kTheirs, kTheirs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_dir.filePath("trees")).removeRecursively();
        QDir(scripts()).removeRecursively();
        QDir().mkpath(var());
        if (!c.before.isEmpty())
            writeFile(map(), c.before);
        const Platform::FolderSnapshot before(runFolders());
        if (c.before.isEmpty())
            record(0, map(), {}, {"% made by the run\n", kRegular, kBold});
        else
            recordRewrites(c.both, c.lastWhole);
        if (c.now != c.before)
            writeFile(map(), c.now);

        const Platform::LeftBehind left = takeBackRun(scripts(), 1, before);

        EXPECT_EQ(left.left, QStringList());
        EXPECT_EQ(left.changed, QStringList());
        EXPECT_EQ(contents(map()), c.after);
        EXPECT_EQ(QFileInfo::exists(mapFolder()), !c.after.isEmpty());
    }
}

// A map that a record names outside the run's folders, one reached through
// a link that took its folder's place during the run, and one that a link
// took the place of, are never written, nor what the links lead to: they
// are named.
TEST_F(RunTakeBack, NeverPutsBackAMapOutsideTheRunsFoldersOrThroughALink)
{
    const QString other = var() + "/fonts/map/dvips/other/other.map";
    const QString victim = m_dir.filePath("trees/victim/acme.map");
    enum class Place { Outside, FolderALink, MapALink };
    const struct {
        const char* what;
        Place place;
        Platform::LeftBehind named;
    } cases[] = {
        {"another vendor's map", Place::Outside, {{other}, {}}},
        {"the map's folder a link", Place::FolderALink, {{map()}, {}}},
        {"the map a link", Place::MapALink, {{}, {map()}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_dir.filePath("trees")).removeRecursively();
        QDir(scripts()).removeRecursively();
        const QString named = c.place == Place::Outside ? other : map();
        writeFile(named, kBefore);
        const Platform::FolderSnapshot before(runFolders());
        record(0, named, {{2, kEarlier}}, {kRegular, kBold});
        writeFile(victim, kFirst);
        if (c.place == Place::Outside) {
            writeFile(other, kFirst);
        } else if (c.place == Place::FolderALink) {
            ASSERT_TRUE(QDir(mapFolder()).removeRecursively());
            ASSERT_TRUE(QFile::link(QFileInfo(victim).path(), mapFolder()));
        } else {
            ASSERT_TRUE(QFile::remove(map()));
            ASSERT_TRUE(QFile::link(victim, map()));
        }

        const Platform::LeftBehind left = takeBackRun(scripts(), 0, before);

        EXPECT_EQ(left.left, c.named.left);
        EXPECT_EQ(left.changed, c.named.changed);
        EXPECT_EQ(contents(c.place == Place::Outside ? other : victim), kFirst);
    }
}

// A stop leaves the folders in which otftotfm worked beside the scripts: they
// go, with all they hold; a link of that name is not followed.
TEST_F(RunTakeBack, RemovesTheFoldersOtftotfmWorkedInBesideTheScripts)
{
    const QString elsewhere = m_dir.filePath("work/elsewhere");
    writeFile(scripts() + "/staged-k2x9_abc/fonts/tfm/acme/fam/T1-fam-regular.tfm");
    QDir().mkpath(scripts() + "/staged-0h1mpty");
    writeFile(elsewhere + "/kept.tfm");
    ASSERT_TRUE(QFile::link(elsewhere, scripts() + "/staged-link"));
    writeFile(scripts() + "/otfinst0");
    const Platform::FolderSnapshot before(runFolders());

    const Platform::LeftBehind left = takeBackRun(scripts(), 0, before);

    EXPECT_TRUE(left.isEmpty());
    EXPECT_EQ(QDir(scripts()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                        QDir::Name),
              QStringList({"otfinst0", "staged-link"}));
    EXPECT_TRUE(QFileInfo::exists(elsewhere + "/kept.tfm"));
}
