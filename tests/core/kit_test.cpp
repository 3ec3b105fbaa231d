// The shared test kit checks itself: the sandbox, the scripted Ui and the
// recorders must fail loudly and leave nothing behind.
#include "core/bprefs.h"
#include "core/module1.h"
#include "maps/updmapcommand.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "tests/core/sandboxtrees.h"
#include "tests/kit/recorders.h"
#include "tests/kit/sandboxcommands.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {} // namespace

TEST(TexSandbox, GivesItsOwnTreesAndMapsAndRestoresTheEnvironment)
{
    const QStringList before = QProcessEnvironment::systemEnvironment().toStringList();
    const QString realMap = TexSandbox::kpsewhich({"pdftex.map"});
    QString root;
    {
        QElapsedTimer timer;
        timer.start();
        TexSandbox sandbox;
        std::printf("[ sandbox  ] set-up with updmap-sys took %lld ms\n",
                    static_cast<long long>(timer.elapsed()));
        root = sandbox.root();

        const QString map = TexSandbox::kpsewhich({"pdftex.map"});
        EXPECT_TRUE(map.startsWith(sandbox.texmfsysvar() + "/")) << map.toStdString();
        EXPECT_TRUE(QFileInfo(map).isFile());
        for (const char* var : {"TEXMFVAR", "TEXMFCONFIG", "TEXMFHOME"}) {
            const QString value = TexSandbox::kpsewhich({QStringLiteral("-var-value=") + var});
            EXPECT_TRUE(value.startsWith(sandbox.home() + "/"))
                << var << " " << value.toStdString();
        }
        EXPECT_EQ(TexSandbox::kpsewhich({"-var-value=TEXMFLOCAL"}), sandbox.texmflocal());
        EXPECT_EQ(TexSandbox::kpsewhich({"-var-value=TEXMFSYSCONFIG"}), sandbox.texmfsysconfig());
        EXPECT_EQ(Platform::homeFolder(), sandbox.home());
        EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                  sandbox.config());
        EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                  sandbox.documents());
        EXPECT_TRUE(QFileInfo(sandbox.documents()).isDir());
        EXPECT_TRUE(QFileInfo(sandbox.config()).isDir());
        // The machine's formats stay usable: plain TeX runs without rebuilding one.
        EXPECT_TRUE(TexSandbox::kpsewhich({"-engine=tex", "tex.fmt"}).endsWith("/tex.fmt"));
        EXPECT_TRUE(TexSandbox::active());
    }
    EXPECT_EQ(QProcessEnvironment::systemEnvironment().toStringList(), before);
    EXPECT_EQ(TexSandbox::kpsewhich({"pdftex.map"}), realMap);
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_FALSE(TexSandbox::active());
}

TEST(TexSandbox, WritesFilesWithTheirFolders)
{
    TexSandbox sandbox(false);
    const QString path = sandbox.writeFile("a/b/c.txt", "text");
    EXPECT_EQ(path, sandbox.root() + "/a/b/c.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "text");
}

TEST(ScriptedUi, AnswersInOrderAndRecordsTexts)
{
    ScriptedUi ui;
    ui.answerYes();
    ui.answerPath("/some/folder");
    ui.answerNo();
    Ui::message("hello");
    EXPECT_TRUE(Ui::question("first?"));
    EXPECT_EQ(Ui::chooseFolder("Pick"), "/some/folder");
    EXPECT_FALSE(Ui::question("second?"));
    EXPECT_EQ(ui.texts, QStringList({"hello", "first?", "second?"}));
    EXPECT_EQ(ui.pendingAnswers(), 0);
}

TEST(ScriptedUi, FailsAtOnceOnAnUnscriptedOrWrongPrompt)
{
    ScriptedUi ui;
    bool answer = true;
    EXPECT_NONFATAL_FAILURE(answer = Ui::question("Really delete?"), "Really delete?");
    EXPECT_FALSE(answer);

    ui.answerYes();
    QString path = "x";
    EXPECT_NONFATAL_FAILURE(path = Ui::chooseFile("Choose a font"), "Choose a font");
    EXPECT_EQ(path, "");

    EXPECT_TRUE(Ui::question("Yes was kept?")); // a wrong-kind answer stays queued
    ui.answerPath("/tmp");
    EXPECT_NONFATAL_FAILURE(answer = Ui::question("Go on?"), "Go on?");
    EXPECT_EQ(Ui::chooseFolder("Folder"), "/tmp");
    EXPECT_EQ(ui.pendingAnswers(), 0);
}

TEST(ScriptedUi, RunsModalWindowsThroughHandlers)
{
    ScriptedUi ui;
    QPointer<QDialog> dialog = new QDialog;
    dialog->setWindowTitle("Accept me");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    bool wasVisible = false;
    ui.onModal([&wasVisible](QDialog* d) {
        wasVisible = d->isVisible();
        d->accept();
    });
    EXPECT_EQ(Ui::runModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(wasVisible);
    EXPECT_TRUE(dialog.isNull()); // deleted after closing, as exec() does
    EXPECT_EQ(ui.modalTitles, QStringList({"Accept me"}));

    // A handler that closes the window with its close box: rejected.
    QDialog closed;
    ui.onModal([](QDialog* d) { d->close(); });
    EXPECT_EQ(Ui::runModal(&closed), QDialog::Rejected);
    EXPECT_FALSE(closed.isVisible());
}

TEST(ScriptedUi, FailsOnAModalWindowWithoutHandlerOrLeftOpen)
{
    ScriptedUi ui;
    QDialog unexpected;
    unexpected.setWindowTitle("Nobody expects me");
    int result = -1;
    EXPECT_NONFATAL_FAILURE(result = Ui::runModal(&unexpected), "Nobody expects me");
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(unexpected.isVisible());

    QDialog leftOpen;
    leftOpen.setWindowTitle("Still here");
    ui.onModal([](QDialog*) {});
    EXPECT_NONFATAL_FAILURE(result = Ui::runModal(&leftOpen), "Still here");
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(leftOpen.isVisible());
}

TEST(Recorders, InstallThemselvesAndRecord)
{
    Privileged* systemPrivileged = &Privileged::instance();
    Desktop* systemDesktop = &Desktop::instance();
    {
        RecordingPrivileged privileged;
        RecordingDesktop desktop;
        EXPECT_EQ(&Privileged::instance(), &privileged);
        EXPECT_EQ(&Desktop::instance(), &desktop);
        EXPECT_EQ(Privileged::instance().run(Platform::Chain::cut("/bin/false")).status,
                  0); // recorded, not run
        EXPECT_EQ(Privileged::instance().terminal(Platform::Chain::cut("echo x")).status, 0);
        ASSERT_EQ(privileged.calls.size(), 2);
        EXPECT_FALSE(privileged.calls[0].terminal);
        EXPECT_EQ(privileged.calls[0].text, "/bin/false");
        EXPECT_TRUE(privileged.calls[1].terminal);
        Desktop::instance().reveal("/a");
        Desktop::instance().open("/b");
        Desktop::instance().bringToFront(nullptr);
        EXPECT_EQ(desktop.revealed, QStringList({"/a"}));
        EXPECT_EQ(desktop.opened, QStringList({"/b"}));
        EXPECT_EQ(desktop.broughtToFront, 1);
    }
    EXPECT_EQ(&Privileged::instance(), systemPrivileged);
    EXPECT_EQ(&Desktop::instance(), systemDesktop);
}

TEST(Recorders, RunCommandsOnlyInsideASandbox)
{
    RecordingPrivileged privileged(true);
    int status = 0;
    EXPECT_NONFATAL_FAILURE(status = privileged.run(Platform::Chain::cut("exit 0")).status,
                            "outside a TexSandbox");
    EXPECT_NE(status, 0);

    TexSandbox sandbox(false);
    EXPECT_EQ(privileged.run(Platform::Chain::cut("exit 3")).status, 3);
    EXPECT_EQ(privileged.terminal(Platform::Chain::cut("printf x > ~/made")).status, 0);
    EXPECT_TRUE(QFileInfo::exists(sandbox.home() + "/made"));
}

// What the recording runner lets run: every path a script names lies in the
// sandbox, read-only programs, /dev/null and the script's own descriptors
// (/dev/fd/N) aside.
TEST(Recorders, RunOnlyScriptsThatStayInsideTheSandbox)
{
    TexSandbox sandbox(false);
    const QString r = sandbox.root();
    const QString q = shq(r);
    ASSERT_TRUE(QFile::link("/usr/share", r + "/linked-out"));
    // A stand-in folder of programs links to the real ones.
    ASSERT_TRUE(QDir().mkpath(r + "/bin"));
    ASSERT_TRUE(QFile::link("/usr/bin/updmap-sys", r + "/bin/updmap-sys"));
    ASSERT_TRUE(QFile::link("/etc/passwd", r + "/bin/passwd"));
    // A tree holding a link out, and one whose link stays inside.
    ASSERT_TRUE(QDir().mkpath(r + "/tree/fonts"));
    ASSERT_TRUE(QFile::link("/usr/share/texmf", r + "/tree/fonts/out"));
    ASSERT_TRUE(QDir().mkpath(r + "/inner/fonts"));
    ASSERT_TRUE(QFile::link(sandbox.home(), r + "/inner/fonts/home"));
    const struct {
        QString script;
        bool runs;
    } cases[] = {
        {"printf x > " + shq(sandbox.home()) + "/made", true},
        {"cd " + q + "/work && /usr/bin/zip -y -r -q " + q + "/a.zip -- *", true},
        {"/bin/rm -rf -- " + shq(r + "/texmf-local/fonts/x"), true},
        {"'/usr/bin/updmap-sys' --nohash --enable 'Map=kw.map'", true},
        {"sh -c 'printf 1 >> " + r + "/order.txt'", true},
        {"mktexlsr " + q + "/texmf-local", true},
        {"TEXMFVAR=" + q + "/v updmap-user 2>/dev/null", true},
        {"/usr/bin/sudo -H /bin/mkdir -p " + q + "/x", true},
        {"/usr/bin/sudo /usr/bin/env -u UNZIP --unset ZIP /usr/bin/unzip -qq " + q + "/a.zip",
         true},
        {q + "/bin/updmap-sys --nohash", true},
        {"cd " + q + "/work && /bin/cp -RP -t " + q + "/inner -- *", true},
        // A descriptor the script opened itself on a file inside.
        {"command exec 7< " + q + "/a.zip && /usr/bin/unzip -qq /dev/fd/7 -d " + q + "/x", true},
        {"/usr/bin/python3 -I -S -c 'import os' ./a.zip 1:2:3 why 91 7 /bin/sh -c "
         "'/usr/bin/unzip -qq /dev/fd/7 -d " +
             r + "/x'",
         true},
        // Paths outside, however they are written.
        {"cat /dev/fd/../../etc/passwd", false},
        {"cat /dev/fd/7x", false},
        {"/bin/cp -Rf -t /usr/share/texlive/texmf-dist -- *", false},
        {"cp a " + q + "/b /etc/passwd", false},
        {"echo x >/tmp/evil", false},
        {"cd /usr/share && rm -rf x", false},
        {"cp x --target-directory=/usr/share", false},
        {"TEXMFSYSVAR=/var/lib/texmf updmap-sys", false},
        {"PATH=" + q + ":/usr/local/bin tex x", false},
        {"/opt/kw/program " + q, false},
        {q + "/bin/passwd", false},
        {"cp " + q + "/bin/updmap-sys " + q + "/x", false},
        {"rm -rf " + q + "/../x", false},
        {"rm -rf " + q + "/linked-out/x", false},
        {"rm -rf ~root/x", false},
        // A command writing in a tree would write through its link.
        {"cd " + q + "/work && /bin/cp -RP -t " + q + "/tree -- *", false},
        {"cd " + q + "/tree && /usr/bin/unzip -o -qq " + q + "/a.zip", false},
        {"cp x --target-directory=" + q + "/tree/fonts", false},
        // What only the run knows.
        {"rm -rf \"$HOME\"/x", false},
        {"rm -rf `kpsewhich -var-value TEXMFDIST`", false},
        {"rm -rf \"$(kpsewhich -var-value TEXMFDIST)\"", false},
        // Scripts inside scripts, and a program that looks through to another.
        {"sh -c 'rm -rf /usr/share/texmf'", false},
        {"sh -c \"rm -rf $TEXMFDIST\"", false},
        {"eval rm /etc/x", false},
        {"/usr/bin/sudo -H rm -rf /usr/share/x", false},
        {"env cp x /etc/y", false},
        {"/usr/bin/env -u UNZIP -u ZIP /usr/bin/unzip -qq /etc/a.zip", false},
        // A program that runs a shell with a text as its last arguments
        // (root's opener of a file): the text is checked as a script.
        {"/usr/bin/python3 -I -S -c 'import os' ./a.zip 1:2:3 why 91 7 /bin/sh -c "
         "'/usr/bin/unzip -qq /dev/fd/7 -d /usr/share/x'",
         false},
        // A bare mktexlsr rewrites the ls-R of every tree.
        {"mktexlsr", false},
        {"/usr/bin/mktexlsr --quiet", false},
    };
    for (const auto& c : cases) {
        const QString why = outsideSandbox(c.script, r);
        EXPECT_EQ(why.isEmpty(), c.runs) << c.script.toStdString() << ": " << why.toStdString();
    }

    // A bare mktexlsr rebuilds the ls-R of the trees kpsewhich names in the
    // run: it runs only when each lies inside.
    const struct {
        QString script;
        QStringList lsRTrees;
        bool runs;
    } bare[] = {
        {"'/usr/bin/mktexlsr'", {r + "/texmf-local", r + "/texmf-var"}, true},
        {"/usr/bin/sudo mktexlsr --quiet", {r + "/texmf-local"}, true},
        {"'/usr/bin/mktexlsr'", {r + "/texmf-local", "/usr/share/texmf"}, false},
        {"'/usr/bin/mktexlsr'", {r + "/texmf-local", "texmf"}, false},
        {"texhash", {}, false},
    };
    for (const auto& c : bare) {
        const QString why = outsideSandbox(c.script, r, c.lsRTrees);
        EXPECT_EQ(why.isEmpty(), c.runs) << c.script.toStdString() << ": " << why.toStdString();
    }

    // A refused script fails the test and none of it runs.
    RecordingPrivileged privileged(true);
    int status = 0;
    const Platform::Chain refused = Platform::Chain::cut("touch " + q + "/ran")
                                        .then(Platform::Chain::cut("cp x /etc/kernwick-x"));
    EXPECT_NONFATAL_FAILURE(status = privileged.run(refused).status, "leave the sandbox");
    EXPECT_NE(status, 0);
    EXPECT_FALSE(QFileInfo::exists(r + "/ran"));
    EXPECT_EQ(privileged.calls.size(), 1);
}

// A link that a run leaves below a tree it names fails the test: the next
// command writing there would write through it.
TEST(Recorders, ALinkOutOfTheSandboxLeftByARunFailsTheTest)
{
    TexSandbox sandbox(false);
    const QString r = sandbox.root();
    ASSERT_TRUE(QDir().mkpath(r + "/src/fonts"));
    ASSERT_TRUE(QFile::link("/usr/share/texmf", r + "/src/fonts/out"));
    ASSERT_EQ(Platform::runProgram("zip", {"-qry", r + "/l.zip", "fonts"}, r + "/src").exitCode, 0);
    ASSERT_TRUE(QFile::remove(r + "/src/fonts/out"));
    ASSERT_TRUE(QDir().mkpath(r + "/tree"));
    RecordingPrivileged privileged(true);
    int status = 1;
    EXPECT_NONFATAL_FAILURE(
        status = privileged
                     .run(Platform::Chain::cut("cd " + shq(r + "/tree") +
                                               " && /usr/bin/unzip -qq " + shq(r + "/l.zip")))
                     .status,
        "left the sandbox open");
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(QFileInfo(r + "/tree/fonts/out").isSymLink());
}

// The chain that enables a map, by method: updmap-user alone (0), and for the
// local tree (1 and 2) the bare mktexlsr first, then updmap-sys. The runner
// runs the bare mktexlsr on the sandbox's own trees, so the whole chain runs.
TEST(Recorders, RunTheUpdmapChainOfEveryMethod)
{
    TexSandbox sandbox;
    SandboxTrees trees;
    ScriptedUi ui;
    RecordingPrivileged privileged(true);
    BPrefs::setValue("sudo", 0);
    for (const int method : {0, 1, 2}) {
        SCOPED_TRACE(method);
        const QString map = QStringLiteral("kwchain%1.map").arg(method);
        // The local tree is searched through its ls-R alone.
        const QString tree = method == 0 ? Module1::texmfhome : Module1::texmflocal;
        writeFile(tree + "/fonts/map/dvips/kwchain/" + map, "kwchain Times-Roman\n");
        QStringList statuses;
        Module1::enableMaps({map}, Module1::kPostScriptWithMap, method,
                            {[&statuses](const QString& text) { statuses << text; }, [] {}});
        EXPECT_EQ(statuses, QStringList{"Install finished."});
        const QString program = method == 0 ? "updmap-user" : "updmap-sys";
        const QByteArray listed =
            Platform::runProgram(Platform::texProgram(program), {"--listmaps"}, sandbox.root())
                .output;
        EXPECT_TRUE(listed.contains(("Map\t" + map + "\tenabled").toUtf8()))
            << listed.toStdString();
    }
    EXPECT_EQ(privileged.calls.size(), 2);
    QFile lsR(Module1::texmflocal + "/ls-R");
    ASSERT_TRUE(lsR.open(QIODevice::ReadOnly));
    EXPECT_TRUE(lsR.readAll().contains("kwchain2.map"));
    BPrefs::resetForTesting();
}
