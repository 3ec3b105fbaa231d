#pragma once
// Special folders and the folder of the TeX programs.
#include <QString>

namespace Platform {

// The folder of the TeX programs: KERNWICK_TEXBIN if set, "/usr/texbin" if it
// exists, else the folder of the kpsewhich on PATH. No trailing "/".
QString texbin();
// texbin() + "/" + program.
QString texProgram(const QString& program);
QString homeFolder();
// The user's Documents folder, created when missing: then the user's alone
// (0700) whatever the umask, and missing folders above it u=rwx,go=rx. Its
// path is for a dialog's starting folder and the texts shown to the user:
// what a job writes there goes through the gateway (workfolder.h), which
// hands Documents out as a checked handle.
QString documentsFolder();
// The per-user configuration folder (~/.config), created when missing as the
// Documents folder is.
QString preferencesFolder();
QString temporaryFolder();
// Support files beside the application: KERNWICK_APPDIR, else
// <executable dir>/../share/kernwick, else the staged folder of the build tree.
QString appFolder();

} // namespace Platform
