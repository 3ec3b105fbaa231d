#include "maps/updmapcommand.h"

#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/mapscan.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "core/usertreeslock.h"
#include "maps/mapenabling.h"
#include "maps/updmapswitch.h"
#include "platform/paths.h"
#include "platform/privileged.h"
#include "platform/shq.h"
#include "platform/textbytes.h"
#include "platform/ui.h"
#include "platform/workfolder.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

const QString kNoMaps = u"No map files will be enabled."_s;

// After a stopped hand-over of a registrationChain: tells that installs is in
// its place, registered as registration says when its steps ran and ended
// with 0; steps that ran to their end and failed are told by the caller as a
// failure, once. The status the steps left, 0 when none of them began.
int tellStoppedRegistration(const HandOverResult& result, const QString& installs,
                            Registration registration)
{
    const int status = result.stop.committed ? result.status : 0;
    if (status == 0)
        Ui::message(stoppedInstallReport(
            installs, true, result.stop.committed ? registration : Registration::None));
    return status;
}

// What the map commands of method register: a system method's begin with
// mktexlsr (see updmapMethod); updmap-user rebuilds the font maps alone.
Registration mapRegistration(int method)
{
    return method == 1 || method == 2 ? Registration::LsRAndFontMaps : Registration::FontMaps;
}

} // namespace

UpdmapMethod updmapMethod(int method, const QString& texbin)
{
    const QString user = shq(texbin + u"/updmap-user"_s);
    const QString sys = shq(texbin + u"/updmap-sys"_s);
    const QString mktexlsr = shq(texbin + u"/mktexlsr"_s);
    // Debian's updmap asks before it disables the maps it cannot find, and
    // takes no answer for a No; a hand-over may run it with nobody at its
    // input, so the answer comes with the command. sudo asks for its password
    // on the terminal, not on that input.
    const auto sync = [](const QString& program) {
        return u"echo y | "_s + program + u" --nohash --nomkmap --syncwithtrees"_s;
    };
    switch (method) {
    case 0:
        return {{sync(user)}, QString(), user};
    case 1:
    case 2: {
        const QString prefix = method == 1 ? u"/usr/bin/sudo -H "_s : u"/usr/bin/sudo "_s;
        return {{u"/usr/bin/sudo "_s + mktexlsr, sync(prefix + sys)}, prefix, sys};
    }
    default:
        return {{}, QString(), user};
    }
}

bool isPlainMapName(const QString& name)
{
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(u"[A-Za-z0-9._+-]+\\.map"_s),
        QRegularExpression::CaseInsensitiveOption);
    return plain.match(name).hasMatch();
}

QString withMapExtension(const QString& name)
{
    return name.right(4).compare(u".map", Qt::CaseInsensitive) == 0 ? name : name + u".map"_s;
}

QString refusedMapMessage(const QString& name)
{
    return u"The map file name \""_s + name + u"\" is not a plain file name; it is not enabled."_s;
}

QString inTreeOnly(const QString& tree, const QStringList& names, const QString& command)
{
    if (tree.isEmpty())
        return command;
    QString checks;
    for (const QString& name : names) {
        // A plain map name holds no pattern character of find's.
        checks += u"/usr/bin/find "_s + shq(tree) + u" -name "_s + shq(name) +
                  u" -type f -print -quit | /bin/grep -q . || { printf '%s\\n' "_s +
                  shq(u"The map "_s + name + u" is not in "_s + tree + u": no map is enabled."_s) +
                  u" >&2; exit "_s + QString::number(kMapNotInTree) + u"; }; "_s;
    }
    return checks + command;
}

QString mapNotInTreeText(const QStringList& names, const QString& tree)
{
    const QString where = Platform::nameShownApart(tree);
    return (names.size() == 1
                ? u"The map "_s + names.first() + u" was not found in "_s
                : u"The maps "_s + names.join(u", "_s) + u" were not all found in "_s) +
           where + u" once the files had been put there: no map was enabled."_s;
}

UpdmapPlan planUpdmap(int method, const QStringList& maps, const StagingFlags& flags,
                      const QString& texbin, const QString& tree)
{
    UpdmapPlan plan;
    const UpdmapMethod m = updmapMethod(method, texbin);
    plan.commands = m.first;

    QString kind = u"Map"_s;
    bool skip = false;
    if (flags.hasPS) {
        if (flags.hasMap && flags.hasMF)
            kind = u"MixedMap"_s;
        if (!flags.hasMap)
            plan.warnings << UpdmapWarning{u"Your TDS is incomplete---there are "
                                           "PostScript fonts but no map files"_s,
                                           kNoMaps};
        if (flags.hasTTF) {
            plan.warnings << UpdmapWarning{
                u"It is not a good idea to mix PostScript and TrueType fonts in one "
                "package---they are used differently."_s,
                kNoMaps};
            skip = true;
        }
    } else if (flags.hasTTF && flags.hasMap) {
        plan.warnings << UpdmapWarning{
            u"You have no PostScript fonts---the map files for ttf fonts should be "
            "enabled within the sty file using \\pdfmapfile{}"_s,
            kNoMaps};
        skip = true;
    }
    if (skip)
        return plan;

    for (const QString& entry : maps) {
        const QString name = withMapExtension(entry);
        if (isPlainMapName(name))
            plan.enabled << name;
        else
            plan.refused << entry;
    }
    if (plan.enabled.isEmpty())
        return plan;
    // Each enable checks every map, so that none is enabled while one is
    // missing, also where the enables are not joined by "&&".
    if (!tree.isEmpty())
        plan.checked = plan.commands.size();
    for (const QString& name : std::as_const(plan.enabled))
        plan.commands << inTreeOnly(
            tree, plan.enabled,
            mapSwitchLine(m.prefix + m.program, {MapSwitch::Enable, kind, name}));
    // The final run rebuilds the master maps once, after every enable.
    plan.commands << m.prefix + m.program + (method == 1 || method == 2 ? u" "_s : QString());
    return plan;
}

MapReenabling planMapReenabling(int method, const QString& map, const QString& texbin,
                                const QString& tree)
{
    const bool systemMethod = method == 1 || method == 2;
    const UpdmapMethod way = updmapMethod(systemMethod ? method : 0, texbin);
    const QString program = way.prefix + way.program;
    const QString shown = method == 1   ? u"sudo -H updmap-sys"_s
                          : method == 2 ? u"sudo updmap-sys"_s
                                        : u"updmap-user"_s;
    // The personal way first drops the maps of trees removed since, as
    // every personal map enabling does: updmap-user fails on them.
    const QStringList first = systemMethod ? QStringList() : way.first;
    return {u"Running "_s + shown + u" --enable Map="_s + map,
            first + QStringList{
                        mapSwitchLine(program, {MapSwitch::Disable, {}, map, SwitchDefer::Nothing}),
                        inTreeOnly(tree, {map},
                                   mapSwitchLine(program, {MapSwitch::Enable, u"Map"_s, map,
                                                           SwitchDefer::Nothing}))}};
}

bool runMapReenabling(const MapReenabling& reenabling, const QString& installs,
                      bool* stoppedOncePlaced)
{
    logs = reenabling.log;
    addtolog();
    // One terminal for both, chained so that a failure stops the rest.
    const Platform::StepJoin join = Platform::StepJoin::OnlyAfterOk;
    const Platform::Chain chain = installs.isEmpty() ? updmapChain(reenabling.commands, join)
                                                     : registrationChain(reenabling.commands, join);
    const HandOverResult result = Privileged::instance().terminal(chain);
    const bool stoppedPlaced = result.outcome == HandOver::Stopped && !installs.isEmpty();
    if (stoppedOncePlaced)
        *stoppedOncePlaced = stoppedPlaced;
    if (const QString failure = handOverReport(result); !failure.isEmpty()) {
        Ui::message(failure);
        if (!stoppedPlaced)
            return false;
    }
    // Disabling and enabling run updmap alone.
    const int status = stoppedPlaced
                           ? tellStoppedRegistration(result, installs, Registration::FontMaps)
                           : result.status;
    if (status != 0) {
        Ui::message(u"The command "_s + reenabling.commands.join(u" && "_s) +
                    u" ended with status "_s + QString::number(status) + u'.');
        return false;
    }
    return true;
}

QString updmapFailure(int status)
{
    return u"updmap failed (status %1): the font maps were not updated as asked."_s.arg(status);
}

Platform::Chain updmapChain(const QStringList& commands, Platform::StepJoin join)
{
    Platform::Chain chain;
    for (const QString& command : commands)
        chain << Platform::Step{command, Platform::StopRule::RunsToEnd,
                                chain.isEmpty() ? Platform::StepJoin::Always : join};
    return chain;
}

Platform::Chain registrationChain(const QStringList& commands, Platform::StepJoin join)
{
    if (commands.isEmpty())
        return {};
    return Platform::Chain::commits(commands.first())
        .then(updmapChain(commands.mid(1), join), join);
}

bool ranNoneAndSaidWhy(const HandOverResult& result)
{
    switch (result.outcome) {
    case HandOver::Ran:
    case HandOver::Lost:
        return false;
    case HandOver::Stopped:
        // Stopped before its first command, it ran none, and said so.
        return result.stop.during.isEmpty();
    case HandOver::Dismissed:
    case HandOver::NotAuthenticated:
    case HandOver::NoTerminal:
    case HandOver::NoScript:
    case HandOver::Refused:
    case HandOver::NoSudo:
    case HandOver::NotStarted:
    case HandOver::Changed:
    case HandOver::AnotherRuns:
    case HandOver::NoLock:
        return true;
    }
    return false;
}

bool runUpdmapCommands(const Platform::Chain& chain,
                       const std::function<QString(int status)>& failure)
{
    // Commands run as the user write the user's trees: refused their lock,
    // nothing runs, and the user is told only why.
    const UserTreesLock lock(!asksForRights(chain));
    if (!lock.held())
        return false;
    const HandOverResult result = sudoHandOver(chain);
    sudoStatus = result.status; // as doSudo keeps it
    if (result.status == 0)
        return true;
    if (!ranNoneAndSaidWhy(result))
        Ui::message(failure(result.status));
    return false;
}

int updmapArgumentMethod(int argument)
{
    return argument == 0 ? 0 : BPrefs::intValue(PrefKey::method.name);
}

void updmap(int argument, const UpdmapHooks& hooks)
{
    enableMaps(MapsFound, {HasPS, HasMap, HasMF, HasTTF}, updmapArgumentMethod(argument), hooks);
}

namespace {

// The status after the privileged lines of an installation, which were to
// enable the maps enabling by method, did not end well (see enableMaps): what
// became of the files and maps is looked up only for lines that ran.
QString unfinishedStatus(const HandOverResult& result, const QStringList& enabling, int method,
                         const std::function<bool()>& placed)
{
    if (!ranToEnd(result))
        return result.outcome == HandOver::Stopped ? u"Stopped: nothing was installed."_s
                                                   : handOverFailure(result);
    // The check before the first enable found a map missing from the tree:
    // the files were put in place and registered, whatever they are, and no
    // map was enabled.
    if (result.status == kMapNotInTree)
        return u"Installation incomplete: no map is enabled."_s;
    // Root's own check refused what the job's folder held before anything
    // was put in place.
    if ((placed && !placed()) || Platform::isRootRefusal(result.status))
        return u"Nothing was installed."_s;
    const QStringList listed = listEnabledMaps(method).names;
    QStringList enabled;
    for (const QString& name : enabling) {
        if (listed.contains(name))
            enabled << name;
    }
    if (!enabled.isEmpty())
        return u"Installation incomplete: updmap.cfg enables "_s + enabled.join(u", "_s) +
               u", but the font maps were not made anew."_s;
    return u"Installation incomplete: no map is enabled."_s;
}

} // namespace

bool enableMaps(const QStringList& maps, const StagingFlags& kinds, int method,
                const UpdmapHooks& hooks, const Platform::Chain& first, const QString& installs,
                bool* stoppedOncePlaced, const std::function<bool()>& placed, const QString& tree)
{
    // The refresh tells the competing pairs of the maps enabled here.
    noteJobMaps(maps);
    const UpdmapPlan plan = planUpdmap(method, maps, kinds, Platform::texbin(), tree);
    for (const UpdmapWarning& warning : plan.warnings) {
        Ui::message(warning.message);
        hooks.status(warning.status);
    }
    for (const QString& name : plan.refused)
        Ui::message(refusedMapMessage(name));
    QStringList updmapCommands = plan.commands;
    // A stop that came before, once the files were in place, is told as well.
    bool stopped = stoppedOncePlaced && *stoppedOncePlaced;
    if (!first.isEmpty()) {
        // A system method's commands need rights too: they join the chain.
        // updmap-user runs as the user, after it.
        const bool systemMethod = method == 1 || method == 2;
        Platform::Chain chain = first;
        if (systemMethod) {
            Platform::Chain enabling = updmapChain(updmapCommands, Platform::StepJoin::OnlyAfterOk);
            if (plan.checked >= 0)
                enabling.tellingOn(kMapNotInTree, mapNotInTreeText(plan.enabled, tree),
                                   plan.checked);
            chain.andThen(enabling);
            updmapCommands.clear();
        }
        HandOverResult result;
        if (!runPrivilegedChain(chain, HandOverWay::ByPreference, installs, &result)) {
            hooks.status(unfinishedStatus(result, plan.enabled, method, placed));
            hooks.refresh();
            return false;
        }
        // Stopped once the files were in place: the chain ran to its end.
        stopped = stopped || result.outcome == HandOver::Stopped;
    }
    // Nothing to run opens no terminal and asks for no password.
    HandOverResult result;
    if (!updmapCommands.isEmpty()) {
        // Once the files are in their place, their maps are enabled whatever
        // stops it.
        result = sudoHandOver(installs.isEmpty() ? updmapChain(updmapCommands)
                                                 : registrationChain(updmapCommands));
        if (!installs.isEmpty() && result.outcome == HandOver::Stopped) {
            stopped = true;
            result.status = tellStoppedRegistration(result, installs, mapRegistration(method));
        }
    }
    // Commands that failed are told as a failure, whatever stopped before;
    // commands that never ran, by why.
    const int status = result.status;
    if (stoppedOncePlaced)
        *stoppedOncePlaced = stopped && status == 0;
    hooks.status(ranNoneAndSaidWhy(result) ? handOverFailure(result)
                 : status != 0             ? updmapFailure(status)
                 : stopped                 ? u"Stopped once the files were in their place."_s
                                           : u"Install finished."_s);
    hooks.refresh();
    return true;
}

} // namespace Module1
