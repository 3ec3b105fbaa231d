#pragma once
// "Search TeX Trees": finding files by name in every tree that matters for fonts.
#include <QString>
#include <QStringList>

namespace Module1 {

// The full paths of the files whose name matches pattern (a file name, or a
// pattern with "*" as wild card; case ignored), one per line, in three steps:
// the impermanent personal tree, TEXMFHOME and TEXMFSYSVAR; then
// TEXMFSYSCONFIG, TEXMFLOCAL and the distribution's trees of the search path
// (Debian's own, then TEXMFDIST); then every further file of the system trees
// whose path holds each piece of the pattern, the first beginning a name
// unless the pattern begins with "*". A line feed follows
// the paths of the first two steps; "" when nothing is found.
QString kpsewhichx(const QString& pattern);

// The pieces of a pattern between its "*", in order, empty ones left out.
QStringList patternPieces(const QString& pattern);

} // namespace Module1
