#pragma once
// A row of the TFM examiner's "Real font listing": a base font with the
// PostScript name and the font file that the first line of the active
// pdftex.map for it names, read as pdfTeX reads the line.
#include <QString>
#include <QStringList>

struct RealFont {
    // What the listing shows where the map cannot tell.
    static constexpr const char* kUnknown = "????";

    QString tfm;
    QString postScriptName;  // "????" when the map has no line; "" when the
                             // line names none
    QString fontFile;        // "????" without a line or with only encoding
                             // files; empty when the line names no file
    bool unresolved = false; // no font file can be named

    // The row of tfm from its map lines (the first one counts).
    static RealFont fromMapLines(const QString& tfm, const QStringList& mapLines);
};
