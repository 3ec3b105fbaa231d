// The staging half of "Process": the work folder and log, Berry names,
// metrics looked up or left out, the lower-case copies and the AFM checks.
#include "installers/fontinst/familystaging.h"

#include "core/joblog.h"
#include "core/module1.h"
#include "installers/fontinst/fontinstintake.h"
#include "platform/texname.h"
#include "tests/fontinst/fontinsttest.h"
#include "tests/kit/recorders.h"
#include "tests/kit/smallurwfont.h"

namespace {

class FamilyStagingTest : public FontinstTest {
protected:
    void TearDown() override
    {
        Module1::endjoblog();
        FontinstTest::TearDown();
    }

    // Takes the drop and stages it.
    bool stage(const QStringList& items)
    {
        FontinstIntake::takeDrop(files, items);
        FamilyStaging staging(files);
        const bool ok = staging.run();
        workFolder = staging.workFolder().shownPath();
        names = staging.names();
        familyFull = staging.familyFull();
        return ok;
    }

    QStringList copies() const { return QDir(workFolder).entryList(QDir::Files, QDir::Name); }

    FontinstFiles files;
    QString workFolder;
    std::optional<FontinstIntake::Proposal> names;
    QString familyFull;
    RecordingDesktop desktop;
};

TEST_F(FamilyStagingTest, CopiesFontsAndAfmFilesUnderLowerCaseBerryNames)
{
    copyInstalled("uplr8a.pfb", "pal/UPLR8A.PFB");
    copyInstalled("uplr8a.afm", "pal/uplr8a.afm");
    copyInstalled("uplb8a.pfb", "pal/uplb8a.pfa"); // the copy keeps the form it was dropped in
    copyInstalled("uplb8a.afm", "pal/UplB8a.AFM");
    // A database file name takes the Berry name, for the font and its AFM file.
    copyInstalled("uplri8a.pfb", "pal/p052023l.pfb");
    copyInstalled("uplri8a.afm", "pal/p052023l.afm");

    ASSERT_TRUE(stage({dropPath("pal")})) << ui.texts.join('|').toStdString();
    EXPECT_EQ(workFolders(), QStringList({QFileInfo(workFolder).fileName()}));
    EXPECT_EQ(Module1::tmpfolder, workFolder);
    EXPECT_EQ(copies(), QStringList({"logfile.txt", "uplb8a.afm", "uplb8a.pfa", "uplr8a.afm",
                                     "uplr8a.pfb", "uplri8a.afm", "uplri8a.pfb"}));
    EXPECT_EQ(files.bblist, QStringList({"uplri8a", "uplb8a", "UPLR8A"}));
    // Each AFM file takes its font's Berry name exactly.
    EXPECT_EQ(files.yylist, QStringList({"uplri8a", "uplb8a", "UPLR8A"}));
    ASSERT_TRUE(names);
    EXPECT_EQ(names->prefix, "upl");
    EXPECT_EQ(names->supplier, "urw");
    EXPECT_EQ(names->family, "URWPalladioL");
    EXPECT_EQ(familyFull, "URW Palladio L");
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
}

TEST_F(FamilyStagingTest, StopsWithoutAFontBeforeAnyWorkFolderIsMade)
{
    EXPECT_FALSE(stage({writeAfm("a/uplr8a.afm", "URWPalladioL-Roma", "URW Palladio L")}));
    EXPECT_EQ(ui.texts, QStringList({"No font files provided---bailing out."}));
    EXPECT_TRUE(workFolders().isEmpty());
}

TEST_F(FamilyStagingTest, StopsAtANameNeitherParsedNorKnownLeavingNoWorkFolder)
{
    writeFile(dropPath("a/uplr8a.pfb"));
    writeFile(dropPath("a/mystery.afm"));
    EXPECT_FALSE(stage({dropPath("a")}));
    EXPECT_EQ(ui.texts, QStringList({"The name 'mystery' is not recognized as either a Berry "
                                     "name or a known file name.\nMust bail out!"}));
    EXPECT_TRUE(workFolders().isEmpty());
    EXPECT_EQ(workFolder, "");
}

TEST_F(FamilyStagingTest, LooksUpMissingMetricsAndKeepsTheListsParallel)
{
    // uplr8a's AFM file is installed; pplr8t has a dropped TFM file; the
    // loose AFM and TFM files belong to no font.
    copyInstalled("uplr8a.pfb", "a/uplr8a.pfb");
    writeFile(dropPath("a/pplr8t.pfb"));
    writeFile(dropPath("a/pplr8t.tfm"));
    writeAfm("a/ptmr8a.afm", "Times-Roman", "Times");
    writeFile(dropPath("a/ptmb8a.tfm"));

    ASSERT_TRUE(stage({dropPath("a")})) << ui.texts.join('|').toStdString();
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
    EXPECT_EQ(files.ylist, QStringList({"uplr8a"}));
    EXPECT_EQ(files.yylist, QStringList({"uplr8a"}));
    EXPECT_EQ(files.yitem, QStringList({TexSandbox::kpsewhich({"uplr8a.afm"})}));
    EXPECT_EQ(files.tlist, QStringList({"pplr8t"}));
    EXPECT_EQ(files.titem, QStringList({dropPath("a/pplr8t.tfm")}));
    EXPECT_EQ(copies(), QStringList({"logfile.txt", "pplr8t.pfb", "uplr8a.afm", "uplr8a.pfb"}));
    // A later drop lists what Process left.
    EXPECT_EQ(FontinstIntake::rows(files),
              QStringList({"uplr8a.afm", "pplr8t.pfb", "uplr8a.pfb", "pplr8t.tfm"}));
}

// A font for which neither the drop nor the trees hold a metric gives
// fontinst nothing to make of it. When no font has one, Process stops with
// one message naming every font (the dropped name too where it differs),
// before a work folder is made and before the drivers run; when some have one,
// the message names the others, which are left out, and the rest is staged.
TEST_F(FamilyStagingTest, FontsWithoutAnyMetricAreLeftOutOrStopProcess)
{
    const QString stop = "\nProcess stopped: no font of the family has its AFM or TFM file. "
                         "Add the missing files to the list and press Process again.";
    const QString leftOut = "\nThese fonts are left out; the rest of the family is built. To "
                            "build them too, add their AFM or TFM files to the list and press "
                            "Process again.";
    const struct {
        const char* name;
        QStringList fonts; // written into the dropped folder; "uplr8a" is a real font
        QString message;
        QStringList copies; // those of the fonts; none when Process stops
        QStringList built;
    } cases[] = {
        {"beside a font with its metric",
         {"uplr8a", "zplr8a"},
         "No afm or tfm files found for: zplr8a" + leftOut,
         {"uplr8a.afm", "uplr8a.pfb"},
         {"uplr8a"}},
        {"two beside a font with its metric",
         {"zplb8a", "uplr8a", "zplr8a"},
         "No afm or tfm files found for: zplb8a\nNo afm or tfm files found for: zplr8a" + leftOut,
         {"uplr8a.afm", "uplr8a.pfb"},
         {"uplr8a"}},
        // The database knows "swz721l" as bhvl8a, which no tree holds.
        {"a database name",
         {"swz721l"},
         "No afm or tfm files found for: bhvl8a, swz721l" + stop,
         {},
         {}},
        {"two of them",
         {"zplr8a", "zplb8a"},
         "No afm or tfm files found for: zplb8a\nNo afm or tfm files found for: zplr8a" + stop,
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.texts.clear();
        files = {};
        const QString folder = QString("d/") + c.name + "/";
        for (const QString& font : c.fonts) {
            if (font == "uplr8a")
                copyInstalled("uplr8a.pfb", folder + "uplr8a.pfb");
            else
                writeFile(dropPath(folder + font + ".pfb"));
        }
        FontinstIntake::takeDrop(files, {dropPath(folder)});
        const QStringList before = workFolders();
        FamilyStaging staging(files);
        EXPECT_EQ(staging.run(), !c.copies.isEmpty());
        workFolder = staging.workFolder().shownPath();
        EXPECT_EQ(ui.texts, QStringList({c.message}));
        if (c.copies.isEmpty())
            EXPECT_EQ(workFolders(), before);
        else
            EXPECT_EQ(copies(), QStringList({"logfile.txt"}) + c.copies);
        EXPECT_EQ(staging.names().has_value(), !c.copies.isEmpty());
        EXPECT_EQ(staging.berryNamesBuilt(), c.built);
        // The lists keep every font, so that a later drop of its metric and a
        // second Process build it.
        EXPECT_EQ(files.blist.size(), c.fonts.size());
        Module1::endjoblog();
    }
}

TEST_F(FamilyStagingTest, StopsAtTheFirstAfmFileOfASecondPrefix)
{
    copyFamily("two", {"uplr8a", "uplb8a"}, "ppl");
    copyFamily("two", {"utmr8a"}, "ptm");
    copyFamily("two", {"utmb8a"}, "ptm");

    EXPECT_FALSE(stage({dropPath("two")}));
    EXPECT_EQ(ui.texts, QStringList({"The first 3 letters in the AFM filenames are not "
                                     "consistent---cannot use \\latinfamily"}));
    EXPECT_TRUE(workFolders().isEmpty());
    ASSERT_TRUE(names) << "the fields were filled from the first file";
    EXPECT_EQ(names->prefix, "ppl");
}

TEST_F(FamilyStagingTest, ChecksTheHeadersOfEveryAfmFile)
{
    struct Case {
        QStringList families; // one AFM file each; "-" for one without FontName
        QStringList messages;
        bool ok;
    };
    const QString warning = "Warning: FamilyNames in the AFMs are not consistent";
    const QList<Case> cases = {
        {{"Palatino", "Palatino Expert"}, {}, true},
        // One warning for the job, naming the AFM files of each family.
        {{"Palatino", "Times", "Times"},
         {warning + "\nTimes: pplb8a.afm, pplri8a.afm\nPalatino: pplr8a.afm"},
         true},
        {{"Palatino", "Palatino Expert", "Times"},
         {warning + "\nPalatino: pplb8a.afm, pplr8a.afm\nTimes: pplri8a.afm"},
         true},
        {{"Palatino", "-"}, {"Unable to find a FontName entry in pplb8a.afm"}, false},
        {{"Palatino", ""}, {"Unable to find a FamilyName entry in pplb8a.afm"}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.families.join(',').toStdString());
        const QString folder = "case" + QString::number(n++);
        const char* names[] = {"pplr8a", "pplb8a", "pplri8a"};
        for (int i = 0; i < c.families.size(); ++i) {
            writeFile(dropPath(folder + "/" + names[i] + ".pfb"));
            const bool noFontName = c.families.at(i) == "-";
            writeAfm(folder + "/" + names[i] + ".afm", noFontName ? "" : "Palatino-Roman",
                     noFontName ? "Palatino" : c.families.at(i));
        }
        files = {};
        ui.texts.clear();
        EXPECT_EQ(stage({dropPath(folder)}), c.ok);
        EXPECT_EQ(ui.texts, c.messages);
    }
}

// The map names each font by its AFM's FontName, as fontinst copies it (the
// lines up to EndFontMetrics, blanks before the key skipped, the last line
// taken): the name is judged from the AFM itself and compared with its
// font's, found through the Berry names, before a work folder is made. The
// pairs that pass reach the map in MakeInstallTest.
TEST_F(FamilyStagingTest, AFontNameTheAfmCannotGiveStopsBeforeAnyWorkFolder)
{
    const QString twoFonts =
        "The FontName lines of uplr8a.afm name more than one font: \"URWPalladioL-Roma\", "
        "\"URWPalladioL-Bold\". The font map would take the last of them, whichever font the "
        "metrics describe. The font is not installed.";
    const struct {
        const char* what;
        const char* dropped; // the dropped name of the faulty face
        QByteArray afm;
        QByteArray pfb;
        QString message;
    } cases[] = {
        {"blanks in the name", "uplr8a", smallUrwAfm("uplr8a", "URW PalladioL Roman"),
         smallUrwPfb("uplr8a"),
         Platform::postScriptNameRefusal("URW PalladioL Roman", "uplr8a.afm")},
        {"another font's name, by a database name", "p052023l",
         smallUrwAfm("uplri8a", "URWPalladioL-Roma"), smallUrwPfb("uplri8a"),
         "The FontName \"URWPalladioL-Roma\" in p052023l.afm differs from the FontName "
         "\"URWPalladioL-Ital\" in p052023l.pfb: the font map would ask for a font that "
         "p052023l.pfb does not hold. The font is not installed."},
        {"another name than a /FontName late in the font", "uplr8a",
         smallUrwAfm("uplr8a", "URWPalladioL-Ital"), smallUrwPfb("uplr8a", 80),
         "The FontName \"URWPalladioL-Ital\" in uplr8a.afm differs from the FontName "
         "\"URWPalladioL-Roma\" in uplr8a.pfb: the font map would ask for a font that "
         "uplr8a.pfb does not hold. The font is not installed."},
        {"two FontNames", "uplr8a",
         smallUrwAfmWithLines("uplr8a", "FontName URWPalladioL-Roma\nFontName URWPalladioL-Bold\n"),
         smallUrwPfb("uplr8a"), twoFonts},
        {"a second, indented FontName among the metrics", "uplr8a",
         smallUrwAfm("uplr8a").replace("EndCharMetrics",
                                       "  FontName URWPalladioL-Bold\nEndCharMetrics"),
         smallUrwPfb("uplr8a"), twoFonts},
        {"a non-ASCII name", "uplr8a", smallUrwAfm("uplr8a", "URWAntiqu\xc3\xa4"),
         smallUrwPfb("uplr8a"),
         Platform::postScriptNameRefusal(QString::fromUtf8("URWAntiqu\xc3\xa4"), "uplr8a.afm")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QString("names/") + c.what + "/";
        writeFile(dropPath(folder + "uplb8a.afm"), smallUrwAfm("uplb8a"));
        writeFile(dropPath(folder + "uplb8a.pfb"), smallUrwPfb("uplb8a"));
        writeFile(dropPath(folder + c.dropped + ".afm"), c.afm);
        writeFile(dropPath(folder + c.dropped + ".pfb"), c.pfb);
        files = {};
        ui.texts.clear();
        EXPECT_FALSE(stage({dropPath(folder)}));
        EXPECT_EQ(ui.texts, QStringList{c.message});
        EXPECT_TRUE(workFolders().isEmpty());
        EXPECT_EQ(workFolder, "");
        EXPECT_FALSE(names);
    }
}

TEST_F(FamilyStagingTest, AFailedCopyStopsAndRevealsTheWorkFolder)
{
    writeFile(dropPath("a/uplr8a.pfb"));
    writeFile(dropPath("a/uplb8a.pfb"));
    const QString afm = writeAfm("a/uplr8a.afm", "URWPalladioL-Roma", "URW Palladio L");
    FontinstIntake::takeDrop(files, {dropPath("a")});
    QFile::remove(dropPath("a/uplb8a.pfb")); // gone between drop and Process

    FamilyStaging staging(files);
    EXPECT_FALSE(staging.run());
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(ui.texts.first().startsWith("Error copying file " + dropPath("a/uplb8a.pfb") +
                                            "\nErrorCode="))
        << ui.texts.first().toStdString();
    EXPECT_EQ(desktop.revealed, QStringList({staging.workFolder().shownPath()}));
    EXPECT_FALSE(QFileInfo::exists(staging.workFolder().shownPath() + "/uplr8a.afm"));
}

TEST_F(FamilyStagingTest, ASecondRunMakesASecondWorkFolder)
{
    writeFile(dropPath("a/uplr8a.pfb"));
    writeAfm("a/uplr8a.afm", "URWPalladioL-Roma", "URW Palladio L");
    ASSERT_TRUE(stage({dropPath("a")}));
    const QString first = workFolder;
    ASSERT_TRUE(stage({}));
    EXPECT_NE(workFolder, first);
    EXPECT_EQ(workFolders().size(), 2);
    EXPECT_EQ(Module1::tmpfolder, workFolder);
    // The log stays in the folder where it was opened first.
    EXPECT_TRUE(QFileInfo::exists(first + "/logfile.txt"));
    EXPECT_FALSE(QFileInfo::exists(workFolder + "/logfile.txt"));
}

} // namespace
