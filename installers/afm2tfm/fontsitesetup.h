#pragma once
// What the FontSite window reads when it opens: the places of the support
// files and of the CD copy (remembered in the preferences for the next time)
// and the catalogue of the families the support files describe.
#include "installers/afm2tfm/fontsitecatalogue.h"

#include <QString>
#include <optional>

namespace FontSite {

struct Setup {
    QString support; // the support root
    QString typeOne; // the CD copy's "Type 1" folder
    Catalogue catalogue;
};

// Finds both places, asking whether to choose a file by hand when none is
// found, and reads the two info files; nodes too short to read are written to
// the job log. Nothing when the set-up failed: the user has been told why.
std::optional<Setup> setUp();

} // namespace FontSite
