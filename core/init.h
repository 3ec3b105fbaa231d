#pragma once
// The start-up scan of the TeX installation, run when the application opens
// and again in every refresh cycle.
#include <QString>
#include <functional>

namespace Module1 {

// Sets the text constants, the shared shell, the home path, the administrator
// flag and the TeX Live year, then the preference defaults. The main window
// must exist: the scan writes into it.
void init();

// Whether the output of "id -Gn" names a group whose members may administer
// the machine ("admin", "sudo" or "wheel"; whole words, case ignored).
bool inAdminGroup(const QString& groupList);

// The impermanent personal tree: the parent folder of TEXMFVAR when that
// parent lies inside the home folder; "" otherwise.
QString impermanentTreeOf(const QString& texmfvar, const QString& home);

// The TeX Live year: the last four characters of SELFAUTOPARENT when they are
// digits; else the four-digit year in the name of the impermanent personal
// tree; else the year in the output of "tex --version" ("TeX Live 2022");
// else "". The two fallbacks are asked for only when needed.
QString texLiveYear(const QString& selfAutoParent, const QString& home,
                    const std::function<QString()>& texmfvar,
                    const std::function<QString()>& texVersion);

} // namespace Module1
