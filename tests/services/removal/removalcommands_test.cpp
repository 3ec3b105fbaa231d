// The command lines of a removal as exact texts, the updmap.cfg edit and the
// reading of updmap's map listing.
#include "removal/removalcommands.h"
#include "tests/kit/recordedoutput.h"

#include <gtest/gtest.h>

using namespace FontRemoval;

namespace {

// The tests here compare what a removal would do with exact expected values. removalSteps turns
// one StepsInput into ordered shell commands, each marked as root's or the user's, and
// foldersAbove works out which parent folders may be left empty. withoutMapLines edits the text of
// an updmap.cfg, and listedAsEnabled reads a recorded map listing to tell whether a configuration
// file enables a map. Their inputs are texts and lists written here, apart from the recorded
// listing.
const QString kBin = "/usr/bin";
const QString kSys = "'/usr/bin/updmap-sys'";

// Prints the steps one per line with their rights, so that a failed comparison can be read as the
// command sequence it is.
std::string show(const QList<Step>& steps)
{
    QStringList lines;
    for (const Step& step : steps)
        lines << QString(step.privileged ? "[root] " : "[user] ") + step.command;
    return lines.join("\n").toStdString();
}

} // namespace

TEST(RemovalSteps, ByLocationMethodAndMap)
{
    // One path has a space and the other a quote, so every row using them also checks the quoting:
    // it's must appear as 'it'\''s' in the rm lines.
    const QStringList paths = {"/t/fonts/tfm/urw/kw pal", "/t/tex/latex/it's"};
    const QStringList one = {paths[0]};
    // The method chooses how maps are regenerated: 0 runs updmap-user, 1 runs updmap-sys under
    // sudo -H, 2 runs it under plain sudo, and an unknown one such as 7 runs nothing. Only method
    // 1 adds -H to the disabling of a system map too; method 0 does that with plain sudo.
    const struct {
        const char* what;
        // The values are given by position, so a swapped pair of booleans still compiles. After
        // the map name come: disable it in the system, disable it for the user only, and
        // regenerate the maps. Then follow the folders to delete, the map file and the tree. The
        // last two booleans ask for the user's own maps to be made again and say that another tree
        // has the same map, and the final list holds the folders to drop if they are empty.
        StepsInput input;
        // The order counts. Disabling comes first with --nohash --nomkmap, which only edits the
        // configuration, so the regeneration after it already leaves the map out. Deletions
        // follow, then rmdir on emptied folders, then mktexlsr for a system tree, because ls-R
        // must describe what is left. If another tree has the map, regeneration moves to the end
        // so that updmap finds that copy and not the one being deleted.
        QList<Step> steps;
    } cases[] = {
        {"system, sudo -H, map enabled in the system",
         {true,
          1,
          kBin,
          "kwpal.map",
          true,
          false,
          true,
          paths,
          "/t/fonts/map/dvips/urw/kwpal.map",
          "/t",
          false,
          false,
          {}},
         {{true, "/usr/bin/sudo -H " + kSys + " --nohash --nomkmap --disable 'kwpal.map'"},
          {true, "/usr/bin/sudo -H " + kSys},
          {true, "/usr/bin/sudo /bin/rm -rf -- '/t/fonts/tfm/urw/kw pal'"},
          {true, "/usr/bin/sudo /bin/rm -rf -- '/t/tex/latex/it'\\''s'"},
          {true, "/usr/bin/sudo /bin/rm -f -- '/t/fonts/map/dvips/urw/kwpal.map'"},
          {true, "/usr/bin/sudo '/usr/bin/mktexlsr' '/t'"}}},
        {"system, plain sudo, no map",
         {true, 2, kBin, "", false, false, false, {paths[0]}, "", "/t", false, false, {}},
         {{true, "/usr/bin/sudo /bin/rm -rf -- '/t/fonts/tfm/urw/kw pal'"},
          {true, "/usr/bin/sudo '/usr/bin/mktexlsr' '/t'"}}},
        {"personal, updmap-user regenerates with the user's rights",
         {false,
          0,
          kBin,
          "kwpal.map",
          false,
          false,
          true,
          paths,
          "/h/kwpal.map",
          "/t",
          false,
          false,
          {}},
         {{false, "'/usr/bin/updmap-user'"},
          {false, "/bin/rm -rf -- '/t/fonts/tfm/urw/kw pal'"},
          {false, "/bin/rm -rf -- '/t/tex/latex/it'\\''s'"},
          {false, "/bin/rm -f -- '/h/kwpal.map'"}}},
        {"personal, method 0, system copy disabled with plain sudo",
         {false, 0, kBin, "kwpal.map", true, false, true, {}, "", "/t", false, false, {}},
         {{true, "/usr/bin/sudo " + kSys + " --nohash --nomkmap --disable 'kwpal.map'"},
          {false, "'/usr/bin/updmap-user'"}}},
        {"personal, method 2, nothing changed: no regeneration",
         {false,
          2,
          kBin,
          "kwpal.map",
          false,
          false,
          false,
          {},
          "/h/kwpal.map",
          "/t",
          false,
          false,
          {}},
         {{false, "/bin/rm -f -- '/h/kwpal.map'"}}},
        {"personal by a non-administrator: only the user's maps change",
         {false,
          1,
          kBin,
          "kwpal.map",
          false,
          true,
          false,
          {},
          "/h/kwpal.map",
          "/t",
          false,
          false,
          {}},
         {{false, "'/usr/bin/updmap-user' --nohash --disable 'kwpal.map'"},
          {false, "/bin/rm -f -- '/h/kwpal.map'"}}},
        {"an unknown method regenerates nothing",
         {false, 7, kBin, "kwpal.map", false, false, true, {}, "", "/t", false, false, {}},
         {}},
        {"personal under sudo -H: the user's own maps are made again too",
         {false,
          1,
          kBin,
          "kwpal.map",
          false,
          false,
          true,
          one,
          "/h/kwpal.map",
          "/t",
          true,
          false,
          {}},
         {{true, "/usr/bin/sudo -H " + kSys},
          {false, "'/usr/bin/updmap-user'"},
          {false, "/bin/rm -rf -- '/t/fonts/tfm/urw/kw pal'"},
          {false, "/bin/rm -f -- '/h/kwpal.map'"}}},
        {"personal, updmap-user by method: run once for the user's maps",
         {false,
          0,
          kBin,
          "kwpal.map",
          false,
          false,
          true,
          {},
          "/h/kwpal.map",
          "/t",
          true,
          false,
          {}},
         {{false, "'/usr/bin/updmap-user'"}, {false, "/bin/rm -f -- '/h/kwpal.map'"}}},
        {"system copy of a map another tree has: regenerated after the ls-R rebuild",
         {true,
          2,
          kBin,
          "kwpal.map",
          false,
          false,
          true,
          one,
          "/t/fonts/map/dvips/urw/kwpal.map",
          "/t",
          false,
          true,
          {}},
         {{true, "/usr/bin/sudo /bin/rm -rf -- '/t/fonts/tfm/urw/kw pal'"},
          {true, "/usr/bin/sudo /bin/rm -f -- '/t/fonts/map/dvips/urw/kwpal.map'"},
          {true, "/usr/bin/sudo '/usr/bin/mktexlsr' '/t'"},
          {true, "/usr/bin/sudo " + kSys}}},
        {"personal copy of a map another tree has: the user's maps after the removal",
         {false,
          1,
          kBin,
          "kwpal.map",
          false,
          false,
          false,
          one,
          "/h/kwpal.map",
          "/t",
          true,
          true,
          {}},
         {{false, "/bin/rm -rf -- '/t/fonts/tfm/urw/kw pal'"},
          {false, "/bin/rm -f -- '/h/kwpal.map'"},
          {false, "'/usr/bin/updmap-user'"}}},
        {"system: the emptied folders go after the deletions, before the ls-R rebuild",
         {true,
          2,
          kBin,
          "",
          false,
          false,
          false,
          one,
          "",
          "/t",
          false,
          false,
          {"/t/fonts/tfm/urw", "/t/tex/latex/it's"}},
         {{true, "/usr/bin/sudo /bin/rm -rf -- '/t/fonts/tfm/urw/kw pal'"},
          {true, "/usr/bin/sudo /bin/rmdir --ignore-fail-on-non-empty -- '/t/fonts/tfm/urw'"},
          {true, "/usr/bin/sudo /bin/rmdir --ignore-fail-on-non-empty -- '/t/tex/latex/it'\\''s'"},
          {true, "/usr/bin/sudo '/usr/bin/mktexlsr' '/t'"}}},
        {"personal: with the user's rights, before the user's maps are made again",
         {false,
          1,
          kBin,
          "kwpal.map",
          false,
          false,
          false,
          one,
          "/h/kwpal.map",
          "/t",
          true,
          true,
          {"/t/fonts/tfm/urw"}},
         {{false, "/bin/rm -rf -- '/t/fonts/tfm/urw/kw pal'"},
          {false, "/bin/rm -f -- '/h/kwpal.map'"},
          {false, "/bin/rmdir --ignore-fail-on-non-empty -- '/t/fonts/tfm/urw'"},
          {false, "'/usr/bin/updmap-user'"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<Step> steps = removalSteps(c.input);
        // Equality covers the root flag as well as the text, so a command that is right but runs
        // with the wrong rights fails.
        EXPECT_EQ(steps, c.steps) << show(steps);
    }
}

// The folders above the removed paths that may be left empty: up to the
// tree's standard folders, never the tree or a folder outside it, never one
// inside a removed path; each once, deepest first.
TEST(RemovalSteps, FoldersAboveTheRemovedPaths)
{
    const struct {
        const char* what;
        // Empty names and "/" count as no tree and yield nothing. A tree matches whole folder
        // names only, so /tt/fonts is not inside /t.
        QStringList trees;
        // How deep the standard folders reach depends on the branch. For /t/fonts/tfm/urw/pal the
        // folder /t/fonts/tfm stays and urw is listed. Under map and enc the driver's folder stays
        // too, so /t/fonts/map/dvips/pal.map lists nothing, while /t/fonts/map/dvips/urw/pal.map
        // lists urw.
        QStringList removed;
        // Deepest first is what lets rmdir work, as a/b must be gone before a can be empty.
        // Folders of equal depth keep the order of the trees and then that of the removed paths:
        // /v comes before /h in the last row although /h was removed first.
        QStringList folders;
    } cases[] = {
        {"a family's folders and its map",
         {"/t"},
         {"/t/fonts/tfm/urw/pal", "/t/tex/latex/urw/pal", "/t/fonts/map/dvips/urw/pal.map",
          "/t/fonts/vf/urw/pal"},
         {"/t/fonts/map/dvips/urw", "/t/fonts/tfm/urw", "/t/tex/latex/urw", "/t/fonts/vf/urw"}},
        {"deeper folders first, each once",
         {"/t"},
         {"/t/fonts/type1/urw/a/b/pal", "/t/fonts/type1/urw/x"},
         {"/t/fonts/type1/urw/a/b", "/t/fonts/type1/urw/a", "/t/fonts/type1/urw"}},
        {"standard folders stay: two levels down, a driver's map or encoding folder",
         {"/t"},
         {"/t/fonts/tfm/pal", "/t/tex/latex/pal", "/t/fonts/map/dvips/pal.map",
          "/t/fonts/enc/pdftex/x.enc", "/t/fonts/pal.map", "/t/README"},
         {}},
        {"a folder inside a removed path, or that path itself, is not listed",
         {"/t"},
         {"/t/tex/latex/pub/pub", "/t/tex/latex/pub"},
         {}},
        {"outside every tree, in a tree's name's neighbour, or no tree",
         {"/t", "", "/"},
         {"/elsewhere/fonts/tfm/urw/pal", "/tt/fonts/tfm/urw/pal", "", "/t"},
         {}},
        {"two trees, each with its own standard folders",
         {"/v", "/h"},
         {"/h/fonts/tfm/urw/pal", "/v/fonts/tfm/urw/pal"},
         {"/v/fonts/tfm/urw", "/h/fonts/tfm/urw"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(foldersAbove(c.trees, c.removed), c.folders);
    }
}

TEST(PersonalConfigEdit, TakesOutOnlyTheMapsOwnLines)
{
    // Only the name after Map or MixedMap decides, and it must match whole and in the same case.
    // An ordinary comment that mentions the map stays, and so does a KanjiMap line. The name
    // kwpal1map is there because an unescaped dot in a pattern would match it.
    const QByteArray config = "# kwpal.map is ours\n"
                              "Map kwpal.map\n"
                              "MixedMap\tkwpal.map  \n"
                              "#! Map kwpal.map\n"
                              "#!Map kwpal.map\r\n"
                              "Map kwpalx.map\n"
                              "Map xkwpal.map\n"
                              "Map kwpal1map\n"
                              "Map KWPAL.map\n"
                              "KanjiMap kwpal.map\n"
                              "LW35 URWkb\n";
    const ConfigEdit edit = withoutMapLines(config, "kwpal.map");
    // The four are the Map line, the MixedMap line with its tab and trailing blanks, and both
    // disabled "#!" lines, with or without a space after the mark and even with a carriage return
    // at the end.
    EXPECT_EQ(edit.removed, 4);
    EXPECT_EQ(edit.text, "# kwpal.map is ours\n"
                         "Map kwpalx.map\n"
                         "Map xkwpal.map\n"
                         "Map kwpal1map\n"
                         "Map KWPAL.map\n"
                         "KanjiMap kwpal.map\n"
                         "LW35 URWkb\n");
    // The plus sign must be taken literally. Read as a pattern, a+b.map would miss this line and
    // remove the aab.map line below instead.
    EXPECT_EQ(withoutMapLines("Map a+b.map\n", "a+b.map").removed, 1);
    EXPECT_EQ(withoutMapLines("Map aab.map\n", "a+b.map").removed, 0);
}

// Against the listing updmap-sys really printed (see the fixture's README):
// charter.map disabled and kwcrlf.map enabled by the sandbox's system copy,
// the distribution's maps enabled by its own files, dvips35.map built in.
TEST(MapListing, EnabledByASystemConfigurationFile)
{
    const QString listing = recordedOutput("updmap", "listmaps-sys.txt");
    // This is the folder of the sandbox's own system configuration, the one that enables
    // kwcrlf.map in the recording.
    const QString sysconfig = "/tmp/kernwick-sandbox-Rec0rd/sysconfig";
    for (const char* name : {"cm.map", "lm.map", "kwcrlf.map"})
        EXPECT_TRUE(listedAsEnabled(listing, name, {})) << name;
    // Names are compared whole and with their case, so CM.map and cm do not match cm.map. A
    // configuration file's own name in the listing is not a map, and a map that is not listed
    // counts as not enabled.
    for (const char* name :
         {"charter.map", "dvips35.map", "CM.map", "cm", "updmap.cfg", "kwnotlisted.map"})
        EXPECT_FALSE(listedAsEnabled(listing, name, {})) << name;

    // Enabled only by a personal tree's copy: not enabled for the system.
    EXPECT_FALSE(listedAsEnabled(listing, "kwcrlf.map", {sysconfig}));
    // Leaving out a tree only discards what its files enable; cm.map is enabled by a file
    // elsewhere and stays enabled.
    EXPECT_TRUE(listedAsEnabled(listing, "cm.map", {sysconfig}));
    // A tree is a folder, not a prefix of the name.
    EXPECT_TRUE(listedAsEnabled(listing, "kwcrlf.map", {"/tmp/kernwick-sandbox-Rec0rd/sys"}));
}
