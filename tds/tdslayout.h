#pragma once
// The TDS folder layout: where a loose file goes in a staged tree, by its
// extension, below a foundry folder and a family folder.
#include <QString>
#include <QStringList>

namespace Tds {

// Where one file is copied, relative to the work folder.
struct Placement {
    QString folder; // "fonts/type1/URW/Times"
    QString name;   // the copy's name
    bool isMap = false;
};

// The foundry typed by the user, blanks at the ends removed.
QString foundryName(const QString& text);
// The family typed by the user, every blank removed: "Times New Roman" is
// the folder "TimesNewRoman".
QString familyName(const QString& text);
// "/" + foundry + "/" + family: the end of every destination folder.
QString familySuffix(const QString& foundry, const QString& family);
// A name that stays one folder inside its parent: Platform::isPlainPathComponent
// (a leading "-" passes; the folder is only ever part of a path).
bool isPlainFolderName(const QString& name);
// Why the text of the field labelled field cannot name a folder of a tree:
// not a plain folder name, or beginning with "-" (read as an option; also the
// font database's placeholder for fonts of no supplier) or "." (hidden). ""
// when it can.
QString folderNameRefusal(const QString& field, const QString& name);

// A file's name as the file list holds it: every backslash removed.
QString listedName(const QString& fileName);
// The part after the last "."; "" for a name without one (or ending in one).
QString extensionOf(const QString& listedName);

// Where the file named fileName goes (extensions compared without regard to
// case): Type 1 fonts and AFM files are copied under their listed name in
// lower case, every other file under its own name.
Placement placeFile(const QString& fileName, const QString& suffix);

// The ten folders of a loose-file tree, each ending in suffix, whether or not
// a file goes into it.
QStringList skeletonFolders(const QString& suffix);

} // namespace Tds
