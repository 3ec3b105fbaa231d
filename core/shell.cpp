#include "core/shell.h"

#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/kpsewhich.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/programhooks.h"
#include "core/scancommands.h"
#include "platform/commandtext.h"
#include "platform/desktop.h"
#include "platform/folderaccess.h"
#include "platform/lockrefusaltext.h"
#include "platform/paths.h"
#include "platform/privileged.h"
#include "platform/process.h"
#include "platform/treefolder.h"
#include "platform/treelock.h"
#include "platform/ui.h"
#include "platform/workfolder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// The report of a failed command, shown in the text window. The text area
// takes a carriage return as a line break, as it does a line feed.
QString failureReport(const QString& cmd, const Shell& run)
{
    const QChar lineEnd(u'\r');
    QString output = run.result;
    output.replace(u'\n', lineEnd);
    return u"While trying to run command: "_s + cmd + lineEnd + u"shell returned errorcode: "_s +
           QString::number(run.errorCode) + lineEnd + output;
}

} // namespace

QString stoppedMessage(const Platform::Chain& chain, const Platform::StopReport& stop)
{
    return u"Stopped: "_s + (stop.during.isEmpty() ? chain.texts().join(u'\n') : stop.during);
}

Shell shellRun(const Platform::Chain& chain, bool report)
{
    // A chain with a step that rewrites what TeX reads or puts files into
    // their place writes the user's trees: it holds their lock, as a
    // hand-over does, and runs nothing while another job writes them.
    const std::optional<Platform::TreeWriter> lock =
        chain.strongestRule() == Platform::StopRule::Cut
            ? std::nullopt
            : std::optional(Platform::TreeWriter::User);
    // A time-out or a stop counts as a failure: the platform reports it with a
    // non-zero exit code.
    const Platform::ProcessResult r =
        Platform::runShell(chain, Platform::kByRunKind,
                           {u"PATH="_s + kPathFolders + u':' + qEnvironmentVariable("PATH")}, lock);
    // Refused by the lock, no step ran: the run tells why.
    const Shell run = r.lockRefusal
                          ? Shell{r.exitCode, lockRefusalText(*r.lockRefusal), false, {}, true}
                          : Shell{r.exitCode, QString::fromUtf8(r.output), r.stopped, r.stop};
    if (!run.ok() && report)
        showFailure(chain, run);
    return run;
}

QString doShell(const QString& cmd)
{
    sh = shellRun(Platform::Chain::cut(cmd), true);
    return sh.answer();
}

void showFailure(const Platform::Chain& chain, const Shell& run)
{
    // The user's own cancellation is no failure to report: it is confirmed.
    if (run.stopped)
        Ui::message(stoppedMessage(chain, run.stop));
    else
        showFailure(chain.texts().join(u'\n'), run);
}

void showFailure(const QString& command, const Shell& run)
{
    if (run.stopped) {
        Ui::message(stoppedMessage(Platform::Chain::cut(command), run.stop));
        return;
    }
    // Nothing ran: why is all there is to tell.
    if (run.notRun) {
        Ui::message(run.result);
        return;
    }
    const QString report = failureReport(command, run);
    if (programHooks.showFailureReport)
        programHooks.showFailureReport(report);
    else
        Ui::message(report);
}

void showFailure(const Platform::Chain& chain)
{
    showFailure(chain, sh);
}

Shell createFolders(const QStringList& folders, bool report)
{
    QStringList failed;
    for (const QString& folder : folders) {
        if (!Platform::makeTreeFolder(folder))
            failed << u"mkdir: cannot create directory '"_s + folder + u'\'';
    }
    const Shell run{failed.isEmpty() ? 0 : 1, failed.join(u'\n')};
    if (!run.ok() && report)
        showFailure(makeFoldersCommand(folders), run);
    return run;
}

bool makeFolders(const QStringList& folders, bool report)
{
    sh = createFolders(folders, report);
    return sh.ok();
}

QString doShellX(const QString& cmd)
{
    sh = shellRun(Platform::Chain::cut(cmd), false);
    return sh.answer();
}

namespace {

QString trimmedAnswer(const Platform::ProcessResult& run)
{
    return QString::fromLocal8Bit(run.output).trimmed();
}

} // namespace

QString kpsewhichAnswer(const QStringList& arguments)
{
    return trimmedAnswer(kpsewhichRun(arguments));
}

QString doshellkpsew(const QStringList& arguments)
{
    return trimmedAnswer(runKpsewhich(arguments));
}

Platform::Chain stripSudo(const Platform::Chain& chain)
{
    return Platform::withoutSudo(chain);
}

bool asksForRights(const Platform::Chain& chain)
{
    return stripSudo(chain) != chain;
}

QString handOverFailure(HandOver outcome)
{
    switch (outcome) {
    case HandOver::Ran:
        return {};
    case HandOver::Dismissed:
        return u"The commands were not run: the authentication was dismissed."_s;
    case HandOver::NotAuthenticated:
        return u"The commands were not run: no authentication for administrator rights was "
               "possible (pkexec needs a running authentication agent). You may choose the "
               "terminal under \"Invoking sudo commands\" in the preferences instead."_s;
    case HandOver::NoTerminal:
        return u"The commands were not run: no terminal window could be opened "
               "(x-terminal-emulator or xterm is needed)."_s;
    case HandOver::NoScript:
        return u"The commands were not run: their script could not be written "
               "to the temporary folder."_s;
    case HandOver::Refused:
        return u"The commands were not run: sudo refused administrator rights (the password "
               "was not accepted, or this account may not use sudo)."_s;
    case HandOver::NoSudo:
        return u"The commands were not run: they need sudo, and this system has none "
               "(/usr/bin/sudo is missing)."_s;
    case HandOver::Stopped:
        return u"Stopped."_s;
    case HandOver::Lost:
        return u"The commands were ended from outside before they told their status: some of "
               "them may have run. Check the tree they work on before you try again."_s;
    case HandOver::NotStarted:
        return u"The commands were not run: the process that was to run them ended first."_s;
    case HandOver::Changed:
        return u"The commands were not run: they were refused with administrator rights, as "
               "their text changed on its way there (or the folder they write to had been made "
               "by another process first)."_s;
    case HandOver::AnotherRuns:
        return u"The commands were not run: commands started before still run. Try again "
               "once they have ended."_s;
    case HandOver::NoLock:
        return u"The commands were not run: the lock that keeps two jobs from writing the "
               "same trees at once could not be made (in TEXMFSYSVAR for the system trees, in "
               "TEXMFVAR for your own; a lock file that is a link, no plain file or another "
               "user's holds none)."_s;
    }
    return {};
}

namespace {

// What is left to do after a step was ended from outside: the commands
// that complete the registration, when some do.
QString registrationLeftText(const HandOverResult& result)
{
    if (result.registrationLeft.isEmpty())
        return u"Check the tree they work on before you try again."_s;
    return u"What the job put in place is not registered; these commands complete its "
           "registration:\n"_s +
           result.registrationLeft.join(u'\n');
}

// What commands ended from outside while a known step ran left: that step
// was cut, or ran to its end all the same, and what completes the
// registration.
QString lostReport(const HandOverResult& result)
{
    const QString step =
        result.lostStepStatus
            ? u"It ran to its end (status %1), and no command after it was run."_s.arg(
                  *result.lostStepStatus)
            : u"It was cut, and no command after it was run."_s;
    return u"The commands were ended from outside before they told their status, while this "
           "command ran:\n"_s +
           result.lostStep + u'\n' + step + u' ' + registrationLeftText(result);
}

} // namespace

QString handOverFailure(const HandOverResult& result)
{
    if (result.outcome == HandOver::Lost && !result.lostStep.isEmpty())
        return lostReport(result);
    if (!result.lockRefusal)
        return handOverFailure(result.outcome);
    const Platform::LockRefusal& refusal = *result.lockRefusal;
    switch (refusal.kind) {
    case Platform::LockRefusal::Leftover:
        return Platform::leftoverRefusalText(refusal.detail);
    case Platform::LockRefusal::Unsafe:
        return u"The commands were not run: the lock that keeps two jobs from writing the "
               "same trees at once is not taken in a folder that other users may write to. "_s +
               Platform::unsafeFolderText(refusal.detail);
    case Platform::LockRefusal::Held:
    case Platform::LockRefusal::Unmade:
    case Platform::LockRefusal::Stopped:
        break;
    }
    return handOverFailure(result.outcome);
}

QString lockRefusalText(const Platform::LockRefusal& refusal)
{
    return handOverFailure(refusedHandOver(refusal));
}

QString stoppedInstallReport(const QString& installs, bool placed, Registration registration)
{
    if (!placed)
        return u"Stopped: nothing of "_s + installs + u" was installed."_s;
    const QString installed =
        u"Stopped once the files were in their place: "_s + installs + u" is installed"_s;
    switch (registration) {
    case Registration::None:
        break;
    case Registration::FontMaps:
        return installed + u", and its registration (font maps) ran to its end."_s;
    case Registration::LsRAndFontMaps:
        return installed + u", and its registration (ls-R, font maps) ran to its end."_s;
    }
    return installed + u'.';
}

namespace {

// The last lines of a terminal's transcript, as many as a message shows well.
QString lastLines(const QString& output)
{
    constexpr qsizetype kShownLines = 12;
    const QStringList lines = output.trimmed().split(u'\n');
    return lines.mid(std::max<qsizetype>(0, lines.size() - kShownLines)).join(u'\n');
}

// What a stop left: what became of installs, and the command that was
// running and what became of it.
QStringList stopLines(const HandOverResult& result, const QString& installs)
{
    const Platform::StopReport& stop = result.stop;
    // An install's report says itself that it stopped. A stop before the
    // first command (sudo still asking for the password) ran none.
    const QString before = stop.during.isEmpty() ? u" before any command was run"_s : QString();
    QStringList lines;
    if (result.closedTerminal)
        lines << u"Stopped by closing the terminal window"_s + before + u'.';
    else if (installs.isEmpty())
        lines << u"Stopped"_s + before + u'.';
    if (!installs.isEmpty())
        lines << stoppedInstallReport(installs, stop.committed, Registration::LsRAndFontMaps);
    if (stop.during.isEmpty())
        return lines;
    lines << u"The command running was: "_s + stop.during;
    // Whether they registered anything is the install's report to say.
    if (stop.committed)
        lines << u"The changes to the tree had begun: the commands that complete them ran to "
                 "their end."_s;
    else if (stop.ranToEnd)
        lines << u"It rewrites files that TeX reads, so it ran to its end; no command after it "
                 "was run."_s;
    else
        lines << u"It was ended; no command after it was run."_s;
    return lines;
}

} // namespace

QString handOverReport(const HandOverResult& result, const QString& installs)
{
    if (result.outcome != HandOver::Stopped || result.lockRefusal)
        return handOverFailure(result);
    QStringList lines;
    // Once the files were in their place the commands ran to their end: when
    // they failed, that is told as their failure, with its status, as for
    // commands that ran; the stop changed nothing of it.
    if (!result.stop.committed || result.status == 0)
        lines << stopLines(result, installs);
    if (!result.stillRunning.isEmpty())
        lines << u"These could not be ended (they run with administrator rights):\n"_s +
                     result.stillRunning.join(u'\n');
    // The window has gone with what the commands that ran to their end wrote
    // after it was closed.
    if (result.closedTerminal && (result.stop.ranToEnd || result.stop.committed) &&
        !result.output.trimmed().isEmpty())
        lines << u"The last lines the commands wrote:\n"_s + lastLines(result.output);
    return lines.join(u'\n');
}

namespace {

// Runs a chain as the hand-overs do ("~" expanded, no time-out, the program
// kept alive meanwhile and the busy window offering Stop, the lock of the
// trees it writes held), with the user's own rights.
HandOverResult runAsUser(const Platform::Chain& chain)
{
    const Platform::BusyRuns busy(u"Running:"_s);
    const Platform::ProcessResult run =
        Platform::runShell(Platform::privilegedChain(chain, Platform::homeFolder()),
                           Platform::kByRunKind, {}, Platform::TreeWriter::User);
    if (run.lockRefusal)
        return refusedHandOver(*run.lockRefusal);
    if (run.stopped)
        return {run.exitCode, HandOver::Stopped, {}, run.stop};
    return {run.exitCode, HandOver::Ran};
}

} // namespace

void doSudo(const Platform::Chain& chain)
{
    sudoStatus = runSudo(chain);
}

int runSudo(const Platform::Chain& chain)
{
    return sudoHandOver(chain).status;
}

HandOverResult sudoHandOver(const Platform::Chain& chain, HandOverWay way, const QString& installs)
{
    HandOverResult result;
    // Commands that ask for no administrator rights (the personal
    // updmap-user) need no password.
    const bool rights = asksForRights(chain);
    // A step sends its commands to the terminal for the password that sudo
    // asks for there; root needs neither, and its commands run directly.
    const bool toTerminal = way == HandOverWay::Terminal
                                ? !Privileged::instance().asRoot()
                                : BPrefs::intValue(PrefKey::sudo.name) != 0;
    if (toTerminal) {
        // Root is asked for no password, and without sudo nothing is sent:
        // the hand-over tells why.
        const Privileged& privileged = Privileged::instance();
        const Platform::TerminalPlan plan =
            Platform::terminalPlan(chain, privileged.asRoot(), privileged.sudoInstalled());
        if (!plan.sudoMissing)
            Ui::message(!plan.rightsCheck.isEmpty()
                            ? u"Commands are being sent to your terminal window. Your "
                              "password may be required."_s
                            : u"Commands are being sent to your terminal window."_s);
        result = Privileged::instance().terminal(chain);
    } else {
        // The program waits for the hand-over; the windows say so.
        if (programHooks.setBusy)
            programHooks.setBusy(true);
        // Run as root, the personal commands would change root's own trees
        // instead of the user's: they run as the user.
        result = rights ? Privileged::instance().run(stripSudo(chain)) : runAsUser(chain);
        if (programHooks.setBusy)
            programHooks.setBusy(false);
    }
    // What a terminal's commands wrote stays in the job's log, also when
    // the window has gone.
    if (!result.output.isEmpty()) {
        logs = result.output;
        addtolog();
    }
    if (const QString report = handOverReport(result, installs); !report.isEmpty())
        Ui::message(report);
    return result;
}

QString privilegedChainFailure(int status, const Platform::Chain& chain)
{
    return u"The commands run with administrator rights ended with status "_s +
           QString::number(status) + u"; the installation is incomplete:\n"_s +
           chain.texts().join(u'\n');
}

QString privilegedChainFailure(const HandOverResult& result, const Platform::Chain& chain)
{
    const QString told = chain.toldOn(result.status);
    // A later step's own check stopped the chain: the steps before it ran.
    if (const qsizetype step = chain.stepTelling(result.status); !told.isEmpty() && step > 0) {
        const QStringList texts = chain.texts();
        return u"The commands run with administrator rights ended with status "_s +
               QString::number(result.status) +
               u"; the installation is incomplete. These commands ran:\n"_s +
               texts.first(step).join(u'\n') + u'\n' + told +
               u"\nThat check stopped these commands:\n"_s + texts.sliced(step).join(u'\n');
    }
    // Root's own check refused what the job's folder held: no command after
    // it ran, and the chain stopped before anything was put in place.
    if (!told.isEmpty())
        return u"Nothing was installed. "_s + told;
    if (result.lostStep.isEmpty())
        return privilegedChainFailure(result.status, chain);
    return u"The commands run with administrator rights ended with status "_s +
           QString::number(result.status) +
           u"; the installation is incomplete. This command was cut by a signal while it "
           "ran:\n"_s +
           result.lostStep + u'\n' + registrationLeftText(result);
}

bool ranToEnd(const HandOverResult& result)
{
    // A stop once the files were in place let the chain run to its end.
    return result.outcome == HandOver::Ran ||
           (result.outcome == HandOver::Stopped && result.stop.committed);
}

bool runPrivilegedChain(const Platform::Chain& chain, HandOverWay way, const QString& installs,
                        HandOverResult* result)
{
    const HandOverResult run = sudoHandOver(chain, way, installs);
    if (result)
        *result = run;
    if (!ranToEnd(run))
        return false; // told by the hand-over
    if (run.status != 0) {
        // The steps as they ran: root's and pkexec's without sudo.
        const bool viaSudo =
            way == HandOverWay::Terminal
                ? !Privileged::instance().asRoot()
                : BPrefs::intValue(PrefKey::sudo.name) != 0 && !Privileged::instance().asRoot();
        Ui::message(privilegedChainFailure(run, viaSudo ? chain : stripSudo(chain)));
    }
    return run.status == 0;
}

void ShowInFinder(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        Ui::message(u"Item not found: "_s + path);
        return;
    }
    // The desktop services tell the user when the reveal fails.
    Desktop::instance().reveal(path);
}

void kernwickToFront()
{
    if (programHooks.bringToFront)
        programHooks.bringToFront();
}

} // namespace Module1
