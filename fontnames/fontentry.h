#pragma once
// What the x-height window makes of the text typed into its field: a path
// to a font or metric file, or a bare name looked up in the TeX trees.
#include <QString>
#include <optional>

namespace Module1 {

struct FontEntry {
    enum class Kind {
        Empty,      // nothing typed: the window closes
        TwoPeriods, // a file name with more than one period
        Name,       // a bare name, looked up with kpsewhich
        Path,       // an absolute path, measured as it stands
    };
    Kind kind = Kind::Empty;
    QString name;      // the file name without its extension
    QString extension; // "." and what follows the period; "" for none
    QString path;      // Path: the entry as typed
};

// Reads the field's text, trimmed first.
FontEntry parseFontEntry(const QString& text);

struct FoundFontFile {
    QString path;
    QString extension;
};
// The first of name + ".afm", ".tfm", ".pfa", ".pfb", ".ttf" that kpsewhich
// finds; nullopt for none.
std::optional<FoundFontFile> findFontFile(const QString& name);
// What the window says when findFontFile finds nothing.
QString unableToFindMessage(const QString& name);

// How a file of that extension is measured (case ignored): AFM, Type 1 and
// TrueType files as files, TFM names by tracing; others not at all.
bool isMeasuredAsFile(const QString& extension);
bool isTraced(const QString& extension);

} // namespace Module1
