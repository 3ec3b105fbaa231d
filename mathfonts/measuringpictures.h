#pragma once
// Measuring letters through pictures, as both math font windows do: latex
// typesets a document of one letter per page (alone, then behind a hairline
// rule a fixed distance left of its origin), dvipng crops each page to its
// ink, and the picture sizes, read from the PNG headers, give each letter's
// ink width and left side. Advance widths and italic corrections come from
// the property list (VPL) of the built virtual font.
#include "platform/workfolder.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>

namespace MathFonts {

// Width and height from a PNG file's IHDR chunk; nullopt, with the reason in
// error, for a file that is not a PNG or is cut short.
std::optional<QSize> pngSize(const QByteArray& png, QString* error);

// "lst.txt" of a folder of measuring pictures: one line per "glt" + N +
// ".png", names in the shell's order, "NAME: PNG image data, W x H". A file
// that is no PNG fails, with the reason in error.
std::optional<QByteArray> pictureListing(const QString& folder, QString* error);

// The page number and width of one listing line: the number after the
// line's first three characters, and the last word before its first " x ";
// nullopt for an empty line.
std::optional<std::pair<int, int>> listedPicture(const QString& line);

// The page widths of the listing's lines, index page - 1; 0 for pages not
// listed; pages outside 1 to Pages are ignored.
template <std::size_t Pages> std::array<int, Pages> pageWidths(const QStringList& listingLines)
{
    std::array<int, Pages> widths{};
    for (const QString& line : listingLines) {
        const std::optional<std::pair<int, int>> picture = listedPicture(line);
        if (picture && picture->first >= 1 && std::size_t(picture->first) <= Pages)
            widths[std::size_t(picture->first - 1)] = picture->second;
    }
    return widths;
}

// The ink width kept for a letter: its picture's width times 1.004, rounded.
int inkWidth(int pictureWidth);
// The distance from a letter's origin to the left edge of its ink: the width
// of its picture behind the rule, less the rule's distance from the origin in
// pixels, less the width of the letter alone.
int leftSide(int alone, int behindRule, int ruleDistance);

// One character block of a property list.
struct VplCharacter {
    int code = 0;
    std::optional<int> advance; // 1000 x CHARWD, rounded; none without one
    int italic = 0;             // 1000 x CHARIC, rounded; 0 without one
};

// The character blocks from the one "(CHARACTER D 65 " on, in file order,
// up to the first code above lastCode; nullopt when that block is missing or
// repeated.
std::optional<QList<VplCharacter>> vplCharacters(const QString& vpl, int lastCode);

// Runs latex on stem + ".tex" in workFolder and dvipng on its DVI, every page
// cropped to its ink at dpi, page N written as stem + N + ".png"; a failing
// program is shown. Each runs only while workFolder is still the folder
// made (told otherwise). True when both succeeded.
bool renderPictures(const Platform::WorkFolder& workFolder, const QString& stem, int dpi);

// Moves the named files from one folder into another, replacing files of the
// same names there; only those names are touched. False, with the reason in
// error, at the first that is missing or cannot be moved.
bool movePictures(const QString& from, const QStringList& names, const QString& to, QString* error);

// False after showing why when the master folder holds a link that a write
// into it would follow (see linkedEntry).
bool masterFolderWithoutLinks(const QString& masterFolder);

// Makes the master folder's sub-folder name when it is missing; false after
// showing that it could not be made (or that there is no master folder, or
// that the master folder holds a link).
bool makeMasterSubfolder(const QString& masterFolder, const QString& name);

// Moves the named measuring pictures from the work folder into tmp (which
// must exist, see makeMasterSubfolder) and
// writes their listing (pictureListing) there as "lst.txt": the listing, or
// nullopt after the failure was shown.
std::optional<QByteArray> measuringListing(const QString& workFolder, const QStringList& names,
                                           const QString& tmp);

// The message for a property list without the block "(CHARACTER D 65 ".
QString vplWithoutLetterA(const QString& vplName);

// stem + N + ".png" for N from 1 to count: the pictures of a document of
// count pages.
QStringList pictureNames(const QString& stem, int count);

} // namespace MathFonts
