#pragma once
// The base font of a math alphabet: the TFM name typed in the window, its
// lookup in the TeX trees and the folders it lies in.
#include <QString>
#include <optional>

namespace Alphabets {

// The name without a ".tfm" ending (compared without regard to case).
QString withoutTfmEnding(const QString& name);

// Whether "OK" is to be enabled after the base-font field changed to text,
// with tfmPath the base TFM found last ("" for none): the typed name (before
// its first ".") differs from that file's, compared without regard to case;
// any name while none was found. nullopt for a blank field: "OK" keeps its
// state.
std::optional<bool> okEnabled(const QString& text, const QString& tfmPath);

// The path kpsewhich finds for name + ".tfm" in the TeX trees
// (Module1::kpsewhichTreeFile: a file in the program's current folder is
// never the answer); "" when it finds none. A name that is not plain
// (Platform::isPlainName) is no TFM name and finds nothing. The run is
// mirrored in Module1::sh.
QString findBaseTfm(const QString& name);

// The names of the folder that holds the TFM (the family) and of the folder
// above it (the vendor); empty where the path has no such folder.
struct FontFolders {
    QString family;
    QString vendor;
};
FontFolders fontFolders(const QString& tfmPath);

} // namespace Alphabets
