// What a Stop may cut: the rule of each command of a job, the steps of a
// shell text, and the chain script that keeps the rule while it runs.
#include "platform/shq.h"
#include "platform/stoprule.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <unistd.h>

using Platform::ChainStep;
using Platform::StepJoin;
using Platform::StopRule;

// The commands that rewrite what TeX reads are known however they are run;
// a rename into a tree commits its chain; anything else may be cut. A word
// that only names such a program is no run of it.
TEST(StopRule, TheProgramsARunStartsDecide)
{
    const struct {
        const char* text;
        StopRule rule;
    } cases[] = {
        {"/usr/bin/sudo -H '/usr/bin/mktexlsr' '/usr/local/share/texmf'", StopRule::RunsToEnd},
        {"updmap-sys --enable Map=a.map", StopRule::RunsToEnd},
        {"cd /x && TEXMFVAR=/v updmap-user", StopRule::RunsToEnd},
        {"env A=1 nice -n 5 fmtutil-sys --all", StopRule::RunsToEnd},
        {"texhash", StopRule::RunsToEnd},
        {"sh -c 'sleep 1; updmap-sys'", StopRule::RunsToEnd},
        {"find . -type d -o -exec mv -fT -- {} /t/{} \\;", StopRule::Commits},
        {"/usr/bin/sudo /bin/mv -f a b && updmap-sys", StopRule::Commits},
        {"unzip -qq a.zip -d x", StopRule::Cut},
        {"echo updmap-sys mktexlsr mv", StopRule::Cut},
        {"grep -l mktexlsr log", StopRule::Cut},
        {"tex 'updmap-sys.tex'", StopRule::Cut},
        {"cat <<EOF\nx\nEOF", StopRule::RunsToEnd}, // not read here: never cut
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Platform::stopRule(c.text), c.rule);
    }
    EXPECT_EQ(Platform::stopRule("/usr/bin/updmap-user", {"--enable", "Map=a.map"}),
              StopRule::RunsToEnd);
    EXPECT_EQ(Platform::stopRule("/bin/sh", {"-c", "mktexlsr /t"}), StopRule::RunsToEnd);
    EXPECT_EQ(Platform::stopRule("/usr/bin/tex", {"mktexlsr"}), StopRule::Cut);
}

// A shell text splits where /bin/sh runs the next command in turn, never
// inside quotes, brackets or compound commands.
TEST(ChainSteps, SplitWhereTheShellRunsTheNextCommand)
{
    const auto step = [](const char* text, StepJoin join = StepJoin::Always,
                         StopRule rule = StopRule::Cut, bool shell = false) {
        return ChainStep{text, join, rule, shell};
    };
    const struct {
        const char* text;
        QList<ChainStep> steps;
    } cases[] = {
        {"cd '/a b' && unzip -qq 'x y.zip'; mktexlsr '/a b'\nupdmap-sys",
         {step("cd '/a b'", StepJoin::Always, StopRule::Cut, true),
          step("unzip -qq 'x y.zip'", StepJoin::OnlyAfterOk),
          step("mktexlsr '/a b'", StepJoin::Always, StopRule::RunsToEnd),
          step("updmap-sys", StepJoin::Always, StopRule::RunsToEnd)}},
        {"export PATH=/usr/local/bin:$PATH;x=1 y=2 && echo 'a && b; c'",
         {step("export PATH=/usr/local/bin:$PATH", StepJoin::Always, StopRule::Cut, true),
          step("x=1 y=2", StepJoin::Always, StopRule::Cut, true),
          step("echo 'a && b; c'", StepJoin::OnlyAfterOk)}},
        {"a 2>e || { cat e; false; } && if b; then c; fi\tx",
         {step("a 2>e || { cat e; false; }"), step("if b; then c; fi\tx", StepJoin::OnlyAfterOk)}},
        {"(cd x; mv a b) && v=$(ls; pwd) && case $v in a) y;; esac",
         {step("(cd x; mv a b)", StepJoin::Always, StopRule::Commits),
          step("v=$(ls; pwd)", StepJoin::OnlyAfterOk, StopRule::Cut, true),
          step("case $v in a) y;; esac", StepJoin::OnlyAfterOk)}},
        {"find . -exec mkdir {} \\; -o -exec mv {} /t/{} \\; && rm -rf x;",
         {step("find . -exec mkdir {} \\; -o -exec mv {} /t/{} \\;", StepJoin::Always,
               StopRule::Commits),
          step("rm -rf x", StepJoin::OnlyAfterOk)}},
        {"echo `date`; ls", {step("echo `date`; ls", StepJoin::Always, StopRule::RunsToEnd)}},
        // Making an incoming folder stages an install: its take-back removes
        // it with the same rights; a folder of any other name, or given
        // relatively, is none.
        {"/usr/bin/sudo /bin/mkdir -m u=rwx,go=rx -- '/t x/.kernwick-incoming'; mkdir "
         ".kernwick-incoming; mkdir /t/incoming",
         {ChainStep{"/usr/bin/sudo /bin/mkdir -m u=rwx,go=rx -- '/t x/.kernwick-incoming'",
                    StepJoin::Always, StopRule::Cut, false,
                    "/usr/bin/sudo /bin/rm -rf -- '/t x/.kernwick-incoming'"},
          step("mkdir .kernwick-incoming"), step("mkdir /t/incoming")}},
        {" \n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Platform::chainSteps(c.text), c.steps);
    }
}

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes, bool runnable = false)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    if (runnable)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A chain script started as the program starts a job: a process group of its
// own, reading nothing.
struct ChainRun {
    QTemporaryDir dir;
    Platform::ChainFiles files{dir.filePath("step"), dir.filePath("stopped")};
    QProcess process;

    void start(const QString& text)
    {
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
        process.setStandardInputFile(QProcess::nullDevice());
        process.start("/bin/sh", {"-c", Platform::chainScript(text, files)});
        ASSERT_TRUE(process.waitForStarted());
    }
    // Waits until the file exists (a step has come that far).
    static bool appears(const QString& path)
    {
        const QDeadlineTimer deadline(10000);
        while (!QFile::exists(path) && !deadline.hasExpired())
            QThread::msleep(10);
        return QFile::exists(path);
    }
};

} // namespace

// Run to their end, the steps give what /bin/sh gives: output, status, the
// folder and variables a step leaves for the next, a failure that ends an
// "&&" chain and no more.
TEST(ChainScript, RunsTheTextAsTheShellWould)
{
    const struct {
        const char* text;
        const char* output;
        int status;
    } cases[] = {
        {"echo one\nfalse\necho three", "one\nthree\n", 0},
        {"false && echo no; echo yes", "yes\n", 0},
        {"true && false && echo no", "", 1},
        {"cd / && pwd && cd /tmp; pwd", "/\n/tmp\n", 0},
        {"export KW_X=5; x=6 && echo $KW_X$x", "56\n", 0},
        {"sh -c 'exit 3' || echo caught", "caught\n", 0},
        {"cd /nonexistent-kw && echo no", "", 2},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ChainRun run;
        run.process.setProcessChannelMode(QProcess::SeparateChannels);
        run.start(c.text);
        ASSERT_TRUE(run.process.waitForFinished(10000));
        EXPECT_EQ(run.process.readAllStandardOutput(), c.output);
        EXPECT_EQ(run.process.exitCode(), c.status);
        EXPECT_FALSE(QFile::exists(run.files.stop)) << "no stop, no report";
    }
}

// A hang-up (the program's Stop) cuts a step that may be cut at once, with
// all it started, and the chain goes no further; a step that rewrites what
// TeX reads runs to its end first, also when the hang-up reaches its own
// processes (a closed terminal hangs up the whole group); after a rename into
// a tree, every later step runs as well.
TEST(ChainScript, AStopTakesEffectAsTheStepsRuleSays)
{
    QTemporaryDir bin;
    // Stand-ins that write their file in pieces, slowly.
    const QString slowWriter = "#!/bin/sh\n"
                               ": > \"$1\"\n"
                               "for piece in 1 2 3 4 5 6 7 8; do\n"
                               "    echo \"line $piece\" >> \"$1\"; sleep 0.15\n"
                               "done\n";
    for (const char* name : {"updmap-sys", "mktexlsr"})
        writeFile(bin.filePath(name), slowWriter.toUtf8(), true);
    const QByteArray whole = "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\n";

    const struct {
        const char* name;
        QString first;     // the step the stop comes during
        bool toGroup;      // the hang-up reaches every process of the group
        bool ranToEnd;     // that step ran to its end
        bool committed;    // and everything after it ran
        QByteArray target; // what the first step's file holds afterwards
    } cases[] = {
        {"a cut step",
         "sleep 30 || echo no > " + shq(bin.filePath("out")),
         false,
         false,
         false,
         {}},
        {"updmap", shq(bin.filePath("updmap-sys")) + " " + shq(bin.filePath("out")), false, true,
         false, whole},
        {"mktexlsr, hung up with its group",
         shq(bin.filePath("mktexlsr")) + " " + shq(bin.filePath("out")), true, true, false, whole},
        {"a rename into a tree",
         "sh -c " + shq("sleep 0.5; mv \"$0\" \"$1\"") + " " + shq(bin.filePath("staged")) + " " +
             shq(bin.filePath("out")),
         true, true, true, "staged\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(bin.filePath("out"));
        QFile::remove(bin.filePath("after"));
        writeFile(bin.filePath("staged"), "staged\n");
        ChainRun run;
        run.start("cd " + shq(bin.path()) + " && : > started && " + c.first +
                  " && echo after > after");
        ASSERT_TRUE(ChainRun::appears(bin.filePath("started")));
        QThread::msleep(300);
        const pid_t script = static_cast<pid_t>(run.process.processId());
        ::kill(c.toGroup ? -script : script, SIGHUP);
        ASSERT_TRUE(run.process.waitForFinished(15000));

        EXPECT_EQ(readFile(bin.filePath("out")), c.target);
        EXPECT_EQ(QFile::exists(bin.filePath("after")), c.committed) << "the chain went on";
        EXPECT_EQ(run.process.exitCode(), c.committed ? 0 : 129);
        const std::optional<Platform::StopReport> report = Platform::readStopReport(run.files.stop);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->during, c.first);
        EXPECT_EQ(report->ranToEnd, c.ranToEnd);
        EXPECT_EQ(report->committed, c.committed);
        ::kill(-script, SIGKILL);
    }
}

// While the program waits, it tells what the stopped step does before the job
// ends.
TEST(StoppingText, SaysWhetherTheStepRunsToItsEnd)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("step"), "whole\nupdmap-sys --enable Map=a.map\n");
    EXPECT_EQ(Platform::stoppingText(dir.filePath("step")),
              "Stopping after this step, which rewrites files that TeX reads and runs to its "
              "end:\nupdmap-sys --enable Map=a.map");
    writeFile(dir.filePath("step"), "cut\ntex a.tex\n");
    EXPECT_EQ(Platform::stoppingText(dir.filePath("step")), "Stopping:\ntex a.tex");
}

// An install stages its items in an incoming folder of the tree and then
// renames them into their place. Stopped or failed before that rename, the
// chain removes the incoming folder again; once the rename has begun, the
// items land and the folder goes with the rename.
TEST(ChainScript, AChainThatEndsBeforeItCommitsTakesBackWhatItStaged)
{
    const struct {
        const char* name;
        const char* staging; // what puts a file into the incoming folder
        bool stop;
        QByteArray placed; // the tree's file afterwards
        int status;
    } cases[] = {
        {"stopped while staging", "sleep 30", true, "old\n", 129},
        {"failed while staging", "false", false, "old\n", 1},
        {"ran to its end", "true", false, "new\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tree;
        writeFile(tree.filePath("file.tex"), "old\n");
        const QString incoming = tree.filePath(".kernwick-incoming");
        ChainRun run;
        run.start("mkdir -m 755 -- " + shq(incoming) + " && echo new > " +
                  shq(incoming + "/file.tex") + " && : > " + shq(tree.filePath("staged")) + " && " +
                  c.staging + " && cd " + shq(incoming) + " && find . -type f -exec mv -f -- {} " +
                  shq(tree.path()) + "/{} \\; && cd / && rmdir " + shq(incoming));
        const pid_t script = static_cast<pid_t>(run.process.processId());
        ASSERT_GT(script, 0);
        if (c.stop) {
            ASSERT_TRUE(ChainRun::appears(tree.filePath("staged")));
            QThread::msleep(300);
            ::kill(script, SIGHUP);
        }
        ASSERT_TRUE(run.process.waitForFinished(15000));
        EXPECT_EQ(run.process.exitCode(), c.status);
        EXPECT_EQ(readFile(tree.filePath("file.tex")), c.placed);
        EXPECT_FALSE(QFile::exists(incoming));
        if (c.stop) {
            const auto report = Platform::readStopReport(run.files.stop);
            ASSERT_TRUE(report.has_value());
            EXPECT_EQ(report->during, "sleep 30");
        }
        ::kill(-script, SIGKILL); // whatever is left of its group
    }
}
