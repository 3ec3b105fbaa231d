#pragma once
// The command lines that move the font material of a personal tree into a
// work folder, empty the tree afterwards and put back what must stay in it,
// and the command list that enables the moved maps in the system
// configuration. Every path and name is quoted; every "cd" is followed by "&&".
#include <QString>
#include <QStringList>

namespace Tds {

// Moves "pk" out of the tree's "fonts" to the tree root.
QString movePkOutCommand(const QString& tree);
// Moves "pk" from the tree root back into "fonts".
QString putPkBackCommand(const QString& tree);
// Saves updmap output folders of the tree (relative paths) into archive (an
// absolute path outside the tree, not there yet), then removes them, only
// when the archive was written.
QString saveUpdmapCommand(const QString& tree, const QString& archive, const QStringList& folders);
// Puts saved updmap output back from archive (its members hold paths relative
// to the tree root; the archive's absolute path) and removes the archive, only
// after that succeeded.
QString restoreUpdmapCommand(const QString& tree, const QString& archive);
// Copies what is left of the tree's "fonts" into work, merged over what is there.
QString copyFontsCommand(const QString& tree, const QString& work);
// Replaces the tree's "fonts" by an empty one; withPk puts "pk" back into it.
QString emptyFontsCommand(const QString& tree, bool withPk);
// The shell script (for sh -c) that copies the paths it is given after the
// target ($1), each "./" and a path below the current folder, in the order
// of a walk, into the target: folders are made or merged, and each file is
// written to a fresh temporary name beside its place and renamed into it,
// so that an interrupted copy leaves every file old or new, whole. It stops
// at the first failure, with its status.
QString replacingCopyScript();
// Copies every item at the top level of work (names beginning with "." left
// out) into target, an existing folder, merged over what is there, by
// replacingCopyScript; privileged through sudo. The staged tree holds no
// links (see Tds::refusedInstall, which the callers ask first, with
// Tds::refusedCopy for the target's own links).
QString copyToTargetCommand(const QString& work, const QString& target, bool privileged);
// Rebuilds the ls-R of tree alone, through sudo (a bare mktexlsr would list
// every tree anew).
QString mktexlsrCommand(const QString& tree);

// The command list of the system move by preference "method": for 1 and 2
// mktexlsr and the synchronisation first, then one "--enable Map=" per map
// (names that fail the map name check are left out and added to refused),
// last the program alone. Any other method uses updmap-user, without the
// first commands.
QStringList enableMovedMapsCommands(int method, const QStringList& maps, const QString& texbin,
                                    QStringList* refused);

} // namespace Tds
