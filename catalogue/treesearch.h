#pragma once
// "Search TeX Trees": finding files by name in every tree that matters for fonts.
#include <QString>

namespace Module1 {

// The full paths of the files whose whole name matches pattern (a file name,
// or a pattern with "*" as wild card; case ignored), one per line, in two
// steps: the impermanent personal tree, TEXMFHOME and TEXMFSYSVAR; then
// TEXMFSYSCONFIG, TEXMFLOCAL and the distribution's trees of the search path
// (Debian's own, then TEXMFDIST). Folders are never listed. A line feed
// follows the paths of each step that found any; "" when nothing is found.
// No kpsewhich runs, whatever the name says: the trees' folders are walked
// (findByName), so files that no ls-R lists yet are found too.
QString kpsewhichx(const QString& pattern);

} // namespace Module1
