#pragma once
// The intake of the fontinst installer: dropped files and folders sorted into
// the window's lists, the rows the list shows, and the names proposed from
// the fonts taken.
#include "installers/fontinst/fontinstfiles.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace FontinstIntake {

// Takes each dropped item in order (a file, or a folder walked to any depth
// with links followed, each real folder once), then sorts the lists by base
// name without regard to case, parallel lists moving with their names. A file
// met before (same path) is passed over, as is one whose name begins with ".";
// only ".afm", ".pfb", ".pfa" and ".tfm" files are taken.
void takeDrop(FontinstFiles& files, const QStringList& items);

// The list's rows: the AFM files, then the fonts, then the TFM files, each as
// its base name with a lower-case extension.
QStringList rows(const FontinstFiles& files);

struct Proposal {
    QString prefix;   // the Berry family prefix, case as it stands
    QString supplier; // the foundry of the prefix
    QString family;   // the family name without blanks
};

// The names proposed from the font that sorts first (prefix, supplier) and
// from the first font taken (family); none without a font whose name is a
// Berry name or known to the font database.
std::optional<Proposal> propose(const FontinstFiles& files);

// The supplier's short name for the prefix's first character.
QString Foundry(const QString& prefix);

// A family name as the name fields hold it: a trailing "Expert" cut off.
QString withoutExpert(const QString& family);

} // namespace FontinstIntake
