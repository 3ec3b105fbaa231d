#pragma once
// "Install": the TDS tree that the last build left in its work folder, merged
// into the local tree with administrator rights (and the tree listed anew
// with mktexlsr), or into the personal tree.
#include <QString>

namespace Alphabets {

// Installs workFolder's "TDS": with useAdmin into TEXMFLOCAL, the copy and
// mktexlsr in one awaited hand-over that a failed copy stops; otherwise
// copied into TEXMFHOME by the program, files of the same names replaced.
// Each failure is told to the user; true when everything was installed.
bool installAlphabet(const QString& workFolder, bool useAdmin);

} // namespace Alphabets
