#pragma once
// Line parsers for the fontname map files: the code tables (supplier.map,
// typeface.map, variant.map) and the per-foundry font lists (adobe.map,
// urw.map, ...). Each parser takes one line and answers a plain row, or
// nothing when the line holds no entry.
#include <QString>
#include <QStringList>

#include <optional>

namespace FontnameMap {

struct Supplier {
    QString id;        // the Berry supplier letter ("p"), "-" for none
    QString shortName; // "adobe"
    QString name;      // "Adobe (p for PostScript)", empty when the line has none
};

struct Typeface {
    QString id;        // the two-character Berry code ("tm")
    QString shortName; // "times"
    QString name;      // "Times", or the remark when the line has no name
};

struct Variant {
    QString id;    // "8r", "i"
    QString names; // "TeXBase1Encoding", or the remark when the line has no name
};

struct FontFile {
    QString berryName;   // "ptmr8a"
    QString psName;      // "Times-Roman"; several words in a few Linotype entries
    QString id;          // "0.4", "0001", "648.0"; empty when the line has none
    QStringList files;   // file names without extension, as written ("tir_____")
    QStringList ignored; // stray words of an irregular line, dropped
};

// Whether a line carries data: not blank and not an "@c" comment.
bool isDataLine(const QString& line);

// Texinfo markup turned into plain text: "@samp{p}" -> "p", "@TeX{}" -> "TeX",
// "@pxref{8r}" -> "see 8r", "No.@: 3" -> "No. 3", "@@" -> "@".
QString plainText(const QString& texinfo);

std::optional<Supplier> parseSupplier(const QString& line);
std::optional<Typeface> parseTypeface(const QString& line);
// Lines that begin with a remark (the obsolete codes) hold no variant.
std::optional<Variant> parseVariant(const QString& line);
// The forms of the lists, words separated by blanks:
//   Berry PSName Vendor ID [files...]   (adobe, bitstrea, itc, monotype, linotype-cd)
//   Berry PSName ??? [files...]         (a vendor placeholder without ID)
//   Berry PSName... ID                  (linotype; the name may hold blanks)
//   Berry PSName [files...]             (urw, yandy, softkey, apple, dtc)
// A remark "@r{...}" is not a file. A file name made of "_" only is a
// placeholder for an unknown name and is left out.
std::optional<FontFile> parseFontFile(const QString& line);

} // namespace FontnameMap
