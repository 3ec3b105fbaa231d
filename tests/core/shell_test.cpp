// The shared runners and the privileged hand-over.
#include "core/bprefs.h"
#include "core/kpsewhich.h"
#include "core/module1.h"
#include "core/shell.h"
#include "core/toolrun.h"
#include "mainwindow/textwindow.h"
#include "mainwindow/window1.h"
#include "platform/busywindow.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "tests/app/appreset.h"
#include "tests/kit/busystop.h"
#include "tests/kit/eventwait.h"
#include "tests/kit/faketerminal.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/sudostandin.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>

#include <csignal>
#include <functional>
#include <unistd.h>

using namespace Module1;

namespace {

// The names in a folder, hidden ones included, sorted by code point.
QStringList entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// The value forms return the run whatever it was, and hand nothing through sh.
TEST(ValueForms, ReturnTheRunAndLeaveShAlone)
{
    TexSandbox sandbox(false);
    ScriptedUi ui;
    sh = Shell{7, "kept"};
    const Shell failed = shellRun(Platform::Chain::cut("printf 'out\\n'; exit 3"), false);
    EXPECT_EQ(failed.errorCode, 3);
    EXPECT_EQ(failed.result, "out\n");
    EXPECT_EQ(failed.answer(), "");
    const Shell tool = toolRun("/bin/sh", {"-c", "printf ' x '"}, {}, false);
    EXPECT_TRUE(tool.ok());
    EXPECT_EQ(tool.answer(), "x");
    const QString folder = sandbox.root() + "/made/below";
    EXPECT_TRUE(createFolders({folder}, false).ok());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(createFolders({"/proc/kernwick-no-such/folder"}, false).ok());
    EXPECT_EQ(kpsewhichPath("cmr10.tfm"), TexSandbox::kpsewhich({"cmr10.tfm"}));
    EXPECT_EQ(kpsewhichPaths({"cmr10.tfm"}).value("cmr10.tfm"),
              TexSandbox::kpsewhich({"cmr10.tfm"}));
    EXPECT_EQ(kpsewhichAnswer({"-var-value=TEXMFLOCAL"}), sandbox.texmflocal());
    EXPECT_TRUE(ui.modalTitles.isEmpty()) << "no failure is shown unasked";
    EXPECT_TRUE(ui.texts.isEmpty());
    EXPECT_EQ(sh.errorCode, 7);
    EXPECT_EQ(sh.result, "kept");

    // Asked, a failure is shown with the run's own code and output.
    QString shown;
    ui.onModal([&](QDialog* dialog) {
        auto* window = static_cast<class TextWindow*>(dialog);
        shown = window->TextArea1->toPlainText();
        window->PushButton2->click(); // "Cancel"
    });
    shellRun(Platform::Chain::cut("printf 'why\\n'; exit 4"), true);
    EXPECT_TRUE(shown.contains("shell returned errorcode: 4")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("why")) << shown.toStdString();
    EXPECT_EQ(sh.errorCode, 7);
}

TEST(DoShellX, ReturnsTrimmedOutputAndMirrorsTheRunInSh)
{
    const struct {
        const char* cmd;
        const char* returned;
        int code;
        const char* raw; // Module1::sh.result: the whole output
    } cases[] = {
        {"printf ' a\\n'", "a", 0, " a\n"},
        {"true", "", 0, ""},
        {"printf '\\t x y \\t\\n\\n'", "x y", 0, "\t x y \t\n\n"},
        {"printf 'one\\ntwo\\n'", "one\ntwo", 0, "one\ntwo\n"},
        {"echo out; exit 3", "", 3, "out\n"},
        {"echo err >&2; false", "", 1, "err\n"},
        // stdin is at its end: readers do not wait for input.
        {"cat", "", 0, ""},
        {"read x; echo $?", "1", 0, "1\n"},
        // The PATH prefix comes first.
        {"printf %s \"$PATH\" | cut -d: -f1,2", "/usr/local/bin:/opt/local/bin", 0,
         "/usr/local/bin:/opt/local/bin\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        sh = Shell{99, "stale"};
        EXPECT_EQ(doShellX(c.cmd), c.returned);
        EXPECT_EQ(sh.errorCode, c.code);
        EXPECT_EQ(sh.result, c.raw);
    }
}

TEST(DoShell, SucceedsQuietly)
{
    ScriptedUi ui; // a window fails the test; messages are only recorded
    EXPECT_EQ(doShell("printf 'ok\\n'"), "ok");
    EXPECT_EQ(sh.errorCode, 0);
    EXPECT_TRUE(ui.modalTitles.isEmpty());
    EXPECT_TRUE(ui.texts.isEmpty());
}

TEST(DoShell, ShowsAFiveLineReportForAFailingThreeLineCommand)
{
    ScriptedUi ui;
    const QString cmd = "printf 'one\\ntwo\\nthree\\n'; exit 2";
    QStringList shown;
    int mode = -1;
    ui.onModal([&](QDialog* dialog) {
        auto* window = static_cast<class TextWindow*>(dialog);
        mode = window->saveable;
        shown = window->TextArea1->toPlainText().split('\n');
        window->PushButton2->click(); // "Cancel"
    });

    EXPECT_EQ(doShell(cmd), "");
    EXPECT_EQ(sh.errorCode, 2);
    EXPECT_EQ(ui.pendingAnswers(), 0);
    EXPECT_EQ(mode, 2);
    // The output's final line end ends its third line.
    if (!shown.isEmpty() && shown.last().isEmpty())
        shown.removeLast();
    EXPECT_EQ(shown, QStringList({"While trying to run command: " + cmd,
                                  "shell returned errorcode: 2", "one", "two", "three"}));
}

// A run the user stopped in the busy window is the user's own cancellation:
// told as stopped, never with a failure report in the text window.
TEST(DoShell, ARunTheUserStoppedIsToldAsStopped)
{
    ScriptedUi ui; // a text window fails the test
    const Platform::BusyRuns scope("Test");
    {
        StopPresser presser;
        EXPECT_EQ(doShell("sleep 300"), "");
        EXPECT_TRUE(sh.stopped);
        EXPECT_NE(sh.errorCode, 0);
    }
    {
        StopPresser presser;
        EXPECT_FALSE(runTool("/bin/sleep", {"300"}, {}, true));
        EXPECT_TRUE(sh.stopped);
    }
    EXPECT_EQ(ui.texts, QStringList({"Stopped: sleep 300", "Stopped: '/bin/sleep' '300'"}));
    EXPECT_TRUE(ui.modalTitles.isEmpty());
}

// A text window left open as a plain viewer still offers both answers when a
// failure report takes it over.
TEST(DoShell, AFailureReportInAViewerShowsBothButtons)
{
    ScriptedUi ui;
    showtext("a viewer");
    ASSERT_TRUE(TextWindow()->PushButton1->isHidden());
    bool bothShown = false;
    ui.onModal([&](QDialog* dialog) {
        auto* window = static_cast<class TextWindow*>(dialog);
        bothShown = !window->PushButton1->isHidden() && !window->PushButton2->isHidden() &&
                    window->PushButton1->text() == "OK";
        window->PushButton2->click();
    });
    doShell("exit 3");
    EXPECT_TRUE(bothShown);
    TextWindow()->close();
}

TEST(Doshellkpsew, ReturnsTrimmedOutputWhateverTheCode)
{
    TexSandbox sandbox(false);
    EXPECT_EQ(doshellkpsew({"-var-value=TEXMFLOCAL"}), sandbox.texmflocal());
    EXPECT_EQ(sh.errorCode, 0);
    EXPECT_EQ(doshellkpsew({"--", "no-such-file-kernwick.sty"}), "");
    EXPECT_NE(sh.errorCode, 0);
}

TEST(KpsewhichFile, ThePathAsPrintedAndTheRunMirrored)
{
    TexSandbox sandbox(false);
    const QString tfm = TexSandbox::kpsewhich({"cmr10.tfm"});
    ASSERT_FALSE(tfm.isEmpty());
    EXPECT_EQ(kpsewhichFile("cmr10.tfm"), tfm);
    EXPECT_EQ(sh.result, tfm + "\n");
    // Not found, and a name that kpsewhich would take for an option: no path,
    // and no complaint taken for one.
    for (const QString name : {"no-such-file-kernwick.sty", "-expand-var=/etc"}) {
        EXPECT_EQ(kpsewhichFile(name), "") << name.toStdString();
        EXPECT_NE(sh.errorCode, 0) << name.toStdString();
    }
}

// One run answers many names: each path goes to the name it answers, also
// past names that are not found, repeated, in another case or given without
// their suffix; a name kpsewhich would take for an option is only a name. An
// alias from texfonts.map is answered with the file of the other name, and
// a name not found in another case or with a folder part takes nothing from
// the name after it.
TEST(KpsewhichFiles, EachNameGetsThePathThatOneRunByItselfGives)
{
    TexSandbox sandbox(false);
    const QStringList names{"no-such-kernwick.tfm",
                            "cmr10.tfm",
                            "-all",
                            "cmr10.tfm",
                            "CMMI10.TFM",
                            "circle10.tfm",
                            "ptmr8r.tfm",
                            "gone-x.vf",
                            "ptmr8t.vf",
                            "CMR12.tfm",
                            "cmr12.tfm",
                            "nowhere/cmbx10.tfm",
                            "cmbx10.tfm",
                            "article.cls",
                            "plain",
                            "line\nfeed.tfm"};
    QHash<QString, QString> expected;
    for (const QString& name : names) {
        if (const QString path = kpsewhichFile(name); !path.isEmpty())
            expected.insert(name, path);
    }
    // The alias's answer is the file of the other name.
    ASSERT_TRUE(expected.value("circle10.tfm").endsWith("/lcircle10.tfm"))
        << expected.value("circle10.tfm").toStdString();
    // Eight names found, "plain" as plain.tex; the other case only where
    // kpathsea folds case.
    ASSERT_GE(expected.size(), 8);
    EXPECT_EQ(kpsewhichFiles(names), expected);
    EXPECT_TRUE(kpsewhichFiles({}).isEmpty());
}

// kpsewhich takes a name ending in "pk" or "gf" for a bitmap font and does not
// find it, even as an existing absolute path: the batch lookup's mark after
// each name has a fixed name, where a random one ended so now and then and
// left every name of its batch unanswered.
TEST(KpsewhichFiles, ANameEndingLikeABitmapFontIsNotFoundAsItIs)
{
    TexSandbox sandbox(false);
    const QString folder = sandbox.root() + "/marks";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"mark.a1b2pk", "mark.a1b2gf", "mark.tex"})
        ASSERT_TRUE(QFile(folder + "/" + name).open(QIODevice::WriteOnly)) << name;
    EXPECT_EQ(kpsewhichFile(folder + "/mark.a1b2pk"), "");
    EXPECT_EQ(kpsewhichFile(folder + "/mark.a1b2gf"), "");
    EXPECT_EQ(kpsewhichFile(folder + "/mark.tex"), folder + "/mark.tex");
}

// kpsewhich expands "$" in the names it is asked, the mark's path among them:
// with a temporary folder whose path holds one, the batch still answers every
// name as a run by itself does, and leaves nothing behind there.
TEST(KpsewhichFiles, ATemporaryFolderWhosePathKpsewhichWouldExpand)
{
    TexSandbox sandbox(false);
    const QByteArray before = qgetenv("TMPDIR");
    const QStringList names{"cmr10.tfm", "no-such-kernwick.tfm", "circle10.tfm", "article.cls"};
    QHash<QString, QString> expected;
    for (const QString& name : names) {
        if (const QString path = kpsewhichFile(name); !path.isEmpty())
            expected.insert(name, path);
    }
    ASSERT_EQ(expected.size(), 3);
    for (const char* folder : {"tmp$HOME", "tmp${TEXMFLOCAL}", "with blank $x", "~tilde"}) {
        const QString tmp = sandbox.root() + "/temp/" + folder;
        ASSERT_TRUE(QDir().mkpath(tmp)) << folder;
        qputenv("TMPDIR", tmp.toLocal8Bit());
        EXPECT_EQ(kpsewhichFiles(names), expected) << folder;
        EXPECT_TRUE(entries(tmp).isEmpty()) << folder;
    }
    if (before.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", before);
}

TEST(StripSudo, RemovesSudoAndAFollowingH)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/usr/bin/sudo /usr/bin/mktexlsr && /usr/bin/sudo -H /usr/bin/updmap-sys",
         "/usr/bin/mktexlsr && /usr/bin/updmap-sys"},
        {"cd /x;/usr/bin/sudo rm a;/usr/bin/sudo -H b\n/usr/bin/sudo c", "cd /x;rm a;b\nc"},
        {"ls -H /usr/bin/sudo", "ls -H /usr/bin/sudo"}, // no blank after: not a prefix
        {"/usr/bin/sudo  -H x", " -H x"},               // -H not right after it
        {"/usr/bin/sudo -H -H x", "-H x"},
        {"echo '/usr/bin/sudo x'", "echo '/usr/bin/sudo x'"}, // quoted: no command
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stripSudo(Platform::Chain::cut(c.in)), Platform::Chain::cut(c.out)) << c.in;

    // Every step loses its sudo and keeps its rule, its join and its take-back.
    using Platform::Step, Platform::StopRule, Platform::StepJoin;
    const Platform::Chain chain{
        {"/usr/bin/sudo mkdir /t/in", StopRule::Cut, StepJoin::Always,
         "/usr/bin/sudo rm -rf /t/in"},
        {"/usr/bin/sudo mv /t/in/a /t/a", StopRule::Commits, StepJoin::OnlyAfterOk},
        {"/usr/bin/sudo -H /usr/bin/mktexlsr /t", StopRule::RunsToEnd, StepJoin::OnlyAfterOk}};
    EXPECT_EQ(
        stripSudo(chain),
        Platform::Chain({{"mkdir /t/in", StopRule::Cut, StepJoin::Always, "rm -rf /t/in"},
                         {"mv /t/in/a /t/a", StopRule::Commits, StepJoin::OnlyAfterOk},
                         {"/usr/bin/mktexlsr /t", StopRule::RunsToEnd, StepJoin::OnlyAfterOk}}));
}

// The report of a stopped hand-over names the command that was running and
// what became of it, what an install left in its tree, and every process
// that could not be ended. Commands that ran to their end once the files
// were in their place and then failed are no stop to report: their failure
// is told with its status, and nothing claims that they installed anything.
TEST(HandOverReport, AStopIsToldWithWhatItLeft)
{
    const auto stopped = [](Platform::StopReport stop, bool closed = false, QStringList left = {},
                            int status = 129, QString output = {}) {
        return HandOverResult{status, HandOver::Stopped, left, stop, closed, output};
    };
    QString transcript;
    for (int line = 1; line <= 14; ++line)
        transcript += QString("line %1\n").arg(line);
    const Platform::StopReport inPlace{"mktexlsr /t", true, true};
    const QString installs = "the family zpl in /t";
    const struct {
        const char* name;
        HandOverResult result;
        QString installs;
        QString report;
    } cases[] = {
        {"ran", {0, HandOver::Ran}, "", ""},
        {"cut", stopped({"tex a.tex"}), "",
         "Stopped.\nThe command running was: tex a.tex\nIt was ended; no command after it was "
         "run."},
        {"ran to its end", stopped({"mktexlsr /t", true}), "",
         "Stopped.\nThe command running was: mktexlsr /t\nIt rewrites files that TeX reads, so it "
         "ran to its end; no command after it was run."},
        {"before any command", stopped({}), "", "Stopped before any command was run."},
        {"before any command, the window closed", stopped({}, true), "",
         "Stopped by closing the terminal window before any command was run."},
        {"an install taken back", stopped({"unzip -qq a.zip"}), installs,
         "Stopped: nothing of the family zpl in /t was installed.\nThe command running was: unzip "
         "-qq a.zip\nIt was ended; no command after it was run."},
        {"an install in place", stopped(inPlace, false, {}, 0), installs,
         "Stopped once the files were in their place: the family zpl in /t is installed, and its "
         "registration (ls-R, font maps) ran to its end.\nThe command running was: mktexlsr "
         "/t\nThe changes to the tree had begun: the commands that complete them ran to their "
         "end."},
        {"changes in place, no install", stopped(inPlace, true, {}, 0), "",
         "Stopped by closing the terminal window.\nThe command running was: mktexlsr /t\nThe "
         "changes to the tree had begun: the commands that complete them ran to their end."},
        {"the same, with what they wrote once the window had gone",
         stopped(inPlace, true, {}, 0, transcript), "",
         "Stopped by closing the terminal window.\nThe command running was: mktexlsr /t\nThe "
         "changes to the tree had begun: the commands that complete them ran to their end.\nThe "
         "last lines the commands wrote:\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline "
         "9\nline 10\nline 11\nline 12\nline 13\nline 14"},
        {"refused by what an earlier job left",
         refusedHandOver({Platform::LockRefusal::Leftover, "12 sleep 600\n13 tex a.tex"}), "",
         "The commands were not run: the lock of these trees is held by processes that an "
         "earlier job left running:\n12 sleep 600\n13 tex a.tex\nOnce they have ended (end "
         "them if they do not), try again."},
        // A registration step whose chain script was killed still runs: it is
        // no leftover to end, and ending it would leave its work undone.
        {"refused while a step of an earlier job rebuilds ls-R",
         refusedHandOver({Platform::LockRefusal::Leftover,
                          "12 /bin/sh /usr/bin/mktexlsr /usr/local/share/texmf"}),
         "",
         "The commands were not run: a step of an earlier job still runs and holds the lock of "
         "these trees:\n12 /bin/sh /usr/bin/mktexlsr /usr/local/share/texmf\nIt rewrites files "
         "that TeX reads and ends by itself. Ending it would leave ls-R not updated, so that TeX "
         "would not find the files the earlier job installed. Try again once it has ended."},
        {"refused while a step of an earlier job updates the maps, beside another process",
         refusedHandOver({Platform::LockRefusal::Leftover,
                          "12 /usr/bin/perl /usr/bin/updmap --sys\n13 kpsewhich --var-value "
                          "TEXMFDIST\n14 updmap-user"}),
         "",
         "The commands were not run: a step of an earlier job still runs and holds the lock of "
         "these trees:\n12 /usr/bin/perl /usr/bin/updmap --sys\n14 updmap-user\nIt rewrites "
         "files that TeX reads and ends by itself. Ending it would leave the font maps not "
         "updated, so that the fonts the earlier job installed would not be used. Try again once "
         "it has ended.\nThese processes hold the lock as well:\n13 kpsewhich --var-value "
         "TEXMFDIST"},
        // Ended from outside (the user's own sudo killed): the cut step and
        // what completes the registration are named.
        {"lost during a registration step",
         [] {
             HandOverResult lost{127, HandOver::Lost};
             lost.lostStep = "/usr/bin/sudo /usr/bin/mktexlsr /t";
             lost.registrationLeft = QStringList{"/usr/bin/sudo /usr/bin/mktexlsr /t",
                                                 "/usr/bin/sudo -H /usr/bin/updmap-sys"};
             return lost;
         }(),
         installs,
         "The commands were ended from outside before they told their status, while this "
         "command ran:\n/usr/bin/sudo /usr/bin/mktexlsr /t\nIt was cut, and no command after it "
         "was run. What the job put in place is not registered; these commands complete its "
         "registration:\n/usr/bin/sudo /usr/bin/mktexlsr /t\n/usr/bin/sudo -H "
         "/usr/bin/updmap-sys"},
        {"lost during a step that registers nothing",
         [] {
             HandOverResult lost{127, HandOver::Lost};
             lost.lostStep = "unzip -qq a.zip";
             return lost;
         }(),
         "",
         "The commands were ended from outside before they told their status, while this "
         "command ran:\nunzip -qq a.zip\nIt was cut, and no command after it was run. Check the "
         "tree they work on before you try again."},
        {"lost before any step",
         {127, HandOver::Lost},
         "",
         "The commands were ended from outside before they told their status: some of them may "
         "have run. Check the tree they work on before you try again."},
        {"an install in place whose commands then failed", stopped(inPlace, false, {}, 1), installs,
         ""},
        {"the same, the window closed", stopped(inPlace, true, {}, 1), installs, ""},
        {"the same, processes left", stopped(inPlace, false, {"12 updmap-sys"}, 1), installs,
         "These could not be ended (they run with administrator rights):\n12 updmap-sys"},
        {"processes left", stopped({"tex a.tex"}, false, {"12 tex a.tex"}), "",
         "Stopped.\nThe command running was: tex a.tex\nIt was ended; no command after it was "
         "run.\nThese could not be ended (they run with administrator rights):\n12 tex a.tex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(handOverReport(c.result, c.installs), c.report);
    }
}

class DoSudo : public ::testing::Test {
protected:
    void TearDown() override { BPrefs::resetForTesting(); }
    const Platform::Chain example =
        Platform::Chain::toEnd("/usr/bin/sudo /usr/bin/mktexlsr")
            .andThen(Platform::Chain::toEnd("/usr/bin/sudo -H /usr/bin/updmap-sys"));
    // The example as it runs without sudo.
    const Platform::Chain exampleStripped =
        Platform::Chain::toEnd("/usr/bin/mktexlsr")
            .andThen(Platform::Chain::toEnd("/usr/bin/updmap-sys"));
};

TEST_F(DoSudo, WithSudoZeroRunsTheStrippedTextSilently)
{
    ScriptedUi ui;
    RecordingPrivileged privileged;
    BPrefs::setValue("sudo", 0);
    sh = Shell{7, "kept"};
    doSudo(example);
    ASSERT_EQ(privileged.calls.size(), 1);
    EXPECT_FALSE(privileged.calls[0].terminal);
    EXPECT_EQ(privileged.calls[0].chain, exampleStripped);
    EXPECT_EQ(privileged.calls[0].text, "/usr/bin/mktexlsr\t/usr/bin/updmap-sys");
    EXPECT_TRUE(ui.texts.isEmpty());
    EXPECT_EQ(sh.errorCode, 7); // not a runner: sh is untouched
    EXPECT_EQ(sh.result, "kept");
}

// The wait cursor belongs to an open main window; none is made for it.
TEST_F(DoSudo, DoesNotCreateTheMainWindow)
{
    resetApplication(); // no main window left by an earlier test
    RecordingPrivileged privileged;
    BPrefs::setValue("sudo", 0);
    doSudo(Platform::Chain::cut("/usr/bin/sudo /bin/true"));
    EXPECT_FALSE(mainWindowExists());
    EXPECT_EQ(privileged.calls.size(), 1);
}

// The password is mentioned only when a command asks for rights.
TEST_F(DoSudo, WithSudoOneSendsTheTextUnchangedToTheTerminal)
{
    const struct {
        Platform::Chain chain;
        QString told;
    } cases[] = {
        {example, "Commands are being sent to your terminal window. Your password may be "
                  "required."},
        {Platform::Chain::toEnd("'/usr/bin/updmap-user' --nohash --nomkmap --syncwithtrees")
             .andThen(Platform::Chain::toEnd("'/usr/bin/updmap-user'")),
         "Commands are being sent to your terminal window."},
    };
    for (const auto& c : cases) {
        ScriptedUi ui;
        RecordingPrivileged privileged;
        BPrefs::setValue("sudo", 1);
        doSudo(c.chain);
        EXPECT_EQ(ui.texts, QStringList{c.told}) << ui.texts.join('|').toStdString();
        ASSERT_EQ(privileged.calls.size(), 1);
        EXPECT_TRUE(privileged.calls[0].terminal);
        EXPECT_EQ(privileged.calls[0].chain, c.chain);
    }
}

// The caller reads the hand-over's status; commands that never ran are told
// to the user in words, whichever way they were handed over.
TEST_F(DoSudo, KeepsTheStatusAndReportsCommandsThatDidNotRun)
{
    TexSandbox sandbox(false);
    const struct {
        int sudo;
        HandOver outcome;
        int status;
        const char* told; // the start of the message; "" for none
    } cases[] = {
        {0, HandOver::Ran, 3, ""},
        {0, HandOver::Dismissed, 126,
         "The commands were not run: the authentication was dismissed."},
        {0, HandOver::NotAuthenticated, 127, "The commands were not run: no authentication"},
        {1, HandOver::NoTerminal, 127, "The commands were not run: no terminal window"},
        {1, HandOver::NoScript, 127, "The commands were not run: their script"},
        {1, HandOver::NoSudo, 127,
         "The commands were not run: they need sudo, and this system "
         "has none (/usr/bin/sudo is missing)."},
        // Neither way's wrapper that ended before any step is a failed authentication.
        {0, HandOver::NotStarted, 127,
         "The commands were not run: the process that was to run them ended first."},
        {1, HandOver::NotStarted, 127,
         "The commands were not run: the process that was to run them ended first."},
        // Refused as changed is no process that ended first.
        {0, HandOver::Changed, 127,
         "The commands were not run: they were refused with administrator rights, as their "
         "text changed on its way there (or the folder they write to had been made by another "
         "process first)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        ScriptedUi ui;
        RecordingPrivileged privileged(true);
        privileged.outcome = c.outcome;
        BPrefs::setValue("sudo", c.sudo);
        sudoStatus = -1;
        doSudo(Platform::Chain::cut("/usr/bin/sudo /bin/sh -c 'exit 3'"));
        EXPECT_EQ(sudoStatus, c.status);
        const QStringList told = ui.texts.mid(c.sudo); // after the terminal notice
        if (*c.told == 0) {
            EXPECT_TRUE(told.isEmpty());
        } else {
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].startsWith(c.told)) << told[0].toStdString();
        }
    }
}

// A step sends its commands to the terminal for the password that sudo asks
// for there. Root needs no password, and perhaps has no sudo: its commands
// run directly, without sudo, whatever the preference says.
TEST_F(DoSudo, AsRootAStepsTerminalCommandsRunDirectly)
{
    for (const int sudo : {0, 1}) {
        for (const bool root : {false, true}) {
            SCOPED_TRACE(QString("sudo %1, root %2").arg(sudo).arg(root).toStdString());
            ScriptedUi ui;
            RecordingPrivileged privileged;
            privileged.root = root;
            BPrefs::setValue("sudo", sudo);
            EXPECT_EQ(sudoHandOver(example, HandOverWay::Terminal).outcome, HandOver::Ran);
            ASSERT_EQ(privileged.calls.size(), 1);
            EXPECT_EQ(privileged.calls[0].terminal, !root);
            EXPECT_EQ(privileged.calls[0].chain, root ? exampleStripped : example);
            EXPECT_EQ(ui.texts.size(), root ? 0 : 1) << ui.texts.join('|').toStdString();
        }
    }
}

namespace {

// A command that writes its process id to pidFile, then runs for minutes
// unless it is ended.
QString longCommand(const QString& pidFile)
{
    return "sh -c " + shq("echo $$ > " + shq(pidFile) + "; exec sleep 300");
}

// Whether the process has ended, looking for up to ten seconds.
bool endsWithin10s(const QString& pidFile)
{
    const qint64 pid = contents(pidFile).trimmed().toLongLong();
    if (pid <= 0)
        return false;
    for (int waited = 0; waited < 10000; waited += 20) {
        const QByteArray stat = contents(QString("/proc/%1/stat").arg(pid));
        if (stat == "<missing>" || stat.mid(stat.lastIndexOf(')') + 2, 1) == "Z")
            return true;
        QThread::msleep(20);
    }
    return false;
}

} // namespace

// "Stop" in the busy window ends commands in the terminal and commands run
// with administrator rights (for real only as root, as CI runs: as another
// user pkexec would ask for a password): their processes are gone and the
// user is told "Stopped", not a failure status.
TEST_F(DoSudo, StopEndsTheCommandsAndIsToldAsStopped)
{
    TexSandbox sandbox(false);
    Privileged::setInstance(nullptr); // the system's own
    const QString pidFile = sandbox.root() + "/work/pid";
    QDir().mkpath(sandbox.root() + "/work");
    const QString command = longCommand(pidFile);
    {
        SCOPED_TRACE("terminal");
        FakeTerminal terminal;
        ScriptedUi ui;
        BPrefs::setValue("sudo", 1);
        StopPresser presser([&pidFile] { return QFile::exists(pidFile); }, "the command to start");
        const HandOverResult result =
            sudoHandOver(Platform::Chain::cut(command).then(Platform::Chain::cut("echo never")));
        EXPECT_EQ(result.outcome, HandOver::Stopped);
        EXPECT_EQ(ui.texts.value(1), "Stopped.\nThe command running was: " + command +
                                         "\nIt was ended; no command after it was run.");
        EXPECT_TRUE(endsWithin10s(pidFile));
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "would ask pkexec for authentication";
    {
        SCOPED_TRACE("administrator rights");
        QFile::remove(pidFile);
        ScriptedUi ui;
        BPrefs::setValue("sudo", 0);
        StopPresser presser([&pidFile] { return QFile::exists(pidFile); }, "the command to start");
        EXPECT_FALSE(runPrivilegedChain(Platform::Chain::cut("/usr/bin/sudo " + command)
                                            .andThen(Platform::Chain::cut("/usr/bin/sudo true"))));
        // Run as root, the command ran without sudo, and is named so.
        EXPECT_EQ(ui.texts, QStringList{"Stopped.\nThe command running was: " + command +
                                        "\nIt was ended; no command after it was run."});
        EXPECT_TRUE(endsWithin10s(pidFile));
    }
}

// Commands that ask for no administrator rights run as the user under the
// busy window, which offers Stop as for any other job.
TEST_F(DoSudo, APersonalTextRunAsTheUserCanBeStopped)
{
    TexSandbox sandbox(false);
    ScriptedUi ui;
    RecordingPrivileged privileged;
    BPrefs::setValue("sudo", 0);
    const QString pidFile = sandbox.root() + "/pid";
    StopPresser presser([&pidFile] { return QFile::exists(pidFile); }, "the command to start");
    const HandOverResult result =
        sudoHandOver(Platform::Chain::cut(longCommand(pidFile))
                         .then(Platform::Chain::cut("echo never > ~/never")));
    EXPECT_TRUE(privileged.calls.isEmpty());
    EXPECT_EQ(result.outcome, HandOver::Stopped);
    EXPECT_TRUE(presser.pressedDuring().startsWith("Running:\n"))
        << presser.pressedDuring().toStdString();
    EXPECT_TRUE(endsWithin10s(pidFile));
    EXPECT_FALSE(QFile::exists(sandbox.home() + "/never"));
    EXPECT_EQ(ui.texts, QStringList{"Stopped.\nThe command running was: " + longCommand(pidFile) +
                                    "\nIt was ended; no command after it was run."});
}

// A Stop once the files were in their place lets the commands run to their
// end; when a later one then fails, the user is told that failure once, with
// its status, and nothing claims that the family is installed or registered.
TEST_F(DoSudo, ACommittedChainThatFailsAfterAStopIsToldOnlyAsAFailure)
{
    TexSandbox sandbox(false);
    ScriptedUi ui;
    RecordingPrivileged privileged(true);
    BPrefs::setValue("sudo", 0);
    const QString held = sandbox.root() + "/held";
    const QString release = sandbox.root() + "/release";
    // The rename into the tree holds until the stop has reached it.
    const Platform::Chain chain{
        {"/usr/bin/sudo /bin/sh -c " +
             shq(": > " + shq(held) + "; until [ -e " + shq(release) + " ]; do sleep 0.02; done"),
         Platform::StopRule::Commits},
        {"/usr/bin/sudo /bin/sh -c 'exit 1'", Platform::StopRule::RunsToEnd,
         Platform::StepJoin::OnlyAfterOk}};
    StopPresser presser([&held] { return QFile::exists(held); }, "the rename to start");
    const auto releaseStep = [&release] { QFile(release).open(QIODevice::WriteOnly); };
    const EventWatch watch(
        [&releaseStep] {
            auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget());
            if (!busy || !busy->text().startsWith("Stopping"))
                return false;
            releaseStep();
            return true;
        },
        releaseStep, "the busy window to say that the job is stopping");
    HandOverResult result;
    EXPECT_FALSE(runPrivilegedChain(chain, HandOverWay::ByPreference,
                                    "the family kwd in " + sandbox.root(), &result));
    EXPECT_EQ(result.outcome, HandOver::Stopped);
    EXPECT_TRUE(result.stop.committed);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(ui.texts, QStringList{"The commands run with administrator rights ended with status "
                                    "1; the installation is incomplete:\n" +
                                    stripSudo(chain).texts().join('\n')});
}

// Commands ended from outside are told by what they left, with the system's
// own hand-over (for real only as root, as CI runs: as another user pkexec
// would ask for a password). A user who kills their own sudo's front end
// during a step (with use_pty the step ends with it, and the chain goes on)
// is told the step that was cut and only what completes the registration; a
// step whose chain script was killed and that then ends by itself is told as
// ended, with only the commands that did not run.
TEST_F(DoSudo, CommandsEndedFromOutsideAreToldByWhatTheyLeft)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "would ask pkexec for authentication";
    TexSandbox sandbox(false);
    Privileged::setInstance(nullptr); // the system's own
    BPrefs::setValue("sudo", 0);
    SudoStandIn sudo;
    const QString work = sandbox.root() + "/work";
    QDir().mkpath(work);
    const QString held = work + "/held";
    const QString release = work + "/release";
    const QString chainPid = work + "/chain";
    const QString waits =
        ": > " + shq(held) + "; until [ -e " + shq(release) + " ]; do sleep 0.02; done";
    // The step tells the chain script's process id, which its text hands
    // on as "$1": "$$" of the subshell that runs a step is the script's.
    const QString tellsItsChain = "echo \"$1\" > " + shq(chainPid) + "; ";
    const Platform::Step placing{"/usr/bin/sudo /bin/sh -c " +
                                     shq("echo placed > " + shq(work + "/placed")),
                                 Platform::StopRule::Commits};
    const Platform::Step maps{"/usr/bin/sudo /bin/sh -c " +
                                  shq("echo maps > " + shq(work + "/maps")),
                              Platform::StopRule::RunsToEnd, Platform::StepJoin::OnlyAfterOk};
    const Platform::Step cutUnderSudo{
        "/usr/bin/sudo " + shq(sudo.program()) + " /bin/sh -c " + shq(waits),
        Platform::StopRule::RunsToEnd, Platform::StepJoin::OnlyAfterOk};
    const Platform::Step outlivesItsChain{
        "/usr/bin/sudo /bin/sh -c " + shq(tellsItsChain + waits + "; echo 'mktexlsr: Done.'") +
            " chain \"$$\"",
        Platform::StopRule::RunsToEnd, Platform::StepJoin::OnlyAfterOk};
    const auto killChain = [&chainPid] {
        ::kill(static_cast<pid_t>(contents(chainPid).trimmed().toLongLong()), SIGKILL);
    };
    const auto releaseStep = [&release] { QFile(release).open(QIODevice::WriteOnly); };
    const struct {
        const char* name;
        Platform::Chain chain;
        std::function<void()> end; // what ends the held step from outside
        QString told;
    } cases[] = {
        {"the sudo of a registration step killed",
         {placing, cutUnderSudo, maps},
         [&sudo] { sudo.killFrontEnd(); },
         "The commands run with administrator rights ended with status 137; the installation is "
         "incomplete. This command was cut by a signal while it ran:\n" +
             shq(sudo.program()) + " /bin/sh -c " + shq(waits) +
             "\nWhat the job put in place is not registered; these commands complete its "
             "registration:\n" +
             shq(sudo.program()) + " /bin/sh -c " + shq(waits) + "\n" + maps.text.mid(14)},
        {"the chain script killed, its registration step then ending by itself",
         {placing, outlivesItsChain, maps},
         [&] {
             killChain();
             releaseStep();
         },
         "The commands were ended from outside before they told their status, while this "
         "command ran:\n" +
             outlivesItsChain.text.mid(14) +
             "\nIt ran to its end (status 0), and no command after it was run. What the job put "
             "in place is not registered; these commands complete its registration:\n" +
             maps.text.mid(14)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& file : {held, release, chainPid, work + "/maps"})
            QFile::remove(file);
        ScriptedUi ui;
        const EventWatch watch(
            [&] {
                if (!QFile::exists(held))
                    return false;
                c.end();
                return true;
            },
            releaseStep, "the held step to start");
        EXPECT_FALSE(runPrivilegedChain(c.chain, HandOverWay::Terminal));
        EXPECT_EQ(ui.texts, QStringList{c.told}) << ui.texts.join('|').toStdString();
        EXPECT_EQ(contents(work + "/maps"), "<missing>");
        releaseStep();
    }
}

// The terminal's note mentions a password only where sudo will ask for one:
// not to root, whose commands run without it, nor for commands that need no
// rights; where sudo is missing, nothing is sent, and only that is told.
TEST_F(DoSudo, TheTerminalNoteMentionsAPasswordOnlyWhereSudoAsksForOne)
{
    const QString sent = "Commands are being sent to your terminal window.";
    const struct {
        const char* name;
        bool root;
        bool sudo;
        Platform::Chain chain;
        HandOver outcome; // what the terminal hand-over answers
        QStringList said;
    } cases[] = {
        {"a user with sudo",
         false,
         true,
         example,
         HandOver::Ran,
         {sent + " Your password may be required."}},
        {"root", true, true, example, HandOver::Ran, {sent}},
        {"root without sudo", true, false, example, HandOver::Ran, {sent}},
        {"personal commands",
         false,
         true,
         Platform::Chain::toEnd("/usr/bin/updmap-user"),
         HandOver::Ran,
         {sent}},
        {"a user without sudo",
         false,
         false,
         example,
         HandOver::NoSudo,
         {handOverFailure(HandOver::NoSudo)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        RecordingPrivileged privileged;
        privileged.root = c.root;
        privileged.sudo = c.sudo;
        privileged.outcome = c.outcome;
        BPrefs::setValue("sudo", 1);
        sudoHandOver(c.chain);
        EXPECT_EQ(ui.texts, c.said);
    }
}

// A chain that asks for no administrator rights runs as the user, in order,
// "~" expanded, each step whatever the status before it; no authentication is
// asked for.
TEST_F(DoSudo, ATextWithoutSudoRunsAsTheUser)
{
    TexSandbox sandbox(false);
    ScriptedUi ui;
    RecordingPrivileged privileged(true);
    BPrefs::setValue("sudo", 0);
    Platform::Chain chain;
    for (const char* step : {"printf 1 > ~/order", "false", "printf 2 >> ~/order", "exit 4"})
        chain << Platform::Step{step};
    doSudo(chain);
    EXPECT_TRUE(privileged.calls.isEmpty());
    EXPECT_EQ(sudoStatus, 4);
    EXPECT_EQ(contents(sandbox.home() + "/order"), "12");
    EXPECT_TRUE(ui.texts.isEmpty());
}

TEST_F(DoSudo, AMissingPreferenceReadsAsZero)
{
    TexSandbox sandbox(false); // a first run: no preferences file
    BPrefs::resetForTesting();
    ASSERT_FALSE(BPrefs::HasKey("sudo"));
    ScriptedUi ui;
    RecordingPrivileged privileged;
    doSudo(Platform::Chain::cut("/usr/bin/sudo /bin/true"));
    ASSERT_EQ(privileged.calls.size(), 1);
    EXPECT_FALSE(privileged.calls[0].terminal);
    EXPECT_EQ(privileged.calls[0].text, "/bin/true");
}

TEST_F(DoSudo, RunsTheStepsInOrderAndWaitsForThem)
{
    TexSandbox sandbox(false);
    RecordingPrivileged privileged(true);
    BPrefs::setValue("sudo", 0);
    const QString log = sandbox.root() + "/order.txt";
    doSudo(Platform::Chain::cut("/usr/bin/sudo sh -c 'printf 1 >> " + log + "'")
               .andThen(Platform::Chain::cut("sleep 0.3; printf 2 >> " + shq(log)))
               .andThen(Platform::Chain::cut(
                   "/usr/bin/sudo -H printf 3 >> ~/three; cat ~/three >> " + shq(log))));
    EXPECT_EQ(contents(log), "123");
}

// Hostile names reach a command built with shq() as one plain name, through
// the runner and through the privileged hand-over alike.
TEST_F(DoSudo, HostileNamesStayPlainNames)
{
    TexSandbox sandbox(false);
    RecordingPrivileged privileged(true);
    BPrefs::setValue("sudo", 0);
    const QString names[] = {"a'b;$(touch x)", "-rf *", "`touch y`", "a b\"c\\", "~", "~x"};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = sandbox.root() + "/work";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + "/keep");
        const QString item = folder + "/" + name;

        doShellX("touch " + shq(item));
        EXPECT_EQ(sh.errorCode, 0);
        EXPECT_EQ(entries(folder), sorted({name, "keep"}));

        doSudo(Platform::Chain::cut("/usr/bin/sudo /bin/rm -f " + shq(item))
                   .andThen(Platform::Chain::cut("/usr/bin/sudo /bin/mkdir " + shq(item))));
        EXPECT_TRUE(QFileInfo(item).isDir());
        EXPECT_EQ(entries(folder), sorted({name, "keep"}));
        EXPECT_TRUE(entries(folder + "/keep").isEmpty());
        EXPECT_EQ(entries(sandbox.home()), QStringList({".config", "Documents"}));
    }
}

TEST(ShowInFinder, RevealsAnExistingItemAndReportsAMissingOne)
{
    TexSandbox sandbox(false);
    ScriptedUi ui;
    RecordingDesktop desktop;
    const QString file = sandbox.writeFile("f.map", "x");
    ShowInFinder(file);
    ShowInFinder(sandbox.root());
    EXPECT_EQ(desktop.revealed, QStringList({file, sandbox.root()}));
    EXPECT_TRUE(ui.texts.isEmpty());

    QFile::remove(file);
    ShowInFinder(file);
    ShowInFinder("");
    EXPECT_EQ(ui.texts, QStringList({"Item not found: " + file, "Item not found: "}));
    EXPECT_EQ(desktop.revealed.size(), 2);
}

TEST(KernwickToFront, RaisesOnlyAnOpenMainWindow)
{
    resetApplication(); // no main window left by an earlier test
    RecordingDesktop desktop;
    kernwickToFront();
    EXPECT_FALSE(mainWindowExists());
    EXPECT_EQ(desktop.broughtToFront, 0);
}
