// The chain script that runs the steps of a job: each step as /bin/sh runs
// its text, a Stop as the step's declared rule says, the take-backs of a
// chain that ends before it puts files into their place, and the steps shown
// to a terminal.
#include "platform/chainscript.h"
#include "platform/shq.h"
#include "tests/kit/eventwait.h"
#include "tests/kit/processend.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <unistd.h>

using Platform::Chain;
using Platform::Step;
using Platform::StepJoin;
using Platform::StopRule;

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

// A step of rule Cut that runs only after the step before it succeeded.
Step afterOk(const QString& text, StopRule rule = StopRule::Cut)
{
    return {text, rule, StepJoin::OnlyAfterOk};
}

// A step text that makes the file held in its working folder, then waits
// until the file release appears there: a step the test stops while it runs,
// however slowly the machine runs it.
const QString kHeld = ": > held; until [ -e release ]; do sleep 0.02; done";

// A chain script started as the program starts a job: a process group of its
// own, reading nothing, in the working folder given.
struct ChainRun {
    QTemporaryDir dir;
    Platform::ChainFiles files{dir.filePath("step"), dir.filePath("stopped"),
                               dir.filePath("status"), dir.filePath("pid")};
    QProcess process;

    ~ChainRun()
    {
        // Whatever is left of its group once the test has looked.
        if (const qint64 group = process.processId(); group > 0)
            ::kill(-static_cast<pid_t>(group), SIGKILL);
        process.waitForFinished();
    }

    void start(const Chain& chain, const QString& workDir, bool showSteps = false)
    {
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
        process.setStandardInputFile(QProcess::nullDevice());
        process.setWorkingDirectory(workDir);
        process.start("/bin/sh", {"-c", Platform::chainScript(chain, files, showSteps)});
        ASSERT_TRUE(process.waitForStarted());
    }
    pid_t pid() const { return static_cast<pid_t>(process.processId()); }
    // Waits until the step that makes the file path runs: its step file
    // names it, and it has made the file.
    bool runsStep(const QString& text, const QString& path) const
    {
        return waitForEvent([&] {
            const std::optional<Platform::RunningStep> step = Platform::runningStep(files.step);
            return step && step->text == text && QFile::exists(path);
        });
    }
};

// What a shell run came to: its output, its status, the files it left.
struct ShellOutcome {
    QString output;
    QString errors;
    int status = 0;
    QStringList files;
};

// Each file and folder below folder, with a file's contents.
QStringList listing(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        const QString name = QDir(folder).relativeFilePath(entry.filePath());
        entries << (entry.isDir() ? name + "/" : name + ": " + readFile(entry.filePath()));
    }
    entries.sort();
    return entries;
}

// The shell's messages name the line of the text they come from, and the
// eval that runs it, which differ where the script runs each step as a text
// of its own.
QString withoutLineNumbers(const QByteArray& output)
{
    static const QRegularExpression lineNumber("^/bin/sh: [0-9]+: (eval: )?",
                                               QRegularExpression::MultilineOption);
    return QString::fromUtf8(output).replace(lineNumber, "/bin/sh: ");
}

// Runs /bin/sh -c text in folder, emptied first, reading nothing.
ShellOutcome runShellIn(const QString& folder, const QString& text)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QProcess shell;
    shell.setWorkingDirectory(folder);
    shell.setStandardInputFile(QProcess::nullDevice());
    shell.start("/bin/sh", {"-c", text});
    shell.waitForFinished(-1);
    return {withoutLineNumbers(shell.readAllStandardOutput()),
            withoutLineNumbers(shell.readAllStandardError()), shell.exitCode(), listing(folder)};
}

} // namespace

// A chain runs as /bin/sh runs its shellText(): the same output, status and
// files for each shape a step's text may take (lists, redirections, here
// documents, substitutions, quotes, comments, names in any script), whatever
// the steps' rule, and nothing of one step (a cd, a variable, a function, an
// exit, the script's own arguments) reaches the next.
TEST(ChainScript, RunsEachStepAsTheShellRunsItsText)
{
    const struct {
        const char* name;
        Chain chain;
        int status;
    } cases[] = {
        {"a && b || c with a failing",
         {{"printf 'the error\\n' > E"},
          {"cd ./missing 2>/dev/null && echo inside > F || { cat E; exit 1; }"}},
         1},
        {"a || exit 3, then a step", {{"false || exit 3"}, {"echo next > N"}}, 0},
        {"a || exit 3, then a step after it", {{"false || exit 3"}, afterOk("echo next > N")}, 3},
        {"$? after a failing step", {{"sh -c 'exit 4'"}, {"echo \"was $?\" > S"}}, 0},
        {"$? after a failing step, itself failing", {{"false"}, {"exit $(( $? + 5 ))"}}, 6},
        {"a comment that names a command", {{"echo kept > K #c && rm K"}, {"cat K"}}, 0},
        {"cd X 2>&1; b", {{"cd ./missing 2>&1; echo \"b in ${PWD##*/}\""}}, 0},
        {"redirections",
         {{"echo out; echo err >&2"},
          {"exec 2>&1; echo joined >&2"},
          {"echo a > R; echo b >> R; cat < R > R2 2>/dev/null"}},
         0},
        {"here documents",
         {{"cat > H <<EOF\nline $((1 + 1))\n) ; && \nEOF"}, {"cat <<'END'\n$HOME `x` )\nEND"}},
         0},
        {"back quotes", {{"echo `echo back; echo ')'` > Q"}}, 0},
        {"$( ) with a quoted )", {{"echo \"$(echo ')'; echo 'a)b')\" > P && cat P"}}, 0},
        {"quotes",
         {{"printf '[%s]' \"a 'b'\" 'c \"d\"' \"\\$x\" 'it'\\''s' '' \"\" a\\ b"},
          {"printf '%s\\n' ';' '&&' '||' '#'"}},
         0},
        {"; and newlines within a step", {{"echo 1; echo 2\necho 3"}, {"false\n"}}, 1},
        {"names in any script",
         {{"mkdir 'Schrift ä€' && echo ü > 'Schrift ä€/ö' && ls 'Schrift ä€'"},
          afterOk("cat Schrift\\ ä€/ö")},
         0},
        {"a function, a variable and a folder stay in their step",
         {{"f() { echo f; }; x=5; mkdir sub && cd sub && : > inside; f"},
          {"echo \"x=${x:-unset}\"; : > outside; f"}},
         127},
        {"an exit ends its step alone", {{"exit 7"}, {"echo after"}}, 0},
        {"an exit ends a chain of && steps", {{"exit 7"}, afterOk("echo after")}, 7},
        {"the script's own arguments are not the step's", {{"echo \"[$#:$*]\""}}, 0},
        {"no step", {}, 0},
    };
    const QTemporaryDir work;
    const QString folder = work.filePath("run");
    for (const auto rule : {StopRule::Cut, StopRule::RunsToEnd, StopRule::Commits}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", rule " + std::to_string(int(rule)));
            Chain chain;
            for (Step step : c.chain.steps()) {
                step.rule = rule;
                chain << step;
            }
            const ShellOutcome shell = runShellIn(folder, chain.shellText());
            EXPECT_EQ(shell.status, c.status) << "the shell's text runs otherwise";
            const QTemporaryDir files;
            const Platform::ChainFiles chainFiles{files.filePath("step"), files.filePath("stopped"),
                                                  files.filePath("status")};
            const ShellOutcome script =
                runShellIn(folder, Platform::chainScript(chain, chainFiles));
            EXPECT_EQ(script.output, shell.output);
            EXPECT_EQ(script.errors, shell.errors);
            EXPECT_EQ(script.status, shell.status);
            EXPECT_EQ(script.files, shell.files);
            EXPECT_EQ(readFile(chainFiles.status), QByteArray::number(shell.status) + "\n");
            EXPECT_FALSE(QFile::exists(chainFiles.stop)) << "no stop, no report";
        }
    }
}

// A hang-up (the program's Stop) cuts a step that may be cut at once, with
// all it started, and the chain goes no further: the script itself ends the
// step's processes (nobody else ends its group here). A step that rewrites
// what TeX reads runs to its end first, also when the hang-up reaches its own
// processes (a closed terminal hangs up the whole group); once a step that
// puts files into their place has begun, every later step runs as well. The
// stop comes while the step runs, however slowly the machine runs it.
TEST(ChainScript, AStopTakesEffectAsTheStepsRuleSays)
{
    QTemporaryDir bin;
    // A stand-in that writes its file in pieces and holds half-way.
    writeFile(bin.filePath("slow-writer"),
              ("#!/bin/sh\n"
               ": > \"$1\"\n"
               "for piece in 1 2 3 4; do echo \"line $piece\" >> \"$1\"; done\n" +
               kHeld.toUtf8() +
               "\n"
               "for piece in 5 6 7 8; do echo \"line $piece\" >> \"$1\"; done\n"),
              true);
    const QByteArray whole = "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\n";
    const QString held = bin.filePath("held");

    const struct {
        const char* name;
        Step first;        // the step the stop comes during
        bool toGroup;      // the hang-up reaches every process of the group
        bool ranToEnd;     // that step ran to its end
        bool committed;    // and everything after it ran
        QByteArray target; // what the first step's file holds afterwards
    } cases[] = {
        {"a cut step",
         {"sh -c 'echo $$ > pid; : > held; exec sleep 300' || echo no > out", StopRule::Cut},
         false,
         false,
         false,
         {}},
        {"a step that rewrites what TeX reads", Step{"./slow-writer out", StopRule::RunsToEnd},
         false, true, false, whole},
        {"the same, hung up with its group", Step{"./slow-writer out", StopRule::RunsToEnd}, true,
         true, false, whole},
        {"a rename into a tree", Step{kHeld + "; mv staged out", StopRule::Commits}, true, true,
         true, "staged\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"out", "after", "held", "release", "pid"})
            QFile::remove(bin.filePath(name));
        writeFile(bin.filePath("staged"), "staged\n");
        ChainRun run;
        run.start(Chain{{": > started"}, c.first, afterOk("echo after > after")}, bin.path());
        ASSERT_TRUE(run.runsStep(c.first.text, held));
        ::kill(c.toGroup ? -run.pid() : run.pid(), SIGHUP);
        writeFile(bin.filePath("release"), "");
        ASSERT_TRUE(run.process.waitForFinished(-1));

        EXPECT_EQ(readFile(bin.filePath("out")), c.target);
        EXPECT_EQ(QFile::exists(bin.filePath("after")), c.committed) << "the chain went on";
        EXPECT_EQ(run.process.exitCode(), c.committed ? 0 : 129);
        EXPECT_EQ(readFile(run.files.status), c.committed ? "0\n" : "129\n");
        const std::optional<Platform::StopReport> report = Platform::readStopReport(run.files.stop);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->during, c.first.text);
        EXPECT_EQ(report->ranToEnd, c.ranToEnd);
        EXPECT_EQ(report->committed, c.committed);
        if (c.first.rule == StopRule::Cut) {
            const qint64 step = readFile(bin.filePath("pid")).trimmed().toLongLong();
            ASSERT_GT(step, 0);
            EXPECT_TRUE(processEndsWithin(step, 60000)) << "the stopped step outlived its chain";
        }
    }
}

// The script tells its process id as it starts, and nothing of a step before
// the first has begun.
TEST(ChainScript, TellsItsProcessIdAndTheStepThatRuns)
{
    QTemporaryDir work;
    ChainRun run;
    run.start(Chain{{"echo one"}, {kHeld, StopRule::RunsToEnd}}, work.path());
    ASSERT_TRUE(run.runsStep(kHeld, work.filePath("held")));
    EXPECT_EQ(readFile(run.files.pid).trimmed().toLongLong(), run.process.processId());
    const std::optional<Platform::RunningStep> step = Platform::runningStep(run.files.step);
    ASSERT_TRUE(step.has_value());
    EXPECT_EQ(step->rule, StopRule::RunsToEnd);
    EXPECT_FALSE(QFile::exists(run.files.status)) << "a status before the chain ended";
    writeFile(work.filePath("release"), "");
    ASSERT_TRUE(run.process.waitForFinished(-1));
    EXPECT_EQ(readFile(run.files.status), "0\n");
    EXPECT_FALSE(Platform::runningStep(work.filePath("no-such-file")).has_value());
}

// While the program waits, it tells what the stopped step does before the job
// ends, or that no step ran.
TEST(StoppingText, SaysWhetherTheStepRunsToItsEnd)
{
    QTemporaryDir dir;
    const struct {
        QByteArray stepFile;
        QString text;
    } cases[] = {
        {"whole\nupdmap-sys --enable Map=a.map\n",
         "Stopping after this step, which rewrites files that TeX reads and runs to its "
         "end:\nupdmap-sys --enable Map=a.map"},
        {"commit\nmv a b\nmktexlsr\n",
         "Stopping once the changes to the tree are complete; these commands run to their "
         "end:\nmv a b\nmktexlsr"},
        {"cut\ntex a.tex\n", "Stopping:\ntex a.tex"},
        // No step has begun (sudo asks for the password): none will.
        {"", "Stopping before any command has run."},
    };
    for (const auto& c : cases) {
        writeFile(dir.filePath("step"), c.stepFile);
        EXPECT_EQ(Platform::stoppingText(dir.filePath("step")), c.text);
    }
}

// An install stages its items in an incoming folder of the tree and then
// renames them into their place. Stopped or failed before that rename, the
// chain removes the incoming folder again (the take-back of the step that
// made it); once the rename has begun, the
// take-back never runs, also when that step or a later one fails or the chain
// was stopped: it would remove the staged items not yet renamed.
TEST(ChainScript, AChainThatEndsBeforeItCommitsTakesBackWhatItStaged)
{
    const Step making{"mkdir incoming", StopRule::Cut, StepJoin::Always, "rm -rf incoming"};
    const QString stage = "echo new > incoming/a.tex && echo new > incoming/b.tex && ";
    const struct {
        const char* name;
        QString staging; // the end of the staging step
        QString commit;  // the step that renames the staged items into their place
        QString later;   // a step after it
        bool stop;       // stopped once the held step runs
        QByteArray placed;
        bool leftStaged; // incoming/b.tex is still there
        int status;
    } cases[] = {
        {"stopped while staging", kHeld, "mv incoming/* . && rmdir incoming", "true", true, "old\n",
         false, 129},
        {"failed while staging", "false", "mv incoming/* . && rmdir incoming", "true", false,
         "old\n", false, 1},
        {"ran to its end", "true", "mv incoming/* . && rmdir incoming", "true", false, "new\n",
         false, 0},
        {"the rename failed half-way", "true", "mv incoming/a.tex . && false", "true", false,
         "new\n", true, 1},
        {"a later step failed", "true", "mv incoming/a.tex .", "false", false, "new\n", true, 1},
        {"stopped while renaming, which then failed", "true",
         kHeld + "; mv incoming/a.tex . && false", "true", true, "new\n", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tree;
        writeFile(tree.filePath("a.tex"), "old\n");
        const Step staging = afterOk(stage + c.staging);
        ChainRun run;
        run.start(Chain{making, staging, afterOk(c.commit, StopRule::Commits), afterOk(c.later)},
                  tree.path());
        if (c.stop) {
            const QString held = c.staging == kHeld ? staging.text : c.commit;
            ASSERT_TRUE(run.runsStep(held, tree.filePath("held")));
            ::kill(run.pid(), SIGHUP);
            writeFile(tree.filePath("release"), "");
        }
        ASSERT_TRUE(run.process.waitForFinished(-1));
        EXPECT_EQ(run.process.exitCode(), c.status);
        EXPECT_EQ(readFile(tree.filePath("a.tex")), c.placed);
        EXPECT_EQ(QFile::exists(tree.filePath("incoming/b.tex")), c.leftStaged);
        if (!c.leftStaged)
            EXPECT_FALSE(QFile::exists(tree.filePath("incoming")));
        EXPECT_EQ(Platform::readStopReport(run.files.stop).has_value(), c.stop);
    }
}

// With showSteps (a terminal) each step's text comes before what it prints,
// also for the steps that run on after a stop that lets the chain finish.
TEST(ChainScript, ATerminalSeesEachStepBeforeItRuns)
{
    const struct {
        const char* name;
        Chain chain;
        bool stop;
        QByteArray shown;
    } cases[] = {
        {"run to its end",
         {{"echo one"}, {"echo two", StopRule::RunsToEnd}},
         false,
         "echo one\none\necho two\ntwo\n"},
        {"stopped once the rename had begun",
         {{kHeld + "; echo moved", StopRule::Commits}, afterOk("echo registered")},
         true,
         (kHeld + "; echo moved\nmoved\necho registered\nregistered\n").toUtf8()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        ChainRun run;
        run.process.setProcessChannelMode(QProcess::SeparateChannels);
        run.start(c.chain, work.path(), true);
        if (c.stop) {
            ASSERT_TRUE(run.runsStep(c.chain.steps().first().text, work.filePath("held")));
            ::kill(run.pid(), SIGHUP);
            writeFile(work.filePath("release"), "");
        }
        ASSERT_TRUE(run.process.waitForFinished(-1));
        EXPECT_EQ(run.process.readAllStandardOutput(), c.shown);
        EXPECT_EQ(run.process.exitCode(), 0);
    }
}
