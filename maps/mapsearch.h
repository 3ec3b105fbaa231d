#pragma once
// Looking fonts up in the map files.
#include <QString>
#include <QStringList>

namespace Module1 {

// The lines of the active pdftex.map (below Module1::psfonts) that begin with
// the font name and a blank, in file order, without line ends; none when
// there is no such line or the map cannot be read.
QStringList searchpdftexmap(const QString& fontName);

// The lines of a map text that begin with the font name and a blank.
QStringList mapLinesOf(const QString& mapText, const QString& fontName);

// The lines of the map files in the dvips map folders of the distribution's
// trees and the local tree that hold target (a basic regular expression, as
// grep reads it; ci 1 ignores case), each as the file's path, a colon and the
// line, separated by line feeds; "" for none.
QString searchsysmaps(const QString& target, int ci);
// The same for the permanent personal tree's dvips map folder; with exactly
// one map file there the lines come without its path.
QString searchhomemaps(const QString& target, int ci);
// The hits of both, the system's first, a line feed between them; "" when
// neither found the target.
QString searchtexmfmaps(const QString& target, int ci);

} // namespace Module1
