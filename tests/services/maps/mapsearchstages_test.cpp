// The map search's stages and report over small trees of its own, and the
// lookups that the Install tab uses: sections with and without hits, copies of
// pdftex.map, the maps that updmap writes, the whole home folder, a stage cut
// short by the time-out, and the joined result of the two lookups.
#include "core/module1.h"
#include "maps/mapfiles.h"
#include "maps/mapsearch.h"
#include "maps/mapsearchstages.h"
#include "tests/core/sandboxtrees.h"
#include "tests/kit/environmentvariable.h"
#include "tests/kit/texsandbox.h"
#include "tests/maps/maptestfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Module1;

namespace {

// The report with its carriage returns shown as line feeds.
QString shown(const QString& report)
{
    return QString(report).replace('\r', '\n');
}

class MapSearchStagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString root = dir.path();
        places.activeMap = root + "/var/fonts/map/pdftex/updmap/pdftex.map";
        places.otherMaps = {root + "/old/fonts/map/pdftex/updmap/pdftex.map",
                            root + "/none/fonts/map/pdftex/updmap/pdftex.map",
                            root + "/gone/fonts/map/pdftex/updmap/pdftex.map"};
        places.impermanentMapFolder = root + "/home/.texlive/texmf-var/fonts/map/dvips";
        places.systemMapFolders = {root + "/dist/fonts/map/dvips", root + "/missing",
                                   root + "/local/fonts/map/dvips"};
        places.personalMapFolder = root + "/home/texmf/fonts/map/dvips";
        places.home = root + "/home";

        writeFile(places.activeMap, "ptmr8r Times-Roman <8r.enc\nphvr8r Helvetica\n");
        writeFile(places.otherMaps[0], "ptmr8r Old-Times\n");
        writeFile(places.otherMaps[1], "phvr8r Helvetica\n");
        writeFile(places.impermanentMapFolder + "/kw/kw.map", "ptmr8c KwVar\n");
        writeFile(places.impermanentMapFolder + "/UpDmap/gen.map", "ptmr8r generated\n");
        writeFile(places.impermanentMapFolder + "/kw/upper.MAP", "ptmr8u upper\n");
        writeFile(root + "/dist/fonts/map/dvips/urw/utm.map", "ptmr8r NimbusRomNo9L-Regu\n");
        writeFile(root + "/dist/fonts/map/dvips/urw/uhv.map", "phvr8r NimbusSanL-Regu\n");
        writeFile(root + "/local/fonts/map/dvips/kw/LOCAL.MAP", "xptmr Local\n");
        writeFile(places.personalMapFolder + "/kw/home.map", "ptmrx Home\n");
        writeFile(places.home + "/work/stray.map", "ptmr stray\n");
        writeFile(places.home + "/.cache/cached.map", "ptmr cached\n");
    }

    QTemporaryDir dir;
    MapSearchPlaces places;
};

} // namespace

TEST(MapSearchReport, TreeSectionBreaksAtColonsAndLineEnds)
{
    const struct {
        const char* hits;
        const char* section;
    } cases[] = {
        {"", ""},
        {"/d/a.map:ptmr8r Times", "\r/d/a.map:\r  ptmr8r Times\r"},
        {"/d/a.map:x\n/d/b.map:y", "\r/d/a.map:\r  x\r/d/b.map:\r  y\r"},
        {"/d/a.map:x: y", "\r/d/a.map:\r  x:\r   y\r"},
        {"a::\n\nb", "\ra:\r  :\r  \r\rb\r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(treeSection(c.hits), c.section) << c.hits;
}

TEST_F(MapSearchStagesTest, EveryStageReportsItsHitsAsPathsOverIndentedLines)
{
    const MapSearchStages search(places, "ptmr", true);
    EXPECT_EQ(search.quotedText(), "\"ptmr\"");
    const QString root = dir.path();
    EXPECT_EQ(shown(search.activeMapSection()), "Search target found in master pdftex.map:\n" +
                                                    places.activeMap + ":\n" +
                                                    "  ptmr8r Times-Roman <8r.enc\n");
    // Only the copy with hits has a section; the missing copy adds nothing.
    EXPECT_EQ(shown(search.otherMapSections()), places.otherMaps[0] + ":\n  ptmr8r Old-Times\n");
    // Neither the maps below "UpDmap" nor a name ending in ".MAP" here.
    EXPECT_EQ(shown(search.impermanentTreeSection()),
              "\n" + places.impermanentMapFolder + "/kw/kw.map:\n  ptmr8c KwVar\n");
    EXPECT_EQ(shown(search.systemTreeSection()),
              "\n" + root + "/dist/fonts/map/dvips/urw/utm.map:\n  ptmr8r NimbusRomNo9L-Regu\n" +
                  root + "/local/fonts/map/dvips/kw/LOCAL.MAP:\n  xptmr Local\n");
    EXPECT_EQ(shown(search.personalSection(false)),
              "\n" + places.personalMapFolder + "/kw/home.map:\n  ptmrx Home\n");
    // The whole home folder: the impermanent tree again and work folders, not caches.
    EXPECT_EQ(shown(search.personalSection(true)),
              "\n" + places.impermanentMapFolder + "/UpDmap/gen.map:\n  ptmr8r generated\n" +
                  places.impermanentMapFolder + "/kw/kw.map:\n  ptmr8c KwVar\n" +
                  places.impermanentMapFolder + "/kw/upper.MAP:\n  ptmr8u upper\n" +
                  places.personalMapFolder + "/kw/home.map:\n  ptmrx Home\n" + places.home +
                  "/work/stray.map:\n  ptmr stray\n");
}

TEST_F(MapSearchStagesTest, CaseAndNoHits)
{
    const MapSearchStages exact(places, "PTMR", false);
    EXPECT_EQ(shown(exact.activeMapSection()),
              "Nothing found in master pdftex.map:\n" + places.activeMap + ":\n");
    for (const QString& section :
         {exact.otherMapSections(), exact.impermanentTreeSection(), exact.systemTreeSection(),
          exact.personalSection(false), exact.personalSection(true)})
        EXPECT_EQ(section, "");

    // No active map known: nothing is read, and the section says so.
    places.activeMap.clear();
    EXPECT_EQ(shown(MapSearchStages(places, "ptmr", true).activeMapSection()),
              "Nothing found in master pdftex.map:\n:\n");
}

TEST_F(MapSearchStagesTest, AStageCutShortSaysSo)
{
    // A file that is not ASCII alone goes to grep, whose stand-in never ends.
    writeFile(dir.path() + "/dist/fonts/map/dvips/urw/wait.map", "ptmr caf\xe9\n");
    const QString bin = dir.path() + "/bin";
    writeFile(bin + "/grep", "#!/bin/sh\nexec sleep 1000\n");
    QFile::setPermissions(bin + "/grep", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const EnvironmentVariable searchPath("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
    const MapSearchStages search(places, "ptmr", true, 500);
    EXPECT_EQ(shown(search.systemTreeSection()).section('\n', -2, -2),
              "The search was cut short after 0.5 seconds: not every map file in " +
                  places.systemMapFolders.join(", ") + " was searched.");
    EXPECT_FALSE(search.personalSection(false).contains("cut short"));
}

// However the hits come in (read here, or by grep for a file that is not
// ASCII alone), a section is what all the hits gathered give: white space at
// both ends of the whole left out, none lost between files; it is appended to
// the report it is given.
TEST_F(MapSearchStagesTest, ASectionIsTheGatheredHitsWrittenOut)
{
    const QString dvips = dir.path() + "/%1/fonts/map/dvips/";
    writeFile(dvips.arg("dist") + "crlf/a.map", "ptmr a\r\nptmr b  \r\n");
    writeFile(dvips.arg("dist") + "utf8/b.map", "ptmr \xc3\x9c\n");
    // The last file of all: its last hits end in a no-break space and blanks.
    writeFile(dvips.arg("local") + "zz/last.map", "ptmr end\xc2\xa0\n   \n");
    const QByteArrayList files = findMapFiles(places.systemMapFolders).paths;
    ASSERT_TRUE(files.last().endsWith("zz/last.map"));
    for (const QString text : {"ptmr", " "}) {
        const MapSearchStages search(places, text, false);
        const QString section = search.systemTreeSection();
        EXPECT_EQ(section, treeSection(grepMapFiles(text, false, files, HitFile::Always).lines))
            << text.toStdString();
        EXPECT_EQ(search.systemTreeSection("Before\r"), "Before\r" + section) << text.toStdString();
    }
    const QString section = MapSearchStages(places, "ptmr", false).systemTreeSection();
    EXPECT_TRUE(section.contains(":\r  ptmr a\r\r" + dvips.arg("dist")));
    EXPECT_TRUE(section.contains(":\r  ptmr \u00dc\r"));
    EXPECT_TRUE(section.endsWith("last.map:\r  ptmr end\r"));
    EXPECT_TRUE(
        MapSearchStages(places, " ", false).systemTreeSection().endsWith("last.map:\r  \r"));
}

// A section of megabytes is written by a few threads side by side: it is the
// section that the gathered hits give when written line by line, in either
// layout.
TEST_F(MapSearchStagesTest, ASectionOfMegabytesIsWrittenWhole)
{
    QByteArray big;
    for (int i = 0; i < 40000; ++i)
        big += "ptmr" + QByteArray::number(i) + " Font: " + QByteArray(i % 100, 'x') + " <a.pfb\n";
    writeFile(places.activeMap, big);
    writeFile(dir.path() + "/dist/fonts/map/dvips/big/big.map", big);
    const MapSearchStages search(places, "ptmr", false);

    const QByteArrayList files = findMapFiles(places.systemMapFolders).paths;
    const QString tree = search.systemTreeSection();
    EXPECT_GT(tree.size(), 4 << 20);
    EXPECT_TRUE(tree == treeSection(grepMapFiles("ptmr", false, files, HitFile::Always).lines));

    QString indented = "Search target found in master pdftex.map:\r" + places.activeMap + ":\r";
    for (const QString& line :
         grepMapFiles("ptmr", false, {QFile::encodeName(places.activeMap)}, HitFile::Never)
             .lines.split('\n'))
        indented += "  " + line + "\r";
    const QString copy = search.activeMapSection();
    EXPECT_GT(copy.size(), 2 << 20);
    EXPECT_TRUE(copy == indented);
}

// Both layouts of the hit lines, written from the bytes the search read or,
// for a file that is not ASCII alone, from grep's output: each line as the
// file holds it, however it ends and whatever its case and encoding.
TEST_F(MapSearchStagesTest, SectionsShowEachHitLineAsTheFileHoldsIt)
{
    const QString map = dir.path() + "/one/fonts/map/dvips/kw/one.map";
    places.activeMap = map;
    places.systemMapFolders = {dir.path() + "/one/fonts/map/dvips"};
    const QString copyTitle = "Search target found in master pdftex.map:\r" + map + ":\r";
    const struct {
        const char* what;
        QByteArray content;
        const char* text;
        bool ignoreCase;
        QString copySection; // under the active map's title
        QString treeSection; // "@" for the map's path and its colon
    } cases[] = {
        {"a hit in the last line, which has no line end", "% phvr8r\nptmr last", "ptmr", false,
         "  ptmr last\r", "\r@\r  ptmr last\r"},
        {"CR-LF lines, a colon in one", "ptmr a\r\n\r\nptmr: b\r\n", "ptmr", false,
         "  ptmr a\r\r  ptmr: b\r", "\r@\r  ptmr a\r\r@\r  ptmr:\r   b\r"},
        {"case ignored in a UTF-8 line", "phvr\nPTMR \xc3\x9c\n", "ptmr", true, "  PTMR \u00dc\r",
         "\r@\r  PTMR \u00dc\r"},
        {"case ignored in a Latin-1 line", "PTMR caf\xe9\nptmr ok\n", "ptmr", true,
         "  PTMR caf\u00e9\r  ptmr ok\r", "\r@\r  PTMR caf\u00e9\r@\r  ptmr ok\r"},
        // Every line; white space at both ends of all of them left out.
        {"the empty text", " \nptmr\n\n  \n", "", false, "  ptmr\r",
         "\r@\r   \r@\r  ptmr\r@\r  \r@\r  \r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(map, c.content);
        const MapSearchStages search(places, c.text, c.ignoreCase);
        EXPECT_EQ(search.activeMapSection(), copyTitle + c.copySection);
        EXPECT_EQ(search.systemTreeSection(), QString(c.treeSection).replace("@", map + ":"));
    }
}

TEST(MapLookups, SystemAndPersonalHitsJoinedByALineFeed)
{
    TexSandbox sandbox(false);
    SandboxTrees trees;
    const QStringList savedTexmf = texmf;
    const QString local = texmflocal + "/fonts/map/dvips/kw/kwlocal.map";
    const QString home = texmfhome + "/fonts/map/dvips/kw/kwhome.map";
    writeFile(local, "kwtestr8r KwLocal\n");
    writeFile(home, "kwtestr8r KwHome\nKWTESTR8R upper\n");
    texmf.clear(); // only the local tree of the system trees

    EXPECT_EQ(searchsysmaps("kwtestr8r", 0), local + ":kwtestr8r KwLocal");
    // One personal map file: its lines come without its path.
    EXPECT_EQ(searchhomemaps("kwtestr8r", 1), "kwtestr8r KwHome\nKWTESTR8R upper");
    EXPECT_EQ(searchtexmfmaps("kwtestr8r", 0), local + ":kwtestr8r KwLocal\nkwtestr8r KwHome");
    EXPECT_EQ(searchtexmfmaps("KwHome", 0), "kwtestr8r KwHome");
    EXPECT_EQ(searchtexmfmaps("nothing-like-it", 1), "");

    const QString second = texmfhome + "/fonts/map/dvips/kw/second.map";
    writeFile(second, "kwtestr8r Second\n");
    EXPECT_EQ(searchhomemaps("kwtestr8r", 0),
              home + ":kwtestr8r KwHome\n" + second + ":kwtestr8r Second");
    texmf = savedTexmf;
}
