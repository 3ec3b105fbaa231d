/*
 * Composes the message for a job refused because processes of an earlier job hold the lock, in two
 * forms: leftoverRefusalText builds it from the holders' lines at once, and leftoverRefusalScript
 * writes shell code that builds it from a file when it runs. Both sort the holders by
 * kRegistrations and use the same text constants, so a changed phrase or program name reaches
 * both. The sorting itself is written twice, in C++ and in shell, and a change to one needs the
 * same change in the other.
 */
#include "platform/lockrefusaltext.h"

#include "platform/shq.h"

#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

// What ending each registration program that a job runs as a step would
// leave undone.
const struct {
    // A place without a name is nullptr, which both loops over the names skip.
    const char* programs[3];
    // Continues the sentence of kStepsUndone and may be joined to another by "; ", so it has no
    // capital or full stop of its own. The script keeps these phrases between "|" signs, so none
    // may hold that sign.
    const char* undone;
} kRegistrations[] = {
    {{"mktexlsr", "texhash", nullptr},
     "ls-R not updated, so that TeX would not find the files the earlier job installed"},
    {{"updmap-sys", "updmap-user", "updmap"},
     "the font maps not updated, so that the fonts the earlier job installed would not be "
     "used"},
    {{"fmtutil-sys", "fmtutil-user", "fmtutil"}, "the formats not rebuilt"},
};

// The texts' parts, around the holders' lines and what ending them leaves.
constexpr auto kStepsHead = "The commands were not run: a step of an earlier job still runs and "
                            "holds the lock of these trees:";
// Ends in a space because the phrases follow directly; kStepsTail brings the full stop that closes
// them.
constexpr auto kStepsUndone = "It rewrites files that TeX reads and ends by itself. Ending it "
                              "would leave ";
constexpr auto kStepsTail = ". Try again once it has ended.";
constexpr auto kOthersHead = "These processes hold the lock as well:";
constexpr auto kLeftHead = "The commands were not run: the lock of these trees is held by "
                           "processes that an earlier job left running:";
constexpr auto kLeftTail = "Once they have ended (end them if they do not), try again.";

// What ending a program of this file name would leave undone; "" for any
// other program.
QString leftUndoneByEnding(const QString& program)
{
    for (const auto& registration : kRegistrations) {
        for (const char* name : registration.programs) {
            if (name && program == QLatin1StringView(name))
                return QLatin1StringView(registration.undone);
        }
    }
    return {};
}

// What ending the process of a holder line would leave undone when it runs
// a registration program (as itself, or as the script an interpreter runs).
QString leftUndoneByEndingHolder(const QString& holder)
{
    // Drops the process id: "812 /bin/sh /usr/bin/mktexlsr /texmf" leaves "/bin/sh",
    // "/usr/bin/mktexlsr" and "/texmf".
    const QStringList words = holder.section(u' ', 1).split(u' ', Qt::SkipEmptyParts);
    // In that example "sh" matches nothing and "mktexlsr" does. Words after the second are not
    // looked at, so a registration program named further on as a mere argument does not count.
    for (const QString& word : words.mid(0, 2)) {
        if (const QString undone = leftUndoneByEnding(QFileInfo(word).fileName());
            !undone.isEmpty())
            return undone;
    }
    return {};
}

// The shell's case patterns that set kw_leaves for each registration.
QString undoneCases()
{
    QString cases;
    for (const auto& registration : kRegistrations) {
        QStringList names;
        for (const char* name : registration.programs) {
            if (name)
                names << QLatin1StringView(name);
        }
        // Gives a line such as "mktexlsr|texhash) kw_leaves=... ;;". The names stand unquoted in
        // the pattern, so they must hold nothing that the shell reads specially.
        cases += u"            %1) kw_leaves=%2 ;;\n"_s.arg(
            names.join(u'|'), shq(QLatin1StringView(registration.undone)));
    }
    return cases;
}

} // namespace

QString leftoverRefusalText(const QString& holders)
{
    QStringList steps;
    QStringList others;
    QStringList undone;
    for (const QString& holder : holders.split(u'\n', Qt::SkipEmptyParts)) {
        const QString leaves = leftUndoneByEndingHolder(holder);
        (leaves.isEmpty() ? others : steps) << holder;
        // Two holders of one registration, such as updmap-sys and updmap, give the same phrase,
        // which is told once.
        if (!leaves.isEmpty() && !undone.contains(leaves))
            undone << leaves;
    }
    // Only this text invites the user to end the processes. As soon as one holder is a
    // registration step, the other text is used, which asks to wait.
    if (steps.isEmpty())
        return QLatin1StringView(kLeftHead) + u'\n' + holders + u'\n' +
               QLatin1StringView(kLeftTail);
    QString text = QLatin1StringView(kStepsHead) + u'\n' + steps.join(u'\n') + u'\n' +
                   QLatin1StringView(kStepsUndone) + undone.join(u"; "_s) +
                   QLatin1StringView(kStepsTail);
    if (!others.isEmpty())
        text += u'\n' + QLatin1StringView(kOthersHead) + u'\n' + others.join(u'\n');
    return text;
}

// In the script, the test after read keeps a last line that lacks its line feed, and "set -f"
// keeps a "*" in a command from turning into file names. kw_seen holds the phrases already told,
// each between "|" signs, as undone does above. The closing "return 0" is needed because the test
// before it fails when there are no other holders. All parts go in with one arg call, so a "%1"
// inside an inserted text is not replaced in turn.
QString leftoverRefusalScript(const QString& detailFile)
{
    // The same reading: the words after the process id, split at blanks;
    // the file names of the first two.
    return u"kw_leftover() {\n"
           "    kw_all= kw_steps= kw_others= kw_undone= kw_seen='|'\n"
           "    while IFS= read -r kw_line || [ -n \"$kw_line\" ]; do\n"
           "        [ -n \"$kw_line\" ] || continue\n"
           "        kw_all=${kw_all:+$kw_all\n}$kw_line\n"
           "        set -f; IFS=' '; set -- $kw_line; IFS=' \t\n'; set +f\n"
           "        shift\n"
           "        kw_leaves=\n"
           "        for kw_word in \"${1-}\" \"${2-}\"; do\n"
           "            case ${kw_word##*/} in\n"
           "%3"
           "            esac\n"
           "            [ -n \"$kw_leaves\" ] && break\n"
           "        done\n"
           "        if [ -z \"$kw_leaves\" ]; then\n"
           "            kw_others=${kw_others:+$kw_others\n}$kw_line\n"
           "            continue\n"
           "        fi\n"
           "        kw_steps=${kw_steps:+$kw_steps\n}$kw_line\n"
           "        case $kw_seen in\n"
           "            *\"|$kw_leaves|\"*) ;;\n"
           "            *) kw_seen=\"$kw_seen$kw_leaves|\"\n"
           "               kw_undone=\"${kw_undone:+$kw_undone; }$kw_leaves\" ;;\n"
           "        esac\n"
           "    done < %1\n"
           "    if [ -z \"$kw_steps\" ]; then\n"
           "        printf '%s\\n' %2 \"$kw_all\" %4\n"
           "        return\n"
           "    fi\n"
           "    printf '%s\\n' %5 \"$kw_steps\" %6\"$kw_undone\"%7\n"
           "    [ -n \"$kw_others\" ] && printf '%s\\n' %8 \"$kw_others\"\n"
           "    return 0\n"
           "}\n"
           "kw_leftover\n"_s.arg(
               shq(detailFile), shq(QLatin1StringView(kLeftHead)), undoneCases(),
               shq(QLatin1StringView(kLeftTail)), shq(QLatin1StringView(kStepsHead)),
               shq(QLatin1StringView(kStepsUndone)), shq(QLatin1StringView(kStepsTail)),
               shq(QLatin1StringView(kOthersHead)));
}

} // namespace Platform
