#include "platform/privileged.h"

#include "platform/busywait.h"
#include "platform/commandtext.h"
#include "platform/desktop.h"
#include "platform/joblock.h"
#include "platform/paths.h"
#include "platform/shq.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

// The statuses of commands that did not run: what arrived with rights was
// refused as changed, the rights were refused, and not started.
constexpr int kChanged = 125;
constexpr int kRefused = 126;
constexpr int kNotRun = 127;
// The program that gives the rights in a terminal.
const QString kSudo = u"/usr/bin/sudo"_s;
// How long stopped commands may take to end after each signal.
constexpr int kStopGraceMs = 3000;
// How long a terminal that has already left may take to start the wrapper (a
// terminal may hand its windows to a server process and end at once).
constexpr int kTerminalStartGraceMs = 15000;

// Writes an owner-only script into the private folder; "" on failure.
QString writeScript(const QTemporaryDir& folder, const QString& name, const QString& text)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return {};
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return {};
    return path;
}

// The number a file holds, or -1 when it is missing or holds none.
qint64 numberInFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const qint64 number = file.readAll().trimmed().toLongLong(&ok);
    return ok ? number : -1;
}

// The number a plain file holds, opened without following a link; -1 when it
// is missing, no plain file or holds none.
qint64 numberInPlainFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    QFile file;
    struct stat status {};
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) ||
        ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    bool ok = false;
    const qint64 number = file.read(64).trimmed().toLongLong(&ok);
    return ok ? number : -1;
}

// Whether the process pid runs, in the process group group.
bool runsInGroup(qint64 pid, qint64 group)
{
    return processAlive(pid) && ::getpgid(static_cast<pid_t>(pid)) == group;
}

// The status wrapper of the run runPid, once the note at startedPath tells
// that it has begun; 0 before. The note names the run's own process (pkexec
// runs the wrapper in its own process), or one still running in the run's
// process group, which the program gave the run alone (a pkexec that runs
// the wrapper as its child, such as a script around pkexec; the child keeps
// the group also once that front end has ended). A note that names any
// other process was not written by that wrapper.
qint64 begunWrapper(const QString& startedPath, qint64 runPid)
{
    const qint64 wrapper = numberInPlainFile(startedPath);
    if (wrapper <= 0 || runPid <= 0)
        return 0;
    return wrapper == runPid || runsInGroup(wrapper, runPid) ? wrapper : 0;
}

// Starts the wrapper in a terminal window; the terminal's process id, or 0.
qint64 startTerminal(const QString& wrapper)
{
    const QRect area = Desktop::instance().screenArea();
    for (const QString& terminal : {u"x-terminal-emulator"_s, u"xterm"_s}) {
        const QString path = QStandardPaths::findExecutable(terminal);
        if (path.isEmpty())
            continue;
        // x-terminal-emulator is a link to the terminal the system chose.
        const QString program = QFileInfo(path).canonicalFilePath();
        qint64 pid = 0;
        // Detached: the window stays open for the user after the commands ended.
        if (QProcess::startDetached(path,
                                    terminalArguments(QFileInfo(program).fileName(), wrapper, area),
                                    QString(), &pid))
            return pid;
    }
    return 0;
}

// The step a chain script reports in stepFile while its shell still runs,
// also once the script has gone (a killed script leaves its step running).
std::optional<RunningStep> stepStillRunning(const QString& stepFile)
{
    std::optional<RunningStep> step = runningStep(stepFile);
    return step && processAlive(step->pid) ? step : std::nullopt;
}

// The chain of a hand-over as its files tell: whether it began, whether it
// still runs (also after the process that started it has gone), its status.
class ChainWatch {
public:
    explicit ChainWatch(QString markerPath) : m_marker(std::move(markerPath)) {}

    // The chain's process id once it has begun; -1 before.
    qint64 pid() const { return numberInFile(chainPidFile(m_marker)); }
    bool began() const { return pid() > 0; }
    // The status the chain (or its wrapper, when no step ran) wrote.
    std::optional<int> status() const
    {
        const qint64 status = numberInFile(m_marker);
        return status >= 0 ? std::optional<int>(static_cast<int>(status)) : std::nullopt;
    }
    bool running() const { return !status() && processAlive(pid()); }
    // The step the chain left running when it was killed before it told its
    // status; nothing once that step has ended.
    std::optional<RunningStep> leftStep() const
    {
        return began() && !status() && !processAlive(pid()) ? stepStillRunning(stepFile(m_marker))
                                                            : std::nullopt;
    }
    // Passes a stop straight to the chain where this program may signal it.
    void hangUp() const
    {
        if (const qint64 chain = pid(); chain > 1)
            ::kill(static_cast<pid_t>(chain), SIGHUP);
    }

private:
    QString m_marker;
};

// Follows a terminal hand-over: the status the chain writes, or the sign that
// neither the wrapper nor its chain runs any more.
class TerminalStatus {
public:
    TerminalStatus(qint64 terminalPid, const QString& markerPath, QString startedPath)
        : m_terminalPid(terminalPid), m_chain(markerPath), m_started(std::move(startedPath)),
          m_stepFile(stepFile(markerPath))
    {}

    // True once the outcome is known: a status, or nothing left running.
    bool known()
    {
        if (m_chain.status())
            return true;
        if (m_chain.running())
            return false;
        if (const qint64 wrapperPid = numberInFile(m_started); wrapperPid > 0)
            return !processAlive(wrapperPid);
        if (processAlive(m_terminalPid))
            return false;
        if (!m_terminalGone.isValid())
            m_terminalGone.start();
        return m_terminalGone.hasExpired(kTerminalStartGraceMs);
    }
    // The wrapper started in the terminal and has gone, while its chain runs.
    bool wrapperLost() const
    {
        const qint64 wrapperPid = numberInFile(m_started);
        return wrapperPid > 0 && !processAlive(wrapperPid) && m_chain.running();
    }
    bool wrapperStarted() const { return numberInFile(m_started) > 0; }
    // The chain began and has gone without telling its status (it was
    // killed), while the terminal's wrapper still runs: the window waits to
    // be closed.
    bool chainGone() const { return m_chain.began() && !m_chain.running() && !m_chain.status(); }
    // The step whose shell still runs, also once the chain script has gone
    // (a killed script leaves its step running); nothing once it has ended.
    std::optional<RunningStep> stepRunning() const { return stepStillRunning(m_stepFile); }

    // Asks the terminal's job to stop, as closing its window does: a
    // hang-up to the wrapper, which passes it to the commands (or to the
    // chain itself when its wrapper has gone); or ends the terminal while it
    // has not started the wrapper yet. Returns the processes of the job, for
    // what they may leave (see endLeftovers).
    QList<qint64> askToStop() const
    {
        const qint64 wrapperPid = numberInFile(m_started);
        if (wrapperPid > 0 && processAlive(wrapperPid)) {
            const QList<qint64> pids = QList<qint64>{wrapperPid} + descendantProcesses(wrapperPid);
            ::kill(static_cast<pid_t>(wrapperPid), SIGHUP);
            // Straight to the chain as well: a step that ends before the
            // wrapper has passed the hang-up on must not be followed by the
            // next.
            m_chain.hangUp();
            return pids;
        }
        if (m_chain.running()) {
            const qint64 chain = m_chain.pid();
            const QList<qint64> pids = QList<qint64>{chain} + descendantProcesses(chain);
            m_chain.hangUp();
            return pids;
        }
        if (!processAlive(m_terminalPid))
            return {};
        const QList<qint64> pids =
            QList<qint64>{m_terminalPid} + descendantProcesses(m_terminalPid);
        endProcesses(pids, kStopGraceMs);
        return pids;
    }

private:
    qint64 m_terminalPid;
    ChainWatch m_chain;
    QString m_started;
    QString m_stepFile;
    QElapsedTimer m_terminalGone;
};

// Writes the script of a chain into a private folder (mode 0700) that goes
// away with the object, script and all. The chain holds the lock of the
// trees that writer writes, taken through rights (see ChainLock); none
// without a writer.
class ScriptFolder {
public:
    ScriptFolder(const Chain& chain, bool showSteps, std::optional<TreeWriter> writer,
                 const QString& rights = {})
    {
        const ChainLock lock =
            writer ? chainLock(*writer, lockRefusalFile(marker()), rights) : ChainLock{};
        if (m_folder.isValid())
            m_script = writeScript(m_folder, u"commands.sh"_s,
                                   handOverScript(chain, homeFolder(), marker(), showSteps, lock));
    }
    // "" when the script could not be written.
    QString script() const { return m_script; }
    QString filePath(const QString& name) const { return m_folder.filePath(name); }
    // Where the chain writes its status.
    QString marker() const { return m_folder.filePath(u"status"_s); }
    QString write(const QString& name, const QString& text) const
    {
        return writeScript(m_folder, name, text);
    }

private:
    QTemporaryDir m_folder;
    QString m_script;
};

// Ends what a stopped job's processes left running once its script has
// ended; returns those that could not be ended.
QStringList endLeftovers(const QList<qint64>& pids)
{
    QList<qint64> alive;
    for (const qint64 pid : pids) {
        if (processAlive(pid))
            alive.append(pid);
    }
    return endProcesses(alive, kStopGraceMs);
}

// Whether a status is that of a process ended by a signal.
bool endedBySignal(int status)
{
    return status > 128 && status <= 128 + 64;
}

// Notes in result the step at index of chain, which was ended from outside
// or ran while its chain was, and what the step log tells of it: whether it
// ran to its end all the same, and what completes the registration. That is
// left once files were put in place (a Commits step up to it had begun) or
// when the step rewrites what TeX reads itself: the steps from it on that do
// so and did not end with 0.
void noteEndedFromOutside(HandOverResult& result, const Chain& chain, qsizetype index,
                          const StepLog& log)
{
    const QList<Step>& steps = chain.steps();
    if (index >= steps.size())
        return;
    result.lostStep = steps.at(index).text;
    if (const std::optional<int> status = log.value(index); status && !endedBySignal(*status))
        result.lostStepStatus = status;
    const auto placing = [](const Step& step) { return step.rule == StopRule::Commits; };
    if (steps.at(index).rule != StopRule::RunsToEnd &&
        std::none_of(steps.begin(), steps.begin() + index + 1, placing))
        return;
    for (qsizetype at = index; at < steps.size(); ++at) {
        if (steps.at(at).rule == StopRule::RunsToEnd && log.value(at) != 0)
            result.registrationLeft << steps.at(at).text;
    }
}

// The result of chain lost: the step that ran last, as the step log beside
// stepFile tells.
HandOverResult lostChain(const Chain& chain, const QString& stepFile, const QStringList& left)
{
    HandOverResult lost{kNotRun, HandOver::Lost, left};
    if (const StepLog log = readStepLog(stepFile); !log.isEmpty())
        noteEndedFromOutside(lost, chain, log.lastKey(), log);
    return lost;
}

// The result of chain that ran and told status: a failed chain names the
// first step that a signal from outside ended while the chain ran on.
HandOverResult ranChain(const Chain& chain, const QString& stepFile, int status)
{
    HandOverResult ran{status, HandOver::Ran};
    if (status == 0)
        return ran;
    const StepLog log = readStepLog(stepFile);
    for (auto step = log.begin(); step != log.end(); ++step) {
        if (step.value() && endedBySignal(*step.value())) {
            noteEndedFromOutside(ran, chain, step.key(), log);
            break;
        }
    }
    return ran;
}

// The outcome of a hand-over of chain that no longer runs, as its files
// tell: no command run for want of the lock; its status, and how far it came
// when it was stopped (by the program, or closed is true); Lost when it began
// but told no status; nothing when it never began.
std::optional<HandOverResult> chainOutcome(const Chain& chain, const QString& marker,
                                           const QStringList& left, bool closed)
{
    std::optional<HandOverResult> outcome;
    const ChainWatch watch(marker);
    if (const std::optional<LockRefusal> refusal = readLockRefusal(lockRefusalFile(marker))) {
        outcome = refusedHandOver(*refusal);
    } else if (const std::optional<int> status = watch.status()) {
        const std::optional<StopReport> stop = readStopReport(stopReportFile(marker));
        outcome = stop ? HandOverResult{*status, HandOver::Stopped, left, *stop, closed}
                       : ranChain(chain, stepFile(marker), *status);
    } else if (watch.began()) {
        outcome = lostChain(chain, stepFile(marker), left);
    }
    if (QFile output(outputFile(marker)); outcome && output.open(QIODevice::ReadOnly))
        outcome->output = QString::fromUtf8(output.readAll());
    return outcome;
}

const HandOverResult kNoScript{kNotRun, HandOver::NoScript};

// What the busy state says while a chain runs on after the process that
// started it has gone.
const QString kLostWrapper = u"The commands run on, though the process that started them has "
                             "ended; waiting for them to end:"_s;

// What the busy state says once a terminal's chain has ended or its script
// was killed: the step that still runs, or that the window is waited for.
QString leftStepText(const std::optional<RunningStep>& step)
{
    if (!step)
        return u"The commands have ended; waiting for the terminal window to be closed."_s;
    return u"A command of the job still runs, though the script that ran the commands has "
           "ended; waiting for it to end:\n"_s +
           step->text;
}

// Runs the status wrapper with administrator rights (pkexec, or /bin/sh when
// already root): the wrapper's text goes over on the input, which stays open
// until the program has read how the chain ended (see statusWrapper). The
// program keeps that input itself, not through QProcess, which closes it as
// the process it started ends: a front end that runs the wrapper as its
// child (a script around pkexec) may end first, and the wrapper must wait on.
class RightsRun {
public:
    RightsRun(const QString& program, const QStringList& arguments) : m_process(new QProcess)
    {
        int ends[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0) {
            m_input = ends[0];
            m_childInput = ends[1];
        }
        m_process->setProgram(program);
        m_process->setArguments(arguments);
        m_process->setStandardInputFile(QProcess::nullDevice());
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->setStandardErrorFile(QProcess::nullDevice());
        // A group of its own, which a stop ends as far as it may, and the
        // child's end of the socket as its input.
        m_process->setChildProcessModifier([input = m_childInput] {
            ::setpgid(0, 0);
            if (input >= 0)
                ::dup2(input, STDIN_FILENO);
        });
    }
    ~RightsRun()
    {
        closeInput();
        closeChildInput();
        // Still running (root's, out of reach): it goes when it ends.
        if (m_process->state() != QProcess::NotRunning) {
            QObject::connect(m_process, &QProcess::finished, m_process, &QObject::deleteLater);
            return;
        }
        delete m_process;
    }
    RightsRun(const RightsRun&) = delete;
    RightsRun& operator=(const RightsRun&) = delete;

    // Starts it and hands it input; false when it did not start.
    bool start(const QByteArray& input)
    {
        if (m_input < 0)
            return false;
        m_process->start();
        const bool started = m_process->waitForStarted(-1);
        closeChildInput();
        if (!started)
            return false;
        m_pending = input;
        writePending();
        if (!m_pending.isEmpty()) {
            // The rest as the wrapper reads it, while the event loop runs.
            m_writable = new QSocketNotifier(m_input, QSocketNotifier::Write);
            QObject::connect(m_writable, &QSocketNotifier::activated, m_writable,
                             [this] { writePending(); });
        }
        return true;
    }
    QProcess* process() const { return m_process; }
    bool ended() const
    {
        return m_process->state() == QProcess::NotRunning || m_process->waitForFinished(0);
    }
    // Tells the wrapper that the program has read the chain's files, which it
    // then removes, and gives it a moment to end.
    void finish()
    {
        closeInput();
        m_process->waitForFinished(kStopGraceMs);
    }
    int exitCode() const
    {
        return m_process->exitStatus() == QProcess::CrashExit ? 128 + m_process->exitCode()
                                                              : m_process->exitCode();
    }
    // The processes of the run now, for what a stop may leave of them.
    QList<qint64> processes() const
    {
        const qint64 pid = m_process->processId();
        return pid > 0 ? QList<qint64>{pid} + descendantProcesses(pid) : QList<qint64>{};
    }

private:
    // Writes what the wrapper has not been given yet, as far as it takes it
    // now; once its reader has gone, nothing more.
    void writePending()
    {
        while (!m_pending.isEmpty()) {
            const ssize_t written =
                ::send(m_input, m_pending.constData(), static_cast<size_t>(m_pending.size()),
                       MSG_NOSIGNAL | MSG_DONTWAIT);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (written <= 0)
                m_pending.clear();
            else
                m_pending.remove(0, written);
        }
        if (m_writable)
            m_writable->setEnabled(false);
    }
    void closeInput()
    {
        delete m_writable;
        m_writable = nullptr;
        if (m_input >= 0)
            ::close(m_input);
        m_input = -1;
    }
    void closeChildInput()
    {
        if (m_childInput >= 0)
            ::close(m_childInput);
        m_childInput = -1;
    }

    QProcess* m_process;
    int m_input = -1;      // the program's end of the wrapper's input
    int m_childInput = -1; // the wrapper's end, until it has started
    QByteArray m_pending;  // what the wrapper has not been given yet
    QSocketNotifier* m_writable = nullptr;
};

// Asks the chain of a hand-over with administrator rights to stop: the
// marker asks the wrapper's watcher, which runs as root, to pass the stop on;
// where this program may signal the chain itself (as root), it does too.
void askRightsRunToStop(const QString& stop, const QString& marker)
{
    QFile file(stop);
    file.open(QIODevice::WriteOnly);
    file.close();
    ChainWatch(marker).hangUp();
}

// The folder a hand-over with administrator rights makes for the files it
// writes: in the system's folder for temporary files, whose sticky bit keeps
// other users from taking it over, under a name nobody can foresee.
QString rightsFolderPath()
{
    return u"/tmp/kernwick-rights-"_s + newJobToken();
}

// Marks a chain running for the life of the object: no second one starts
// meanwhile.
class ChainSlot {
public:
    ChainSlot() : m_taken(!s_busy) { s_busy = true; }
    ~ChainSlot()
    {
        if (m_taken)
            s_busy = false;
    }
    ChainSlot(const ChainSlot&) = delete;
    ChainSlot& operator=(const ChainSlot&) = delete;
    // False while another chain runs.
    bool taken() const { return m_taken; }

private:
    static inline bool s_busy = false;
    bool m_taken;
};

const HandOverResult kAnotherRuns{kNotRun, HandOver::AnotherRuns};

class SystemPrivileged : public Privileged {
public:
    HandOverResult run(const Chain& chain) override
    {
        const ChainSlot slot;
        if (!slot.taken())
            return kAnotherRuns;
        // The user's folder holds only the stop marker: what root runs goes
        // over on its input, checked against its digest, and what it writes
        // goes into a folder it makes itself.
        const QTemporaryDir userFolder;
        if (!userFolder.isValid())
            return kNoScript;
        const QString stop = stopMarker(userFolder.filePath(u"status"_s));
        const QString rightsFolder = rightsFolderPath();
        const QString marker = rightsFolder + u"/status"_s;
        const QString script =
            handOverScript(chain, homeFolder(), marker, false,
                           chainLock(TreeWriter::System, lockRefusalFile(marker)));
        const QByteArray wrapper = statusWrapper(script, rightsFolder, marker, stop).toUtf8();
        // No time-out: the user authenticates first.
        const bool asRoot = ::geteuid() == 0;
        const QStringList boot = rightsBoot(wrapper);
        RightsRun run =
            asRoot ? RightsRun(boot.first(), boot.mid(1)) : RightsRun(u"pkexec"_s, boot);
        if (!run.start(wrapper))
            return {kNotRun, asRoot ? HandOver::NotStarted : HandOver::NotAuthenticated};
        // Root has begun once the wrapper has made its folder and told its
        // process id there (see begunWrapper): no file of a folder that was
        // there before it, which root refuses, counts, nor one reached
        // through a link. Once seen, it stays begun: a read of the note that
        // fails later (the folder goes as the wrapper ends; a wrapper that
        // ran as a child of pkexec may be killed) must not take it back, or
        // the wait would be for a wrapper that waits for the program.
        const qint64 runPid = run.process()->processId();
        qint64 wrapperPid = 0;
        const auto began = [&] {
            if (wrapperPid == 0)
                wrapperPid = begunWrapper(startedFile(marker), runPid);
            return wrapperPid != 0;
        };
        // The wrapper has gone, whichever process pkexec ran it in; a front
        // end that ended before it changes nothing.
        const auto wrapperGone = [&] {
            return wrapperPid == runPid ? run.ended() : !runsInGroup(wrapperPid, runPid);
        };
        const ChainWatch watch(marker);
        // Once begun, the wait is for the wrapper to tell that its script
        // ended, or, once it has gone, for the chain it left.
        const auto over = [&] {
            if (!began())
                return run.ended();
            return (QFile::exists(endedFile(marker)) || wrapperGone()) && !watch.running();
        };
        const auto what = [&] {
            if (!began())
                return busyText(u"Handing the commands over to run with administrator rights:"_s,
                                chain, {});
            return busyText(wrapperGone() ? kLostWrapper : u"Running with administrator rights:"_s,
                            chain, stepFile(marker));
        };
        const auto outcome = [&] {
            return began() ? chainOutcome(chain, marker, {}, false) : std::nullopt;
        };
        if (waitUntil(what, over, run.process(), StopOffer::Offered) == WaitEnd::Stopped &&
            !over()) {
            const QList<qint64> pids = run.processes();
            askRightsRunToStop(stop, marker);
            waitUntil([&marker] { return stoppingText(stepFile(marker)); }, over, run.process());
            // Read before the wrapper removes the folder; what the stopped
            // step left ends with the wrapper, or here.
            HandOverResult result =
                outcome().value_or(HandOverResult{kNotRun, HandOver::NotStarted});
            run.finish();
            result.stillRunning = endLeftovers(pids);
            return result;
        }
        // A step of a chain script that was killed may still run, and the job
        // ends with it.
        if (const std::optional<RunningStep> left = watch.leftStep())
            waitUntil(leftStepText(left), [&watch] { return !watch.leftStep(); });
        const std::optional<HandOverResult> ended = outcome();
        const bool rootBegan = began();
        run.finish();
        // A wrapper that was ended before it removed its folder leaves it;
        // as root, the program takes it away itself.
        if (asRoot)
            QDir(rightsFolder).removeRecursively();
        if (ended)
            return *ended;
        // No step began: unless the wrapper had begun, its refusal of what
        // arrived (125) and pkexec's own statuses tell why (126 when the user
        // dismissed the dialog, 127 without authentication).
        if (!rootBegan && run.exitCode() == kChanged)
            return {kNotRun, HandOver::Changed};
        if (asRoot || rootBegan)
            return {kNotRun, HandOver::NotStarted};
        if (run.exitCode() == kRefused)
            return {kRefused, HandOver::Dismissed};
        if (run.exitCode() == kNotRun)
            return {kNotRun, HandOver::NotAuthenticated};
        return {kNotRun, HandOver::NotStarted};
    }

    HandOverResult terminal(const Chain& chain) override
    {
        const ChainSlot slot;
        if (!slot.taken())
            return kAnotherRuns;
        const TerminalPlan plan = terminalPlan(chain, asRoot(), sudoInstalled());
        if (plan.sudoMissing)
            return {kNotRun, HandOver::NoSudo};
        const ScriptFolder folder(plan.chain, true, plan.writer, plan.lockRights);
        if (folder.script().isEmpty())
            return kNoScript;
        const QString marker = folder.marker();
        const QString started = folder.filePath(u"started"_s);
        const QString wrapper = folder.write(
            u"terminal.sh"_s, terminalWrapper(folder.script(), marker, started, plan.rightsCheck));
        if (wrapper.isEmpty())
            return kNoScript;
        const qint64 terminalPid = startTerminal(wrapper);
        if (terminalPid == 0)
            return {kNotRun, HandOver::NoTerminal};
        TerminalStatus status(terminalPid, marker, started);
        const auto what = [&] {
            return busyText(status.wrapperLost()
                                ? kLostWrapper
                                : u"Waiting for the commands in the terminal window:"_s,
                            plan.chain, stepFile(marker));
        };
        const auto ended = [&status] { return status.known() || status.chainGone(); };
        const WaitEnd end = waitUntil(what, ended, nullptr, StopOffer::Offered);
        // Commands that ended as the user pressed Stop count as ended.
        if (end == WaitEnd::Stopped && !ended()) {
            const QList<qint64> pids = status.askToStop();
            waitUntil([&marker] { return stoppingText(stepFile(marker)); },
                      [&status] { return status.known(); });
            const QStringList left = endLeftovers(pids);
            return chainOutcome(plan.chain, marker, left, false)
                .value_or(HandOverResult{kNotRun, HandOver::NotStarted, left});
        }
        // The chain has ended, or its script was killed: a step of a killed
        // script may still run, and the job ends with it.
        waitUntil([&status] { return leftStepText(status.stepRunning()); },
                  [&status] { return status.known() && !status.stepRunning(); });
        if (QFile::exists(refusedMarker(marker)))
            return {kRefused, HandOver::Refused};
        // A stop that did not come from the program: the window was closed.
        if (const std::optional<HandOverResult> outcome =
                chainOutcome(plan.chain, marker, {}, true))
            return *outcome;
        return {kNotRun, status.wrapperStarted() ? HandOver::NotStarted : HandOver::NoTerminal};
    }
};

Privileged* installed = nullptr;

} // namespace

QString busyText(const QString& intro, const Chain& chain, const QString& stepFile)
{
    const std::optional<RunningStep> step = runningStep(stepFile);
    return intro + u'\n' + (step ? step->text : chain.texts().join(u'\n'));
}

Chain privilegedChain(const Chain& chain, const QString& homeFolder)
{
    return chain.mapped(
        [&homeFolder](const QString& text) { return withHomeExpanded(text, homeFolder); });
}

QString handOverScript(const Chain& chain, const QString& homeFolder, const QString& markerPath,
                       bool showSteps, const ChainLock& lock)
{
    return chainScript(privilegedChain(chain, homeFolder),
                       {stepFile(markerPath), stopReportFile(markerPath), markerPath,
                        chainPidFile(markerPath), lock,
                        showSteps ? outputFile(markerPath) : QString()},
                       showSteps);
}

namespace {

// What a wrapper writes after its script ended without a status when a stop
// came (stopCame, a shell test) before the script's first step: a hang-up in
// the moment before the script set its traps ends it without a word. It is
// told as a stop before any command, with the status of a hang-up.
QString earlyStopNote(const QString& markerPath, const QString& stopCame)
{
    const QString marker = shq(markerPath);
    const QString partial = shq(markerPath + u".part"_s);
    return u"if [ ! -e %1 ] && [ ! -s %2 ] && %3; then\n"
           "    : > %4\n"
           "    echo 129 > %5 && /bin/mv -f %5 %1\n"
           "fi\n"_s.arg(marker, shq(stepFile(markerPath)), stopCame,
                        shq(stopReportFile(markerPath)), partial);
}

} // namespace

QString statusWrapper(const QString& script, const QString& rightsFolder, const QString& markerPath,
                      const QString& stopPath)
{
    // The folder is made here and must not be there before: root writes only
    // into a folder it made. What the commands make in a system tree is
    // readable by every user, whatever umask sudo or pkexec passed on
    // (updmap-sys and mktexlsr make their files with it). The script runs
    // beside a watcher that passes the user's stop marker on as a hang-up; a
    // signal to the wrapper itself is passed on too. The wrapper waits for
    // the script, however long a step that may not be cut takes; the script
    // writes its status itself. Once the program has read it (its input
    // ends), the folder goes.
    QString end = u"KW_END_"_s + newJobToken();
    return u"umask 022\n"
           "/bin/mkdir -m 0755 -- %5 || exit 125\n"
           "echo $$ > %4\n"
           "umask 077\n"
           "/bin/cat > %6 <<'%7'\n"
           "%8"
           "%7\n"
           "umask 022\n"
           "/bin/sh %6 </dev/null &\n"
           "kw_script=$!\n"
           "trap 'kw_hup=1; kill -HUP \"$kw_script\" 2>/dev/null' HUP INT TERM\n"
           "( trap '' HUP INT TERM\n"
           "  while kill -0 \"$kw_script\" 2>/dev/null; do\n"
           "    if [ -e %2 ]; then\n"
           "      kill -HUP \"$kw_script\"\n"
           "      break\n"
           "    fi\n"
           "    sleep 0.2\n"
           "  done ) </dev/null >/dev/null 2>&1 &\n"
           "kw_watch=$!\n"
           "while :; do\n"
           "  wait \"$kw_script\"; kw_status=$?\n"
           "  kill -0 \"$kw_script\" 2>/dev/null || break\n"
           "done\n"
           "kill -KILL \"$kw_watch\" 2>/dev/null\n"
           "%3"
           "kw_stopped=\n"
           "[ -e %1 ] && kw_stopped=1\n"
           ": > %9\n"
           "read kw_ack\n"
           "/bin/rm -rf -- %5\n"
           "[ -n \"$kw_stopped\" ] && kill -KILL 0\n"
           "exit \"$kw_status\"\n"_s.arg(
               shq(stopReportFile(markerPath)), shq(stopPath),
               earlyStopNote(markerPath,
                             u"{ [ -e %1 ] || [ -n \"$kw_hup\" ]; }"_s.arg(shq(stopPath))),
               shq(startedFile(markerPath)), shq(rightsFolder),
               shq(rightsFolder + u"/commands.sh"_s), end,
               script.endsWith(u'\n') ? script : script + u'\n', shq(endedFile(markerPath)));
}

QStringList rightsBoot(const QByteArray& wrapper)
{
    // The text is read whole from the input (a mark after it keeps its last
    // line feeds from the command substitution) and runs only as written.
    static const QString boot =
        u"kw_text=$(/usr/bin/head -c \"$1\" && echo .) || exit 125\n"
        "kw_text=${kw_text%.}\n"
        "[ \"$(printf '%s' \"$kw_text\" | /usr/bin/sha256sum)\" = \"$2  -\" ] || exit 125\n"
        "eval \"$kw_text\"\n"_s;
    return {
        u"/bin/sh"_s,
        u"-c"_s,
        boot,
        u"kernwick-rights"_s,
        QString::number(wrapper.size()),
        QString::fromLatin1(QCryptographicHash::hash(wrapper, QCryptographicHash::Sha256).toHex())};
}

QStringList terminalArguments(const QString& program, const QString& wrapper, const QRect& area)
{
    const QStringList command{u"-e"_s, u"/bin/sh"_s, wrapper};
    // xterm and the scripts that start it with their own settings.
    static const QStringList xtermFamily{u"xterm"_s, u"lxterm"_s, u"uxterm"_s, u"koi8rxterm"_s};
    if (!xtermFamily.contains(program) || area.isEmpty())
        return command;
    // The usual 80 by 24 characters, fewer on a small screen, with room for
    // a large font (10 by 20 pixels a character) and the window's frame.
    constexpr int kMargin = 40;
    const int columns = std::clamp((area.width() - 2 * kMargin) / 10, 20, 80);
    const int rows = std::clamp((area.height() - 2 * kMargin) / 20, 5, 24);
    const QString geometry =
        u"%1x%2+%3+%4"_s.arg(columns).arg(rows).arg(area.x() + kMargin).arg(area.y() + kMargin);
    return QStringList{u"-geometry"_s, geometry} + command;
}

QString refusedMarker(const QString& markerPath)
{
    return markerPath + u".refused"_s;
}

QString rightsCheck(const Chain& chain)
{
    return withoutSudo(chain) == chain ? QString() : u"/usr/bin/sudo -v"_s;
}

Chain withoutSudo(const Chain& chain)
{
    return chain.mapped([](const QString& text) { return withoutSudo(text); });
}

QString terminalWrapper(const QString& scriptPath, const QString& markerPath,
                        const QString& startedPath, const QString& rightsCheck)
{
    const QString marker = shq(markerPath);
    const QString partial = shq(markerPath + u".part"_s);
    // As in the status wrapper: what the commands make is readable by all.
    QString wrapper = u"umask 022\necho $$ > %1\n"_s.arg(shq(startedPath));
    // Until the script has begun, the wrapper writes the status (whole):
    // refused, or closed or stopped before any command began (sudo asking for
    // the password), when it stops with a report that names no command. Once
    // the script runs, the script writes its own status.
    wrapper += u"kw_done() {\n"
               "    [ -e %1 ] || { echo \"$1\" > %2 && mv %2 %1; }\n"
               "}\n"
               "kw_gone() {\n"
               "    [ -n \"$kw_check\" ] && kill -TERM \"$kw_check\" 2>/dev/null\n"
               "    : > %3\n"
               "    exit \"$1\"\n"
               "}\n"
               "trap 'kw_done $?' EXIT\n"
               "trap 'kw_gone 129' HUP\n"
               "trap 'kw_gone 130' INT\n"
               "trap 'kw_gone 143' TERM\n"_s.arg(marker, partial, shq(stopReportFile(markerPath)));
    // The terminal stays the input of what runs in the background.
    wrapper += u"exec 3<&0\n"_s;
    // sudo's own refusal is told apart from a failure of the commands. The
    // check runs in the background, as the script does below, so that a stop
    // while sudo asks for the password ends the wait at once (and the check
    // with it: kw_gone) instead of after the password.
    if (!rightsCheck.isEmpty())
        wrapper += u"%1 <&3 &\n"
                   "kw_check=$!\n"
                   "wait \"$kw_check\"; kw_rights=$?\n"
                   "kw_check=\n"
                   "if [ \"$kw_rights\" -ne 0 ]; then\n"
                   "    : > %2\n"
                   "    kw_done 126\n"
                   "    echo 'Administrator rights were refused: no command was run.'\n"
                   "    echo 'Press Return to close this window.'\n"
                   "    read kw_answer\n"
                   "    exit 126\n"
                   "fi\n"_s.arg(rightsCheck, shq(refusedMarker(markerPath)));
    // The script runs in the background, with the terminal as its input, so
    // that a signal reaches the waiting wrapper at once (a shell runs a trap
    // only after a command in the foreground); the wrapper passes closing the
    // window (a hang-up), breaking off and the program's Stop on to it, and
    // waits until the script has stopped as its steps' rule allows.
    wrapper += u"/bin/sh %1 <&3 3<&- &\n"
               "kw_script=$!\n"
               "trap - EXIT\n"
               "trap 'kw_hup=1; kill -HUP \"$kw_script\" 2>/dev/null' HUP\n"
               "trap 'kw_hup=1; kill -TERM \"$kw_script\" 2>/dev/null' INT TERM\n"
               "while :; do\n"
               "    wait \"$kw_script\"; kw_status=$?\n"
               "    kill -0 \"$kw_script\" 2>/dev/null || break\n"
               "done\n"_s.arg(shq(scriptPath)) +
               earlyStopNote(markerPath, u"[ -n \"$kw_hup\" ]"_s);
    // After a stop nothing is left to read: whatever the stopped step left
    // ends with the window. A window whose commands succeeded closes by
    // itself; after a failure it stays open with their output until the user
    // has read it, or closes it (a hang-up then ends the wrapper).
    wrapper += u"trap - HUP INT TERM\n"
               "[ -e %1 ] && kill -KILL 0\n"
               "[ \"$kw_status\" -eq 0 ] && exit 0\n"
               "echo 'Press Return to close this window.'\n"
               "read kw_answer\n"_s.arg(shq(stopReportFile(markerPath)));
    return wrapper;
}

QString chainPidFile(const QString& markerPath)
{
    return markerPath + u".pid"_s;
}

QString stepFile(const QString& markerPath)
{
    return markerPath + u".step"_s;
}

QString stopReportFile(const QString& markerPath)
{
    return markerPath + u".stopped"_s;
}

QString lockRefusalFile(const QString& markerPath)
{
    return markerPath + u".lock"_s;
}

QString outputFile(const QString& markerPath)
{
    return markerPath + u".output"_s;
}

QString startedFile(const QString& markerPath)
{
    return markerPath + u".started"_s;
}

QString endedFile(const QString& markerPath)
{
    return markerPath + u".ended"_s;
}

QString stopMarker(const QString& markerPath)
{
    return markerPath + u".stop"_s;
}

TerminalPlan terminalPlan(const Chain& chain, bool asRoot, bool sudoInstalled)
{
    const QString check = rightsCheck(chain);
    std::optional<TreeWriter> writer;
    if (!check.isEmpty())
        writer = TreeWriter::System;
    else if (chain.strongestRule() != StopRule::Cut || !JobLock::token(TreeWriter::User).isEmpty())
        writer = TreeWriter::User;
    if (asRoot)
        return {withoutSudo(chain), {}, false, writer};
    return {chain, check, !check.isEmpty() && !sudoInstalled, writer,
            check.isEmpty() ? QString() : kSudo};
}

} // namespace Platform

HandOver handOverOf(const Platform::LockRefusal& refusal)
{
    switch (refusal.kind) {
    case Platform::LockRefusal::Held:
    case Platform::LockRefusal::Leftover:
        return HandOver::AnotherRuns;
    case Platform::LockRefusal::Stopped:
        return HandOver::Stopped;
    case Platform::LockRefusal::Unsafe:
    case Platform::LockRefusal::Unmade:
        break;
    }
    return HandOver::NoLock;
}

HandOverResult refusedHandOver(const Platform::LockRefusal& refusal)
{
    HandOverResult result{Platform::kNotRun, handOverOf(refusal)};
    result.lockRefusal = refusal;
    return result;
}

bool Privileged::asRoot() const
{
    return ::geteuid() == 0;
}

bool Privileged::sudoInstalled() const
{
    return QFileInfo(Platform::kSudo).isExecutable();
}

Privileged& Privileged::instance()
{
    static Platform::SystemPrivileged system;
    return Platform::installed ? *Platform::installed : system;
}

void Privileged::setInstance(Privileged* privileged)
{
    Platform::installed = privileged;
}
