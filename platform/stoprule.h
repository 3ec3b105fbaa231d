#pragma once
// What the user's Stop does to the commands of a job: one rule, followed by
// every way a job runs (in the program, with administrator rights, in a
// terminal). A Stop takes effect between commands; it never cuts one that
// rewrites what TeX reads, and once a chain has begun to put files into
// their place, the commands that register them run as well. The shell text
// of a job runs as a chain script (chainScript) that keeps the rule itself,
// so that a command added to a chain later is judged like every other.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Platform {

// The hidden folder at the top of a tree into which an install stages its
// items before they are renamed into their place: what a chain that ends
// before that rename (stopped or failed) takes back.
inline constexpr QLatin1StringView kIncomingFolderName{".kernwick-incoming"};

// What a Stop does to a command.
enum class StopRule {
    Cut,       // ended at once
    RunsToEnd, // rewrites what TeX reads (updmap, mktexlsr, texhash, fmtutil): runs to its
               // end, and the job stops after it
    Commits,   // renames files into their place in a tree: it and every command after it
               // in its chain run to their end, so that what was put in place is
               // registered (ls-R, maps)
};

// The rule of a shell text: the strongest of its commands' (those it runs as
// a command, after sudo or env, or through find's -exec).
StopRule stopRule(const QString& shellText);
// The rule of a program run with arguments; "sh -c TEXT" takes TEXT's.
StopRule stopRule(const QString& program, const QStringList& arguments);

// How a step joins the one before it.
enum class StepJoin {
    Always,      // after ";" or a line end: runs whatever the status before
    OnlyAfterOk, // after "&&": runs only when the step before ended with 0
};

// One command of a chain, as /bin/sh would run it in turn.
struct ChainStep {
    QString text;
    StepJoin join = StepJoin::Always;
    StopRule rule = StopRule::Cut;
    // A step that changes the running shell itself (cd, export, umask, or
    // assignments alone): it runs in the chain's own shell, and at once.
    bool changesShell = false;
    // For a step that makes an incoming folder (kIncomingFolderName, an
    // absolute path): the command that removes it again, with the step's
    // rights; "" for any other step.
    QString takeBack = {};

    bool operator==(const ChainStep&) const = default;
};

// The steps of a shell text: split where /bin/sh would run the next command
// in turn (";", "&&" and line ends outside quotes, brackets and compound
// commands). A text /bin/sh would read in ways not followed here (a here
// document, a back-quoted command) stays one step.
QList<ChainStep> chainSteps(const QString& shellText);

// The files through which a chain script tells the program how far it came.
struct ChainFiles {
    QString step; // the step running now: its rule ("cut", "whole", "commit"), then its text
    QString stop; // written at the end of a stopped chain (see readStopReport)
};

// The shell script that runs the steps of shellText in turn, as /bin/sh
// would run the text, with the same status; the user's Stop reaches it as a
// hang-up or termination signal. A Cut step is ended at once (with every
// process of the script's group), the chain goes no further and its status is
// 128 + the signal; a step of the other rules runs to its end with those
// signals ignored, and so does the rest of the chain after a Commits step.
// A chain that ends before its Commits step, stopped or failed, takes back the
// incoming folders it made. With showSteps each step's text is printed before
// it runs (a terminal).
QString chainScript(const QString& shellText, const ChainFiles& files, bool showSteps = false);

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
// The same for the step a chain script reports in its step file.
QString stoppingText(const QString& stepFile);

} // namespace Platform
