#pragma once
// Names read from the text of font and metric files: the PostScript and family
// names of Type 1 fonts (PFA, or the clear-text start of a PFB), the font and
// family names of AFM files, and the fonts a VPL file maps to. Files are read
// as Latin-1 bytes, their lines ended by CR, LF or CR LF alike
// (Module1::textLines); a file that cannot be read holds no names.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Module1 {

// The PostScript name that the font's clear text (PFB or PFA, up to "eexec")
// gives its "/FontName" entry, without the leading "/": the entry may stand
// anywhere in a line, outside a comment, and a later one replaces an earlier
// one, as in the interpreter that loads the font; "" when there is none.
QString readhead(const QString& fontFile);

// The installer tool that copies an AFM file's FontName into a map line, by
// the way it reads the file: both end a line at each CR, LF or CR LF, and
// take the key in its case and the last FontName line they read.
enum class AfmReader {
    // afm2tfm: every line of the file, the key at the line's start and ended
    // by white space.
    Afm2tfm,
    // fontinst (TeX): the lines up to the one of EndFontMetrics, blanks and
    // tabs before the key skipped, the key ended by a blank or tab.
    Fontinst,
};
// The value of each FontName line that reader reads in the AFM file, in file
// order: the rest of the line trimmed, as the file's bytes.
QList<QByteArray> afmFontNames(const QString& afmFile, AfmReader reader);

// Font name and family name from the header of an AFM file (the lines before
// StartCharMetrics), keys read as fontinst reads them, a later line of a key
// replacing an earlier one; always two elements, "" for a name not found.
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
