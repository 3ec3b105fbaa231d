// The maintenance commands: deleting the impermanent personal tree and
// emptying TEXMFVAR, each only on the resolved folder it names.
#include "app/app.h"
#include "app/menubar1.h"
#include "app/startup.h"
#include "core/maintenance.h"
#include "core/module1.h"
#include "core/shell.h"
#include "mainwindow/textwindow.h"
#include "platform/shq.h"
#include "platform/treelock.h"
#include "tests/app/appreset.h"
#include "tests/core/sandboxtrees.h"
#include "tests/kit/otherjob.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"
#include "tests/kit/umask.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <optional>

#include <sys/stat.h>

using namespace Module1;

namespace {

// Every entry below folder, hidden ones included, relative and sorted, with
// ", " between them; folders (not links to them) end with "/".
std::string contentsOf(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const bool isFolder = info.isDir() && !info.isSymLink();
        entries << QDir(folder).relativeFilePath(info.filePath()) + (isFolder ? "/" : "");
    }
    entries.sort();
    return entries.join(", ").toStdString();
}

// The file's inode number; 0 for none.
ino_t inodeOf(const QString& path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Runs in the sandbox: commands start in its root, where a stray "touch x"
// of a badly quoted name would leave its file.
class MaintenanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(sandbox.root());
    }
    void TearDown() override
    {
        QDir::setCurrent(m_oldCurrent);
        EXPECT_EQ(ui.pendingAnswers(), 0);
        EXPECT_TRUE(privileged.calls.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(sandbox.root() + "/x"));
    }

    // Points TEXMFVAR and TEXMFCONFIG into a tree of that name in the home folder.
    void useTree(const QString& name)
    {
        texmfvar = sandbox.home() + "/" + name + "/texmf-var";
        texmfconfig = sandbox.home() + "/" + name + "/texmf-config";
    }

    // A file in each personal tree, at several depths, hidden ones too.
    void fillTree(const QString& tree)
    {
        for (const char* path : {"/texmf-var/fonts/map/pdftex/updmap/pdftex.map",
                                 "/texmf-var/.hidden", "/texmf-var/.cache/ls-R",
                                 "/texmf-config/web2c/updmap.cfg", "/other/old.log", "/top.txt"})
            writeFile(tree + path);
    }

    // The runner's next failure report is copied into report and closed.
    void keepFailureReport(QString& report)
    {
        ui.onModal([&report](QDialog* dialog) {
            auto* window = static_cast<class TextWindow*>(dialog);
            report = window->TextArea1->toPlainText();
            window->PushButton2->click();
        });
    }

    TexSandbox sandbox{false};
    SandboxTrees trees;
    ScriptedUi ui;
    RecordingPrivileged privileged;

private:
    QString m_oldCurrent;
};

// The kinds of tree name: TeX Live's own, and one that a shell would read.
const char* const kTreeNames[] = {nullptr, "it's a $(touch x) `touch x` tree"};

TEST_F(MaintenanceTest, DeleteHiddenFolderAnsweredNoKeepsAllAndYesLeavesTwoEmptyTrees)
{
    writeFile(sandbox.home() + "/texmf/tex/keep.sty"); // beside the tree: stays

    // TeX Live's per-release folder, as Linux and as the Mac lay it out.
    for (const char* name : {".texlive2022", "Library/texlive/2022"}) {
        SCOPED_TRACE(name);
        useTree(name);
        const QString tree = QFileInfo(texmfvar).path();
        fillTree(tree);
        const std::string before = contentsOf(tree);
        ui.texts.clear();

        ui.answerNo();
        deletehiddenfolder();
        EXPECT_EQ(ui.texts, QStringList{"Delete folder ~/" + QString(name) + "?"});
        EXPECT_EQ(contentsOf(tree), before);

        ui.answerYes();
        deletehiddenfolder();
        EXPECT_EQ(contentsOf(tree), "texmf-config/, texmf-var/");
        EXPECT_TRUE(QFileInfo::exists(sandbox.home() + "/texmf/tex/keep.sty"));
    }
}

// Both commands write the user's trees as a job of their own. While another
// instance's job holds their lock, they delete nothing and say only that
// another job runs. Once it has ended they delete, and keep the lock file: the
// very file that job held, which a job that starts meanwhile finds held.
TEST_F(MaintenanceTest, TheDeletionsHoldTheLockOfTheTreesAndKeepItsFile)
{
    const QString tree = QFileInfo(texmfvar).path();
    Platform::setVariableTrees(sandbox.texmfsysvar(), texmfvar);
    const QString lockFile = Platform::treeLockFile(Platform::TreeWriter::User);
    const struct {
        const char* what;
        std::function<void()> command;
        std::string left;
    } cases[] = {
        {"Delete TEXMFVAR files", [] { deleteTexmfvar(true); },
         "other/, other/old.log, texmf-config/, texmf-config/web2c/, "
         "texmf-config/web2c/updmap.cfg, texmf-var/, texmf-var/.cache/, "
         "texmf-var/.kernwick-lock, texmf-var/fonts/, texmf-var/fonts/map/, "
         "texmf-var/fonts/map/pdftex/, top.txt"},
        {"Delete Impermanent Folder", [] { deletehiddenfolder(); },
         "texmf-config/, texmf-var/, texmf-var/.kernwick-lock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fillTree(tree);
        std::optional<OtherJob> other(std::in_place, lockFile);
        const ino_t held = inodeOf(lockFile);
        ASSERT_NE(held, ino_t(0));
        const std::string before = contentsOf(tree);
        ui.texts.clear();

        ui.answerYes();
        c.command();
        EXPECT_EQ(ui.texts.size(), 2);
        EXPECT_EQ(ui.texts.value(1).toStdString(),
                  handOverFailure(HandOver::AnotherRuns).toStdString());
        EXPECT_EQ(contentsOf(tree), before);

        other.reset();
        ui.answerYes();
        c.command();
        EXPECT_EQ(contentsOf(tree), c.left);
        EXPECT_EQ(inodeOf(lockFile), held);
    }
    Platform::setVariableTrees({}, {});
}

// Only TEXMFVAR's own lock file, which the job holds, stays: a file named like
// it deeper down, links named like it (at the top of the tree and deeper) and
// folders named like it go as everything else does, and no link is followed.
// TEXMFVAR may be written unlike the resolved tree (here with a last "/").
TEST_F(MaintenanceTest, TheDeletionsKeepOnlyTexmfvarsOwnLockFile)
{
    const QString tree = QFileInfo(texmfvar).path();
    const QString lock = QString(Platform::kTreeLockName);
    const QString target = sandbox.root() + "/outside/target";
    const struct {
        const char* what;
        std::function<void()> command;
        std::string left;
    } cases[] = {
        {"Delete TEXMFVAR files", [] { deleteTexmfvar(false); },
         ".kernwick-lock, other/, other/.kernwick-lock/, other/.kernwick-lock/old.log, "
         "other/old.log, texmf-config/, texmf-config/.kernwick-lock, texmf-config/web2c/, "
         "texmf-config/web2c/updmap.cfg, "
         "texmf-var/, texmf-var/.cache/, texmf-var/.cache/.kernwick-lock/, "
         "texmf-var/.kernwick-lock, texmf-var/fonts/, texmf-var/fonts/map/, "
         "texmf-var/fonts/map/.kernwick-lock, texmf-var/fonts/map/pdftex/, top.txt"},
        {"Delete Impermanent Folder",
         [this] {
             ui.answerYes();
             deletehiddenfolder();
         },
         "texmf-config/, texmf-var/, texmf-var/.kernwick-lock"},
    };
    const QString var = texmfvar;
    for (const auto& c : cases) {
        for (const QString& written : {var, var + "/"}) {
            SCOPED_TRACE(c.what + (" as " + written).toStdString());
            fillTree(tree);
            writeFile(tree + "/other/.kernwick-lock/old.log");
            writeFile(tree + "/texmf-config/" + lock);
            writeFile(var + "/fonts/" + lock);
            QDir().mkpath(var + "/.cache/" + lock);
            writeFile(target);
            // Links stay where only regular files go.
            QFile::remove(tree + "/" + lock);
            QFile::remove(var + "/fonts/map/" + lock);
            ASSERT_TRUE(QFile::link(target, tree + "/" + lock));
            ASSERT_TRUE(QFile::link(target, var + "/fonts/map/" + lock));
            texmfvar = written;
            Platform::setVariableTrees(sandbox.texmfsysvar(), var);
            const QString lockFile = Platform::treeLockFile(Platform::TreeWriter::User);
            ASSERT_EQ(lockFile, var + "/" + lock);
            OtherJob{lockFile}; // makes the lock file, as a job before left it
            const ino_t held = inodeOf(lockFile);
            ASSERT_NE(held, ino_t(0));

            c.command();
            Platform::setVariableTrees({}, {});
            texmfvar = var;
            EXPECT_EQ(contentsOf(tree), c.left);
            EXPECT_EQ(inodeOf(lockFile), held);
            EXPECT_TRUE(QFileInfo(lockFile).isFile() && !QFileInfo(lockFile).isSymLink());
            EXPECT_TRUE(QFileInfo::exists(target));
            QFile::remove(tree + "/" + lock);
        }
    }
}

// Where TEXMFVAR's own lock is no plain file (a link, a folder), no job
// holds it: each command removes it as any other entry, never following it.
TEST_F(MaintenanceTest, TheDeletionCommandsRemoveALockThatIsNoPlainFile)
{
    const QString tree = QFileInfo(texmfvar).path();
    const QString lockFile = texmfvar + "/" + QString(Platform::kTreeLockName);
    const QString target = sandbox.root() + "/outside/target";
    const struct {
        const char* what;
        QString command;
        bool link;
        std::string left; // in TEXMFVAR
    } cases[] = {
        {"a link, emptying TEXMFVAR, which keeps links", deleteFilesCommand(texmfvar), true,
         ".cache/, .kernwick-lock, fonts/, fonts/map/, fonts/map/pdftex/"},
        {"a link, deleting the tree", deleteHiddenFolderCommand(tree, texmfvar, texmfconfig), true,
         ""},
        {"a folder, deleting the tree", deleteHiddenFolderCommand(tree, texmfvar, texmfconfig),
         false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(texmfvar + "/fonts/map/pdftex/updmap/pdftex.map");
        writeFile(texmfvar + "/.cache/ls-R");
        writeFile(target);
        QFile::remove(lockFile);
        if (c.link)
            ASSERT_TRUE(QFile::link(target, lockFile));
        else
            writeFile(lockFile + "/" + QString(Platform::kTreeLockName));

        doShell(c.command);
        EXPECT_EQ(sh.errorCode, 0);
        EXPECT_EQ(contentsOf(texmfvar), c.left);
        EXPECT_TRUE(QFileInfo(texmfvar).isDir());
        EXPECT_TRUE(QFileInfo::exists(target));
    }
}

// Neither command removes anything through a link on its way down: a link at
// a folder of TEXMFVAR (fonts/map above all, where updmap's output folders
// lie) leads to a folder outside, whose files and folders all stay.
TEST_F(MaintenanceTest, TheDeletionsRemoveNothingThroughALink)
{
    const QString tree = QFileInfo(texmfvar).path();
    const QString outside = sandbox.root() + "/outside/maps";
    const struct {
        const char* what;
        const char* link; // in TEXMFVAR, to outside
        std::function<void()> command;
    } cases[] = {
        {"Delete TEXMFVAR files, a link at fonts/map", "fonts/map", [] { deleteTexmfvar(false); }},
        {"Delete TEXMFVAR files, a link at fonts", "fonts", [] { deleteTexmfvar(false); }},
        {"Delete TEXMFVAR files, a link at a driver's folder", "fonts/map/pdftex",
         [] { deleteTexmfvar(false); }},
        {"Delete Impermanent Folder, a link at fonts/map", "fonts/map",
         [this] {
             ui.answerYes();
             deletehiddenfolder();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(tree).removeRecursively();
        QDir(outside).removeRecursively();
        for (const char* path :
             {"/pdftex/updmap/pdftex.map", "/dvips/updmap/psfonts.map",
              "/dvipdfmx/updmap/kanjix.map", "/map/pdftex/updmap/pdftex.map", "/updmap/pdftex.map"})
            writeFile(outside + path);
        const QString link = texmfvar + "/" + c.link;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
        ASSERT_TRUE(QFile::link(outside, link));
        const std::string before = contentsOf(outside);

        c.command();
        EXPECT_EQ(contentsOf(outside), before);
    }
}

// The folders the program makes again are u=rwx,go=rx under any umask, also
// 000: those Delete Impermanent Folder makes, and those the next refresh of
// the personal trees makes below them.
TEST_F(MaintenanceTest, TheFoldersMadeAgainAreWritableByTheOwnerAloneUnderUmask000)
{
    const QString tree = QFileInfo(texmfvar).path();
    fillTree(tree);
    {
        const Umask open(0);
        ui.answerYes();
        deletehiddenfolder();
        ASSERT_EQ(contentsOf(tree), "texmf-config/, texmf-var/");
        ASSERT_TRUE(createFolders({texmfconfig + "/web2c", texmfvar + "/fonts"}, false).ok());
    }
    const struct {
        const char* folder;
        mode_t mode;
    } rows[] = {
        {"texmf-var", 0755},
        {"texmf-config", 0755},
        {"texmf-config/web2c", 0755},
        {"texmf-var/fonts", 0755},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        struct stat status;
        ASSERT_EQ(::stat(QFile::encodeName(tree + "/" + row.folder).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, row.mode);
    }
}

// Only TeX Live's own per-release folder is an impermanent tree: any other
// parent of TEXMFVAR (TEXMFHOME, ~/.local/share, Documents, a link, a folder
// outside home) is refused before any question, and nothing is deleted.
TEST_F(MaintenanceTest, DeleteHiddenFolderRefusesEveryOtherParentOfTexmfvar)
{
    const QString home = sandbox.home();
    const QString outside = sandbox.root() + "/outside";
    for (const QString& keep :
         {outside + "/texmf-var/keep", home + "/texmf/texmf-var/keep",
          home + "/.local/share/texmf-var/keep", home + "/Documents/texmf-var/keep",
          home + "/real-tree/texmf-var/keep", home + "/.texlive2021/texmf/keep"})
        writeFile(keep);
    ASSERT_TRUE(QFile::link(home + "/real-tree", home + "/.texlive2023"));
    const std::string before = contentsOf(sandbox.root());

    const QString none = "There is no impermanent folder: TEXMFVAR (%1) does not lie in TeX "
                         "Live's own per-release folder of your home folder (~/.texlive" +
                         texliveyear + "). Nothing was deleted.";
    const struct {
        const char* why;
        QString texmfvar;
        QString texmfhome;
        QString told;
    } cases[] = {
        {"no TEXMFVAR", "", texmfhome, none},
        {"below TEXMFHOME", home + "/texmf/texmf-var", home + "/texmf", none},
        {"below ~/.local/share", home + "/.local/share/texmf-var", texmfhome, none},
        {"below Documents", home + "/Documents/texmf-var", texmfhome, none},
        {"outside home", outside + "/texmf-var", texmfhome, none},
        {"TEXMFVAR is home's child", home + "/texmf-var", texmfhome, none},
        {"a link named like the tree", home + "/.texlive2023/texmf-var", texmfhome, none},
        {"a tree holding TEXMFHOME", home + "/.texlive2021/texmf-var", home + "/.texlive2021/texmf",
         none},
        {"not below home itself", home + "/x/.texlive2022/texmf-var", texmfhome, none},
        {"a missing tree", home + "/.texlive2099/texmf-var", texmfhome, "No folder at %1"},
    };
    const QString savedHome = texmfhome;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ui.texts.clear();
        texmfvar = c.texmfvar;
        texmfhome = c.texmfhome;
        deletehiddenfolder(); // the only text shown is the refusal
        EXPECT_EQ(ui.texts, QStringList{c.told.arg(c.texmfvar)});
    }
    texmfhome = savedHome;
    EXPECT_EQ(contentsOf(sandbox.root()), before);
}

TEST_F(MaintenanceTest, DeleteHiddenFolderMakesTheTreesAgainAfterAFailureAndReportsIt)
{
    const QString tree = QFileInfo(texmfvar).path();
    fillTree(tree);
    writeFile(sandbox.home() + "/plain");
    texmfconfig = sandbox.home() + "/plain/texmf-config"; // cannot be made
    QString report;
    keepFailureReport(report);

    ui.answerYes();
    deletehiddenfolder();
    EXPECT_TRUE(report.startsWith("While trying to run command: /usr/bin/find "))
        << report.toStdString();
    EXPECT_EQ(contentsOf(tree), "texmf-var/");
}

// updmap's output folders go with their links, which would point at deleted
// maps and still be found.
TEST_F(MaintenanceTest, DeleteTexmfvarRemovesEveryFileAndUpdmapsFoldersAndKeepsTheOthers)
{
    for (const char* name : kTreeNames) {
        SCOPED_TRACE(name ? name : "default");
        if (name)
            useTree(name);
        const QString tree = QFileInfo(texmfvar).path();
        fillTree(tree);
        ASSERT_TRUE(QFile::link(texmfvar + "/fonts", texmfvar + "/fonts-link"));
        const QString dvips = texmfvar + "/fonts/map/dvips/updmap/";
        writeFile(dvips + "psfonts_t1.map");
        ASSERT_TRUE(QFile::link("psfonts_t1.map", dvips + "psfonts.map"));
        const std::string before = contentsOf(tree);
        ui.texts.clear();

        ui.answerNo();
        deleteTexmfvar(true);
        EXPECT_EQ(ui.texts, QStringList{"Delete folder contents: " + texmfvar + "?"});
        EXPECT_EQ(contentsOf(tree), before);

        ui.answerYes();
        deleteTexmfvar(true);
        EXPECT_EQ(contentsOf(texmfvar), ".cache/, fonts-link, fonts/, fonts/map/, "
                                        "fonts/map/dvips/, fonts/map/pdftex/");
        // Nothing outside TEXMFVAR is touched.
        EXPECT_EQ(contentsOf(tree + "/texmf-config"), "web2c/, web2c/updmap.cfg");
        EXPECT_TRUE(QFileInfo::exists(tree + "/top.txt"));
    }
}

TEST_F(MaintenanceTest, DeleteTexmfvarWithoutAskingEmptiesAtOnce)
{
    fillTree(QFileInfo(texmfvar).path());
    deleteTexmfvar(false);
    EXPECT_TRUE(ui.texts.isEmpty()); // no question, no message
    EXPECT_EQ(contentsOf(texmfvar), ".cache/, fonts/, fonts/map/, fonts/map/pdftex/");
}

// TEXMFVAR is emptied only when it lies strictly inside home (links
// resolved), is no link and holds no other tree of the user's.
TEST_F(MaintenanceTest, DeleteTexmfvarRefusesEveryFolderThatIsNotAVariableTree)
{
    const QString home = sandbox.home();
    writeFile(home + "/keep");
    writeFile(home + "/Documents/keep.tex");
    writeFile(home + "/.config/keep.conf");
    writeFile(home + "/vartree/texmf/keep.sty");
    writeFile(home + "/real-var/keep");
    ASSERT_TRUE(QFile::link(home, sandbox.root() + "/home-link"));
    ASSERT_TRUE(QFile::link(home + "/real-var", home + "/var-link"));
    const std::string before = contentsOf(sandbox.root());

    const QString missing = "No folder to delete at %1";
    const QString refused = "The files of TEXMFVAR (%1) are not deleted: ";
    const QString outsideHome = refused + "it does not lie inside your home folder.";
    const struct {
        const char* why;
        QString texmfvar;
        QString told;
    } cases[] = {
        {"no TEXMFVAR", "", missing},
        {"missing", home + "/.texlive2099/texmf-var", missing},
        {"a file", home + "/keep", missing},
        {"home", home, outsideHome},
        {"a link to home", sandbox.root() + "/home-link", outsideHome},
        {"home, not clean", home + "/Documents/..", outsideHome},
        {"the parent of home", sandbox.root(), outsideHome},
        {"the root", "/", outsideHome},
        {"/usr", "/usr", outsideHome},
        {"/etc", "/etc", outsideHome},
        {"/var", "/var", outsideHome},
        {"/tmp", "/tmp", outsideHome},
        {"a link", home + "/var-link", refused + "it is a link to " + home + "/real-var."},
        {"holds TEXMFHOME", home + "/vartree", refused + "it holds TEXMFHOME."},
        {"the Documents folder", home + "/Documents", refused + "it holds your Documents folder."},
        {"the configuration folder", home + "/.config",
         refused + "it holds your configuration folder."},
    };
    const QString savedHome = texmfhome;
    texmfhome = home + "/vartree/texmf";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ui.texts.clear();
        texmfvar = c.texmfvar;
        deleteTexmfvar(true); // the only text shown is the refusal
        EXPECT_EQ(ui.texts, QStringList{c.told.arg(c.texmfvar)});
    }
    texmfhome = savedHome;
    EXPECT_EQ(contentsOf(sandbox.root()), before);
}

TEST(MaintenanceCommands, QuoteEveryPath)
{
    EXPECT_EQ(deleteHiddenFolderCommand("/h/.texlive2022", "/h/.texlive2022/texmf-var",
                                        "/h/.texlive2022/texmf-config"),
              "/usr/bin/find '/h/.texlive2022' -mindepth 1 ! -type d ! \\( -type f -path "
              "'/h/.texlive2022/texmf-var/.kernwick-lock' \\) -exec /bin/rm -f {} +;"
              "/usr/bin/find '/h/.texlive2022' -mindepth 1 -type d -empty -delete;umask 022;"
              "/bin/mkdir -p '/h/.texlive2022/texmf-var';"
              "/bin/mkdir -p '/h/.texlive2022/texmf-config'");
    EXPECT_EQ(deleteHiddenFolderCommand("/h/a'b*", "/h/a'b*/v?", "/h/$c"),
              "/usr/bin/find '/h/a'\\''b*' -mindepth 1 ! -type d ! \\( -type f -path "
              "'/h/a'\\''b\\*/v\\?/.kernwick-lock' \\) -exec /bin/rm -f {} +;"
              "/usr/bin/find '/h/a'\\''b*' -mindepth 1 -type d -empty -delete;umask 022;"
              "/bin/mkdir -p '/h/a'\\''b*/v?';/bin/mkdir -p '/h/$c'");
    EXPECT_EQ(deleteFilesCommand("/h/.texlive2022/texmf-var"),
              "/usr/bin/find '/h/.texlive2022/texmf-var' -mindepth 1 -type f ! \\( -type f "
              "-path '/h/.texlive2022/texmf-var/.kernwick-lock' \\) -exec /bin/rm -f {} +;"
              "/usr/bin/find '/h/.texlive2022/texmf-var' -mindepth 4 \\( "
              "-path '/h/.texlive2022/texmf-var/fonts/map/dvipdfmx/updmap' "
              "-o -path '/h/.texlive2022/texmf-var/fonts/map/dvipdfmx/updmap/*' "
              "-o -path '/h/.texlive2022/texmf-var/fonts/map/dvips/updmap' "
              "-o -path '/h/.texlive2022/texmf-var/fonts/map/dvips/updmap/*' "
              "-o -path '/h/.texlive2022/texmf-var/fonts/map/pdftex/updmap' "
              "-o -path '/h/.texlive2022/texmf-var/fonts/map/pdftex/updmap/*' \\) -delete");
    EXPECT_EQ(deleteFilesCommand("/h/`x` it's[1]\\"),
              "/usr/bin/find '/h/`x` it'\\''s[1]\\' -mindepth 1 -type f ! \\( -type f -path "
              "'/h/`x` it'\\''s\\[1]\\\\/.kernwick-lock' \\) -exec /bin/rm -f {} +;"
              "/usr/bin/find '/h/`x` it'\\''s[1]\\' -mindepth 4 \\( "
              "-path '/h/`x` it'\\''s\\[1]\\\\/fonts/map/dvipdfmx/updmap' "
              "-o -path '/h/`x` it'\\''s\\[1]\\\\/fonts/map/dvipdfmx/updmap/*' "
              "-o -path '/h/`x` it'\\''s\\[1]\\\\/fonts/map/dvips/updmap' "
              "-o -path '/h/`x` it'\\''s\\[1]\\\\/fonts/map/dvips/updmap/*' "
              "-o -path '/h/`x` it'\\''s\\[1]\\\\/fonts/map/pdftex/updmap' "
              "-o -path '/h/`x` it'\\''s\\[1]\\\\/fonts/map/pdftex/updmap/*' \\) -delete");
}

class MaintenanceMenuTest : public MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        resetApplication();
        _NewAppInstance();
        _ApplicationAddMenuHandlers();
    }
    void TearDown() override
    {
        resetApplication();
        MaintenanceTest::TearDown();
    }
};

TEST_F(MaintenanceMenuTest, FileCommandsAskBeforeDeleting)
{
    const QString tree = QFileInfo(texmfvar).path();
    fillTree(tree);
    const std::string before = contentsOf(tree);
    for (const char* name : {"FileDeleteHiddenFolder", "FileDeleteTexmfvar"}) {
        QAction* item = MenuBar1()->findChild<QAction*>(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(item->isEnabled()) << name;
        ui.answerNo();
        item->trigger();
    }
    EXPECT_EQ(ui.texts, QStringList({"Delete folder ~/" + QFileInfo(tree).fileName() + "?",
                                     "Delete folder contents: " + texmfvar + "?"}));
    EXPECT_EQ(ui.riskyQuestions, ui.texts);
    EXPECT_EQ(contentsOf(tree), before);
}

} // namespace
