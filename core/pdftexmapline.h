#pragma once
// One line of a pdfTeX font map (pdftex.map), read as pdfTeX reads it: the
// TFM name; then, unless the next field is a number, a quoted special or a
// file field, the PostScript name; font flags; quoted specials; and file
// fields, each "<", "<<" or "<[" followed, with or without blanks between, by
// a file name. A file name ending in ".enc" is an encoding, any other the
// font file.
#include <QString>
#include <QStringList>

#include <optional>

struct PdftexMapLine {
    QString tfmName;
    QString psName; // "" when the line names none ("amarbi <amarbi.pfb")
    QString special;
    QStringList encodingFiles;
    QString fontFile; // the first font file named; "" when none is
    // The PostScript name with the bare words that follow it and are no font
    // flags, as the line writes them: a name with blanks written whole
    // ("URW PalladioL Roman"); "" when no such word follows.
    QString splitName;

    // The fields of line; nullopt for an empty line or a comment line (one
    // that starts with "%", "#", ";" or "*").
    static std::optional<PdftexMapLine> parse(const QString& line);
};

// The first PostScript name among the lines of a map text that
// Platform::isPostScriptName refuses, a name split by blanks given whole;
// nullopt when every line's passes.
std::optional<QString> refusedPostScriptName(const QString& mapText);
