// Sorting the copies of updmap.cfg into the personal and system lists, and the
// explanation of the master maps.
#include "core/init.h"
#include "core/mapscan.h"
#include "core/module1.h"
#include "core/scancommands.h"
#include "maps/updmapcopies.h"

#include "tests/kit/recordedoutput.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

using Module1::MasterMapOrigin;

namespace {

// TEXMFMAIN and TEXMFDIST name the same folder here, so a copy in it must still be listed once.
// The MasterMapOrigins fixture reads this map too: operator[] on a const QMap gives an empty
// string for a key it lacks, so a key removed here would become an empty tree there without any
// error.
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

// The folder in front of web2c/updmap.cfg decides the list a copy goes to; this one lies in
// TEXMFCONFIG and is therefore personal.
const QString kConfigCopy = "/h/.texlive2022/texmf-config/web2c/updmap.cfg";
const QString kHomeCopy = "/h/texmf/web2c/updmap.cfg";
const QString kSysConfigCopy = "/etc/texmf/web2c/updmap.cfg";
const QString kMainCopy = "/usr/share/texlive/texmf-dist/web2c/updmap.cfg";
// No tree of kTrees holds this path. Only the distribution list passed alongside can place it, so
// it drops out when /usr/share/texmf is missing from that list.
const QString kDebianCopy = "/usr/share/texmf/web2c/updmap.cfg";
// The distribution's trees of the search path: Debian's own, then TEXMFDIST.
const QStringList kDistribution = {"/usr/share/texmf", "/usr/share/texlive/texmf-dist"};

// The expected lists have a fixed order: TEXMFCONFIG, TEXMFHOME in the personal one;
// TEXMFSYSCONFIG, the distribution's other tree, TEXMFMAIN in the system one. Reversed input
// therefore gives the same two lists.
TEST(UpdmapCopies, SortedByTreeWhateverTheOrderPrinted)
{
    const struct {
        const char* name;
        QMap<QString, QString> trees;
        // TEXMFMAIN's folder occurs here as well as in the trees, yet its copy must be listed
        // once.
        QStringList distribution;
        // A tree takes a path only at a folder boundary: /h/texmf-extra begins with the text
        // /h/texmf but is another tree. Compared as plain text, an empty tree would be the start
        // of any path; with TEXMFCONFIG and the distribution empty, kConfigCopy and kHomeCopy must
        // go nowhere and just kMainCopy is listed.
        QStringList printed;
        QStringList personal;
        QStringList system;
    } cases[] = {
        // updmap reads Debian's copy right after TEXMFSYSCONFIG's.
        {"all five trees, kpsewhich's order",
         kTrees,
         kDistribution,
         {kConfigCopy, kHomeCopy, kSysConfigCopy, kDebianCopy, kMainCopy},
         {kConfigCopy, kHomeCopy},
         {kSysConfigCopy, kDebianCopy, kMainCopy}},
        {"reversed input",
         kTrees,
         kDistribution,
         {kMainCopy, kDebianCopy, kSysConfigCopy, kHomeCopy, kConfigCopy},
         {kConfigCopy, kHomeCopy},
         {kSysConfigCopy, kDebianCopy, kMainCopy}},
        {"TEXMFMAIN comes last wherever the search path has it",
         kTrees,
         {"/usr/share/texlive/texmf-dist", "/usr/share/texmf"},
         {kMainCopy, kDebianCopy},
         {},
         {kDebianCopy, kMainCopy}},
        {"without Debian's tree in the search path",
         kTrees,
         {"/usr/share/texlive/texmf-dist"},
         {kSysConfigCopy, kDebianCopy, kMainCopy},
         {},
         {kSysConfigCopy, kMainCopy}},
        {"variable, local and look-alike trees are not listed",
         kTrees,
         kDistribution,
         {"/h/.texlive2022/texmf-var/web2c/updmap.cfg", "/usr/local/share/texmf/web2c/updmap.cfg",
          "/h/texmf-extra/web2c/updmap.cfg", "/usr/share/texmf-old/web2c/updmap.cfg", "",
          kMainCopy},
         {},
         {kMainCopy}},
        {"an empty or missing tree takes nothing",
         {{"TEXMFCONFIG", ""}, {"TEXMFMAIN", "/usr/share/texlive/texmf-dist"}},
         {""},
         {kConfigCopy, kHomeCopy, kMainCopy},
         {},
         {kMainCopy}},
        {"nothing printed", kTrees, kDistribution, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Module1::UpdmapCopies copies =
            Module1::sortUpdmapCopies(c.printed, c.trees, c.distribution);
        // EXPECT rather than ASSERT, so a wrong personal list still lets the system list and the
        // remaining rows be checked.
        EXPECT_EQ(copies.personal, c.personal);
        EXPECT_EQ(copies.system, c.system);
    }
}

TEST(UpdmapCopies, FromWhatKpsewhichPrints)
{
    // The search path, the eight tree variables and the copies, as the scan
    // and the "Map" tab read them in the test kit's sandbox.
    const QString sandbox = "/tmp/kernwick-sandbox-Rec0rd";
    const QStringList texmf =
        Module1::texmfTrees(recordedOutput("kpsewhich", "var-value-TEXMF.txt").trimmed());
    // The order matters as much as the content: the distribution's trees must start at index 6 for
    // the mid(6) below. The parentheses around the braces keep the macro from splitting the list
    // at its commas.
    EXPECT_EQ(texmf, QStringList({sandbox + "/home/.texlive2022/texmf-config",
                                  sandbox + "/home/.texlive2022/texmf-var", sandbox + "/home/texmf",
                                  sandbox + "/texmf-local", sandbox + "/texmf-config",
                                  sandbox + "/texmf-var", "/usr/share/texmf",
                                  "/usr/share/texlive/texmf-dist"}));
    const QStringList values = Module1::variableValues(
        recordedOutput("kpsewhich", "tree-variables.txt"), Module1::treeVariableNames());
    // These follow the order of treeVariableNames, not that of the search path: texmf-local is
    // seventh here but fourth above.
    EXPECT_EQ(values, QStringList({sandbox + "/home/.texlive2022/texmf-config",
                                   sandbox + "/home/.texlive2022/texmf-var",
                                   sandbox + "/home/texmf", sandbox + "/texmf-config",
                                   sandbox + "/texmf-var", "/usr/share/texlive/texmf-dist",
                                   sandbox + "/texmf-local", "/usr/share/texlive/texmf-dist"}));
    QMap<QString, QString> trees;
    // Name and value are paired by position alone, so a value lost in parsing would shift the
    // later ones to the wrong names.
    for (qsizetype k = 0; k < values.size(); ++k)
        trees.insert(Module1::treeVariableNames().at(k), values.at(k));

    // mid(6) leaves /usr/share/texmf and /usr/share/texlive/texmf-dist, the same two folders as
    // kDistribution. Trimming comes before the split because a closing line end would add an empty
    // entry.
    const Module1::UpdmapCopies copies = Module1::sortUpdmapCopies(
        recordedOutput("kpsewhich", "all-updmap-cfg.txt").trimmed().split('\n'), trees,
        texmf.mid(6));
    EXPECT_EQ(copies.personal,
              QStringList{sandbox + "/home/.texlive2022/texmf-config/web2c/updmap.cfg"});
    EXPECT_EQ(copies.system, QStringList({sandbox + "/texmf-config/web2c/updmap.cfg",
                                          "/usr/share/texmf/web2c/updmap.cfg",
                                          "/usr/share/texlive/texmf-dist/web2c/updmap.cfg"}));

    // The master maps: the folder before "pdftex/" of each copy.
    QStringList folders;
    for (const QString& map :
         recordedOutput("kpsewhich", "all-pdftex-map.txt").trimmed().split('\n'))
        folders << Module1::mapFolderOf(map);
    // The slash at the end stays in the result; the MasterMapOrigins test passes its folders in
    // the same form.
    EXPECT_EQ(folders, QStringList({sandbox + "/home/.texlive2022/texmf-var/fonts/map/",
                                    sandbox + "/texmf-var/fonts/map/"}));
}

TEST(UpdmapCopies, RowsAreLabelledFromTheFirstNumberAndDated)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("updmap.cfg");
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // setFileTime needs an open file. Nothing is written after the time is set, so closing does
    // not replace it with the present time.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2021, 4, 5), QTime(10, 0)),
                                 QFileDevice::FileModificationTime));
    file.close();
    // Numbering starts at the third argument, so the two copies become 2 and 3. The time of day is
    // left out, and a file that does not exist keeps its row and number with an empty date.
    EXPECT_EQ(Module1::copyRows(u'S', {copy, "/no/such/updmap.cfg"}, 2),
              QList<Module1::MapRow>(
                  {{"[S2]", copy, "2021-04-05"}, {"[S3]", "/no/such/updmap.cfg", ""}}));
    EXPECT_TRUE(Module1::copyRows(u'P', {}).isEmpty());
}

// masterMapOrigin is given just a folder and compares it with globals of Module1, so these must be
// set beforehand. The fixture puts the old values back, or later tests in the same process would
// see /h and 2022.
class MasterMapOrigins : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Position is the only link to TearDown: homedir is 0, texmfhome 1, and so on up to
        // texliveyear at 5. A global added or moved here must be matched there.
        saved = {Module1::homedir,     Module1::texmfhome,   Module1::texmfvar,
                 Module1::texmfconfig, Module1::texmfsysvar, Module1::texliveyear};
        Module1::homedir = "/h";
        Module1::texmfhome = kTrees["TEXMFHOME"];
        Module1::texmfvar = kTrees["TEXMFVAR"];
        Module1::texmfconfig = kTrees["TEXMFCONFIG"];
        Module1::texmfsysvar = kTrees["TEXMFSYSVAR"];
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

TEST_F(MasterMapOrigins, ByTreeOfTheMapFolder)
{
    // /var/lib/texmf-old shares its first characters with TEXMFSYSVAR's folder but is a different
    // tree, so it falls through to Distribution, as the empty folder does.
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

TEST(MapTabExplanation, OneLinePerMasterMapThenTheLocalCopy)
{
    // The number after M is the position in the list of origins, so the three origins at 0, 1 and
    // 2 become [M0], [M1] and [M2]. The map lines end in a line feed, the line about the local
    // copy does not.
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
    // The last argument is the number of updmap-local.cfg in the system list, with -1 for none. 0
    // is a valid number, so testing for a nonzero value would lose the [S0] line checked below.
    EXPECT_EQ(Module1::mapTabExplanation(three, "2022", 1),
              personal + systemVar + distribution + local);
    EXPECT_EQ(Module1::mapTabExplanation(three, "2022", -1), personal + systemVar + distribution);
    EXPECT_EQ(Module1::mapTabExplanation({}, "2022", 0),
              "• There is an updmap-local.cfg [S0]. Use 'tlmgr generate updmap' (without quotes) "
              "to append to updmap.cfg.");
    EXPECT_EQ(Module1::mapTabExplanation({}, "2022", -1), "");
}

} // namespace
