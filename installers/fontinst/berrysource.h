#pragma once
// The Berry name behind a font or metric file's base name.
#include <QString>

namespace Fontinst {

struct BerrySource {
    QString name;              // "" when the name is neither parsed nor known
    bool fromDatabase = false; // the font database gave it
};

// The name itself when it parses as a Berry name, else the font database's
// Berry name for it.
BerrySource berrySource(const QString& baseName);

} // namespace Fontinst
