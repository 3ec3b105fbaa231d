#pragma once
// "Install": the TDS tree that the last build left in its work folder, merged
// into the local tree with administrator rights (and the tree listed anew
// with mktexlsr), or into the personal tree.
#include "platform/workfolder.h"

namespace Alphabets {

// Installs workFolder's "TDS": with useAdmin into TEXMFLOCAL, the copy and
// mktexlsr in one awaited hand-over that a failed copy stops; otherwise
// copied into TEXMFHOME by the program, files of the same names replaced.
// Nothing is copied or handed over once workFolder is no longer the folder
// the build made. Each failure is told to the user; true when everything was
// installed.
bool installAlphabet(const Platform::WorkFolder& workFolder, bool useAdmin);

} // namespace Alphabets
