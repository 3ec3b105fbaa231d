#pragma once
// The search behind "Known fonts": which lines of the fontname map files hold
// a text before their first "@". Source entries name the files, in full or
// beginning with a tree placeholder such as "{TEXMFDIST}".
#include <QString>
#include <QStringList>

namespace KnownFontSearch {

// The file that a source entry names: the entry itself, or with "{NAME}" put
// back as the path of the tree NAME (treeNames and treePaths index for index,
// names compared without regard to case; an unknown NAME leaves the bare
// name). "" for an entry that begins with "{" and has no "}".
QString sourcePath(const QString& entry, const QStringList& treeNames,
                   const QStringList& treePaths);

// The lines of text (split at line feeds only) in which search first occurs
// before the first "@", cut before that "@"; lines without "@" whole. Case
// is ignored.
QStringList matchingLines(const QString& text, const QString& search);

// matchingLines of every source file in list order. Entries that name no
// readable file, or a relative path, are skipped.
QStringList search(const QStringList& sources, const QStringList& treeNames,
                   const QStringList& treePaths, const QString& search);

} // namespace KnownFontSearch
