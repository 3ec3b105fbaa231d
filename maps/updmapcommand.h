#pragma once
// Enabling the map files of a package that has just been installed: the
// command lines for updmap-user or updmap-sys, and the routine that hands
// them over and refreshes the main window.
#include "platform/chain.h"
#include "platform/privileged.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace Module1 {

// The one check every map name passes before updmap is handed it: a plain
// file name of letters, digits and ". _ + -" that ends in ".map" (any case).
bool isPlainMapName(const QString& name);
// name with ".map" added unless its last four characters are ".map" (any case).
QString withMapExtension(const QString& name);

// The commands a method's chain begins with, the prefix of each further
// command and the program: 0 updmap-user; 1 "sudo -H updmap-sys"; 2 "sudo
// updmap-sys"; anything else updmap-user alone.
struct UpdmapMethod {
    QStringList first;
    QString prefix;
    QString program;
};
UpdmapMethod updmapMethod(int method, const QString& texbin);

// What the package holds, as the staging routines found it.
struct StagingFlags {
    bool hasPS = false;
    bool hasMap = false;
    bool hasMF = false;
    bool hasTTF = false;
};

// A warning shown before the hand-over, and the status it leaves.
struct UpdmapWarning {
    QString message;
    QString status;
};

struct UpdmapPlan {
    QStringList commands;          // in the order they run
    QList<UpdmapWarning> warnings; // in the order they are shown
    QStringList refused;           // map names that failed the name check
    QStringList enabled;           // map names the commands enable, in order
    // The index in commands of the first enable behind the tree's check
    // (inTreeOnly); -1 when there is none.
    qsizetype checked = -1;
};

// The status with which the check of inTreeOnly ends its step (beside root's
// own refusals, Platform::kRootRefusedFolder and kRootRefusedFile).
inline constexpr int kMapNotInTree = 92;

// The commands that enable maps by method (0 updmap-user, 1 "sudo -H
// updmap-sys", 2 "sudo updmap-sys", anything else updmap-user without the
// first commands); programs are taken from texbin. With tree (not ""), the
// tree an install put the maps into, each enable runs only when a plain file
// of every enabled map's name lies in it (inTreeOnly).
UpdmapPlan planUpdmap(int method, const QStringList& maps, const StagingFlags& flags,
                      const QString& texbin, const QString& tree = {});
// command, which enables a map, behind a check that a plain file (no link) of
// each of names lies below tree: while a map that an install did not put in
// place is missing, no map is enabled, and the step writes why and ends with
// kMapNotInTree.
QString inTreeOnly(const QString& tree, const QStringList& names, const QString& command);
// What the user is told when that check found a map of names missing in tree.
QString mapNotInTreeText(const QStringList& names, const QString& tree);

// The message for a map name that failed the check.
QString refusedMapMessage(const QString& name);

// How updmap reaches the window that asked for it.
struct UpdmapHooks {
    // Writes the "Install" tab's status line.
    std::function<void(const QString& text)> status;
    // Runs the main window's refresh cycle.
    std::function<void()> refresh;
};

// The steps of commands that run updmap or mktexlsr, which rewrite what TeX
// reads: each runs to its end after a Stop. Each after the first is joined by
// join.
Platform::Chain updmapChain(const QStringList& commands,
                            Platform::StepJoin join = Platform::StepJoin::Always);
// The steps of commands that register files an install has already put in
// place (ls-R, font maps): as updmapChain, but committed from the first, so
// that a Stop lets every one run to its end.
Platform::Chain registrationChain(const QStringList& commands,
                                  Platform::StepJoin join = Platform::StepJoin::Always);
// What every caller that hands updmap commands over says when they ended
// with a status other than 0 (updmap itself ends with 1 after "[ERROR]").
QString updmapFailure(int status);
// Whether a hand-over ran none of its commands for a reason it has told the
// user (sudoHandOver): authentication dismissed or impossible, no terminal,
// no sudo, no script, rights refused, another job running, no lock, not
// started, stopped before the first command. No status of commands is left
// to tell.
bool ranNoneAndSaidWhy(const HandOverResult& result);
// Hands a chain that runs updmap over (sudoHandOver, the status kept in
// sudoStatus as doSudo keeps it); tells the user failure(status) when its
// commands ran and failed, and nothing more when none ran. A chain run as the
// user holds the lock of the user's trees for its job (UserTreesLock):
// refused, it runs nothing and the user is told only why. True when it ended
// with status 0.
bool runUpdmapCommands(const Platform::Chain& chain,
                       const std::function<QString(int status)>& failure = updmapFailure);

// Disabling and enabling one map in the terminal, each run rebuilding the
// maps: the log line and the two commands, by method (1 and 2 updmap-sys
// through sudo, any other updmap-user, after its synchronisation with the
// trees, as every personal enabling). map is a plain map name.
struct MapReenabling {
    QString log;
    QStringList commands;
};
// With tree (not ""), the enable runs only when the map lies in it
// (inTreeOnly).
MapReenabling planMapReenabling(int method, const QString& map, const QString& texbin,
                                const QString& tree = {});
// Logs the line and runs the commands in one terminal one after another; the
// first that ended with a status other than 0 stops the rest, and the failure
// is told. True when all ended with 0. With installs (not ""), what an
// install has put in place before, they register it: a stop lets them run to
// their end, is told naming installs, and sets stoppedOncePlaced (when given).
bool runMapReenabling(const MapReenabling& reenabling, const QString& installs = {},
                      bool* stoppedOncePlaced = nullptr);

// The flags of a family of PostScript fonts with its own map.
inline constexpr StagingFlags kPostScriptWithMap{true, true, false, false};

// Enables maps of the given kinds by method (see planUpdmap). Shows the
// warnings, hands the commands over (nothing when there are none), writes
// "Install finished." into the status line, or updmapFailure when the commands
// ran and failed, or why they did not run (handOverFailure), and runs the
// refresh cycle. The privileged lines of first (an installation's copy and
// mktexlsr) go over before, chained with a system method's commands in one
// hand-over (see runPrivilegedChain, which names installs after a stop); when
// they fail no map is enabled and the result is false. With installs (not ""),
// the files are in place when the map commands run (put there by first, or by
// the program before): the commands register them whatever stops them
// (registrationChain). After a stop that came once the files were in place
// (here, or before when stoppedOncePlaced points to true), the status says so
// instead of "Install finished.", the user is told naming installs, and
// stoppedOncePlaced (when given) is set; map commands that failed are told as a
// failure only, and leave it false. When the lines of first did not end well,
// the status says what became of the installation: why they did not run, or
// that a stop came before the files were in place; after lines that ran and
// failed, that nothing was installed when the files are not in place (placed,
// when given, tells) or root refused the job's folder or a file in it
// (Platform::isRootRefusal), else which of the maps updmap.cfg enables now (an
// --enable writes its line before updmap fails to make the font maps), or that
// no map is enabled. With tree (not ""), the tree the install put the maps
// into, a map is enabled only when every map lies there (planUpdmap); when
// one does not, the chain stops before any enable, the user is told which
// commands ran and why the rest did not (mapNotInTreeText), and the status
// says that no map is enabled.
bool enableMaps(const QStringList& maps, const StagingFlags& kinds, int method,
                const UpdmapHooks& hooks, const Platform::Chain& first = {},
                const QString& installs = {}, bool* stoppedOncePlaced = nullptr,
                const std::function<bool()>& placed = {}, const QString& tree = {});
// The method an updmap argument stands for: 0 the personal way, any other the
// way preference "method" says.
int updmapArgumentMethod(int argument);
// enableMaps of Module1::MapsFound with the staging flags, by argument.
void updmap(int argument, const UpdmapHooks& hooks);

} // namespace Module1
