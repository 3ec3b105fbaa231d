#pragma once
// The start-up defaults of the main settings, and the module state derived
// from the preferences.
#include <QStringList>

namespace Module1 {

// The fontname map files that "sourcemaps" holds by default, in order.
QStringList defaultSourceMaps();

// Stores the default of every missing main setting, marks a first run (no
// "useadmin"), loads Module1::sources and Module1::tfmfolder from the store and
// saves the preferences file.
void readprefs();

} // namespace Module1
