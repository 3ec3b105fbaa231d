#pragma once
// The copy of a staged tree into a TeX tree by zip and unzip: the tree is
// packed, from inside the folder that holds its top level, into an archive
// there, and unpacked in the target tree, with administrator rights for a
// system tree. The installers that stage a tree in a work folder share it.
// zip and unzip run with their option variables unset.
#include "platform/chain.h"
#include "platform/workfolder.h"

#include <QString>

namespace Tds {

// A stem the archive may be named after: letters, digits and ". _ + -", not
// beginning with "-" or ".". Only such a name reaches zip and unzip, which
// read wild cards in an archive's last path component.
bool isPlainStem(const QString& stem);

// Packs every item at the top level of folder (names beginning with "." left
// out; links stored as links, never followed) into folder/stem.zip, stored
// without compression, after removing an archive of that name.
Platform::Step packCommand(const QString& folder, const QString& stem);
// Unpacks the archive (an absolute path to a ".zip" file) into
// incomingFolder(target) and moves what it holds into target by
// moveIncomingCommand, over what is there; every entry takes the modes of a
// tree (u=rwX,go=rX), whatever the archive or the umask says. Nothing runs when
// target cannot be entered. A Stop before the move into target takes back
// the incoming folder; once the move began, it runs to its end, and so does
// what follows it.
Platform::Chain unpackCommand(const QString& target, const QString& archive);
// The same with administrator rights, for the archive (a file of the job's
// folder work, as it was packed): root unpacks only out of work, checked, the
// archive checked to be the one packed and read through the descriptor it
// opened then (Platform::WorkFolder::rootStep).
Platform::Chain rootUnpackCommand(const QString& target, const Platform::WorkFolder& work,
                                  const Platform::WrittenFile& archive);

// Packs folder into folder/stem.zip through the shared runner, showing a
// failure (not a stop) as the runner does, after giving the staged entries their modes
// (normaliseModes); the exit status, 1 for a stem that is not plain or modes
// that could not be set.
int packTree(const QString& folder, const QString& stem);
// Unpacks archive in target, which needs no administrator rights, silently
// through the shared runner; the exit status. (A privileged target takes
// unpackCommand into one hand-over with the lines that follow it.)
int unpackTree(const QString& target, const QString& archive);

} // namespace Tds
