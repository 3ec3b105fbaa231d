#pragma once
// Where the user's personal trees lie, and which tree a path belongs to. The
// answers follow the tree variables of the last start-up scan.
#include <QString>
#include <QStringList>

namespace Module1 {

// The home folder the scan found; the platform's before the first scan.
QString homePath();

// The impermanent personal tree of a TEXMFVAR: its parent folder when that
// is TeX Live's per-release user folder (".texlive" + four digits directly in
// the home folder, or "Library/texlive/" + four digits there), is no link and
// holds no tree but TEXMFVAR and TEXMFCONFIG (not texmfhome, the Documents
// folder or the configuration folder); "" otherwise: then there is none.
QString impermanentTreeOf(const QString& texmfvar, const QString& home,
                          const QString& texmfhome = QString());
// The impermanent personal tree of the last scan; "" when there is none.
QString impermanentTree();
// The permanent personal tree: TEXMFHOME, else TeX Live's default "~/texmf".
QString permanentTree();

// Whether path is folder or lies below it (both cleaned; never for an empty one).
bool pathIsUnder(const QString& path, const QString& folder);
// The first step of relative (a path below root: "a", then "a/b", ...)
// that, links resolved, is root itself or lies outside it (a dangling link
// too); "" when every existing step lies inside.
QString stepLeavingTree(const QString& root, const QString& relative);
// A path in one of the personal trees: TEXMFHOME, TEXMFVAR, TEXMFCONFIG or
// the impermanent personal tree.
bool inPersonalTree(const QString& path);
// A path in the impermanent personal tree (or in TEXMFVAR or TEXMFCONFIG,
// should they lie elsewhere).
bool inImpermanentTree(const QString& path);
// A path in the system variable tree TEXMFSYSVAR.
bool inSystemVarTree(const QString& path);

// The trees that the distribution installed: those of the search path that
// are neither personal nor TEXMFLOCAL, TEXMFSYSCONFIG or TEXMFSYSVAR (on
// Debian TEXMFDIST and the packages' own tree, where TEXMFMAIN may point), in
// search order, then TEXMFDIST should the search path lack it. Each tree comes
// once, however many names lead to it: trees compare by their paths with
// links resolved. Every walk of the distribution walks these.
QStringList distributionTrees();

// The kpsewhich program, quoted for shell text.
QString kpsewhichCommand();

// path with the home folder written as "~", as messages name places.
QString tildePath(const QString& path);

} // namespace Module1
