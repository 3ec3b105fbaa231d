#pragma once
// Finding the italic, roman and bold roman TFM names of a text family from
// its font definition files: the T1 files first, else the LY1, else the OT1
// ones; within an encoding the suffix "x" before none before "j".
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace MathTime {

// The .fd files to read, in the order of use (suffix "x", none, "j"); ""
// where none was found. Each is a path of the search result as it stands, so
// a name in upper case (T1PPLX.FD) is read like one in lower case.
using FdSlots = std::array<QString, 3>;

// Sorts the lines of a tree search for "*1" + berry + "*.fd" into the slots.
// A later file of a slot replaces an earlier one; files of a later encoding
// are used only when no file of an earlier one filled any slot.
FdSlots pickFdFiles(const QString& searchResult);

// A font that an .fd file declares for a shape through package macros: its
// name is unknown.
struct UnknownFont {
    QString declared; // as the file writes it
    QString fdFile;
};

struct TextFonts {
    std::array<QString, 3> names; // italic, roman, bold roman; "" when not found
    bool several = false;         // a shape is declared more than once
    // The first font declared for a shape by macros, if any; it tells why a
    // shape was not found.
    std::array<std::optional<UnknownFont>, 3> unknown;
    bool found(int i) const { return !names[i].isEmpty(); }
};

// Each font from the first file, in slot order, that declares it by a known
// name: medium italic, medium upright, bold upright (Module1::parsefd's
// series).
TextFonts readTextFonts(const FdSlots& fdFiles);

// The message naming the shapes that no file declares; "" when none.
QString missingShapesMessage(const TextFonts& fonts);
// The message naming the shapes that the files declare only through macros,
// whose names the user must give; "" when none.
QString unknownNamesMessage(const TextFonts& fonts);

} // namespace MathTime
