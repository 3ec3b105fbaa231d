#pragma once
// What the user's Stop does to the steps of a job: one rule, followed by
// every way a job runs (in the program, with administrator rights, in a
// terminal). A Stop takes effect between steps; it never cuts one that
// rewrites what TeX reads, and once a chain has begun to put files into
// their place, the steps that register them run as well. A chain (see
// chain.h) runs as a chain script written from its steps, which keeps the
// rule itself.
#include "platform/chain.h"
#include "platform/treelock.h"

#include <QMap>
#include <QString>

#include <optional>

namespace Platform {

// The files through which a chain script tells how far it came; a "" path
// is not written.
struct ChainFiles {
    // The step running now: its rule ("cut", "whole", "commit"), then its
    // text; the process of the shell that runs it in stepProcessFile(step),
    // how far the steps came in stepLogFile(step).
    QString step;
    QString stop; // written at the end of a stopped chain (see readStopReport)
    // The chain's status, written whole once it has ended: a status told by
    // the chain itself, whatever became of the process that started it.
    QString status = {};
    QString pid = {}; // the chain's process id, written as it starts
    // The lock the chain holds while it runs, taken before its first step
    // (see treelock.h); none when its file is "".
    ChainLock lock = {};
    // Where everything the chain writes goes as well: a terminal may go while
    // the steps that run to their end still write, and these must not fail
    // for it.
    QString output = {};
};

// The shell script that runs the steps of chain in turn, with the status
// /bin/sh gives the chain's shellText(); the user's Stop reaches it as a
// hang-up, interrupt or termination signal. A Cut step is ended at once
// (with every process of the script's group), the chain goes no further and
// its status is 128 + the signal; a step of the other rules runs to its end
// with those signals ignored, and so does the rest of the chain after a
// Commits step has begun. A chain that ends before its first Commits step,
// stopped or failed, runs the take-backs of the steps that succeeded. A chain
// that does not get its lock runs no step: it writes why to the lock's
// refusal file, and 127 as its status. With showSteps each step's text is
// printed before it runs (a terminal).
QString chainScript(const Chain& chain, const ChainFiles& files, bool showSteps = false);

// The step a chain script runs now, from its step file.
struct RunningStep {
    StopRule rule = StopRule::Cut;
    QString text;
    // The process of the shell that runs the step (it outlives the chain
    // script when that is killed), once it has begun; -1 before.
    qint64 pid = -1;
};
// Nothing before the first step, or for a missing file.
std::optional<RunningStep> runningStep(const QString& stepFile);
// Where the shell that runs a step tells its process id, beside the step file.
QString stepProcessFile(const QString& stepFile);
// The steps of a chain that began, by their index in the chain, each with the
// status its shell told once the step's text had ended: none while it runs, or
// when it was killed with its shell. The shell of a step tells it also after
// the chain script was killed.
using StepLog = QMap<qsizetype, std::optional<int>>;
StepLog readStepLog(const QString& stepFile);
// Where the chain and the shells of its steps keep that log, beside the step file.
QString stepLogFile(const QString& stepFile);

// What a stopped chain had come to.
struct StopReport {
    QString during;         // the step that ran when the stop came ("" before the first)
    bool ranToEnd = false;  // that step was left to run to its end
    bool committed = false; // files had been put in place, and every later step ran too
};
// The report of ChainFiles::stop; nothing when the file is missing (the chain
// was not stopped).
std::optional<StopReport> readStopReport(const QString& path);

// The text the busy state shows once the user stopped a step of rule rule
// that runs text: what goes on until the job has stopped.
QString stoppingText(StopRule rule, const QString& text);
// The same for the step a chain script reports in its step file now; before
// its first step, that none will run.
QString stoppingText(const QString& stepFile);

} // namespace Platform
