// The maintenance commands: deleting the impermanent personal tree and
// emptying TEXMFVAR, each only on the resolved folder it names.
#include "core/app.h"
#include "core/maintenance.h"
#include "core/menubar1.h"
#include "core/module1.h"
#include "core/startup.h"
#include "core/textwindow.h"
#include "platform/shq.h"
#include "tests/core/appreset.h"
#include "tests/core/sandboxtrees.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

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

void makeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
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
            makeFile(tree + path);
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
    const QString defaultTree = QFileInfo(texmfvar).path();
    ASSERT_EQ(QFileInfo(defaultTree).path(), sandbox.home());
    makeFile(sandbox.home() + "/texmf/tex/keep.sty"); // beside the tree: stays

    for (const char* name : kTreeNames) {
        SCOPED_TRACE(name ? name : "default");
        if (name)
            useTree(name);
        const QString tree = QFileInfo(texmfvar).path();
        fillTree(tree);
        const std::string before = contentsOf(tree);
        ui.texts.clear();

        ui.answerNo();
        deletehiddenfolder();
        EXPECT_EQ(ui.texts, QStringList{"Delete folder ~/" + QFileInfo(tree).fileName() + "?"});
        EXPECT_EQ(contentsOf(tree), before);

        ui.answerYes();
        deletehiddenfolder();
        EXPECT_EQ(contentsOf(tree), "texmf-config/, texmf-var/");
        EXPECT_TRUE(QFileInfo::exists(sandbox.home() + "/texmf/tex/keep.sty"));
    }
}

TEST_F(MaintenanceTest, DeleteHiddenFolderAsksAboutAndDeletesTheResolvedTree)
{
    // A link in the home folder to the real tree, also in the home folder.
    const QString real = sandbox.home() + "/real-tree";
    fillTree(real);
    ASSERT_TRUE(QFile::link(real, sandbox.home() + "/.texlive-link"));
    useTree(".texlive-link");
    QString report;
    keepFailureReport(report);

    ui.answerYes();
    deletehiddenfolder();
    EXPECT_EQ(ui.texts, QStringList{"Delete folder ~/real-tree?"});
    // The real tree is gone and the link leads nowhere, so the two trees
    // cannot be made again through it: the failure is reported.
    EXPECT_FALSE(QFileInfo::exists(real));
    EXPECT_TRUE(QFileInfo(sandbox.home() + "/.texlive-link").isSymLink());
    EXPECT_TRUE(report.startsWith("While trying to run command: /bin/rm -Rf " + shq(real) + ";"))
        << report.toStdString();
}

TEST_F(MaintenanceTest, DeleteHiddenFolderRefusesAnyTreeNotStrictlyInsideHome)
{
    const QString outside = sandbox.root() + "/outside";
    makeFile(outside + "/texmf-var/keep");
    makeFile(sandbox.home() + "/texmf-var/keep");
    ASSERT_TRUE(QFile::link(outside, sandbox.home() + "/.texlive-out"));
    ASSERT_TRUE(QFile::link(sandbox.home(), sandbox.home() + "/.texlive-home"));

    const struct {
        const char* why;
        QString texmfvar;
    } cases[] = {
        {"no TEXMFVAR", ""},
        {"missing tree", sandbox.home() + "/.texlive2099/texmf-var"},
        {"the tree is home", sandbox.home() + "/texmf-var"},
        {"outside home", outside + "/texmf-var"},
        {"a link out of home", sandbox.home() + "/.texlive-out/texmf-var"},
        {"a link to home", sandbox.home() + "/.texlive-home/texmf-var"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ui.texts.clear();
        texmfvar = c.texmfvar;
        deletehiddenfolder(); // a question here would fail the test and be answered No
        EXPECT_EQ(ui.texts, QStringList{"No folder at " + c.texmfvar});
        EXPECT_TRUE(QFileInfo::exists(outside + "/texmf-var/keep"));
        EXPECT_TRUE(QFileInfo::exists(sandbox.home() + "/texmf-var/keep"));
    }
}

TEST_F(MaintenanceTest, DeleteHiddenFolderMakesTheTreesAgainAfterAFailureAndReportsIt)
{
    const QString tree = QFileInfo(texmfvar).path();
    fillTree(tree);
    makeFile(sandbox.home() + "/plain");
    texmfconfig = sandbox.home() + "/plain/texmf-config"; // cannot be made
    QString report;
    keepFailureReport(report);

    ui.answerYes();
    deletehiddenfolder();
    EXPECT_TRUE(report.startsWith("While trying to run command: /bin/rm -Rf "))
        << report.toStdString();
    EXPECT_EQ(contentsOf(tree), "texmf-var/");
}

TEST_F(MaintenanceTest, DeleteTexmfvarRemovesEveryFileAndKeepsEveryFolder)
{
    for (const char* name : kTreeNames) {
        SCOPED_TRACE(name ? name : "default");
        if (name)
            useTree(name);
        const QString tree = QFileInfo(texmfvar).path();
        fillTree(tree);
        ASSERT_TRUE(QFile::link(texmfvar + "/fonts", texmfvar + "/fonts-link"));
        const std::string before = contentsOf(tree);
        ui.texts.clear();

        ui.answerNo();
        deleteTexmfvar(true);
        EXPECT_EQ(ui.texts, QStringList{"Delete folder contents: " + texmfvar + "?"});
        EXPECT_EQ(contentsOf(tree), before);

        ui.answerYes();
        deleteTexmfvar(true);
        EXPECT_EQ(contentsOf(texmfvar), ".cache/, fonts-link, fonts/, fonts/map/, "
                                        "fonts/map/pdftex/, fonts/map/pdftex/updmap/");
        // Nothing outside TEXMFVAR is touched.
        EXPECT_EQ(contentsOf(tree + "/texmf-config"), "web2c/, web2c/updmap.cfg");
        EXPECT_TRUE(QFileInfo::exists(tree + "/top.txt"));
    }
}

TEST_F(MaintenanceTest, DeleteTexmfvarWithoutAskingEmptiesAtOnce)
{
    fillTree(QFileInfo(texmfvar).path());
    deleteTexmfvar(false); // any question would fail the test
    EXPECT_TRUE(ui.texts.isEmpty());
    EXPECT_EQ(contentsOf(texmfvar),
              ".cache/, fonts/, fonts/map/, fonts/map/pdftex/, fonts/map/pdftex/updmap/");
}

TEST_F(MaintenanceTest, DeleteTexmfvarRefusesWhatIsNoFolderOrTheRootOrHome)
{
    makeFile(sandbox.home() + "/keep");
    ASSERT_TRUE(QFile::link(sandbox.home(), sandbox.root() + "/home-link"));
    const struct {
        const char* why;
        QString texmfvar;
    } cases[] = {
        {"no TEXMFVAR", ""},
        {"missing", sandbox.home() + "/.texlive2099/texmf-var"},
        {"a file", sandbox.home() + "/keep"},
        {"home", sandbox.home()},
        {"a link to home", sandbox.root() + "/home-link"},
        {"home, not clean", sandbox.home() + "/Documents/.."},
        {"the root", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ui.texts.clear();
        texmfvar = c.texmfvar;
        deleteTexmfvar(true); // a question here would fail the test and be answered No
        EXPECT_EQ(ui.texts, QStringList{"No folder to delete at " + c.texmfvar});
        EXPECT_TRUE(QFileInfo::exists(sandbox.home() + "/keep"));
    }
}

TEST(MaintenanceCommands, QuoteEveryPath)
{
    EXPECT_EQ(deleteHiddenFolderCommand("/h/.texlive2022", "/h/.texlive2022/texmf-var",
                                        "/h/.texlive2022/texmf-config"),
              "/bin/rm -Rf '/h/.texlive2022';/bin/mkdir -p '/h/.texlive2022/texmf-var';"
              "/bin/mkdir -p '/h/.texlive2022/texmf-config'");
    EXPECT_EQ(deleteHiddenFolderCommand("/h/a'b", "/h/a'b/v", "/h/$c"),
              "/bin/rm -Rf '/h/a'\\''b';/bin/mkdir -p '/h/a'\\''b/v';/bin/mkdir -p '/h/$c'");
    EXPECT_EQ(deleteFilesCommand("/h/.texlive2022/texmf-var"),
              "/usr/bin/find '/h/.texlive2022/texmf-var' -type f -exec /bin/rm -f {} \\;");
    EXPECT_EQ(deleteFilesCommand("/h/`x` it's"),
              "/usr/bin/find '/h/`x` it'\\''s' -type f -exec /bin/rm -f {} \\;");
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
    EXPECT_EQ(contentsOf(tree), before);
}

} // namespace
