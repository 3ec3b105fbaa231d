#pragma once
// The master folder's "settings": 12 lines identified by position, the
// options, the spacing, the family, the scale and the three text TFMs of the
// last build.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace MathTime {

struct Settings {
    bool keepV = false; // "-v": the mtpro2 italic v stays
    bool keepW = false; // "-w"
    int left = 0;       // additional spacing, thousandths of an em
    int right = 0;
    QString family;                          // the Berry name of the text family
    QString scale;                           // the scale field as typed
    QString italicTfm, romanTfm, boldTfm;    // TFM names without ".tfm"
    QString italicPath, romanPath, boldPath; // where kpsewhich found them
    // "-n": the mtpro2 numerals stay; absent in a file of 11 lines.
    std::optional<bool> keepNumerals;
};

// Reads the lines of "settings"; nullopt when there are fewer than 11, or a
// key line (2 to 10) has no "=". A spacing value of two comma-separated parts
// gives left and right, any other value half of its first number to each.
std::optional<Settings> parseSettings(const QStringList& lines);

// The 12 lines of "settings", each ending with a line feed.
QByteArray formatSettings(const Settings& settings);

} // namespace MathTime
