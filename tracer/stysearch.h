#pragma once
// The disk searches of the package tracer: for a package that TeX does not
// find, and for the problem files that a trace's runs failed to load. Names
// are compared as plain text by a walk of the folders (namewalk.h).
#include <QString>
#include <QStringList>

namespace StySearch {

// The TeX trees searched first for a missing package: the local tree, the
// distribution's trees and the permanent personal tree.
QStringList texTrees();
// The folders of the third search for a missing .pfb: the TeX trees and the
// system's and the user's font folders.
QStringList fontFolders();

struct NotFound {
    QString message;   // what the user is told
    QString diskPaths; // copies elsewhere on the disk, one per line ("" when none)
};
// The search for a package whose .sty file kpsewhich did not find. name is the
// package name as collected; the file looked for is its trimmed form + ".sty".
NotFound searchMissingPackage(const QString& name);

// The messages of that search.
QString suggestionMessage(const QStringList& hits);
QString notFoundMessage(const QString& name, bool otherCopies);

// The paths found for one problem file (up to three searches; the last one
// run gives the answer).
QStringList problemFilePaths(const QString& name);
// The paths of all names, those of successive names one per line; "" when
// nothing was found.
QString searchProblemFiles(const QStringList& names);

} // namespace StySearch
