#pragma once

#include <QString>

namespace Module1 {

class Notices;

// Whether a TeX Live installation is on PATH (its kpsewhich).
bool texLiveOnPath();

// The TeX Live year: the last four characters of SELFAUTOPARENT when they
// are digits, else the year of the per-release user folder (~/.texliveYYYY)
// that holds TEXMFVAR, else the year in "tex --version"; 0 when none says.
int texLiveYear(Notices& notices);

// TEXMFHOME as kpsewhich reports it, all its lines; empty when it reports none.
QString texmfHome(Notices& notices);

} // namespace Module1
