// The tree-moving button in a TeX sandbox: the personal move from TEXMFVAR into
// TEXMFHOME and the system move into TEXMFLOCAL (through the recording
// privileged runner, which runs the commands in the sandbox). A source's
// "fonts" is emptied only once its material has reached the target.
#include "core/bprefs.h"
#include "core/module1.h"
#include "core/shell.h"
#include "mainwindow/window1.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "platform/treelock.h"
#include "tds/treemovecommands.h"
#include "tests/app/appreset.h"
#include "tests/kit/busystop.h"
#include "tests/kit/heldjobfolder.h"
#include "tests/kit/heldstop.h"
#include "tests/kit/heldtexprogram.h"
#include "tests/kit/otherjob.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"
#include "tests/kit/treelisting.h"
#include "tests/kit/unsafeparent.h"
#include "tests/maps/filecontents.h"
#include "tests/tds/filesbelow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <optional>

#include <sys/stat.h>

namespace {

const QString kUpdmapFailed = "updmap failed (status 1): the font maps were not updated as asked.";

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
    // Files of the user's own at a tree's root, named as updmap's output
    // was once archived there.
    static void writeUserArchives(const QString& tree)
    {
        for (const char* name : {"pdftexupd.zip", "dvipsupd.zip"})
            writeFile(tree + "/" + name, QByteArray("the user's own ") + name);
    }
    static void expectUserArchives(const QString& tree)
    {
        EXPECT_EQ(QDir(tree).entryList({"*.zip"}), QStringList({"dvipsupd.zip", "pdftexupd.zip"}));
        for (const char* name : {"pdftexupd.zip", "dvipsupd.zip"})
            EXPECT_EQ(fileContents(tree + "/" + name), QByteArray("the user's own ") + name);
    }
    // Every entry below folder, folders too, relative to it, sorted.
    static QStringList entriesBelow(const QString& folder)
    {
        QStringList entries;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << QDir(folder).relativeFilePath(it.next());
        entries.sort();
        return entries;
    }
    QStringList workFolders() const
    {
        return QDir(sandbox.documents()).entryList({"tmp*"}, QDir::Dirs);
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
    writeUserArchives(var);
    // An fd name on a dangling link is no fd file: its folder is not taken.
    QDir().mkpath(var + "/tex/latex/kwdead");
    QFile::link(var + "/gone.fd", var + "/tex/latex/kwdead/t1kwdead.fd");
    RecordingPrivileged privileged(true);

    press(false);

    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    EXPECT_TRUE(privileged.calls.isEmpty());
    const QStringList moved = {"fonts/map/dvips/kwa/kwa.map", "fonts/map/dvips/kwa/kwatt.map",
                               "fonts/tfm/public/kwa/kwar.tfm", "tex/latex/kwa/t1kwa.fd"};
    EXPECT_EQ(filesBelow(Module1::tmpfolder), moved);
    EXPECT_FALSE(QFileInfo::exists(home + "/tex/latex/kwdead"));
    for (const QString& file : moved)
        EXPECT_TRUE(QFileInfo::exists(home + "/" + file)) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home + "/fonts/pk"));
    EXPECT_FALSE(QFileInfo::exists(home + "/tex/latex/top.fd"));
    EXPECT_EQ(filesBelow(var + "/fonts"), output + QStringList{"pk/ljfour/public/cm/cmr10.600pk"});
    EXPECT_TRUE(QFileInfo::exists(var + "/tex/latex/kwa/t1kwa.fd")); // copied, not moved
    EXPECT_EQ(QDir(var).entryList({"pk"}), QStringList());
    expectUserArchives(var);
    // The private folder that held updmap's output is gone with it.
    EXPECT_EQ(workFolders(), QStringList{QFileInfo(Module1::tmpfolder).fileName()});
    EXPECT_EQ(Module1::MapsFound, QStringList({"kwa.map", "kwatt.map"}));
}

// While another instance's job holds the lock of the user's trees, neither
// move begins: both empty personal trees. No tree changes, no work folder is
// made, nothing is handed over, and the user is told only that another job
// runs. Once it has ended, the personal move runs.
TEST_F(TreeMoveTest, WhileAnotherJobHoldsTheLockNoMoveBegins)
{
    const QString var = Module1::texmfvar;
    const QString home = Module1::texmfhome;
    fillTree(var, "kwa");
    fillTree(home, "kwb", false);
    const QStringList trees{var, home, Module1::texmfconfig, Module1::texmflocal};
    RecordingPrivileged privileged(true);
    std::optional<OtherJob> other(std::in_place,
                                  Platform::treeLockFile(Platform::TreeWriter::User));
    for (const bool systemMove : {false, true}) {
        SCOPED_TRACE(systemMove ? "system move" : "personal move");
        const QStringList before = treesListing(trees);

        press(systemMove);

        EXPECT_EQ(ui.texts.join('|').toStdString(),
                  Module1::handOverFailure(HandOver::AnotherRuns).toStdString());
        EXPECT_EQ(treesListing(trees).join('\n').toStdString(), before.join('\n').toStdString());
        EXPECT_TRUE(workFolders().isEmpty());
        EXPECT_TRUE(privileged.calls.isEmpty());
    }

    other.reset();
    press(false);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    EXPECT_TRUE(QFileInfo::exists(home + "/fonts/tfm/public/kwa/kwar.tfm"));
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
    writeUserArchives(var);
    const QStringList homeBefore = filesBelow(home);
    RecordingPrivileged privileged(true);

    press(true, true);

    ASSERT_EQ(privileged.calls.size(), 1) << ui.texts.join("|").toStdString();
    EXPECT_FALSE(privileged.calls[0].terminal);
    EXPECT_TRUE(privileged.calls[0].chain == Module1::stripSudo(Tds::rootCopyToTargetCommand(
                                                 heldJobFolder(Module1::tmpfolder), ".", local)))
        << privileged.calls[0].text.toStdString();
    // Method 0 enabled the map that names no TrueType font with updmap-user;
    // without the mktexlsr of methods 1 and 2 (never run by a test) its run
    // finds no kwa.map and fails, which is said.
    EXPECT_EQ(ui.texts, QStringList{kUpdmapFailed});
    QFile config(Module1::texmfconfig + "/web2c/updmap.cfg");
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QByteArray enabled = config.readAll();
    EXPECT_TRUE(enabled.contains("Map kwa.map"));
    EXPECT_FALSE(enabled.contains("kwatt"));
    EXPECT_TRUE(QFileInfo::exists(local + "/fonts/tfm/public/kwa/kwar.tfm"));
    EXPECT_TRUE(QFileInfo::exists(local + "/tex/latex/kwa/t1kwa.fd"));
    EXPECT_EQ(filesBelow(var + "/fonts"), QStringList{"pk/ljfour/public/cm/cmr10.600pk"});
    expectUserArchives(var);
    // updmap's output is kept in a private folder beside the work folder.
    QStringList kept = workFolders();
    kept.removeOne(QFileInfo(Module1::tmpfolder).fileName());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(filesBelow(sandbox.documents() + "/" + kept[0]),
              QStringList(
                  {"TEXMFVAR-dvipdfmupd.zip", "TEXMFVAR-dvipsupd.zip", "TEXMFVAR-pdftexupd.zip"}));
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
    // One privileged copy of everything gathered; only updmap's failed run
    // (as above) to tell.
    ASSERT_EQ(privileged.calls.size(), 1);
    EXPECT_FALSE(privileged.calls[0].terminal);
    EXPECT_TRUE(privileged.calls[0].chain == Module1::stripSudo(Tds::rootCopyToTargetCommand(
                                                 heldJobFolder(Module1::tmpfolder), ".", local)))
        << privileged.calls[0].text.toStdString();
    EXPECT_EQ(ui.texts, QStringList{kUpdmapFailed});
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

// The system move copies from its work folder as root: a Documents folder
// that another user may write to holds none, and the refusal says which
// folder it is and what makes it safe; nothing is moved.
TEST_F(TreeMoveTest, NoMoveBeginsInADocumentsFolderOthersMayWrite)
{
    const QString var = Module1::texmfvar;
    fillTree(var, "kwa");
    const QStringList before = filesBelow(var);
    const QString documents = sandbox.documents();
    ::chmod(QFile::encodeName(documents).constData(), 01777);
    RecordingPrivileged privileged(true);

    press(true, true);

    EXPECT_EQ(ui.texts, QStringList{unsafeParentRefusal(documents)});
    EXPECT_EQ(workFolders(), QStringList());
    EXPECT_EQ(filesBelow(var), before);
    EXPECT_TRUE(privileged.calls.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Module1::texmflocal + "/fonts"));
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

// A folder the move would change that leads out of its tree (TEXMFVAR's
// "fonts" or an updmap output folder a link out) refuses the move, naming the
// folder: nothing outside the tree, nothing in it and nothing in the target
// changes, and no work folder is left.
TEST_F(TreeMoveTest, AFolderThatLeadsOutOfTheTreeRefusesTheMove)
{
    const QString var = Module1::texmfvar;
    const QString outside = sandbox.root() + "/elsewhere/fonts";
    const struct {
        const char* link; // below TEXMFVAR, made a link to outside
        bool systemMove;
    } cases[] = {{"fonts", false}, {"fonts", true}, {"fonts/map/pdftex/updmap", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // A link is removed itself, never what it leads to.
        for (const QString& made : {var + "/fonts", var + "/fonts/map/pdftex/updmap"})
            if (QFileInfo(made).isSymLink())
                QFile::remove(made);
        QDir(var + "/fonts").removeRecursively();
        QDir(sandbox.root() + "/elsewhere").removeRecursively();
        fillTree(sandbox.root() + "/elsewhere", "kwa");
        const QString link = var + "/" + c.link;
        QDir().mkpath(QFileInfo(link).path());
        const QString target =
            QString(c.link) == "fonts" ? outside : outside + "/map/pdftex/updmap";
        if (QString(c.link) != "fonts") {
            fillTree(var, "kwb", false);
            QDir(link).removeRecursively();
        }
        ASSERT_TRUE(QFile::link(target, link));
        const QStringList outsideBefore = filesBelow(outside);
        const QStringList varBefore = filesBelow(var);
        const QStringList homeBefore = filesBelow(Module1::texmfhome);
        const QStringList localBefore = filesBelow(Module1::texmflocal);
        RecordingPrivileged privileged(true);

        press(c.systemMove, true);

        EXPECT_EQ(ui.texts, QStringList{"TEXMFVAR's folder " + var + "/" + c.link +
                                        " leads out of the tree: moving its material would "
                                        "change files outside it. Nothing was moved."});
        EXPECT_TRUE(privileged.calls.isEmpty());
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(filesBelow(outside), outsideBefore);
        EXPECT_EQ(filesBelow(var), varBefore);
        EXPECT_EQ(filesBelow(Module1::texmfhome), homeBefore);
        EXPECT_EQ(filesBelow(Module1::texmflocal), localBefore);
        EXPECT_TRUE(workFolders().isEmpty());
    }
}

// TEXMFLOCAL holds a folder link that leads out of it, where the moved
// material goes: the copy, which runs with administrator rights, is refused
// before anything is written, and what the link leads to stays as it was.
TEST_F(TreeMoveTest, ASystemMoveWritesThroughNoLinkInTheTarget)
{
    const QString var = Module1::texmfvar;
    const QString local = Module1::texmflocal;
    fillTree(var, "kwa");
    const QString outside = sandbox.root() + "/elsewhere/kwa";
    writeFile(outside + "/kept.tfm");
    QDir().mkpath(local + "/fonts/tfm/public");
    ASSERT_TRUE(QFile::link(outside, local + "/fonts/tfm/public/kwa"));
    const QStringList varBefore = filesBelow(var);
    RecordingPrivileged privileged(true);

    press(true, true);

    EXPECT_TRUE(privileged.calls.isEmpty());
    EXPECT_EQ(filesBelow(outside), QStringList{"kept.tfm"});
    EXPECT_EQ(filesBelow(var), varBefore);
    // The refresh that follows may add its own alerts.
    ASSERT_GE(ui.texts.size(), 2) << ui.texts.join("|").toStdString();
    EXPECT_EQ(ui.texts[0], local +
                               "/fonts/tfm/public/kwa leads out of the tree: nothing was "
                               "copied into " +
                               local + ".");
    EXPECT_TRUE(ui.texts[1].startsWith("The font material could not be copied into " + local))
        << ui.texts[1].toStdString();
}

// Under a umask that takes every right from group and others (as sudo passes
// on a user's 077), and from personal files only their owner may read: what
// the system move puts into TEXMFLOCAL is everyone's to read, each folder
// everyone's to enter.
TEST_F(TreeMoveTest, ASystemMoveLeavesTheMovedTreeReadableByAll)
{
    const QString var = Module1::texmfvar;
    const QString local = Module1::texmflocal;
    fillTree(var, "kwa", false);
    for (const QString& entry : entriesBelow(var))
        ASSERT_EQ(::chmod(QFile::encodeName(var + "/" + entry),
                          QFileInfo(var + "/" + entry).isDir() ? 0700 : 0600),
                  0);
    const QStringList before = entriesBelow(local);
    RecordingPrivileged privileged(true);
    {
        const mode_t old = ::umask(077);
        press(true, true);
        ::umask(old);
    }
    ASSERT_EQ(privileged.calls.size(), 1) << ui.texts.join("|").toStdString();
    QStringList made;
    for (const QString& entry : entriesBelow(local)) {
        if (before.contains(entry))
            continue;
        struct stat status;
        ASSERT_EQ(::lstat(QFile::encodeName(local + "/" + entry), &status), 0);
        made << entry + " " + QString::number(status.st_mode & 07777, 8);
    }
    EXPECT_EQ(
        made.join('|').toStdString(),
        QStringList({"fonts 755", "fonts/map 755", "fonts/map/dvips 755", "fonts/map/dvips/kwa 755",
                     "fonts/map/dvips/kwa/kwa.map 644", "fonts/map/dvips/kwa/kwatt.map 644",
                     "fonts/tfm 755", "fonts/tfm/public 755", "fonts/tfm/public/kwa 755",
                     "fonts/tfm/public/kwa/kwar.tfm 644", "tex 755", "tex/latex 755",
                     "tex/latex/kwa 755", "tex/latex/kwa/t1kwa.fd 644"})
            .join('|')
            .toStdString());
}

// One personal tree inside the other: the source holds the target or lies in
// it. Emptying it would empty what it has just received, so the move is
// refused and every file stays.
TEST_F(TreeMoveTest, NestedPersonalTreesAreRefused)
{
    const QString home = Module1::texmfhome;
    const QString var = Module1::texmfvar;
    const struct {
        QString varPath, homePath;
    } cases[] = {
        {home + "/texmf-var", home}, // TEXMFVAR below TEXMFHOME
        {var, var + "/texmf-home"},  // TEXMFHOME below TEXMFVAR
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.varPath.toStdString());
        Module1::texmfvar = c.varPath;
        Module1::texmfhome = c.homePath;
        fillTree(c.varPath, "kwa");
        writeFile(c.homePath + "/fonts/tfm/public/kwh/kwhr.tfm");
        const QString outer = c.varPath.size() < c.homePath.size() ? c.varPath : c.homePath;
        const QStringList before = filesBelow(outer);
        RecordingPrivileged privileged(true);

        press(false);

        EXPECT_EQ(ui.texts,
                  QStringList{"TEXMFVAR (" + c.varPath + ") and the target " + c.homePath +
                              " lie one inside the other: emptying the one would empty "
                              "the other. Nothing was moved."});
        EXPECT_EQ(filesBelow(outer), before);
        EXPECT_TRUE(workFolders().isEmpty());
    }
}

namespace {

// The log of pdftex's run on a line in Computer Modern in folder, its lines
// joined; "" when the run failed. No bitmap font is made: the font must come
// from the pdftex.map that pdftex finds.
QString pdftexLog(const QString& folder)
{
    QDir().mkpath(folder);
    const Platform::ProcessResult run = Platform::runProgram(
        Platform::texProgram("pdftex"),
        {"-interaction=nonstopmode", "-no-mktex=pk", "\\nopagenumbers Whole.\\bye"}, folder,
        Platform::kNoTimeout);
    QFile log(folder + "/texput.log");
    if (run.exitCode != 0 || !log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).remove('\n');
}

} // namespace

// A Stop during a step of the move ends it whole, quietly and told as it is:
// stopped while updmap's output is saved or the material copied into the
// incoming folder, nothing is moved and every source is as it was; once the
// items are renamed into the target, that runs to its end and the sources
// keep their material; during the restore of updmap's output, the restore
// runs to its end. pdftex reads the map afterwards.
TEST_F(TreeMoveTest, AStoppedMoveLeavesEveryTreeWholeAndSaysWhere)
{
    if (!HeldCommand::available())
        GTEST_SKIP() << "needs root to hold a command by a stand-in";
    const QString var = Module1::texmfvar;
    const QString home = Module1::texmfhome;
    const QString local = Module1::texmflocal;
    const struct {
        const char* name;
        bool systemMove; // both personal trees into TEXMFLOCAL, else TEXMFVAR into TEXMFHOME
        QString program; // held, with word, when the Stop comes
        QString word;
        bool copied;     // the material reached the target
        bool varEmptied; // TEXMFVAR's fonts were emptied
    } cases[] = {
        {"the save of updmap's output", false, "/usr/bin/zip", "TEXMFVAR-pdftexupd.zip", false,
         false},
        {"the copy into the incoming folder", false, "/bin/cp", "--preserve=mode", false, false},
        {"the rename into the target", false, "/usr/bin/find", "-fT", true, false},
        {"the restore of updmap's output", false, "/usr/bin/unzip", "TEXMFVAR-pdftexupd.zip", true,
         true},
        {"the system move, the save of TEXMFHOME's output", true, "/usr/bin/zip",
         "TEXMFHOME-pdftexupd.zip", false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& tree : {var, home, local}) {
            for (const char* folder : {"fonts", "tex", "pk", ".kernwick-incoming"})
                QDir(tree + "/" + folder).removeRecursively();
        }
        fillTree(var, "kwa");
        if (c.systemMove)
            fillTree(home, "kwb");
        writeFile(var + "/fonts/type1/public/kwa/big.pfb", "a font of its own");
        writeFile(var + "/fonts/tfm/public/kwa/kwa0.tfm");
        QHash<QString, QByteArray> maps;
        for (const QString& tree : c.systemMove ? QStringList{var, home} : QStringList{var}) {
            const QString map = tree + "/fonts/map/pdftex/updmap/pdftex.map";
            maps[map] = "% the map as the move found it\n" + fileContents(map);
            ASSERT_TRUE(writeFile(map, maps[map]));
        }
        const QStringList varBefore = filesBelow(var);
        const QStringList homeBefore = filesBelow(home);
        const QStringList localBefore = filesBelow(local);
        const QStringList output = updmapOutput(var);
        RecordingPrivileged privileged(true);
        const HeldCommand command(sandbox.root() + "/held" + QString::number(n + 1), c.program,
                                  {sandbox.root(), c.word});
        const StopWhileHeld stop(command, c.word);

        press(c.systemMove, false);

        ASSERT_TRUE(command.held());
        EXPECT_TRUE(stop.pressedDuring().contains(c.word)) << stop.pressedDuring().toStdString();
        const QString target = c.systemMove ? local : home;
        QString told = c.copied ? "Stopped once the font material was copied into " + target + "."
                                : "Stopped: nothing was moved into " + target + ".";
        if (c.varEmptied)
            told += " " + var + "/fonts was emptied.";
        else if (c.systemMove)
            told += " Nothing was removed from " + var + "/fonts and " + home +
                    "/fonts: it is all still there.";
        else
            told += " Nothing was removed from " + var + "/fonts: it is all still there.";
        ASSERT_FALSE(ui.texts.isEmpty());
        EXPECT_EQ(ui.texts[0], told) << ui.texts[0].toStdString();
        // Only the refresh after a move that copied speaks after it: the map
        // of the family is now in two trees.
        for (const QString& text : ui.texts.mid(1))
            EXPECT_TRUE(c.copied && text.startsWith("Alert!! Found competing .map files:"))
                << text.toStdString();
        EXPECT_TRUE(privileged.calls.isEmpty());

        // Each tree whole: the target has all of the material or none of it.
        EXPECT_EQ(QFileInfo::exists(target + "/fonts/type1/public/kwa/big.pfb"), c.copied);
        EXPECT_EQ(QFileInfo::exists(target + "/fonts/tfm/public/kwa/kwa0.tfm"), c.copied);
        EXPECT_FALSE(QFileInfo::exists(target + "/.kernwick-incoming"));
        if (c.varEmptied)
            EXPECT_EQ(filesBelow(var + "/fonts"),
                      output + QStringList{"pk/ljfour/public/cm/cmr10.600pk"});
        else
            EXPECT_EQ(filesBelow(var), varBefore);
        if (!c.copied) {
            EXPECT_EQ(filesBelow(home), homeBefore);
            EXPECT_EQ(filesBelow(local), localBefore);
        }
        // updmap's output is back in its tree, and no archive of it is left.
        EXPECT_EQ(filesBelow(sandbox.documents()).filter("upd.zip"), QStringList());
        for (auto it = maps.cbegin(); it != maps.cend(); ++it)
            EXPECT_TRUE(fileContents(it.key()) == it.value()) << it.key().toStdString();
        const QString map = var + "/fonts/map/pdftex/updmap/pdftex.map";
        EXPECT_EQ(QFileInfo(TexSandbox::kpsewhich({"pdftex.map"})).canonicalFilePath(),
                  QFileInfo(map).canonicalFilePath());
        const QString log = pdftexLog(sandbox.root() + "/typeset/" + QString::number(++n));
        EXPECT_TRUE(log.contains("pdftex/updmap/pdftex.map}")) << log.toStdString();
        EXPECT_TRUE(log.contains("cmr10.pfb>")) << log.toStdString();
        EXPECT_FALSE(log.contains("pdfTeX warning")) << log.toStdString();
    }
}

// The maps of a system move are enabled once its material is in TEXMFLOCAL:
// a Stop while the first of them is enabled lets the enabling of the others
// and the rebuild of the master maps run all the same, since the material
// stays. The user is told it stopped, during which command, and that the
// commands that register the material ran to their end.
TEST_F(TreeMoveTest, AStopDuringTheMapEnablingOfASystemMoveStillEnablesEveryMap)
{
    const QString local = Module1::texmflocal;
    fillTree(Module1::texmfvar, "kwa", false);
    fillTree(Module1::texmfhome, "kwb", false);
    // mktexlsr and updmap-sys, which the recorder runs in the sandbox.
    BPrefs::setValue("method", 1);
    RecordingPrivileged privileged(true);
    const HeldTexProgram updmap(sandbox.root() + "/bin/held", "updmap-sys", "Map=kwa.map");
    const StopPresser stop([&updmap] { return updmap.held(); });
    // The held run goes on once Stop was pressed; a busy window that never
    // offers it fails the test instead of holding it for ever.
    QElapsedTimer heldFor;
    QTimer release;
    QObject::connect(&release, &QTimer::timeout, [&] {
        if (!updmap.held())
            return;
        if (!heldFor.isValid())
            heldFor.start();
        const bool pressed = !stop.pressedDuring().isEmpty();
        if (!pressed && heldFor.elapsed() < 300000)
            return;
        if (!pressed)
            ADD_FAILURE() << "Stop was not offered while updmap-sys enabled kwa.map";
        updmap.release();
        release.stop();
    });
    release.start(20);

    press(true, false);

    ASSERT_TRUE(updmap.held());
    ASSERT_EQ(privileged.calls.size(), 2) << ui.texts.join("|").toStdString();
    const QString enabling = privileged.calls[1].text;
    EXPECT_TRUE(enabling.contains("--enable 'Map=kwb.map'")) << enabling.toStdString();
    // The one text: nothing failed, and the refresh finds no competing maps.
    EXPECT_EQ(ui.texts.size(), 1) << ui.texts.join("|").toStdString();
    const QString told = ui.texts.value(0);
    EXPECT_TRUE(told.startsWith("Stopped.\nThe command running was: ")) << told.toStdString();
    EXPECT_TRUE(told.contains("--enable 'Map=kwa.map'\n")) << told.toStdString();
    EXPECT_TRUE(told.endsWith(
        "\nThe changes to the tree had begun: the commands that complete them ran to their end."))
        << told.toStdString();
    const QList<QByteArray> config =
        fileContents(sandbox.texmfsysconfig() + "/web2c/updmap.cfg").split('\n');
    for (const char* family : {"kwa", "kwb"}) {
        SCOPED_TRACE(family);
        const QString map = QString(family) + ".map";
        EXPECT_TRUE(config.contains("Map " + map.toUtf8()));
        EXPECT_EQ(TexSandbox::kpsewhich({map}), local + "/fonts/map/dvips/" + family + "/" + map);
        EXPECT_TRUE(fileContents(sandbox.texmfsysvar() + "/fonts/map/pdftex/updmap/pdftex.map")
                        .contains("\n" + QByteArray(family) + "r Kw-Regular"));
    }
}

// Another folder put in the place of one the move made, once the move made
// it: the work folder while TEXMFVAR's fonts are copied into it (the system
// move gathers TEXMFHOME no more, puts TEXMFVAR's material back and copies
// nothing into the target), or the private folder of updmap's output while
// the material is copied into the target (what it holds is not unpacked
// into the tree: the output comes back from the folder made, where it was
// moved, which goes once emptied). The user is told once which folder it
// was; nothing of the other folder is used or removed.
TEST_F(TreeMoveTest, ALaterStepUsesNothingOfAFolderPutInThePlaceOfOneTheMoveMade)
{
    if (!HeldCommand::available())
        GTEST_SKIP() << "needs root to hold a command by a stand-in";
    const QString var = Module1::texmfvar;
    const QString home = Module1::texmfhome;
    const QString local = Module1::texmflocal;
    const struct {
        const char* name;
        bool systemMove;
        QString word; // of the cp held when the folder is replaced
        bool kept;    // updmap's folder is replaced, else the work folder
    } cases[] = {
        {"the work folder, as TEXMFVAR's fonts are copied into it", true, sandbox.documents(),
         false},
        {"updmap's folder, as the material is copied into the target", false, "--preserve=mode",
         true},
    };
    // A folder of the user's own in the place of folder: for updmap's, with
    // an archive of the same name for each of its own that holds a decoy.
    const auto replace = [&](const QString& folder, bool kept) {
        ASSERT_TRUE(QDir().rename(folder, folder + "-away"));
        ASSERT_TRUE(QDir().mkdir(folder));
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        if (!kept) {
            writeFile(folder + "/fonts/tfm/public/other/other.tfm");
            return;
        }
        const QString decoy = sandbox.root() + "/decoy";
        writeFile(decoy + "/fonts/map/pdftex/updmap/decoy.map", "decoy\n");
        for (const QString& name : QDir(folder + "-away").entryList({"*.zip"})) {
            QProcess zip;
            zip.setWorkingDirectory(decoy);
            zip.start("zip", {"-q", "-r", folder + "/" + name, "fonts"});
            ASSERT_TRUE(zip.waitForFinished() && zip.exitCode() == 0);
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& tree : {var, home, local}) {
            for (const char* folder : {"fonts", "tex", "pk", ".kernwick-incoming"})
                QDir(tree + "/" + folder).removeRecursively();
        }
        fillTree(var, "kwa");
        if (c.systemMove)
            fillTree(home, "kwb");
        const QStringList varBefore = filesBelow(var);
        const QStringList homeBefore = filesBelow(home);
        const QStringList output = updmapOutput(var);
        RecordingPrivileged privileged(true);
        const HeldCommand command(sandbox.root() + "/held-" + QString::number(c.kept), "/bin/cp",
                                  {sandbox.root(), c.word});
        QString replaced;
        QStringList decoys;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!command.held() || !replaced.isEmpty())
                return;
            const QString work = Module1::tmpfolder;
            replaced = work;
            for (const QString& name : workFolders()) {
                if (c.kept && sandbox.documents() + "/" + name != work)
                    replaced = sandbox.documents() + "/" + name;
            }
            replace(replaced, c.kept);
            decoys = QDir(replaced).entryList({"*.zip"});
            command.release();
        });
        watch.start(5);

        press(c.systemMove, false);

        ASSERT_TRUE(command.held());
        ASSERT_FALSE(replaced.isEmpty());
        ASSERT_FALSE(ui.texts.isEmpty());
        EXPECT_EQ(ui.texts[0],
                  "The folder " + replaced +
                      " is no longer the one this program made for the job: another "
                      "folder has taken its place. Nothing in it is run or read." +
                      (c.kept ? " updmap's output of TEXMFVAR is put back from " + replaced +
                                    "-away, where the folder this program made for "
                                    "it lies now."
                              : QString()));
        // Only the refresh after a move that copied speaks after it.
        for (const QString& text : ui.texts.mid(1))
            EXPECT_TRUE(c.kept && text.startsWith("Alert!! Found competing .map files:"))
                << text.toStdString();
        EXPECT_TRUE(privileged.calls.isEmpty());
        EXPECT_TRUE(QFileInfo(replaced).isDir()) << "what took the folder's place was removed";
        if (c.kept) {
            EXPECT_EQ(filesBelow(var).filter("decoy"), QStringList());
            EXPECT_EQ(updmapOutput(var), output);
            EXPECT_FALSE(decoys.isEmpty());
            EXPECT_EQ(QDir(replaced).entryList({"*.zip"}), decoys);
            EXPECT_FALSE(QFileInfo::exists(replaced + "-away"));
        } else {
            EXPECT_EQ(filesBelow(replaced).filter(".fd"), QStringList());
            EXPECT_EQ(filesBelow(var), varBefore);
            EXPECT_EQ(filesBelow(home), homeBefore);
            EXPECT_FALSE(QFileInfo::exists(local + "/fonts"));
        }
        for (const QString& name : workFolders())
            QDir(sandbox.documents() + "/" + name).removeRecursively();
        Module1::tmpfolder.clear();
    }
}

// The private folder of updmap's output swapped while the move runs: its
// output is never lost without a word. Moved away with a link to it in its
// place, the output comes back from the folder made, where it lies now;
// removed, the user is told that the output was not put back; another folder
// put in its place while the output is saved (zip then writes the archive
// there), the user is told where the output went and the tree is not moved.
TEST_F(TreeMoveTest, UpdmapsOutputIsPutBackOrToldWhereItWentWhenItsFolderIsSwapped)
{
    if (!HeldCommand::available())
        GTEST_SKIP() << "needs root to hold a command by a stand-in";
    const QString var = Module1::texmfvar;
    const QString haveTaken = " is no longer the one this program made for the job: ";
    const struct {
        const char* name;
        QString program; // held, with word, when the folder is swapped
        QString word;
        std::function<void(const QString&)> swap;    // given the folder's path
        std::function<QString(const QString&)> told; // the first text, given the folder's path
        bool outputBack;
    } cases[] = {
        {"a link to it, as the material is copied into the target", "/bin/cp", "--preserve=mode",
         [](const QString& f) {
             ASSERT_TRUE(QDir().rename(f, f + "-away"));
             ASSERT_TRUE(QFile::link(f + "-away", f));
         },
         [&](const QString& f) {
             return "The folder " + f + haveTaken +
                    "a symbolic link has taken its place. Nothing in it is run or read. "
                    "updmap's output of TEXMFVAR is put back from " +
                    f + "-away, where the folder this program made for it lies now.";
         },
         true},
        {"removed, as the material is copied into the target", "/bin/cp", "--preserve=mode",
         [](const QString& f) { ASSERT_TRUE(QDir(f).removeRecursively()); },
         [](const QString& f) {
             return "updmap's output of TEXMFVAR was not put back: the folder " + f +
                    " that this program made to keep it is gone, or no longer the one it made.";
         },
         false},
        {"another folder, as the output is saved", "/usr/bin/zip", "TEXMFVAR-dvipsupd.zip",
         [](const QString& f) {
             ASSERT_TRUE(QDir().rename(f, f + "-away"));
             ASSERT_TRUE(QDir().mkdir(f));
             ::chmod(QFile::encodeName(f).constData(), 0700);
         },
         [&](const QString& f) {
             return "updmap's output of TEXMFVAR went into " + f +
                    "/TEXMFVAR-dvipsupd.zip, in a folder that has taken the place of the one "
                    "this program made for it, and was removed from " +
                    var + ". It is not put back from there.";
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& tree : {var, Module1::texmfhome}) {
            for (const char* folder : {"fonts", "tex", "pk", ".kernwick-incoming"})
                QDir(tree + "/" + folder).removeRecursively();
        }
        fillTree(var, "kwa");
        writeFile(var + "/fonts/type1/public/kwa/big.pfb", "a font of its own");
        const QStringList output = updmapOutput(var);
        const HeldCommand command(sandbox.root() + "/held" + QString::number(&c - cases), c.program,
                                  {sandbox.root(), c.word});
        QString kept;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!command.held() || !kept.isEmpty())
                return;
            for (const QString& name : workFolders()) {
                if (sandbox.documents() + "/" + name != Module1::tmpfolder)
                    kept = sandbox.documents() + "/" + name;
            }
            c.swap(kept);
            command.release();
        });
        watch.start(5);

        press(false);

        ASSERT_TRUE(command.held());
        ASSERT_FALSE(kept.isEmpty());
        ASSERT_FALSE(ui.texts.isEmpty());
        EXPECT_EQ(ui.texts[0], c.told(kept));
        if (c.outputBack) {
            EXPECT_EQ(updmapOutput(var), output);
            EXPECT_FALSE(QFileInfo::exists(kept + "-away")) << "the folder made, emptied, stays";
        } else if (c.program.endsWith("zip")) {
            // Only the output saved into the other folder left the tree.
            EXPECT_EQ(updmapOutput(var), output.filter(QRegularExpression("^map/(?!dvips/)")));
            EXPECT_TRUE(QFileInfo(kept + "/TEXMFVAR-dvipsupd.zip").isFile());
            EXPECT_EQ(QDir(kept + "-away").entryList(QDir::Files), QStringList());
            EXPECT_TRUE(QFileInfo::exists(var + "/fonts/type1/public/kwa/big.pfb"));
        }
        for (const QString& name : workFolders()) {
            QFile::remove(sandbox.documents() + "/" + name);
            QDir(sandbox.documents() + "/" + name).removeRecursively();
        }
        Module1::tmpfolder.clear();
    }
}
