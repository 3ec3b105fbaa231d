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

} // namespace Module1
