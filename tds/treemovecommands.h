#pragma once
// The steps that move the font material of a personal tree into a work
// folder, empty the tree afterwards and put back what must stay in it, and the
// command list that enables the moved maps in the system configuration. Every
// path and name is quoted; every "cd" is followed by "&&". A step that changes
// what TeX reads in a tree (its pk fonts, updmap's output, its fonts folder)
// runs to its end after a Stop.
#include "platform/chain.h"
#include "platform/workfolder.h"

#include <QString>
#include <QStringList>

namespace Tds {

// Moves "pk" out of the tree's "fonts" to the tree root.
Platform::Step movePkOutCommand(const QString& tree);
// Moves "pk" from the tree root back into "fonts".
Platform::Step putPkBackCommand(const QString& tree);
// Saves updmap output folders of the tree (relative paths) into archive (an
// absolute path outside the tree, not there yet), then removes them, only
// when the archive was written.
Platform::Step saveUpdmapCommand(const QString& tree, const QString& archive,
                                 const QStringList& folders);
// Puts saved updmap output back from archive (its members hold paths relative
// to the tree root; the archive's absolute path) and removes the archive, only
// after that succeeded.
Platform::Step restoreUpdmapCommand(const QString& tree, const QString& archive);
// Copies what is left of the tree's "fonts" into work, merged over what is there.
Platform::Step copyFontsCommand(const QString& tree, const QString& work);
// Replaces the tree's "fonts" by an empty one; withPk puts "pk" back into it.
Platform::Step emptyFontsCommand(const QString& tree, bool withPk);
// "/usr/bin/sudo " in front of a command run privileged; "" otherwise.
QString sudoPrefix(bool privileged);
// The folder of target (a hidden one at its top) that takes the items of a
// copy or an unpack before each is moved into its place.
QString incomingFolder(const QString& target);
// The shell text, to follow a copy or an unpack into incomingFolder(target),
// that gives every entry there a tree's modes (u=rwX,go=rX) whatever it was
// given (links are left as they are, and not followed).
QString incomingTreeModesText(const QString& target);
// Removes what an interrupted run left in incomingFolder(target) and makes it
// anew, u=rwx,go=rx whatever the umask; privileged through sudo. Its take-back
// removes the folder again.
Platform::Step makeIncomingCommand(const QString& target, bool privileged);
// Moves every item in incomingFolder(target) into its place in target:
// folders are made (u=rwx,go=rx, whatever the umask) or merged, and each
// file (or link), keeping its mode, is renamed over the one there, which is
// replaced at once, never written through, so that an interrupted run
// leaves every installed file old or new, whole. The first failure stops it,
// with a status other than 0; else the incoming folder is removed. target
// must not hold "{}" (see Tds::refusedCopy). Privileged through sudo. It
// commits its chain: it and what follows it run to their end.
Platform::Step moveIncomingCommand(const QString& target, bool privileged);
// Copies every item at the top level of work (names beginning with "." left
// out) into target, an existing folder, merged over what is there, links as
// links, every entry with a tree's modes (u=rwX,go=rX) whatever it had in
// work or the umask says:
// into incomingFolder(target) first, then by moveIncomingCommand. A folder of
// target that is a link would be followed (see Tds::refusedCopy, which the
// callers ask first).
Platform::Chain copyToTargetCommand(const QString& work, const QString& target);
// The same with administrator rights, from the folder staged (a path
// relative to the job's folder work, "." for work itself): root copies only
// out of work, checked (Platform::WorkFolder::rootStep).
Platform::Chain rootCopyToTargetCommand(const Platform::WorkFolder& work, const QString& staged,
                                        const QString& target);
// Rebuilds the ls-R of tree alone, through sudo (a bare mktexlsr would list
// every tree anew); it runs to its end.
Platform::Step mktexlsrCommand(const QString& tree);

// The command list of the system move by preference "method": for 1 and 2
// mktexlsr and the synchronisation first, then one "--enable Map=" per map
// (names that fail the map name check are left out and added to refused),
// last the program alone. Any other method uses updmap-user, without the
// first commands.
QStringList enableMovedMapsCommands(int method, const QStringList& maps, const QString& texbin,
                                    QStringList* refused);

} // namespace Tds
