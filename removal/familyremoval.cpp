#include "removal/familyremoval.h"

#include "core/bprefs.h"
#include "core/kpsewhich.h"
#include "core/mapscan.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "core/usertreeslock.h"
#include "maps/updmapcommand.h"
#include "platform/atomicfile.h"
#include "platform/namedjobfolder.h"
#include "platform/paths.h"
#include "platform/plainname.h"
#include "platform/process.h"
#include "platform/ui.h"
#include "removal/removalcommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace FontRemoval {

namespace {

// Why a request may not go on; "" when its names are fit for paths and commands.
QString nameRefusal(const Request& request)
{
    for (const QString& name : {request.supplier, request.family}) {
        if (!Platform::isPlainName(name))
            return notPlainNameMessage(name);
    }
    if (!request.mapName.isEmpty() && !Module1::isPlainMapName(request.mapName))
        return notPlainMapMessage(request.mapName);
    return {};
}

bool makeFolder(const QString& path, QString* error)
{
    if (QDir().mkpath(path))
        return true;
    *error = u"the folder "_s + path + u" cannot be made"_s;
    return false;
}

bool copyInto(const QStringList& arguments, QString* error)
{
    const Platform::ProcessResult r =
        Platform::runProgram(u"cp"_s, QStringList{u"-Rf"_s, u"--"_s} + arguments);
    if (r.exitCode == 0)
        return true;
    *error = QString::fromLocal8Bit(r.output).trimmed();
    if (error->isEmpty())
        *error = u"cp ended with status "_s + QString::number(r.exitCode);
    return false;
}

// Whether the system configuration enables mapName, as updmap-sys lists it.
struct SystemState {
    bool enabled = false; // true when it could not be read: the map is disabled all the same
    QString failure;      // why it could not be read; "" when it was
};
SystemState systemState(const QString& mapName)
{
    const Platform::ProcessResult r =
        Platform::runProgram(Platform::texProgram(u"updmap-sys"_s), {u"--listmaps"_s}, QString(),
                             Platform::kDefaultTimeoutMs, Platform::ErrorChannel::Apart);
    if (r.exitCode != 0)
        return {true, u"Whether the system enables "_s + mapName +
                          u" could not be read: updmap-sys --listmaps ended with status "_s +
                          QString::number(r.exitCode) + u": "_s +
                          QString::fromLocal8Bit(r.errors + r.output).trimmed()};
    return {listedAsEnabled(QString::fromLocal8Bit(r.output), mapName,
                            {Module1::texmfconfig, Module1::texmfvar, Module1::texmfhome}),
            {}};
}

// How the steps of a removal ran.
struct StepsRun {
    QString failure;       // "" when every step ran and ended with 0
    bool stopped = false;  // the user stopped a run of them
    bool begun = true;     // false: stopped before the first step began, nothing ran
    bool cutShort = false; // stopped before the steps of a later hand-over began
};

// Runs one run of neighbouring steps of the same rights as one chain.
StepsRun runChain(const Platform::Chain& chain, bool privileged)
{
    if (chain.isEmpty())
        return {};
    if (privileged) {
        // A hand-over that did not run, or was lost, has told the user why;
        // so has a stop.
        const HandOverResult run = Module1::sudoHandOver(chain);
        const bool stopped = run.outcome == HandOver::Stopped;
        if (stopped && !run.stop.committed && run.stop.during.isEmpty())
            return {{}, true, false};
        if (run.outcome != HandOver::Ran && !(stopped && run.stop.committed))
            return {Module1::handOverFailure(run), stopped};
        if (run.status == 0)
            return {{}, stopped};
        return {u"the commands run with administrator rights ended with status "_s +
                    QString::number(run.status),
                stopped};
    }
    const Module1::Shell run = Module1::shellRun(chain, false);
    if (run.stopped && !run.stop.committed && run.stop.during.isEmpty())
        return {{}, true, false};
    // The user's own stop is no failure to report.
    if (!run.ok() && !run.stopped)
        Module1::showFailure(chain, run);
    return {run.ok() ? QString()
                     : u"the commands ended with status "_s + QString::number(run.errorCode),
            run.stopped};
}

// Runs the steps in order as removalChains hands them over, each only once
// the one before it succeeded: files removed while their map is still enabled
// would leave a map naming fonts that are gone. Returns "" when every step
// ran, else how the run that failed ended; the steps after it are not run. A
// stop before the first step began ran nothing.
StepsRun runSteps(const QList<Step>& steps)
{
    const QList<RemovalChain> chains = removalChains(steps);
    StepsRun all;
    for (qsizetype i = 0; i < chains.size(); ++i) {
        StepsRun run = runChain(chains.at(i).chain, chains.at(i).privileged);
        const bool cutShort = !run.begun && i > 0;
        if (cutShort)
            run.failure = u"it was stopped before its last commands began"_s;
        all = {run.failure, all.stopped || run.stopped, run.begun || i > 0, cutShort};
        if (!run.failure.isEmpty() || !all.begun)
            break;
    }
    return all;
}

// Whether kpsewhich finds a map file of that name that the removal leaves:
// one outside the removed paths.
bool mapFoundElsewhere(const QString& mapName, const QStringList& removed)
{
    QStringList gone;
    for (const QString& path : removed) {
        if (const QString resolved = QFileInfo(path).canonicalFilePath(); !resolved.isEmpty())
            gone << resolved;
    }
    for (const QString& found : Module1::kpsewhichTreeFiles(mapName)) {
        // An ls-R may still list a file that is gone.
        const QString file = QFileInfo(found).canonicalFilePath();
        if (!file.isEmpty() && std::none_of(gone.begin(), gone.end(), [&file](const QString& path) {
                return Module1::pathIsUnder(file, path);
            }))
            return true;
    }
    return false;
}

const QString kStoppedBefore = u"Stopped: nothing was removed."_s;

// Where editPersonalConfig keeps the configuration as it found it.
QString savedConfigPath(const QString& configPath)
{
    return QFileInfo(configPath).dir().filePath(u"updmap.sav"_s);
}

// Puts the personal configuration back as editPersonalConfig found it.
void putBackPersonalConfig(const QString& configPath)
{
    QFile saved(savedConfigPath(configPath));
    QString error;
    if (!saved.open(QIODevice::ReadOnly))
        error = saved.errorString();
    else if (Platform::writeFileAtomically(configPath, saved.readAll(), &error))
        return;
    Ui::message(configPath + u" could not be put back as it was: "_s + error +
                u". Its former text is in "_s + saved.fileName() + u'.');
}

bool present(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString saveCopy(const Platform::WorkFolder& saveFolder, const QString& supplier,
                 const QString& family, const QList<FoundEntry>& found, const QString& mapPath,
                 const QString& mapName)
{
    // A folder of the copy made, then source (when there is one) copied into
    // it, as name when there is one; folder relative to the copy.
    struct Step {
        QString folder;
        QString source;
        QString name;
    };
    const QString place = supplier + u'/' + family;
    QList<Step> steps{{u"tex/latex/"_s + family, {}, {}},
                      {u"fonts/tfm/"_s + place, {}, {}},
                      {u"fonts/vf/"_s + place, {}, {}}};
    for (const FoundEntry& entry : found)
        steps << Step{QFileInfo(entry.entry).path(), entry.path, {}};
    if (!mapPath.isEmpty())
        steps << Step{u"fonts/map/dvips/"_s + supplier, mapPath, mapName};
    for (const Step& step : steps) {
        // The user is told when the copy is no longer the folder made, or
        // no longer where it was made.
        const QString folder = Platform::checkedNamedFilePath(saveFolder, step.folder);
        if (folder.isEmpty())
            return u"The family was not saved in "_s + saveFolder.shownPath() + u'.';
        const QString target = step.name.isEmpty() ? folder : folder + u'/' + step.name;
        QString error;
        if (!makeFolder(folder, &error) ||
            (!step.source.isEmpty() && !copyInto({step.source, target}, &error)))
            return u"The family could not be saved in "_s + saveFolder.shownPath() + u": "_s +
                   error + u'.';
    }
    return {};
}

int editPersonalConfig(const QString& configPath, const QString& mapName, QString* error)
{
    QFile file(configPath);
    if (!file.exists())
        return 0;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return -1;
    }
    const QByteArray old = file.readAll();
    file.close();
    const ConfigEdit edit = withoutMapLines(old, mapName);
    if (edit.removed == 0)
        return 0;
    const QString saved = savedConfigPath(configPath);
    if (!Platform::writeFileAtomically(saved, old, error) ||
        !Platform::writeFileAtomically(configPath, edit.text, error))
        return -1;
    return edit.removed;
}

QString removeFamily(const Request& request)
{
    // Every removal may rewrite the personal configuration, and a personal
    // one deletes from the user's trees: held from here to the last step.
    const Module1::UserTreesLock lock;
    if (!lock.held())
        return {};
    const Platform::BusyRuns busy(u"Removing the family"_s);
    if (const QString refusal = nameRefusal(request); !refusal.isEmpty()) {
        Ui::message(refusal);
        return {};
    }
    const Resolution resolution = resolveEntries(request.trees, request.entries, request.mapPath);
    if (!resolution.refusal.isEmpty()) {
        Ui::message(resolution.refusal);
        return {};
    }
    // updmap-sys must list the maps before anything changes: a map left
    // enabled would name fonts that are gone.
    SystemState before;
    if (!request.mapName.isEmpty()) {
        before = systemState(request.mapName);
        if (!before.failure.isEmpty()) {
            Ui::message(busy.stopped() ? kStoppedBefore
                                       : before.failure + u" Nothing was removed."_s);
            return {};
        }
    }
    if (!request.saveFolder.isNull()) {
        const QString error = saveCopy(request.saveFolder, request.supplier, request.family,
                                       resolution.found, resolution.mapPath, request.mapName);
        if (!error.isEmpty()) {
            Ui::message(busy.stopped() ? kStoppedBefore : error + u" Nothing was removed."_s);
            return {};
        }
    }

    StepsInput input;
    input.system = request.system;
    input.method = BPrefs::intValue(QString::fromLatin1(PrefKey::method.name));
    input.texbin = Platform::texbin();
    input.mapName = request.mapName;
    input.mapPath = resolution.mapPath;
    input.tree = Module1::texmflocal;
    for (const FoundEntry& entry : resolution.found)
        input.paths << entry.path;
    // The folders that held them go too once emptied, so that a supplier or a
    // family the removal leaves without files is no longer listed.
    QStringList trees;
    for (const QString& tree : request.trees)
        trees << QFileInfo(tree).canonicalFilePath();
    input.emptiedFolders = foldersAbove(trees, input.paths + QStringList{input.mapPath});
    bool configEdited = false;
    if (!request.mapName.isEmpty() &&
        mapFoundElsewhere(request.mapName, input.paths + QStringList{input.mapPath})) {
        // Another tree has a map file of that name, which TeX reads once this
        // copy is gone: the configuration stays as it is, and the maps made
        // from the removed copy are made again from the other.
        input.regenerateAfterRemoval = true;
        input.regenerate = request.system && before.enabled;
        input.refreshUserMaps = !request.system && !Module1::personalMasterMaps().isEmpty();
    } else if (!request.mapName.isEmpty()) {
        QString error;
        const QString config = Module1::texmfconfig + u"/web2c/updmap.cfg"_s;
        const int removed = editPersonalConfig(config, request.mapName, &error);
        if (removed < 0) {
            Ui::message(config + u" could not be rewritten: "_s + error +
                        u". Nothing was removed."_s);
            return {};
        }
        configEdited = removed > 0;
        // Only an administrator is asked for the system configuration; for
        // anyone else the map leaves the maps of their own.
        // Read again now that the personal copy no longer hides the system's.
        const SystemState system = systemState(request.mapName);
        if (!system.failure.isEmpty() && !busy.stopped())
            Ui::message(system.failure + u" The map is disabled all the same."_s);
        input.disableInSystem = system.enabled && (request.system || Module1::isadmin);
        input.disableForUser = system.enabled && !input.disableInSystem;
        input.regenerate = removed > 0 || input.disableInSystem;
        // The user's own maps, which hide the system's, name the map too
        // unless the disabling above made them again.
        input.refreshUserMaps = !request.system && input.regenerate && !input.disableForUser &&
                                !Module1::personalMasterMaps().isEmpty();
    }
    // A Stop before the removal began (during the save copy or the reading
    // of the maps) removed nothing; the configuration is put back as it was.
    const StepsRun run = busy.stopped() ? StepsRun{{}, true, false} : runSteps(removalSteps(input));
    if (!run.begun) {
        if (configEdited)
            putBackPersonalConfig(Module1::texmfconfig + u"/web2c/updmap.cfg"_s);
        Ui::message(kStoppedBefore);
        return {};
    }
    const QString& failure = run.failure;

    QStringList left;
    for (const QString& path : input.paths + QStringList{input.mapPath}) {
        if (!path.isEmpty() && present(path))
            left << path;
    }
    // A Stop once the removal had begun let it run to its end, unless it came
    // before the commands of a later hand-over began (the failure says so).
    const QString stopped = (busy.stopped() || run.stopped) && !run.cutShort
                                ? u"Stopped once the removal had begun; it ran to its end. "_s
                                : QString();
    if (left.isEmpty() && failure.isEmpty())
        return stopped + u"Uninstallation complete"_s;
    if (failure.isEmpty())
        return stopped + u"Uninstallation incomplete. Still present:\n"_s + left.join(u'\n');
    QString closing = stopped + u"Uninstallation incomplete: "_s + failure;
    if (!left.isEmpty())
        closing += u"\nStill present:\n"_s + left.join(u'\n');
    return closing;
}

} // namespace FontRemoval
