#pragma once
// The map files that installers leave in TEXMFVAR (otftotfm writes its maps
// there), as the "Test" steps look for the family's map.
#include <QStringList>

namespace Module1 {

// The paths of the map files at any depth below TEXMFVAR/fonts/map/dvips,
// sorted; updmap's own output folder ("updmap") holds no family's map and is
// passed over.
QStringList familyMapsInTexmfvar(const QString& texmfvar);

} // namespace Module1
