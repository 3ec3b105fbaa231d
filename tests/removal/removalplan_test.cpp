// The removal plan without the window: the family kind and its folders, the
// map search in the trees, the typed map name and the save folder.
#include "core/module1.h"
#include "removal/removalplan.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"
#include "tests/removal/removaltest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace FontRemoval;

namespace {

// Three trees in a temporary folder, set as TEXMFLOCAL, TEXMFVAR and
// TEXMFHOME for the test's duration.
class PlanTrees : public ::testing::Test {
protected:
    // The tree paths are shared by the whole test program, so the old values are kept in the order
    // local, var, home, and TearDown puts them back by the same index. Only the paths are set
    // here; a tree exists on disk once a test writes a file below it.
    void SetUp() override
    {
        m_saved = {Module1::texmflocal, Module1::texmfvar, Module1::texmfhome};
        Module1::texmflocal = local();
        Module1::texmfvar = var();
        Module1::texmfhome = home();
    }
    void TearDown() override
    {
        Module1::texmflocal = m_saved[0];
        Module1::texmfvar = m_saved[1];
        Module1::texmfhome = m_saved[2];
    }
    QString local() const { return m_dir.path() + "/local"; }
    QString var() const { return m_dir.path() + "/var"; }
    QString home() const { return m_dir.path() + "/home"; }

    // The test framework makes a new fixture object for each test, so a test starts with an empty
    // temporary folder, which goes away with the object.
    QTemporaryDir m_dir;
    QStringList m_saved;
};

} // namespace

TEST(RemovalPlan, FamilyKindDecidesTheFolders)
{
    // The capital F holds the place of the family name. The lists are compared with their order,
    // so moving an entry in the plan makes the test fail.
    const QStringList mathTime = {"tex/latex/urw/F", "fonts/tfm/urw/F", "fonts/vf/urw/F"};
    // An ordinary family has seven folders; the last one, tex/latex/F, lies directly below latex,
    // without the supplier.
    const QStringList plain = {"fonts/tfm/urw/F", "fonts/vf/urw/F",       "fonts/type1/urw/F",
                               "fonts/afm/urw/F", "fonts/truetype/urw/F", "tex/latex/urw/F",
                               "tex/latex/F"};
    // The whole name decides, in whatever case: ZPPLMT counts as zpplmt, while one letter more
    // (zpplmtx), one fewer (zpplm) or another beginning (apxlmt) gives the ordinary seven folders.
    const struct {
        const char* family;
        bool mathTime;
    } cases[] = {{"zpplmt", true},   {"ZPPLMT", true},  {"zPpLMt", true},
                 {"zpplmtx", false}, {"apxlmt", false}, {"zpplm", false},
                 {"zmt", false},     {"zpplmT", true},  {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(isMathTimePackage(c.family), c.mathTime);
        QStringList expected = c.mathTime ? mathTime : plain;
        // The replacement minds case and F is the only capital in the templates, so nothing else
        // in a path changes: "fonts/tfm/urw/F" becomes "fonts/tfm/urw/zpplmt" for zpplmt.
        expected.replaceInStrings("F", c.family);
        EXPECT_EQ(removalEntries("urw", c.family), expected);
    }
}

TEST_F(PlanTrees, MapSearchIgnoresCaseAndMatchesTheNameLiterally)
{
    writeFile(var() + "/fonts/map/dvips/urw/kwpal.map");
    // Both the name and the extension differ in case from the file in the var tree, and both must
    // still be found.
    writeFile(home() + "/fonts/map/pdftex/urw/KWPAL.MAP");
    writeFile(home() + "/fonts/map/dvips/urw/kwpalx.map");
    writeFile(home() + "/fonts/map/dvips/a b/a b.map");
    writeFile(home() + "/fonts/map/dvips/a b/a [b].map");
    writeFile(home() + "/fonts/map/dvips/a b/axb.map");
    writeFile(home() + "/fonts/kwpal.map"); // not below fonts/map
    writeFile(local() + "/fonts/map");      // a file: the tree is not searched

    // The result follows the order of the trees given, var before home. The file kwpalx.map stays
    // out, because the name must match to its end.
    EXPECT_EQ(findFamilyMaps({var(), home()}, "kwpal"),
              QStringList({var() + "/fonts/map/dvips/urw/kwpal.map",
                           home() + "/fonts/map/pdftex/urw/KWPAL.MAP"}));
    EXPECT_EQ(findFamilyMaps({var()}, "KwPal"),
              QStringList({var() + "/fonts/map/dvips/urw/kwpal.map"}));
    // Read as a wildcard, "a *" would match "a b.map" and "a [b].map"; taken literally, it matches
    // no file.
    EXPECT_EQ(findFamilyMaps({home()}, "a *"), QStringList());
    EXPECT_EQ(findFamilyMaps({home()}, "a ?"), QStringList());
    // Read as a wildcard, the brackets would be a set of letters and find "a b.map" instead of the
    // file that really has brackets in its name.
    EXPECT_EQ(findFamilyMaps({home()}, "a [b]"),
              QStringList({home() + "/fonts/map/dvips/a b/a [b].map"}));
    // A tree whose fonts/map is a plain file and a tree that does not exist both give an empty
    // list.
    EXPECT_EQ(findFamilyMaps({local(), var() + "/missing"}, "kwpal"), QStringList());
}

// Exactly one map found: it is removed without asking; the same name in two
// trees, or in two cases, makes the user choose.
TEST_F(PlanTrees, OnlyASingleMapFoundIsRemovedWithoutAsking)
{
    writeFile(var() + "/fonts/map/dvips/urw/kwone.map");
    writeFile(var() + "/fonts/map/dvips/urw/kwtwo.map");
    writeFile(home() + "/fonts/map/pdftex/urw/kwtwo.map");
    // The two spellings lie in different folders, because a file system that ignores case could
    // not hold both in one.
    writeFile(home() + "/fonts/map/dvips/a/kwcase.map");
    writeFile(home() + "/fonts/map/dvips/b/KWCASE.map");
    const struct {
        const char* family;
        MapChoice choice;
    } cases[] = {
        {"kwone", MapChoice::RemoveTheOne}, {"KWONE", MapChoice::RemoveTheOne},
        {"kwtwo", MapChoice::ChooseOne},    {"kwcase", MapChoice::ChooseOne},
        {"kwnone", MapChoice::TypeAName},
    };
    // The number of maps found settles the choice: one for kwone, also when asked for as KWONE,
    // two for kwtwo and kwcase, none for kwnone.
    for (const auto& c : cases)
        EXPECT_EQ(mapChoice(findFamilyMaps({var(), home()}, c.family)), c.choice) << c.family;
}

TEST_F(PlanTrees, TypedMapNameIsSearchedWithItsCase)
{
    // Three files share this exact name, so the expected path also fixes which one wins: the var
    // tree comes before home, and folder a before b.
    writeFile(var() + "/fonts/map/dvips/a/kwpal.map");
    writeFile(var() + "/fonts/map/dvips/b/kwpal.map");
    writeFile(home() + "/fonts/map/dvips/a/kwpal.map");
    writeFile(home() + "/fonts/map/dvips/a/kwhome.MAP");
    writeFile(local() + "/fonts/map/dvips/a/kwlocal.map");
    const QString noFile = "No map file found in specified are with exact name ";
    // Blanks around the typed name are dropped and .map is added if no such extension is there, so
    // "  kwpal " is searched as kwpal.map. The extension may be typed as .MAP and then stays so,
    // which is why kwhome.MAP is found but kwhome is not. The system flag searches the local tree
    // instead of var and home. A name not found comes back empty with a status; a refused one
    // keeps its name but has neither path nor status.
    const struct {
        const char* typed;
        bool system;
        QString name;
        QString path;
        QString status;
        bool refused;
    } cases[] = {
        {"  kwpal ", false, "kwpal.map", var() + "/fonts/map/dvips/a/kwpal.map",
         "More than one map file found in specified area with exact name kwpal.map\nWill "
         "delete " +
             var() + "/fonts/map/dvips/a/kwpal.map",
         false},
        {"kwhome.MAP", false, "kwhome.MAP", home() + "/fonts/map/dvips/a/kwhome.MAP", "", false},
        {"kwhome", false, "", "", noFile + "kwhome.map\nProceeding without the map file.", false},
        {"kwlocal", true, "kwlocal.map", local() + "/fonts/map/dvips/a/kwlocal.map", "", false},
        {"kwpal", true, "", "", noFile + "kwpal.map\nProceeding without the map file.", false},
        {"", false, "", "", "", false},
        {"   ", true, "", "", "", false},
        {"a b", false, "a b.map", "", "", true},
        {"$(touch PWNED)", false, "$(touch PWNED).map", "", "", true},
        {"../kwpal", false, "../kwpal.map", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const TypedMap map = findTypedMap(c.typed, c.system);
        EXPECT_EQ(map.name, c.name);
        EXPECT_EQ(map.path, c.path);
        EXPECT_EQ(map.status, c.status);
        EXPECT_EQ(map.refused, c.refused);
    }
}

TEST(SaveFolder, EachAnswerOfTheUser)
{
    TexSandbox sandbox(false);
    const QString chosen = sandbox.root() + "/save";
    const QString tds = chosen + "/TDS";
    const QString overwrite = "Overwrite existing TDS in selected folder?";
    // What stands at the TDS path before the folder is prepared.
    enum class Before { Nothing, File, Folder, Link };
    const struct {
        const char* what;
        Before before;
        QString answerPath;
        int answerYes; // -1 no question, 0 No, 1 Yes
        QString result;
        QString message;
    } cases[] = {
        {"cancelled", Before::Nothing, "", -1, "", "No folder selected. unInstallation aborted\n"},
        {"new TDS", Before::Nothing, chosen, -1, tds, ""},
        {"a file named TDS", Before::File, chosen, -1, "",
         "There is a file (not a folder) named TDS in the selected folder. It must be removed "
         "before proceeding."},
        {"keep the old TDS", Before::Folder, chosen, 0, "", "Bailing out."},
        {"erase the old TDS", Before::Folder, chosen, 1, tds, ""},
        {"a link named TDS", Before::Link, chosen, -1, "",
         "There is a symbolic link named TDS in the selected folder. It must be removed before "
         "proceeding."},
    };
    const QString elsewhere = sandbox.root() + "/elsewhere";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The chosen folder is emptied first, so a TDS left by the case before cannot decide this
        // one.
        QDir(chosen).removeRecursively();
        QDir().mkpath(chosen);
        if (c.before == Before::File)
            writeFile(tds);
        if (c.before == Before::Folder)
            writeFile(tds + "/fonts/old.tfm");
        if (c.before == Before::Link) {
            // The link's target gets a file, so erasing through the link would show at the end.
            writeFile(elsewhere + "/fonts/old.tfm");
            // Without the link this case would run as a new TDS, so the test stops if it cannot be
            // made.
            ASSERT_TRUE(QFile::link(elsewhere, tds));
        }
        ScriptedUi ui;
        // The answers are queued before the call, because the dialogs open while it runs. An empty
        // path stands for a cancelled folder choice.
        ui.answerPath(c.answerPath);
        if (c.answerYes == 1)
            ui.answerYes();
        if (c.answerYes == 0)
            ui.answerNo();
        const Platform::WorkFolder made = prepareSaveFolder();
        EXPECT_EQ(made.shownPath(), c.result);
        QStringList texts;
        // The question comes before the closing message, so answering No shows two texts: the
        // question, then "Bailing out."
        if (c.answerYes >= 0)
            texts << overwrite;
        if (!c.message.isEmpty())
            texts << c.message;
        EXPECT_EQ(ui.texts, texts);
        // No answer left over means that the folder dialog, and the question where one was
        // scripted, really appeared.
        EXPECT_EQ(ui.pendingAnswers(), 0);
        EXPECT_EQ(ui.riskyQuestions, c.answerYes >= 0 ? QStringList{overwrite} : QStringList());
        if (c.before == Before::File) {
            EXPECT_TRUE(QFileInfo(tds).isFile());
        } else if (c.before == Before::Link) {
            // The link must still be a link, and its target must still hold its fonts folder.
            EXPECT_TRUE(QFileInfo(tds).isSymLink());
            EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                      QStringList{"fonts"});
        } else if (c.answerYes == 0) {
            EXPECT_TRUE(QFileInfo::exists(tds + "/fonts/old.tfm"));
        } else if (!c.result.isEmpty()) {
            // For a new TDS and for one the user agreed to erase, the result is an existing, empty
            // folder; old.tfm must be gone.
            EXPECT_TRUE(QFileInfo(tds).isDir());
            EXPECT_EQ(QDir(tds).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        }
    }
}
