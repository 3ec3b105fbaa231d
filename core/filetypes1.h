#pragma once
// The file types that drop lists accept and the font open dialog filters on:
// "Folder", "Any" and "Font". Made once at start-up.
#include <QString>

struct FileType {
    QString name;
    QString extensions; // comma-separated, each with its leading dot; empty: any
    QString macType;
    QString macCreator;

    // The Qt name filter of an open dialog: "Font (*.ttf *.pfb ...)", "Any (*)".
    QString nameFilter() const;
    // Whether a dropped or chosen file or folder is of this type (extensions
    // compared without regard to case).
    bool accepts(const QString& path) const;
};

namespace FileTypes1 {

// Makes the three types, in the order "Folder", "Any", "Font".
void _Initialize();
// Whether _Initialize has run.
bool initialized();

// Any file or folder: what the drop lists accept.
const FileType& Any();
// Font and metric files: the filter of the font open dialog.
const FileType& Font();

} // namespace FileTypes1
