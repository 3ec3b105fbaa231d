// The map differences: the comparison, the user's edits, the difference
// files, the command chains and the local tree's updmap.cfg.
#include "maps/mapdiffs.h"

#include <gtest/gtest.h>

using namespace MapDiffs;

namespace {

const QString kBin = "/usr/bin";
const QString kSys = "/usr/bin/sudo '/usr/bin/updmap-sys' ";
const QString kUser = "'/usr/bin/updmap-user'";
const QString kSync = " --nohash --nomkmap --syncwithtrees";

// On Debian a copy of updmap.cfg lists only its changes: what it changes is
// read from updmap's listing, never from the lines the copy leaves out.
TEST(MapDiffs, DifferencesAreWhatUpdmapListsFromTheCopy)
{
    const QString copy = "/home/u/.texlive2022/texmf-config/web2c/updmap.cfg";
    const QString dist = "/usr/share/texlive/texmf-dist/web2c/updmap.cfg";
    const QString sys = "/etc/texmf/web2c/updmap.cfg";
    const QList<Module1::ListedMap> listed{
        {"Map", "charter.map", false, copy},     // disabled by the copy
        {"MixedMap", "cm.map", true, dist},      // the distribution's: no difference
        {"Map", "euler.map", false, sys},        // disabled by another copy
        {"Map", "kwextra.map", true, copy},      // added by the copy
        {"Map", "fpls.map", true, copy},         // repeated by the copy
        {"KanjiMap", "kanjix.map", true, copy},  // no kind the tab deals in
        {"Map", "dvips35.map", true, "builtin"}, // updmap's own
        {"MixedMap", "Zmixed.map", true, copy + "/../updmap.cfg"}, // the same file
    };
    const QStringList distribution{"Map charter.map", "MixedMap cm.map", "Map euler.map",
                                   "map FPLS.MAP"};
    const Differences d = copyDifferences(listed, copy, distribution);
    EXPECT_EQ(d.deletions, QStringList{"Map charter.map"});
    EXPECT_EQ(d.additions, (QStringList{"Map kwextra.map", "MixedMap Zmixed.map"}));

    // Another copy's view of the same listing.
    const Differences system = copyDifferences(listed, sys, distribution);
    EXPECT_EQ(system.deletions, QStringList{"Map euler.map"});
    EXPECT_TRUE(system.additions.isEmpty());
    EXPECT_TRUE(copyDifferences({}, copy, distribution).deletions.isEmpty());
}

TEST(MapDiffs, EditsTurnIntoMapsToDisableAndEnable)
{
    const Differences shown{{"Map a.map", "MixedMap b.map"}, {"Map x.map", "Map y.map"}};
    // Unedited lists ask for nothing, whatever they hold.
    const EditedMaps none = editedMaps(shown, {}, false, {}, false);
    EXPECT_TRUE(none.disable.isEmpty() && none.enable.isEmpty());

    const EditedMaps edited = editedMaps(shown, {"map A.map", "Map new.map", "# note", "Map a.map"},
                                         true, {"Map y.map", "MixedMap added.map"}, true);
    EXPECT_EQ(edited.disable, (QStringList{"Map new.map", "Map x.map"}));
    EXPECT_EQ(edited.enable, (QStringList{"MixedMap b.map", "MixedMap added.map"}));
}

TEST(MapDiffs, DifferenceFileHoldsMapLinesEachEndedByLineFeed)
{
    EXPECT_EQ(differenceFile({"Map a.map", "", "# c", "mixedMap b.map"}),
              QByteArray("Map a.map\nmixedMap b.map\n"));
    EXPECT_EQ(differenceFile({""}), QByteArray());
}

TEST(MapDiffs, ExpandHomeReplacesTheFirstTildeOnly)
{
    EXPECT_EQ(expandHome("~/disable.txt", "/home/u"), "/home/u/disable.txt");
    EXPECT_EQ(expandHome("/tmp/d.txt", "/home/u"), "/tmp/d.txt");
    EXPECT_EQ(expandHome("/tmp/~x/~y", "/home/u"), "/tmp//home/ux/~y");
}

TEST(MapDiffs, LinesThatAreNotPlainMapEntriesAreRefused)
{
    const ParsedEntries parsed =
        parseMapLines({"Map x;rm -rf ~.map", "Map ", "Map", "Map ok.map\r", "# Map c.map",
                       "mixedmap m.map", "KanjiMap k.map", "kanjimap k.map", "Mapx y.map",
                       "Map a.map b.map", "Map $(id).map", "Map -x.map"});
    QStringList entries;
    for (const MapEntry& entry : parsed.entries)
        entries << entry.line();
    // A line is a map line only when it begins with M or m: KanjiMap lines are not.
    EXPECT_EQ(entries, (QStringList{"Map ok.map", "MixedMap m.map", "Map -x.map"}));
    EXPECT_EQ(parsed.refused, (QStringList{"Map x;rm -rf ~.map", "Map ", "Map", "Mapx y.map",
                                           "Map a.map b.map", "Map $(id).map"}));
}

// Every step of a switch runs updmap or mktexlsr, which rewrite what TeX
// reads: each runs to its end, and a failed one stops the rest.
TEST(MapDiffs, ChainsByMethodAndForm)
{
    struct Case {
        int method;
        EnableForm form;
        bool run;
        QStringList disable, enable;
        QStringList steps;
    };
    const QStringList sysFirst = {"/usr/bin/sudo '/usr/bin/mktexlsr'",
                                  "echo y | /usr/bin/sudo '/usr/bin/updmap-sys'" + kSync};
    const QList<Case> cases{
        // Both edits, system through plain sudo, "Save" form: the five commands.
        {2,
         EnableForm::KindAndName,
         false,
         {"Map d.map"},
         {"MixedMap e.map"},
         sysFirst + QStringList{kSys + " --nohash --nomkmap --disable 'd.map'",
                                kSys + " --nohash --nomkmap --enable MixedMap 'e.map'", kSys}},
        // "Apply" form enables Kind=file, a small "map" written with a capital M.
        {0,
         EnableForm::KindEqualsName,
         false,
         {},
         {"map e.map"},
         {"echo y | " + kUser + kSync, kUser + " --nohash --nomkmap --enable 'Map=e.map'", kUser}},
        // Pending options alone: first commands and the final run.
        {1,
         EnableForm::KindAndName,
         true,
         {},
         {},
         {"/usr/bin/sudo '/usr/bin/mktexlsr'",
          "echo y | /usr/bin/sudo -H '/usr/bin/updmap-sys'" + kSync,
          "/usr/bin/sudo -H '/usr/bin/updmap-sys' "}},
        // Nothing to do.
        {1, EnableForm::KindAndName, false, {}, {}, {}},
        // An unknown method: no first commands, updmap-user alone.
        {7,
         EnableForm::KindAndName,
         false,
         {"Map d.map"},
         {},
         {kUser + " --nohash --nomkmap --disable 'd.map'", kUser}},
        // Only refused lines: nothing reaches a command, no bare --disable.
        {0, EnableForm::KindAndName, false, {"Map ", "Map x;rm -rf ~.map"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const Platform::Chain chain =
            switchChain(c.method, parseMapLines(c.disable).entries, parseMapLines(c.enable).entries,
                        c.form, c.run, kBin);
        EXPECT_EQ(chain.texts(), c.steps);
        for (qsizetype i = 0; i < chain.steps().size(); ++i) {
            const Platform::Step& step = chain.steps()[i];
            EXPECT_EQ(step.rule, Platform::StopRule::RunsToEnd) << step.text.toStdString();
            EXPECT_EQ(step.join,
                      i == 0 ? Platform::StepJoin::Always : Platform::StepJoin::OnlyAfterOk)
                << step.text.toStdString();
        }
    }
}

TEST(MapDiffs, LocalConfigKeepsOptionLinesAndRecordsEntries)
{
    const QString old = "# comment\r\ndvipsPreferOutline true\nLW35 URWkb\nMap old.map\n\n"
                        "pdftexDownloadBase14 true\nDvipdfmDownloadBase14 false\nlw35 URW\nPx\n";
    EXPECT_EQ(
        localUpdmapCfg(old, {{"Map", "x.map"}}, {{"MixedMap", "y.map"}}),
        QByteArray("dvipsPreferOutline true\nLW35 URWkb\npdftexDownloadBase14 true\n"
                   "DvipdfmDownloadBase14 false\nlw35 URW\nPx\n#! Map x.map\nMixedMap y.map\n"));
    EXPECT_EQ(localUpdmapCfg("", {}, {{"Map", "y.map"}}), QByteArray("Map y.map\n"));
}

// The local tree's updmap.cfg goes in by a rename of a copy beside it: a
// Stop before the rename cuts the copy and takes it back; once the rename
// began, it and the tree's mktexlsr run to their end.
TEST(MapDiffs, TheLocalConfigGoesInByARenameThatCommitsItsLsR)
{
    const Platform::WorkFolder documents{"/tmp/docs", 7, 42, false};
    const Platform::WrittenFile copy{"work copy", 7, 43};
    const Platform::Chain chain =
        localConfigCommand(documents, copy, "/usr/local/share/texmf", kBin);
    const QString temporary = "'/usr/local/share/texmf/web2c/updmap.cfg.work copy'";
    const QList<Platform::Step> expected{
        {"/usr/bin/sudo /bin/mkdir -p -m u=rwx,go=rx '/usr/local/share/texmf/web2c'",
         Platform::StopRule::Cut, Platform::StepJoin::Always,
         "/usr/bin/sudo /bin/rm -f " + temporary},
        {documents.rootStep(copy,
                            [&](const QString& path) {
                                return "/usr/bin/install -m u=rw,go=r -T -- '" + path + "' " +
                                       temporary;
                            }),
         Platform::StopRule::Cut, Platform::StepJoin::OnlyAfterOk},
        {"/usr/bin/sudo /bin/mv -fT -- " + temporary + " '/usr/local/share/texmf/web2c/updmap.cfg'",
         Platform::StopRule::Commits, Platform::StepJoin::OnlyAfterOk},
        {"/usr/bin/sudo '/usr/bin/mktexlsr' '/usr/local/share/texmf'",
         Platform::StopRule::RunsToEnd, Platform::StepJoin::OnlyAfterOk}};
    ASSERT_EQ(chain.steps().size(), expected.size());
    for (qsizetype k = 0; k < expected.size(); ++k)
        EXPECT_EQ(chain.steps()[k], expected[k]) << chain.steps()[k].text.toStdString();
}

} // namespace
