#include "platform/chainscript.h"

#include "platform/commandtext.h"
#include "platform/lockrefusaltext.h"
#include "platform/shq.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

QString ruleWord(StopRule rule)
{
    switch (rule) {
    case StopRule::Cut:
        return u"cut"_s;
    case StopRule::RunsToEnd:
        return u"whole"_s;
    case StopRule::Commits:
        return u"commit"_s;
    }
    return {};
}

StopRule ruleOfWord(const QString& word)
{
    if (word == u"whole"_s)
        return StopRule::RunsToEnd;
    if (word == u"commit"_s)
        return StopRule::Commits;
    return StopRule::Cut;
}

// A command that writes what to path, or ":" when there is no path.
QString note(const QString& path, const QString& what)
{
    return path.isEmpty() ? u":"_s : what + u" > "_s + shq(path);
}

// The command that writes the chain's status whole: into a file beside it
// first, then renamed over it.
QString statusNote(const QString& path)
{
    if (path.isEmpty())
        return u":"_s;
    const QString part = shq(path + u".part"_s);
    return u"echo \"$kw_status\" > "_s + part + u" && /bin/mv -f "_s + part + u' ' + shq(path);
}

// The command that writes the step about to run into the step file, and
// empties the file of its process; ":" when there is no step file.
QString stepNote(const QString& stepFile)
{
    if (stepFile.isEmpty())
        return u":"_s;
    return u"printf '%s\\n%s\\n' \"$kw_rule\" \"$kw_text\" > "_s + shq(stepFile) + u"; : > "_s +
           shq(stepProcessFile(stepFile)) + u"; echo \"$kw_index\" >> "_s +
           shq(stepLogFile(stepFile));
}

// The command that a step's own shell runs first: it writes its process id
// (read from /proc, as $$ is the chain script's) beside the step file.
QString stepProcessNote(const QString& stepFile)
{
    if (stepFile.isEmpty())
        return u":"_s;
    return u"read -r kw_self kw_rest < /proc/self/stat && echo \"$kw_self\" > "_s +
           shq(stepProcessFile(stepFile));
}

// The command that a step's own shell runs once the step's text (in a
// subshell of its own) has ended: it tells the step's status in the step log,
// also when the chain script has been killed meanwhile, and ends with it.
QString stepEndNote(const QString& stepFile)
{
    if (stepFile.isEmpty())
        return u"exit $?"_s;
    return u"kw_end=$?; echo \"$kw_index $kw_end\" >> "_s + shq(stepLogFile(stepFile)) +
           u"; exit \"$kw_end\""_s;
}

// How a step's own shell runs the step's text: in a subshell of its own, so
// that the shell outlives it to tell its status. The shell closes its
// descriptor of the trees' lock while it waits: only the step's processes
// hold it, and a refusal names those, not the shell that waits for them.
QString stepRun()
{
    return u"( kw_return \"$kw_status\"; eval \"$kw_run\" ) <&3 & exec 8<&-; wait $!;"_s;
}

// The file into which the lock's taker prints what its refusal names.
QString lockDetailFile(const ChainLock& lock)
{
    return lock.refusal.isEmpty() ? u"/dev/null"_s : lock.refusal + u".detail"_s;
}

// The lines that tell a terminal why the chain runs no step.
QString lockRefusalWhy(const ChainLock& lock)
{
    // Processes that an earlier job left are told as the program's box
    // tells them.
    return u"case \"$kw_lock\" in\n"
           "    %1) echo 'Another job writes these trees now: no command was run.' ;;\n"
           "    %2) printf '%s\\n' %3 ;;\n"_s.arg(
               QString::number(kLockHeld), QString::number(kLockUnsafe),
               shq(u"The lock of these trees is not taken in "
                   "a folder that other users may write to ("_s +
                   QFileInfo(lock.file).path() + u"): no command was run."_s)) +
           u"    "_s + QString::number(kLockLeftover) + u")\n"_s +
           leftoverRefusalScript(lockDetailFile(lock)) +
           u"        ;;\n"
           "    *) echo 'The lock of these trees could not be made: no command was run.' ;;\n"
           "    esac\n"_s;
}

// The text that takes the chain's lock for job before its first step. A
// chain with the trees' writers' rights holds it on descriptor 8, which
// every step inherits: the file is made and checked, opened, and taken on
// that descriptor for the script ("$$", the job's anchor: a taker whose
// script was killed takes nothing), opened again when the path no longer
// names the file the take locked. One without them has a holder take it
// with those rights for the life of the chain script. Each taker runs in the
// background and is ended by a stop, so that a stop ends the wait for it at
// once. A chain that does not get the lock runs no step, says why (also to a
// terminal, with showSteps) and ends with the status of commands that did
// not run. A stop that came meanwhile is told as a stop before the first
// step.
QString lockTaking(const ChainFiles& files, const QString& job, bool showSteps)
{
    const ChainLock& lock = files.lock;
    if (lock.file.isEmpty())
        return {};
    const QString detail = lockDetailFile(lock);
    QString take = u"kw_lock=1\n"
                   "kw_taking() {\n"
                   "    \"$@\" </dev/null >%1 2>/dev/null &\n"
                   "    kw_taker=$!\n"
                   "    [ -n \"$kw_stop\" ] && kill -TERM \"$kw_taker\" 2>/dev/null\n"
                   "    while :; do\n"
                   "        wait \"$kw_taker\"; kw_lock=$?\n"
                   "        kill -0 \"$kw_taker\" 2>/dev/null || break\n"
                   "    done\n"
                   "    kw_taker=\n"
                   "    [ -z \"$kw_stop\" ]\n"
                   "}\n"_s.arg(shq(detail));
    if (!lock.rights.isEmpty()) {
        take += u"kw_taking %1 %2 \"$$\"\n"_s.arg(shq(lock.rights),
                                                  shqJoin(lockHoldingCommand(lock.file, job)));
    } else {
        take += u"kw_moves=0\n"
                "while [ \"$kw_moves\" -lt 10 ]; do\n"
                "    kw_moves=$((kw_moves + 1))\n"
                "    kw_taking %1 || break\n"
                "    [ \"$kw_lock\" -eq 0 ] || break\n"
                "    if ! { command exec 8<> %2; } 2>/dev/null; then\n"
                "        kw_lock=1\n"
                "        break\n"
                "    fi\n"
                "    kw_taking %3 || break\n"
                "    [ \"$kw_lock\" -eq %4 ] || break\n"
                "    exec 8<&-\n"
                "done\n"_s.arg(shqJoin(lockPreparingCommand(lock.file)), shq(lock.file),
                               shqJoin(lockTakingPrefix(lock.file, job, 8)) + u" \"$$\""_s,
                               QString::number(kLockMoved));
    }
    const QString refused =
        u"if [ \"$kw_lock\" -ne 0 ] && [ -z \"$kw_stop\" ]; then\n"
        "    %1"
        "    %2"
        "    kw_status=127\n"
        "    trap '' HUP INT TERM\n"
        "    kw_flush\n"
        "    %3\n"
        "    exit \"$kw_status\"\n"
        "fi\n"_s.arg(lockRefusalNote(lock.refusal, lock.file, detail),
                     showSteps ? lockRefusalWhy(lock) : u":\n"_s, statusNote(files.status));
    return take + refused;
}

// The text a step runs: a step that gets its rights from the lock's rights
// program takes the lock again in the command that program runs, which
// inherits no descriptor of the chain. "" when it runs its own text.
QString runText(const Step& step, const ChainLock& lock, const QString& job)
{
    if (lock.file.isEmpty() || lock.rights.isEmpty())
        return {};
    const QString joining = shqJoin(lockJoiningPrefix(lock.file, job)) + u" \"$$\" --"_s;
    const QString run = replacedAtCommandStarts(step.text, lock.rights, [&](bool asHome) {
        return lock.rights + (asHome ? u" -H "_s : u" "_s) + joining + u' ';
    });
    return run == step.text ? QString() : run;
}

// The text that sends what the chain writes on to where it went before and
// into files.output, through a copy that outlives a hung-up terminal: once
// the terminal has gone, the steps write on into the file alone.
QString outputCopy(const ChainFiles& files)
{
    if (files.output.isEmpty())
        return {};
    // kw_flush, which the chain runs before it tells its status, lets the
    // copy write the last of it: the chain's own end of the pipe closed,
    // the copy ends once the steps' processes have closed theirs too, or is
    // ended after a while when one that a stop left keeps it open. What
    // waits to end it holds neither the trees' lock nor the chain's input.
    // Both ignore the signals of a stop (the copy so that it writes on after
    // a hang-up, the waiter as the chain does by then): a kill ends them.
    const QString pipe = shq(files.output + u".pipe"_s);
    return u"if /usr/bin/mkfifo -m 600 %1 2>/dev/null; then\n"
           "    ( trap '' HUP INT TERM PIPE\n"
           "      exec /usr/bin/tee -a --output-error=warn %2 ) < %1 &\n"
           "    kw_tee=$!\n"
           "    command exec > %1 2>&1\n"
           "    /bin/rm -f %1\n"
           "    kw_flush() {\n"
           "        exec >/dev/null 2>&1\n"
           "        ( exec 3<&- 8<&-; sleep 5 && kill -KILL \"$kw_tee\" ) &\n"
           "        wait \"$kw_tee\"\n"
           "        kill -KILL \"$!\"\n"
           "    }\n"
           "fi\n"_s.arg(pipe, shq(files.output));
}

} // namespace

QString chainScript(const Chain& chain, const ChainFiles& files, bool showSteps)
{
    // A chain that joins no job's lock is a job of its own.
    const QString job = files.lock.job.isEmpty() ? newJobToken() : files.lock.job;
    // kw_rule is the rule the running step follows: once a Commits step has
    // begun every later one runs to its end as well. Each step runs in a
    // subshell of its own, with $? as the step before left it and no
    // arguments (the function's are the script's own). A Cut step
    // runs in the background, so that a signal reaches the waiting script
    // at once; a stopped one is not waited for: what it left is ended with
    // the process group once the chain has ended. A step of the other rules
    // runs with the signals ignored, which its programs inherit.
    QString script = u"kw_status=0 kw_stop= kw_committed= kw_rule= kw_text= kw_pid= kw_index=\n"
                     "kw_stop_rule= kw_stop_text= kw_takeback= kw_undo= kw_taker=\n"
                     "kw_flush() { :; }\n"
                     "%1\n"
                     "%5"
                     "exec 3<&0\n"
                     "kw_cut() {\n"
                     "    trap '' HUP\n"
                     "    kill -HUP 0 2>/dev/null\n"
                     "    trap 'kw_ask 129' HUP\n"
                     "}\n"
                     "kw_ask() {\n"
                     "    [ -n \"$kw_stop\" ] && return\n"
                     "    kw_stop=$1 kw_stop_rule=$kw_rule kw_stop_text=$kw_text\n"
                     "    [ -n \"$kw_taker\" ] && kill -TERM \"$kw_taker\" 2>/dev/null\n"
                     "    [ \"$kw_rule\" = cut ] && [ -n \"$kw_pid\" ] && kw_cut\n"
                     "}\n"
                     "kw_return() { return \"$1\"; }\n"
                     "trap 'kw_ask 129' HUP\n"
                     "trap 'kw_ask 130' INT\n"
                     "trap 'kw_ask 143' TERM\n"
                     "%4"
                     "kw_step() {\n"
                     "    kw_index=$1\n"
                     "    shift\n"
                     "    [ \"$1\" = and ] && [ \"$kw_status\" -ne 0 ] && return\n"
                     "    [ -n \"$kw_stop\" ] && [ -z \"$kw_committed\" ] && return\n"
                     "    kw_rule=$2 kw_text=$3\n"
                     "    [ \"$kw_rule\" = commit ] && kw_committed=1\n"
                     "    [ -n \"$kw_committed\" ] && kw_rule=commit\n"
                     "    %2\n"
                     "    %3\n"
                     "    kw_undo=$4 kw_run=${5:-$3}\n"
                     "    set --\n"
                     "    if [ \"$kw_rule\" = cut ]; then\n"
                     "        { %6; %8 %7; } <&3 &\n"
                     "        kw_pid=$!\n"
                     "        [ -n \"$kw_stop\" ] && kw_cut\n"
                     "        while [ -z \"$kw_stop\" ]; do\n"
                     "            wait \"$kw_pid\"; kw_status=$?\n"
                     "            kill -0 \"$kw_pid\" 2>/dev/null || break\n"
                     "        done\n"
                     "        [ -n \"$kw_stop\" ] && kw_status=$kw_stop\n"
                     "        kw_pid=\n"
                     "    else\n"
                     "        ( trap '' HUP INT TERM; %6; %8 %7 ) <&3\n"
                     "        kw_status=$?\n"
                     "    fi\n"
                     "    [ -n \"$kw_undo\" ] && [ \"$kw_status\" -eq 0 ] && "
                     "kw_takeback=\"$kw_undo\n$kw_takeback\"\n"
                     "    return 0\n"
                     "}\n"_s.arg(note(files.pid, u"echo $$"_s), stepNote(files.step),
                                 showSteps ? u"printf '%s\\n' \"$kw_text\""_s : u":"_s,
                                 lockTaking(files, job, showSteps), outputCopy(files),
                                 stepProcessNote(files.step), stepEndNote(files.step), stepRun());
    for (qsizetype index = 0; index < chain.steps().size(); ++index) {
        const Step& step = chain.steps().at(index);
        const QString run = runText(step, files.lock, job);
        script += u"kw_step "_s + QString::number(index) + u' ' +
                  (step.join == StepJoin::OnlyAfterOk ? u"and "_s : u"always "_s) +
                  ruleWord(step.rule) + u' ' + shq(step.text);
        if (!step.takeBack.isEmpty() || !run.isEmpty())
            script += u' ' + shq(step.takeBack);
        if (!run.isEmpty())
            script += u' ' + shq(run);
        script += u'\n';
    }
    // A chain that ends before it began to put files in place, stopped or
    // failed, takes back what it staged, the latest first. A stopped chain
    // tells how far it came; unless it had put files in place, its status is
    // the stop's. The status is told last, once all else is done.
    script += u"if [ -z \"$kw_committed\" ] && [ -n \"$kw_takeback\" ] &&\n"
              "   { [ -n \"$kw_stop\" ] || [ \"$kw_status\" -ne 0 ]; }; then\n"
              "    ( trap '' HUP INT TERM; eval \"$kw_takeback\" )\n"
              "fi\n"
              "if [ -n \"$kw_stop\" ]; then\n"
              "    %1\n"
              "    [ -z \"$kw_committed\" ] && kw_status=$kw_stop\n"
              "fi\n"
              "trap '' HUP INT TERM\n"
              "kw_flush\n"
              "%2\n"
              "exit \"$kw_status\"\n"_s.arg(
                  note(files.stop, u"printf '%s\\n%s\\n%s\\n' \"$kw_stop_rule\" "
                                   "\"${kw_committed:+committed}\" \"$kw_stop_text\""_s),
                  statusNote(files.status));
    return script;
}

QString stepProcessFile(const QString& stepFile)
{
    return stepFile + u".pid"_s;
}

QString stepLogFile(const QString& stepFile)
{
    return stepFile + u".log"_s;
}

StepLog readStepLog(const QString& stepFile)
{
    StepLog log;
    QFile file(stepLogFile(stepFile));
    if (!file.open(QIODevice::ReadOnly))
        return log;
    // "index" as a step begins, "index status" once its text has ended.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        bool known = false;
        const qsizetype index = words.value(0).toLongLong(&known);
        if (!known || index < 0)
            continue;
        bool ended = false;
        const int status = words.value(1).toInt(&ended);
        log[index] = ended ? std::optional<int>(status) : std::nullopt;
    }
    return log;
}

std::optional<RunningStep> runningStep(const QString& stepFile)
{
    QFile file(stepFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString content = QString::fromUtf8(file.readAll());
    if (content.isEmpty())
        return std::nullopt;
    QFile process(stepProcessFile(stepFile));
    bool known = false;
    const qint64 pid =
        process.open(QIODevice::ReadOnly) ? process.readAll().trimmed().toLongLong(&known) : -1;
    return RunningStep{ruleOfWord(content.section(u'\n', 0, 0)),
                       content.section(u'\n', 1).chopped(content.endsWith(u'\n') ? 1 : 0),
                       known && pid > 0 ? pid : -1};
}

std::optional<StopReport> readStopReport(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // The rule of the step the stop came during, "committed" or "", the
    // step's text; empty for a stop before any step.
    StopReport report;
    const QString rule = lines.value(0);
    report.ranToEnd = rule == u"whole"_s || rule == u"commit"_s;
    report.committed = lines.value(1) == u"committed"_s;
    report.during = lines.mid(2).join(u'\n').trimmed();
    return report;
}

QString stoppingText(StopRule rule, const QString& text)
{
    switch (rule) {
    case StopRule::Cut:
        return u"Stopping:\n"_s + text;
    case StopRule::RunsToEnd:
        return u"Stopping after this step, which rewrites files that TeX reads and runs to "
               "its end:\n"_s +
               text;
    case StopRule::Commits:
        // Said of every tree, also of a folder that registers nothing.
        return u"Stopping once the changes to the tree are complete; these commands run to "
               "their end:\n"_s +
               text;
    }
    return text;
}

QString stoppingText(const QString& stepFile)
{
    // A stop before the first step (sudo or pkexec still asking for the
    // password) keeps every step from running.
    const std::optional<RunningStep> step = runningStep(stepFile);
    return step ? stoppingText(step->rule, step->text) : u"Stopping before any command has run."_s;
}

} // namespace Platform
