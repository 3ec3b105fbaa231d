// Sorting the copies of updmap.cfg into the personal and system lists, and the
// explanation of the master maps.
#include "core/module1.h"
#include "maps/updmapcopies.h"

#include <gtest/gtest.h>

using Module1::MasterMapOrigin;

namespace {

// The values are plain folder paths without a trailing slash. TEXMFMAIN and TEXMFDIST hold the
// same path, so one copy lies in both trees. The map is const, so a lookup such as
// kTrees["TEXMFHOME"] gives the value without inserting anything.
const QMap<QString, QString> kTrees = {
    {"TEXMFCONFIG", "/h/.texlive2022/texmf-config"},
    {"TEXMFVAR", "/h/.texlive2022/texmf-var"},
    {"TEXMFHOME", "/h/texmf"},
    {"TEXMFSYSCONFIG", "/etc/texmf"},
    {"TEXMFSYSVAR", "/var/lib/texmf"},
    {"TEXMFMAIN", "/usr/share/texlive/texmf-dist"},
    {"TEXMFLOCAL", "/usr/local/share/texmf"},
    {"TEXMFDIST", "/usr/share/texlive/texmf-dist"},
};

// Each copy is a tree root from kTrees followed by /web2c/updmap.cfg. Change a root there and the
// matching path here must change too, or the copy falls outside its tree.
const QString kConfigCopy = "/h/.texlive2022/texmf-config/web2c/updmap.cfg";
const QString kHomeCopy = "/h/texmf/web2c/updmap.cfg";
const QString kSysConfigCopy = "/etc/texmf/web2c/updmap.cfg";
const QString kMainCopy = "/usr/share/texlive/texmf-dist/web2c/updmap.cfg";

// The lists are compared with their order: the TEXMFCONFIG copy before the TEXMFHOME one, the
// TEXMFSYSCONFIG copy before the TEXMFMAIN one. The reversed input must therefore give the same
// two lists as kpsewhich's order.
TEST(UpdmapCopies, SortedByTreeWhateverTheOrderPrinted)
{
    // A printed path outside the four listed trees is dropped, as
    // /usr/share/texmf/web2c/updmap.cfg is in the first case. /h/texmf-extra begins with the text
    // of TEXMFHOME, /h/texmf, but is another folder, so a bare prefix comparison would fail. In
    // the case with an empty TEXMFCONFIG, an empty prefix would match every path; there kHomeCopy
    // is dropped because its tree has no entry.
    const struct {
        const char* name;
        QMap<QString, QString> trees;
        QStringList printed;
        QStringList personal;
        QStringList system;
    } cases[] = {
        {"all four trees, kpsewhich's order",
         kTrees,
         {kConfigCopy, kHomeCopy, kSysConfigCopy, "/usr/share/texmf/web2c/updmap.cfg", kMainCopy},
         {kConfigCopy, kHomeCopy},
         {kSysConfigCopy, kMainCopy}},
        {"reversed input",
         kTrees,
         {kMainCopy, kSysConfigCopy, kHomeCopy, kConfigCopy},
         {kConfigCopy, kHomeCopy},
         {kSysConfigCopy, kMainCopy}},
        {"variable, local and look-alike trees are not listed",
         kTrees,
         {"/h/.texlive2022/texmf-var/web2c/updmap.cfg", "/usr/local/share/texmf/web2c/updmap.cfg",
          "/h/texmf-extra/web2c/updmap.cfg", "", kMainCopy},
         {},
         {kMainCopy}},
        {"an empty or missing tree takes nothing",
         {{"TEXMFCONFIG", ""}, {"TEXMFMAIN", "/usr/share/texlive/texmf-dist"}},
         {kConfigCopy, kHomeCopy, kMainCopy},
         {},
         {kMainCopy}},
        {"nothing printed", kTrees, {}, {}, {}},
    };
    for (const auto& c : cases) {
        // A failed EXPECT does not end the loop, so the trace is what tells which case a failure
        // belongs to.
        SCOPED_TRACE(c.name);
        const Module1::UpdmapCopies copies = Module1::sortUpdmapCopies(c.printed, c.trees);
        EXPECT_EQ(copies.personal, c.personal);
        EXPECT_EQ(copies.system, c.system);
    }
}

// masterMapOrigin is given only a folder, so the trees it is judged against are set through
// Module1's global variables. The fixture swaps them for the paths of kTrees and puts the old
// values back, so that later tests in the same process are not affected.
class MasterMapOrigins : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order here is tied to the indexes in TearDown: homedir is 0 and texliveyear is 5. A
        // new variable needs a place in both, and a larger array.
        saved = {Module1::homedir,     Module1::texmfhome,   Module1::texmfvar,
                 Module1::texmfconfig, Module1::texmfsysvar, Module1::texliveyear};
        Module1::homedir = "/h";
        Module1::texmfhome = kTrees["TEXMFHOME"];
        Module1::texmfvar = kTrees["TEXMFVAR"];
        Module1::texmfconfig = kTrees["TEXMFCONFIG"];
        Module1::texmfsysvar = kTrees["TEXMFSYSVAR"];
        // The year agrees with the .texlive2022 folder in the personal trees of kTrees.
        Module1::texliveyear = "2022";
    }
    void TearDown() override
    {
        Module1::homedir = saved[0];
        Module1::texmfhome = saved[1];
        Module1::texmfvar = saved[2];
        Module1::texmfconfig = saved[3];
        Module1::texmfsysvar = saved[4];
        Module1::texliveyear = saved[5];
    }
    std::array<QString, 6> saved;
};

// /var/lib/texmf-old starts with the text of TEXMFSYSVAR but must not count as that tree, so the
// match has to end at a folder boundary. Whatever lies in no known tree, the empty folder
// included, falls back to Distribution.
TEST_F(MasterMapOrigins, ByTreeOfTheMapFolder)
{
    const struct {
        const char* folder;
        MasterMapOrigin origin;
    } cases[] = {
        // Both a personal and a variable tree: personal wins.
        {"/h/.texlive2022/texmf-var/fonts/map/", MasterMapOrigin::Personal},
        {"/h/texmf/fonts/map/", MasterMapOrigin::Personal},
        {"/var/lib/texmf/fonts/map/", MasterMapOrigin::SystemVar},
        {"/var/lib/texmf-old/fonts/map/", MasterMapOrigin::Distribution},
        {"/usr/share/texlive/texmf-dist/fonts/map/", MasterMapOrigin::Distribution},
        {"", MasterMapOrigin::Distribution},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(Module1::masterMapOrigin(c.folder), c.origin);
    }
}

// The number after M is the map's position in the list, so the three origins give M0, M1 and M2.
// The last argument is the index shown after S for updmap-local.cfg, and -1 leaves that line out.
TEST(MapTabExplanation, OneLinePerMasterMapThenTheLocalCopy)
{
    const QString personal =
        "• The personal master font map [M0] was most likely generated from [P0] using updmap.\n";
    const QString systemVar = "• The system master font map [M1] was most likely generated from "
                              "[S0] using updmap-sys.\n";
    const QString distribution = "• The system font map [M2] was most likely from the TeX Live "
                                 "2022 distribution or an update thereof.\n";
    const QString local = "• There is an updmap-local.cfg [S1]. Use 'tlmgr generate updmap' "
                          "(without quotes) to append to updmap.cfg.";
    const QList<MasterMapOrigin> three = {MasterMapOrigin::Personal, MasterMapOrigin::SystemVar,
                                          MasterMapOrigin::Distribution};
    EXPECT_EQ(Module1::mapTabExplanation(three, "2022", 1),
              personal + systemVar + distribution + local);
    // Each master map line carries its own line break while the local line has none, so without
    // the local copy the text ends in a line break.
    EXPECT_EQ(Module1::mapTabExplanation(three, "2022", -1), personal + systemVar + distribution);
    // Index 0 is a real position, not a missing one: even with no master maps the local line
    // appears, as [S0].
    EXPECT_EQ(Module1::mapTabExplanation({}, "2022", 0),
              "• There is an updmap-local.cfg [S0]. Use 'tlmgr generate updmap' (without quotes) "
              "to append to updmap.cfg.");
    EXPECT_EQ(Module1::mapTabExplanation({}, "2022", -1), "");
}

} // namespace
