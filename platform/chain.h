#pragma once
// The commands of a job as the code that builds them declares them: a list of
// steps, each with what the user's Stop may do to it. Nothing reads a shell
// text back into steps: whoever writes a step knows whether it rewrites what
// TeX reads or puts files into their place.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

namespace Platform {

// The hidden folder at the top of a tree into which an install stages its
// items before they are renamed into their place: what a chain that ends
// before that rename (stopped or failed) takes back.
inline constexpr QLatin1StringView kIncomingFolderName{".kernwick-incoming"};

// What a Stop does to a step.
enum class StopRule {
    Cut,       // ended at once
    RunsToEnd, // rewrites what TeX reads (ls-R, font maps, updmap.cfg, formats): runs
               // to its end, and the job stops after it
    Commits,   // puts files into their place in a tree: it and every step after it
               // run to their end, so that what was put in place is registered
};

// How a step follows the one before it.
enum class StepJoin {
    Always,      // whatever the status before (";")
    OnlyAfterOk, // only when the status before is 0 ("&&")
};

// One step: a shell text that /bin/sh runs as a whole, in a subshell of its
// own ("( text )"), so that nothing of it (a cd, a variable, an exit) reaches
// the next step.
struct Step {
    QString text;
    StopRule rule = StopRule::Cut;
    StepJoin join = StepJoin::Always;
    // For a step that stages an install: the command that takes back what
    // it made, with the step's rights, when the chain ends (stopped or
    // failed) before a Commits step began; "" for none.
    QString takeBack = {};

    bool operator==(const Step&) const = default;
};

// The steps of a job in the order they run.
class Chain {
public:
    Chain() = default;
    Chain(std::initializer_list<Step> steps) : m_steps(steps) {}

    // A chain of one step.
    static Chain cut(const QString& text) { return {{text, StopRule::Cut}}; }
    static Chain toEnd(const QString& text) { return {{text, StopRule::RunsToEnd}}; }
    static Chain commits(const QString& text) { return {{text, StopRule::Commits}}; }

    // Appends step, joined as it says.
    Chain& operator<<(const Step& step);
    // Appends the steps of other: its first joined by join, the rest as they are.
    Chain& then(const Chain& other, StepJoin join = StepJoin::Always);
    // then(other, StepJoin::OnlyAfterOk).
    Chain& andThen(const Chain& other) { return then(other, StepJoin::OnlyAfterOk); }

    const QList<Step>& steps() const { return m_steps; }
    bool isEmpty() const { return m_steps.isEmpty(); }
    // The strongest rule of the steps.
    StopRule strongestRule() const;

    // The text that /bin/sh runs as the chain runs: each step in a subshell,
    // joined by "&&" or a line end as the steps say.
    QString shellText() const;
    // The step texts, one per line, for the user to read.
    QStringList texts() const;
    // The same steps with each text (and take-back) passed through change.
    Chain mapped(const std::function<QString(const QString&)>& change) const;

    // What the user is told when a step's own check ends the chain with
    // status (root's check of a job's folder or a file in it, the check that
    // an install's maps lie in its tree): declared by
    // the code that builds the step, as its rule is, and kept when chains
    // are joined or mapped; "" for a status none declared. With step, the
    // index of the step whose check that is: the steps before it ran and
    // ended with 0, and none from it on ran past the check.
    Chain& tellingOn(int status, const QString& text, qsizetype step = -1);
    QString toldOn(int status) const { return m_told.value(status).text; }
    // The index of the step whose check ends the chain with status, as
    // declared; -1 when none was declared.
    qsizetype stepTelling(int status) const { return m_told.value(status).step; }

    bool operator==(const Chain&) const = default;

private:
    struct Told {
        QString text;
        qsizetype step = -1;
        bool operator==(const Told&) const = default;
    };
    QList<Step> m_steps;
    QMap<int, Told> m_told;
};

} // namespace Platform
