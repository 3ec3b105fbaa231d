#pragma once
// Puts the maps that a stopped or failed Run otfinst rewrote back as they
// were, from the record each script keeps of its rewrites (see
// mapLinesRecord).
#include "platform/foldersnapshot.h"

#include <QString>
#include <QStringList>

namespace Otfinst {

// Puts back each map that the scripts 0 to last rewrote, as it was before
// their rewrites, by a rename: the lines they added taken out, those they
// took out put back in their places, the lines others added meanwhile kept.
// Only a file of the run's folders (before) reached as before the run is
// put back; one that none of the rewrites changed, or that the run made and
// that holds nothing else, is not. Returns the maps put back.
QStringList putBackMaps(const QString& scriptFolder, int last,
                        const Platform::FolderSnapshot& before);

} // namespace Otfinst
