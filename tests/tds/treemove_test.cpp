// The tree-moving button in a TeX sandbox: the personal move from TEXMFVAR into
// TEXMFHOME and the system move into TEXMFLOCAL (through the recording
// privileged runner, which runs the commands in the sandbox). A source's
// "fonts" is emptied only once its material has reached the target.
#include "core/bprefs.h"
#include "core/module1.h"
#include "mainwindow/window1.h"
#include "platform/paths.h"
#include "platform/shq.h"
#include "tests/app/appreset.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"
#include "tests/tds/filesbelow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

class TreeMoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetApplication();
        startProgram(ui);
        window = Window1();
        BPrefs::setValue("sudo", 0);
        BPrefs::setValue("method", 0);
    }
    void TearDown() override
    {
        resetApplication();
        Module1::tmpfolder.clear();
        Module1::MapsFound.clear();
    }

    // Font material in a personal tree: bitmaps, metrics, two maps (one for
    // TrueType fonts), fd files in a family folder and directly in tex/latex,
    // and, with updmapOutput, the master maps the sandbox's updmap-sys made.
    void fillTree(const QString& tree, const QString& family, bool updmapOutput = true)
    {
        writeFile(tree + "/fonts/pk/ljfour/public/cm/cmr10.600pk");
        writeFile(tree + "/fonts/tfm/public/" + family + "/" + family + "r.tfm");
        writeFile(tree + "/fonts/map/dvips/" + family + "/" + family + ".map",
                  family.toUtf8() + "r Kw-Regular <" + family.toUtf8() + "r.pfb\n");
        writeFile(tree + "/fonts/map/dvips/" + family + "/" + family + "tt.map",
                  family.toUtf8() + "tt Kw-TT <" + family.toUtf8() + "tt.TTF\n");
        writeFile(tree + "/tex/latex/" + family + "/t1" + family + ".fd");
        writeFile(tree + "/tex/latex/top.fd");
        if (!updmapOutput)
            return;
        const QString maps = sandbox.texmfsysvar() + "/fonts/map";
        for (const QString& file : filesBelow(maps)) {
            QDir().mkpath(QFileInfo(tree + "/fonts/map/" + file).path());
            ASSERT_TRUE(QFile::copy(maps + "/" + file, tree + "/fonts/map/" + file));
        }
    }
    // The files of updmap's output below a tree's "fonts".
    static QStringList updmapOutput(const QString& tree)
    {
        return filesBelow(tree + "/fonts").filter("/updmap/");
    }
    void press(bool systemMove, bool impermanentOnly = false)
    {
        BPrefs::setValue("useadmin", systemMove ? 1 : 0);
        window->Setcaption();
        window->CheckBox2->setChecked(impermanentOnly);
        window->RadioButton2[3]->setChecked(false);
        ui.texts.clear();
        window->PushButton6->click();
    }

    TexSandbox sandbox;
    ScriptedUi ui;
    RecordingDesktop desktop;
    class Window1* window = nullptr;
};

} // namespace

// TEXMFVAR's fonts (less pk) arrive in TEXMFHOME with its fd folders; pk stays,
// updmap's output is put back and its archives are gone; nothing is enabled.
TEST_F(TreeMoveTest, PersonalMoveGoesFromTexmfvarToTexmfhome)
{
    const QString var = Module1::texmfvar;
    const QString home = Module1::texmfhome;
    fillTree(var, "kwa");
    const QStringList output = updmapOutput(var);
    ASSERT_EQ(output.filter(QRegularExpression("^map/(dvips|dvipdfmx|pdftex)/updmap/")), output);
    ASSERT_TRUE(output.contains("map/pdftex/updmap/pdftex.map"));
    RecordingPrivileged privileged(true);

    press(false);

    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    EXPECT_TRUE(privileged.calls.isEmpty());
    const QStringList moved = {"fonts/map/dvips/kwa/kwa.map", "fonts/map/dvips/kwa/kwatt.map",
                               "fonts/tfm/public/kwa/kwar.tfm", "tex/latex/kwa/t1kwa.fd"};
    EXPECT_EQ(filesBelow(Module1::tmpfolder), moved);
    for (const QString& file : moved)
        EXPECT_TRUE(QFileInfo::exists(home + "/" + file)) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home + "/fonts/pk"));
    EXPECT_FALSE(QFileInfo::exists(home + "/tex/latex/top.fd"));
    EXPECT_EQ(filesBelow(var + "/fonts"), output + QStringList{"pk/ljfour/public/cm/cmr10.600pk"});
    EXPECT_TRUE(QFileInfo::exists(var + "/tex/latex/kwa/t1kwa.fd")); // copied, not moved
    EXPECT_EQ(QDir(var).entryList({"*.zip", "pk"}), QStringList());
    EXPECT_EQ(Module1::MapsFound, QStringList({"kwa.map", "kwatt.map"}));
}

// A copy into the target that fails leaves every source whole: pk and updmap's
// output are put back, and the user is told where the material is.
TEST_F(TreeMoveTest, AFailedCopyKeepsTheSourceWhole)
{
    const QString var = Module1::texmfvar;
    const QString home = Module1::texmfhome;
    fillTree(var, "kwa");
    const QStringList before = filesBelow(var);
    // A file "fonts" in TEXMFHOME: cp cannot put the folder there.
    QDir(home + "/fonts").removeRecursively();
    writeFile(home + "/fonts");
    ui.onModal([](QDialog* dialog) { dialog->close(); }); // the failed cp, shown by doShell

    press(false);

    EXPECT_EQ(filesBelow(var), before);
    EXPECT_EQ(QDir(var).entryList({"*.zip", "pk"}), QStringList());
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_EQ(ui.texts[0], "The font material could not be copied into " + home +
                               ". Nothing was removed from " + var +
                               "/fonts: it is all still there. A copy of it is in " +
                               Module1::tmpfolder + ".");
}

// The system move with "Impermanent only": TEXMFVAR alone goes into TEXMFLOCAL
// through the privileged runner; the maps that name no TrueType font are
// enabled (by method 0 here: a test never runs sudo or mktexlsr); updmap's
// output of TEXMFVAR is removed and kept in its archives.
TEST_F(TreeMoveTest, SystemMoveCopiesWithPrivilegesAndEnablesTheMaps)
{
    const QString var = Module1::texmfvar;
    const QString home = Module1::texmfhome;
    const QString local = Module1::texmflocal;
    fillTree(var, "kwa");
    fillTree(home, "kwb", false);
    const QStringList homeBefore = filesBelow(home);
    RecordingPrivileged privileged(true);

    press(true, true);

    ASSERT_EQ(privileged.calls.size(), 1) << ui.texts.join("|").toStdString();
    EXPECT_FALSE(privileged.calls[0].terminal);
    EXPECT_EQ(privileged.calls[0].text,
              "cd " + shq(Module1::tmpfolder) + " && /bin/cp -Rf -t " + shq(local) + " -- *");
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    // Method 0 enabled the map that names no TrueType font with updmap-user.
    QFile config(Module1::texmfconfig + "/web2c/updmap.cfg");
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QByteArray enabled = config.readAll();
    EXPECT_TRUE(enabled.contains("Map kwa.map"));
    EXPECT_FALSE(enabled.contains("kwatt"));
    EXPECT_TRUE(QFileInfo::exists(local + "/fonts/tfm/public/kwa/kwar.tfm"));
    EXPECT_TRUE(QFileInfo::exists(local + "/tex/latex/kwa/t1kwa.fd"));
    EXPECT_EQ(filesBelow(var + "/fonts"), QStringList{"pk/ljfour/public/cm/cmr10.600pk"});
    EXPECT_EQ(QDir(var).entryList({"*.zip"}),
              QStringList({"dvipdfmupd.zip", "dvipsupd.zip", "pdftexupd.zip"}));
    EXPECT_EQ(filesBelow(home), homeBefore);
}

// Without "Impermanent only" TEXMFHOME follows TEXMFVAR: both are emptied, and
// an fd folder found in both is copied from each in turn, TEXMFHOME's last.
TEST_F(TreeMoveTest, SystemMoveTakesBothPersonalTreesInTurn)
{
    const QString var = Module1::texmfvar;
    const QString home = Module1::texmfhome;
    fillTree(var, "kwa");
    fillTree(home, "kwb", false);
    writeFile(var + "/tex/latex/kwc/t1kwc.fd", "from TEXMFVAR");
    writeFile(home + "/tex/latex/kwc/t1kwc.fd", "from TEXMFHOME");
    writeFile(var + "/tex/latex/kwc/ly1kwc.fd");
    RecordingPrivileged privileged(true);

    press(true, false);

    const QString local = Module1::texmflocal;
    for (const char* file : {"fonts/tfm/public/kwa/kwar.tfm", "fonts/tfm/public/kwb/kwbr.tfm",
                             "tex/latex/kwc/ly1kwc.fd"})
        EXPECT_TRUE(QFileInfo::exists(local + "/" + file)) << file;
    QFile fd(local + "/tex/latex/kwc/t1kwc.fd");
    ASSERT_TRUE(fd.open(QIODevice::ReadOnly));
    EXPECT_EQ(fd.readAll(), "from TEXMFHOME");
    for (const QString& tree : {var, home})
        EXPECT_EQ(filesBelow(tree + "/fonts"), QStringList{"pk/ljfour/public/cm/cmr10.600pk"});
    QFile config(Module1::texmfconfig + "/web2c/updmap.cfg");
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QByteArray enabled = config.readAll();
    EXPECT_TRUE(enabled.contains("Map kwa.map"));
    EXPECT_TRUE(enabled.contains("Map kwb.map"));
    // One privileged copy of everything gathered, and nothing to tell.
    ASSERT_EQ(privileged.calls.size(), 1);
    EXPECT_FALSE(privileged.calls[0].terminal);
    EXPECT_EQ(privileged.calls[0].text,
              "cd " + shq(Module1::tmpfolder) + " && /bin/cp -Rf -t " + shq(local) + " -- *");
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
}

// Without "Impermanent only" TEXMFHOME follows TEXMFVAR; a pk folder that
// cannot be moved out of it ends the press, and TEXMFVAR, already gathered, is
// put back whole. Nothing is copied, nothing enabled.
TEST_F(TreeMoveTest, APkFolderThatCannotMoveEndsThePressWithEverySourceWhole)
{
    const QString var = Module1::texmfvar;
    const QString home = Module1::texmfhome;
    fillTree(var, "kwa");
    fillTree(home, "kwb", false);
    writeFile(home + "/pk/in/the/way"); // "fonts/pk" cannot replace it
    const QStringList varBefore = filesBelow(var);
    const QStringList homeBefore = filesBelow(home);
    RecordingPrivileged privileged(true);

    press(true, false);

    EXPECT_EQ(ui.texts, QStringList{"Error moving pk folder"});
    EXPECT_TRUE(privileged.calls.isEmpty());
    EXPECT_EQ(filesBelow(var), varBefore);
    EXPECT_EQ(filesBelow(home), homeBefore);
    EXPECT_FALSE(QFileInfo::exists(Module1::texmflocal + "/fonts"));
}

// A system move whose privileged copy does not run empties nothing and
// enables nothing.
TEST_F(TreeMoveTest, AFailedPrivilegedCopyEmptiesNothing)
{
    const QString var = Module1::texmfvar;
    fillTree(var, "kwa");
    const QStringList before = filesBelow(var);
    RecordingPrivileged privileged(true);
    privileged.outcome = HandOver::Dismissed;

    press(true, true);

    EXPECT_EQ(privileged.calls.size(), 1);
    EXPECT_EQ(filesBelow(var), before);
    EXPECT_FALSE(QFileInfo::exists(Module1::texmfconfig + "/web2c/updmap.cfg"));
    EXPECT_EQ(ui.texts, QStringList({"The commands were not run: the authentication was dismissed.",
                                     "The font material could not be copied into " +
                                         Module1::texmflocal + ". Nothing was removed from " + var +
                                         "/fonts: it is all still there. A copy of it is in " +
                                         Module1::tmpfolder + "."}) +
                            refreshAlerts());
}

TEST_F(TreeMoveTest, TheImpermanentTreeAsInstallLocationIsRefused)
{
    const QStringList before = QDir(Platform::documentsFolder()).entryList();
    window->RadioButton2[3]->setChecked(true);
    window->PushButton6->click();
    EXPECT_EQ(ui.texts, QStringList{"Cannot copy to impermanent personal folder---choose another "
                                    "install location."});
    EXPECT_EQ(QDir(Platform::documentsFolder()).entryList(), before);
}
