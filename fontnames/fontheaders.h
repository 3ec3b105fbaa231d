#pragma once
// Names read from the text of font and metric files: the PostScript and family
// names of Type 1 fonts (PFA, or the clear-text start of a PFB), the font and
// family names of AFM files, and the fonts a VPL file maps to. Files are read
// as Latin-1 bytes; a file that cannot be read holds no names.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Module1 {

// The PostScript name of the first "/FontName " line among lines 1 to 51,
// without its leading "/"; "" when there is none.
QString readhead(const QString& fontFile);
// Font name and family name from the "FontName " and "FamilyName " lines among
// lines 1 to 51 of an AFM file; always two elements, "" for a name not found.
QStringList readAFMhead(const QString& afmFile);
// The family name of the first "/FamilyName" entry of the font's clear part
// (up to the line with "eexec"), indented or not, with or without a blank
// after the key: the text in its parentheses, or the whole value when it has
// none.
QString readPFhead(const QString& fontFile);
// The names of the "(FONTNAME " entries of a VPL file, in file order.
QStringList parsevpl(const QString& vplFile);

// The text of a font file as Latin-1: the bytes of a PFB's segments without
// their segment headers, any other file as it is.
QString fontFileText(const QByteArray& bytes);

} // namespace Module1
