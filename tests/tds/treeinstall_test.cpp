// The target of an installation as one value: which tree each button means,
// its folder, and whether it takes administrator rights. And, in a TeX
// sandbox, every way from a staged tree into a TeX tree (the copy, the zip
// and unzip, the move; with and without administrator rights): what none of
// them may write, and how what they write is left.
#include "core/module1.h"
#include "core/shell.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "tds/tdstransfer.h"
#include "tds/treeinstall.h"
#include "tds/treemovecommands.h"
#include "tests/kit/heldjobfolder.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"
#include "tests/kit/treelisting.h"
#include "tests/kit/treemodes.h"
#include "tests/kit/umask.h"
#include "tests/tds/filesbelow.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

using Tds::Tree;

TEST(TreeInstallTest, EachTreeHasItsFolderAndRights)
{
    Module1::texmflocal = "/trees/local";
    Module1::texmfhome = "/home/u/texmf";
    Module1::texmfvar = "/home/u/.texlive2022/texmf-var";
    struct Case {
        Tree tree;
        QString other;
        QString path;
        bool privileged;
    };
    const Case cases[] = {
        {Tree::System, "/ignored", "/trees/local", true},
        {Tree::Personal, "/ignored", "/home/u/texmf", false},
        {Tree::Impermanent, {}, "/home/u/.texlive2022/texmf-var", false},
        // A folder the user chose is written with the user's own rights.
        {Tree::Other, "/home/u/chosen", "/home/u/chosen", false},
        {Tree::Other, {}, {}, false},
    };
    for (const Case& c : cases) {
        const Tds::InstallTarget target = Tds::installTarget(c.tree, c.other);
        EXPECT_EQ(target.tree, c.tree);
        EXPECT_EQ(target.path, c.path);
        EXPECT_EQ(target.privileged, c.privileged) << c.path.toStdString();
    }
    // A tree the environment lacks stays empty: nothing is installed into "".
    Module1::texmflocal.clear();
    EXPECT_TRUE(Tds::installTarget(Tree::System).path.isEmpty());
}

TEST(TreeInstallTest, StatusMessagesPutTheNumberBetweenTheirParts)
{
    EXPECT_EQ((Tds::StatusMessage{"Error zipping /w/%1. Errorcode=", {}}.text(12)),
              "Error zipping /w/%1. Errorcode=12");
    EXPECT_EQ(
        (Tds::StatusMessage{"Error unzipping a into /t. Errorcode=", "; no map is enabled."}.text(
            9)),
        "Error unzipping a into /t. Errorcode=9; no map is enabled.");
}

namespace {

const QString kStem = "tmp1234567";

// Runs a hand-over's steps but its last, mktexlsr (which a test never runs
// through sudo), as the privileged runner would, in the sandbox: the copy or
// the unpack. False when there are none.
bool runWithoutLsR(const Platform::Chain& chain)
{
    if (chain.isEmpty())
        return false;
    EXPECT_TRUE(chain.steps().last().text.contains("mktexlsr"));
    Platform::Chain placing;
    for (const Platform::Step& step : chain.steps().first(chain.steps().size() - 1))
        placing << step;
    return Platform::runShell(Module1::stripSudo(placing)).exitCode == 0;
}

Tds::InstallHooks quietHooks()
{
    return {[](const QString&) {}, [](const QString&, const QStringList&) { return true; }, [] {}};
}

// Each way from a staged tree in folder into the tree target; true when the
// staged files went in. The ways that unpack take the archive that pack
// made of the staged tree.
struct Way {
    const char* name;
    bool unpacks;
    bool privileged;
    std::function<bool(const QString& folder, const QString& target)> install;
};

const Tds::TreeInstall::UnpackTexts kUnpackTexts{{"Error unzipping. Errorcode=", {}}, {}, {}};

// Packs the staged tree as the OpenType installer does, without the refusal
// of TreeInstall::pack: what the unpack refuses, it refuses itself.
bool pack(const QString& folder)
{
    return Tds::packTree(folder, kStem) == 0;
}

const Way kWays[] = {
    {"copy", false, false,
     [](const QString& folder, const QString& target) {
         return Tds::TreeInstall({Tree::Other, target, false}, quietHooks()).copy(folder);
     }},
    {"privileged copy", false, true,
     [](const QString& folder, const QString& target) {
         return runWithoutLsR(
             Tds::TreeInstall({Tree::System, target, true}, quietHooks())
                 .copySteps(heldJobFolder(QFileInfo(folder).path()), QFileInfo(folder).fileName()));
     }},
    {"unpack", true, false,
     [](const QString& folder, const QString& target) {
         return Tds::TreeInstall({Tree::Other, target, false}, quietHooks())
             .unpack(folder + "/" + kStem + ".zip", kUnpackTexts);
     }},
    {"privileged unpack", true, true,
     [](const QString& folder, const QString& target) {
         return runWithoutLsR(Tds::TreeInstall({Tree::System, target, true}, quietHooks())
                                  .unpackSteps(heldJobFolder(folder), kStem + ".zip"));
     }},
    {"move", false, false,
     [](const QString& folder, const QString& target) {
         return Tds::TreeInstall({Tree::Other, target, false}, quietHooks())
             .transfer(folder, kStem, {"Error zipping. Errorcode=", {}}, kUnpackTexts, true);
     }},
};

// way, after packing the staged tree when it unpacks.
bool install(const Way& way, const QString& folder, const QString& target)
{
    return (!way.unpacks || pack(folder)) && way.install(folder, target);
}

// Every entry below folder, relative to it, sorted, with its permissions in
// octal.
QStringList modesBelow(const QString& folder)
{
    QStringList modes;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status;
        EXPECT_EQ(::lstat(QFile::encodeName(path), &status), 0);
        modes << QDir(folder).relativeFilePath(path) + " " +
                     QString::number(status.st_mode & 07777, 8);
    }
    modes.sort();
    return modes;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Kills every process started meanwhile (by its signal) when it writes a
// file past bytes; no core file is left.
class KilledPastSize {
public:
    explicit KilledPastSize(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_size);
        getrlimit(RLIMIT_CORE, &m_core);
        rlimit size = m_size;
        size.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &size);
        rlimit core = m_core;
        core.rlim_cur = 0;
        setrlimit(RLIMIT_CORE, &core);
    }
    ~KilledPastSize()
    {
        setrlimit(RLIMIT_FSIZE, &m_size);
        setrlimit(RLIMIT_CORE, &m_core);
    }
    KilledPastSize(const KilledPastSize&) = delete;
    KilledPastSize& operator=(const KilledPastSize&) = delete;

private:
    rlimit m_size{};
    rlimit m_core{};
};

// A sandbox with a folder outside every tree (a folder "dir" and a file
// "file" in it) and, per case, a staged tree and a target tree of its own.
class TreeInstallSafety : public ::testing::Test {
protected:
    // Stages a family's style file and metrics in a fresh work folder, and
    // makes a fresh target beside it; n names the case.
    void stage(int n)
    {
        const QString at = sandbox.root() + "/w/" + QString::number(n);
        cases << at;
        work = at + "/" + kStem;
        target = at + "/tree";
        sandbox.writeFile(
            QDir(sandbox.root()).relativeFilePath(work) + "/tex/latex/urw/Fam/Fam.sty", "new");
        sandbox.writeFile(QDir(sandbox.root()).relativeFilePath(work) + "/fonts/tfm/urw/Fam/a.tfm",
                          "tfm");
        QDir().mkpath(target);
    }
    // Everything in the sandbox but the cases' work folders and target trees.
    QStringList outsideListing() const { return treeListing(sandbox.root(), cases); }

    TexSandbox sandbox{false};
    ScriptedUi ui;
    const QString outside = sandbox.root() + "/w/outside";
    QString work;
    QString target;
    QStringList cases;
};

} // namespace

// A link in the target tree that leads out of it, to a folder or a file,
// absolute, relative or through another link: every way in refuses the
// staged tree before writing anything, and says where the link is.
TEST_F(TreeInstallSafety, NoWayInWritesThroughALinkInTheTarget)
{
    sandbox.writeFile("w/outside/dir/kept", "kept");
    sandbox.writeFile("w/outside/file", "kept");
    const struct {
        const char* what;
        QString link;   // below the target
        QString points; // where to; "@" stands for the target
    } plants[] = {
        {"folder, absolute", "tex/latex/urw/Fam", outside + "/dir"},
        {"folder, relative", "tex/latex/urw/Fam", "../../../../../outside/dir"},
        {"folder, through a link", "tex/latex/urw/Fam", "@/hop"},
        {"file, absolute", "tex/latex/urw/Fam/Fam.sty", outside + "/file"},
        {"file, relative", "tex/latex/urw/Fam/Fam.sty", "../../../../../../outside/file"},
    };
    int n = 0;
    for (const auto& plant : plants) {
        for (const Way& way : kWays) {
            SCOPED_TRACE(std::string(plant.what) + ", " + way.name);
            stage(++n);
            const QString link = target + "/" + plant.link;
            QDir().mkpath(QFileInfo(link).path());
            QString points = plant.points;
            if (points.startsWith("@")) {
                points.replace("@", target);
                ASSERT_TRUE(QFile::link(outside + "/dir", target + "/hop"));
            }
            ASSERT_TRUE(QFile::link(points, link));
            const QStringList before = outsideListing();
            ui.texts.clear();
            EXPECT_FALSE(install(way, work, target));
            EXPECT_EQ(outsideListing(), before);
            ASSERT_EQ(ui.texts.size(), 1) << ui.texts.join("|").toStdString();
            EXPECT_TRUE(ui.texts[0].contains(" leads out of the tree: nothing was copied into "))
                << ui.texts[0].toStdString();
        }
    }
}

// A staged tree holding a link, to a file or a folder outside, or a special
// file: no way installs it, and the target takes none of it.
TEST_F(TreeInstallSafety, AStagedLinkOrSpecialFileIsInstalledNoWay)
{
    sandbox.writeFile("w/outside/dir/kept", "kept");
    sandbox.writeFile("w/outside/file", "kept");
    const struct {
        const char* what;
        QString entry; // below the staged tree
        std::function<bool(const QString& path)> make;
    } entries[] = {
        {"link to a file", "fonts/type1/urw/Fam/a.pfb",
         [this](const QString& path) { return QFile::link(outside + "/file", path); }},
        {"link to a folder", "fonts/type1/urw/Fam",
         [this](const QString& path) { return QFile::link(outside + "/dir", path); }},
        {"pipe", "tex/latex/urw/Fam/pipe",
         [](const QString& path) { return ::mkfifo(QFile::encodeName(path), 0644) == 0; }},
    };
    int n = 100;
    for (const auto& entry : entries) {
        for (const Way& way : kWays) {
            SCOPED_TRACE(std::string(entry.what) + ", " + way.name);
            stage(++n);
            QDir().mkpath(QFileInfo(work + "/" + entry.entry).path());
            ASSERT_TRUE(entry.make(work + "/" + entry.entry));
            const QStringList before = outsideListing();
            ui.texts.clear();
            EXPECT_FALSE(install(way, work, target));
            EXPECT_EQ(outsideListing(), before);
            EXPECT_TRUE(QDir(target).isEmpty());
            ASSERT_EQ(ui.texts.size(), 1) << ui.texts.join("|").toStdString();
            EXPECT_EQ(ui.texts[0], "The tree in " + work + " holds a link or a special file, " +
                                       entry.entry + ": nothing was copied into " + target + ".");
        }
    }
}

namespace {

const QStringList kInstalledModes = {"fonts 755",
                                     "fonts/tfm 755",
                                     "fonts/tfm/urw 755",
                                     "fonts/tfm/urw/Fam 755",
                                     "fonts/tfm/urw/Fam/a.tfm 644",
                                     "scripts 755",
                                     "scripts/urw 755",
                                     "scripts/urw/run.sh 755",
                                     "tex 755",
                                     "tex/latex 755",
                                     "tex/latex/urw 755",
                                     "tex/latex/urw/Fam 755",
                                     "tex/latex/urw/Fam/Fam.sty 644"};

} // namespace

// A staged tree whose folders and files anyone may write (as an archive
// made elsewhere unpacks), or only their owner may read (which a copy keeps
// as it is): every installed entry is the owner's to write and everyone's to
// read, whichever way it went in.
TEST_F(TreeInstallSafety, InstalledEntriesAreWritableByTheirOwnerAlone)
{
    const struct {
        const char* what;
        mode_t file;
        mode_t folder; // and the script's
    } stagings[] = {{"open to all", 0666, 0777}, {"the owner's alone", 0600, 0700}};
    int n = 200;
    for (const auto& staging : stagings) {
        for (const Way& way : kWays) {
            SCOPED_TRACE(std::string(staging.what) + ", " + way.name);
            stage(++n);
            sandbox.writeFile(QDir(sandbox.root()).relativeFilePath(work) + "/scripts/urw/run.sh",
                              "#!/bin/sh\n");
            for (const QString& line : modesBelow(work)) {
                const QString path = work + "/" + line.section(' ', 0, 0);
                ASSERT_EQ(::chmod(QFile::encodeName(path),
                                  path.endsWith(".tfm") || path.endsWith(".sty") ? staging.file
                                                                                 : staging.folder),
                          0);
            }
            ASSERT_TRUE(install(way, work, target)) << ui.texts.join("|").toStdString();
            EXPECT_EQ(modesBelow(target), kInstalledModes);
        }
    }
}

// What root puts into a tree takes a tree's modes whatever the staging says
// by the time root reads it: the user may open up the staged entries (or
// rewrite the archive in place, the same file, with such entries) after the
// program gave them their modes and before root's step runs.
TEST_F(TreeInstallSafety, RootGivesWhatItPutsInATreesModesWhateverTheStagingSaysByThen)
{
    // Opens every staged entry to all: folders 0777, files 0666 (the
    // script 0777).
    const auto openUp = [](const QString& folder) {
        for (const QString& line : modesBelow(folder)) {
            const QString path = folder + "/" + line.section(' ', 0, 0);
            const bool file = QFileInfo(path).isFile() && !path.endsWith(".sh");
            ASSERT_EQ(::chmod(QFile::encodeName(path), file ? 0666 : 0777), 0);
        }
    };
    const struct {
        const char* way;
        std::function<Platform::Chain(const Tds::TreeInstall&)> steps;
        std::function<void()> openedUp; // after the steps were built
    } cases[] = {
        {"privileged copy",
         [this](const Tds::TreeInstall& install) {
             return install.copySteps(heldJobFolder(QFileInfo(work).path()),
                                      QFileInfo(work).fileName());
         },
         [&] { openUp(work); }},
        {"privileged unpack",
         [this](const Tds::TreeInstall& install) {
             EXPECT_TRUE(pack(work));
             return install.unpackSteps(heldJobFolder(work), kStem + ".zip");
         },
         [&] {
             // The same archive file, rewritten with the entries opened up.
             const QString archive = work + "/" + kStem + ".zip";
             openUp(work);
             ASSERT_EQ(Platform::runShell(Platform::Chain::cut("cd " + shq(work) +
                                                               " && /usr/bin/zip -q -r -y "
                                                               "../open.zip * -x " +
                                                               shq(kStem + ".zip")))
                           .exitCode,
                       0);
             const QByteArray opened = contents(QFileInfo(work).path() + "/open.zip");
             QFile rewritten(archive);
             ASSERT_TRUE(rewritten.open(QIODevice::WriteOnly | QIODevice::Truncate));
             ASSERT_EQ(rewritten.write(opened), opened.size());
         }},
    };
    int n = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        stage(++n);
        sandbox.writeFile(QDir(sandbox.root()).relativeFilePath(work) + "/scripts/urw/run.sh",
                          "#!/bin/sh\n");
        ASSERT_EQ(::chmod(QFile::encodeName(work + "/scripts/urw/run.sh"), 0755), 0);
        const Tds::TreeInstall install({Tree::System, target, true}, quietHooks());
        const Platform::Chain steps = c.steps(install);
        ASSERT_FALSE(steps.isEmpty()) << ui.texts.join("|").toStdString();
        c.openedUp();
        ASSERT_TRUE(runWithoutLsR(steps)) << ui.texts.join("|").toStdString();
        EXPECT_EQ(modesBelow(target), kInstalledModes);
    }
}

// Under a umask that takes every right from group and others (as sudo
// passes on a user's 077), or none: every way in still leaves each entry it
// made everyone's to read and its owner's alone to write. A way that needs
// no administrator rights makes a target tree that is missing, and the
// folder above it, the same way (the local tree is the administrator's).
TEST_F(TreeInstallSafety, NoUmaskReachesTheInstalledTree)
{
    const struct {
        const char* what;
        mode_t mask;
        bool missing;
    } cases[] = {
        {"umask 077", 077, false},
        {"umask 000", 0, false},
        {"umask 077, the tree missing", 077, true},
        {"umask 000, the tree missing", 0, true},
    };
    int n = 250;
    for (const auto& c : cases) {
        for (const Way& way : kWays) {
            if (c.missing && way.privileged)
                continue;
            SCOPED_TRACE(std::string(c.what) + ", " + way.name);
            stage(++n);
            sandbox.writeFile(QDir(sandbox.root()).relativeFilePath(work) + "/scripts/urw/run.sh",
                              "#!/bin/sh\n");
            ASSERT_EQ(::chmod(QFile::encodeName(work + "/scripts/urw/run.sh"), 0755), 0);
            const QString top = target;
            if (c.missing) {
                ASSERT_TRUE(QDir(top).removeRecursively());
                target = top + "/texmf";
            }
            bool installed = false;
            {
                const Umask mask(c.mask);
                installed = install(way, work, target);
            }
            ASSERT_TRUE(installed) << ui.texts.join("|").toStdString();
            EXPECT_EQ(modesBelow(target), kInstalledModes);
            if (c.missing)
                EXPECT_EQ(entriesWithoutTreeModes(top).join(", ").toStdString(), "");
        }
    }
}

// Without a target tree (its path "", as a personal tree unknown to the TeX
// environment), no way in runs: the unpack and the move tell the caller's
// text or a plain one, the copy leaves the telling to its caller, and nothing
// is written anywhere (an empty path is no current folder).
TEST_F(TreeInstallSafety, WithoutATargetNothingIsInstalledAndTheUserIsTold)
{
    stage(400);
    ASSERT_TRUE(pack(work));
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir::setCurrent(outside));
    const QStringList before = treeListing(sandbox.root());
    const Tds::TreeInstall install({Tree::Personal, {}, false}, quietHooks());

    EXPECT_FALSE(
        install.unpack(work + "/" + kStem + ".zip",
                       {{"Error unzipping. Errorcode=", {}}, {}, "No tree to unpack into."}));
    EXPECT_FALSE(
        install.transfer(work, kStem, {"Error zipping. Errorcode=", {}}, kUnpackTexts, true));
    EXPECT_FALSE(install.copy(work));

    QDir::setCurrent(current);
    EXPECT_EQ(ui.texts,
              QStringList({"No tree to unpack into.", "There is no TeX tree to install into."}));
    EXPECT_EQ(treeListing(sandbox.root()), before);
}

// The folder that takes an installation's items first is entered by the
// shell of a terminal hand-over, which runs without administrator rights:
// it is open to all whatever the umask.
TEST_F(TreeInstallSafety, TheIncomingFolderIsOpenToAllUnderARestrictiveUmask)
{
    stage(260);
    const Umask restrictive(077);
    ASSERT_EQ(Platform::runProgram("/bin/sh", {"-c", Tds::makeIncomingCommand(target, false).text})
                  .exitCode,
              0);
    EXPECT_EQ(modesBelow(target), QStringList{".kernwick-incoming 755"});
}

// The target holds a folder where the staged tree has a file of that name:
// no way puts the file into that folder, and the installation fails.
TEST_F(TreeInstallSafety, AFileMeetingAFolderOfItsNameGoesNowhere)
{
    int n = 270;
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        stage(++n);
        const QString folder = target + "/tex/latex/urw/Fam/Fam.sty";
        sandbox.writeFile(QDir(sandbox.root()).relativeFilePath(folder) + "/kept", "kept");
        // The failed copy shows its output in the text window.
        ui.forgetModalHandlers();
        ui.onModal([](QDialog* dialog) { dialog->reject(); });
        EXPECT_FALSE(install(way, work, target));
        EXPECT_EQ(filesBelow(folder), QStringList{"kept"});
        EXPECT_EQ(contents(folder + "/kept"), "kept");
    }
}

// A copy or unpack that dies part way through a file (here at a file size
// limit, by its signal): the file it was replacing is still there, whole.
TEST_F(TreeInstallSafety, ACopyKilledPartWayLeavesTheOlderFileWhole)
{
    // The failed copy shows its output in the text window.
    ui.onModal([](QDialog* dialog) { dialog->reject(); });
    int n = 300;
    for (const Way& way : kWays) {
        if (std::string(way.name) == "move")
            continue; // a rename within one file system: nothing is written
        SCOPED_TRACE(way.name);
        stage(++n);
        const QString file = "fonts/type1/urw/Fam/f1.pfb";
        sandbox.writeFile(QDir(sandbox.root()).relativeFilePath(work) + "/" + file,
                          QByteArray(3 << 20, 'n'));
        sandbox.writeFile(QDir(sandbox.root()).relativeFilePath(target) + "/" + file,
                          QByteArray(1000, 'o'));
        ASSERT_TRUE(!way.unpacks || pack(work));
        bool installed = true;
        {
            const KilledPastSize limit(1 << 20);
            installed = way.install(work, target);
        }
        EXPECT_FALSE(installed);
        EXPECT_EQ(contents(target + "/" + file), QByteArray(1000, 'o'));
        // The next run clears what the killed one left, and installs it all.
        EXPECT_TRUE(way.install(work, target));
        EXPECT_EQ(contents(target + "/" + file), QByteArray(3 << 20, 'n'));
        EXPECT_EQ(filesBelow(target),
                  QStringList({"fonts/tfm/urw/Fam/a.tfm", file, "tex/latex/urw/Fam/Fam.sty"}));
    }
}
