// The staging routines: collecting files from folders, recognising a TDS tree,
// the dry run of a copy and the scan of the staged tree.
#include "core/module1.h"
#include "tds/staging.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Fixture for the routines of Module1, which keep their results in Module1's own lists instead of
// returning them. Each test gets a fresh temporary folder, builds its trees below it through
// path(), runs one routine and compares the whole lists, so order and duplicates matter as much as
// content. The dry-run tests also read ui.texts and desktop.revealed, where a message or a
// revealed folder shows up.
class Staging : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These lists belong to Module1 and outlive a test. Without the clearing, entries of one
        // test would turn up in the exact comparisons of the next.
        Module1::flist.clear();
        Module1::fitem.clear();
        Module1::overwritten.clear();
    }
    QString path(const QString& relative) const { return dir.filePath(relative); }

    QTemporaryDir dir;
    ScriptedUi ui;
    RecordingDesktop desktop;
};

} // namespace

// flist and fitem run in parallel: the name at one index belongs to the path at the same index. A
// folder's content is listed at the place where the folder's name sorts, so .git/e.sty comes
// before a.afm, and the files of b stand between a.afm and the last file of in.
TEST_F(Staging, XfolderListsFilesDepthFirstWithoutHiddenOnesOrBackslashes)
{
    writeFile(path("in/a.afm"));
    writeFile(path("in/b/c.pfb"));
    writeFile(path("in/b/.hidden"));
    writeFile(path("in/b/deeper/d.tfm"));
    // The literal holds a single backslash, so the file on disk is named c\x.vf. Its name is
    // listed as cx.vf, while its path keeps the backslash, as the file could not be found without
    // it.
    writeFile(path("in/c\\x.vf"));
    writeFile(path("in/.git/e.sty")); // a hidden folder is walked; only hidden files are left out
    // One entry placed in both lists beforehand shows that the walk appends and leaves earlier
    // results alone.
    Module1::flist << "earlier";
    Module1::fitem << "/earlier";

    Module1::Xfolder(path("in"));

    EXPECT_EQ(Module1::flist,
              QStringList({"earlier", "e.sty", "a.afm", "c.pfb", "d.tfm", "cx.vf"}));
    EXPECT_EQ(Module1::fitem,
              QStringList({"/earlier", path("in/.git/e.sty"), path("in/a.afm"), path("in/b/c.pfb"),
                           path("in/b/deeper/d.tfm"), path("in/c\\x.vf")}));
}

// The folder target lies outside in, so t.tfm can be listed only by following the link. The second
// link would bring a.tfm up again as in/loop/a.tfm; the expected list has it once.
TEST_F(Staging, XfolderFollowsLinksButNotInCircles)
{
    writeFile(path("target/t.tfm"));
    writeFile(path("in/a.tfm"));
    QFile::link(path("target"), path("in/linked"));
    QFile::link(path("in"), path("in/loop")); // back to the folder being walked
    Module1::Xfolder(path("in"));
    EXPECT_EQ(Module1::flist, QStringList({"a.tfm", "t.tfm"}));
}

TEST_F(Staging, AppearsLikeTdsByAFontsOrTexSubfolder)
{
    const struct {
        const char* folder;
        // A trailing slash marks an entry to be made as a folder; without one it becomes a file.
        // Unused places are null.
        const char* entries[2];
        bool tds;
    } cases[] = {
        {"fonts", {"Fonts/", "doc/"}, true},
        {"tex", {"TEX/", nullptr}, true},
        {"docs", {"doc/", "source/"}, false},
        {"file", {"tex", "fonts"}, false}, // files of those names do not count
        {"empty", {nullptr, nullptr}, false},
    };
    for (const auto& c : cases) {
        const QString folder = path(c.folder);
        QDir().mkpath(folder);
        for (const char* entry : c.entries) {
            // A null entry would otherwise become an empty name, and the file case would be asked
            // to write to the folder itself.
            if (!entry)
                continue;
            const QString name = entry;
            if (name.endsWith('/'))
                QDir().mkpath(folder + "/" + name);
            else
                writeFile(folder + "/" + name);
        }
        EXPECT_EQ(Module1::appearsLikeTDS(folder), c.tds) << c.folder;
    }
}

TEST_F(Staging, DryRunListsTheFilesACopyWouldReplaceInOrder)
{
    writeFile(path("src/fonts/tfm/a.tfm"));
    writeFile(path("src/fonts/tfm/b.tfm"));
    writeFile(path("src/fonts/vf/new/c.vf")); // no namesake folder: not looked into
    writeFile(path("src/.hidden/x.tfm"));
    writeFile(path("src/tex/.sty"));
    writeFile(path("dst/fonts/tfm/a.tfm"));
    writeFile(path("dst/fonts/tfm/b.tfm"));
    writeFile(path("dst/.hidden/x.tfm"));
    writeFile(path("dst/tex/.sty"));
    // With fonts/vf present in the target, the walk gets as far as vf and meets new, the first
    // folder without a namesake.
    QDir().mkpath(path("dst/fonts/vf"));

    // Files that would be replaced do not make the result false; they only fill the list, and no
    // message is shown. False is kept for a clash of a file with a folder.
    EXPECT_TRUE(Module1::dryruncopy(path("src"), path("dst")));
    EXPECT_EQ(Module1::overwritten,
              QStringList({path("dst/fonts/tfm/a.tfm"), path("dst/fonts/tfm/b.tfm")}));
    EXPECT_TRUE(ui.texts.isEmpty());

    // An empty source, or a target that does not exist, adds nothing.
    Module1::overwritten.clear();
    QDir().mkpath(path("empty"));
    EXPECT_TRUE(Module1::dryruncopy(path("empty"), path("dst")));
    EXPECT_TRUE(Module1::dryruncopy(path("src"), path("nowhere")));
    EXPECT_TRUE(Module1::overwritten.isEmpty());
}

// The three top-level names give one case each: a.tfm is a file on both sides, fonts a folder
// meeting a file, z.tfm a file meeting a folder. They are met in this order, so the first run ends
// at fonts and says nothing of z.tfm.
TEST_F(Staging, DryRunStopsAtAFolderMeetingAFileAndTheReverse)
{
    writeFile(path("src/a.tfm"));
    writeFile(path("src/fonts/x.tfm"));
    writeFile(path("src/z.tfm"));
    writeFile(path("dst/a.tfm"));
    writeFile(path("dst/fonts")); // a file where a folder must go
    QDir().mkpath(path("dst/z.tfm"));

    EXPECT_FALSE(Module1::dryruncopy(path("src"), path("dst")));
    EXPECT_EQ(ui.texts, QStringList{"File named " + path("dst/fonts") +
                                    " has same name as a folder that must be copied. You must "
                                    "rename it."});
    EXPECT_EQ(desktop.revealed, QStringList{path("dst/fonts")});
    // What was found before the clash stays.
    EXPECT_EQ(Module1::overwritten, QStringList{path("dst/a.tfm")});

    // With the first clash gone, fonts has no namesake in the target and the walk goes on to
    // z.tfm. The messages and revealed paths are emptied so that the second run is compared by
    // itself.
    QFile::remove(path("dst/fonts"));
    ui.texts.clear();
    desktop.revealed.clear();
    EXPECT_FALSE(Module1::dryruncopy(path("src"), path("dst")));
    EXPECT_EQ(ui.texts, QStringList{"A folder named " + path("dst/z.tfm") +
                                    " has the same name as a file that must be copied. You must "
                                    "rename it."});
    EXPECT_EQ(desktop.revealed, QStringList{path("dst/z.tfm")});
}

// Endings count only in lower case: UTMR8A.PFB and X.MAP set nothing. The mixed case expects HasPS
// although it holds no .pfb file, and MapsFound takes bare names, without their folders.
TEST_F(Staging, SearchtmpSetsTheFlagsFromTheListingWithRegardToCase)
{
    const struct {
        const char* name;
        QStringList files;
        bool ps, mf, ttf, map;
        QStringList maps;
    } cases[] = {
        {"type1", {"fonts/type1/urw/times/utmr8a.pfb"}, true, false, false, false, {}},
        {"upper", {"fonts/type1/urw/times/UTMR8A.PFB", "X.MAP"}, false, false, false, false, {}},
        {"mixed",
         {"fonts/source/a.mf", "fonts/truetype/b.ttf", "fonts/map/dvips/utm.map",
          "fonts/map/dvips/zz.map", "fonts/afm/c.pfm"},
         true,
         true,
         true,
         true,
         {"utm.map", "zz.map"}},
        // A folder's name counts too, in its entry and in its heading.
        {"folder", {"odd.map/x.txt"}, false, false, false, true, {"odd.map", "./odd.map:"}},
        {"hidden", {".x.map", "fonts/.y.pfb"}, false, false, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // searchtmp takes no argument: this is the folder it scans.
        Module1::tmpfolder = path(c.name);
        QDir().mkpath(Module1::tmpfolder);
        for (const QString& file : c.files)
            writeFile(Module1::tmpfolder + "/" + file);
        // What an earlier scan left is replaced.
        Module1::overwritten = {"old"};
        Module1::MapsFound = {"old.map"};
        // Every flag starts as true, so an expected false proves that the scan resets it and does
        // not merely leave it unset.
        Module1::HasPS = Module1::HasMF = Module1::HasTTF = Module1::HasMap = true;

        Module1::searchtmp();

        EXPECT_EQ(Module1::HasPS, c.ps);
        EXPECT_EQ(Module1::HasMF, c.mf);
        EXPECT_EQ(Module1::HasTTF, c.ttf);
        EXPECT_EQ(Module1::HasMap, c.map);
        EXPECT_EQ(Module1::MapsFound, c.maps);
        EXPECT_TRUE(Module1::overwritten.isEmpty());
    }
    // The scanned folders vanish with the fixture's temporary folder, so no later test should find
    // this path still set.
    Module1::tmpfolder.clear();
}
