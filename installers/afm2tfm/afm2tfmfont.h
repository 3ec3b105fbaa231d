#pragma once
// One font of an afm2tfm installation: the names its files get, the design
// size typed in its row, and the argument list of its afm2tfm run.
#include <QString>
#include <QStringList>
#include <optional>

namespace Afm2tfm {

// The encoding chosen in the window: the default one, or LY1 (afm2tfm
// re-encodes the font with texnansx.enc).
enum class Encoding { Default, LY1 };

// "u" or "ly1": what the fd file's name begins with.
QString encodingPrefix(Encoding encoding);

// The name of the metric file that afm2tfm's virtual output becomes: the AFM
// base name; with LY1 its trailing "8a" (any case) becomes "8y", or "8y" is
// appended.
QString metricName(const QString& afm, Encoding encoding);
// The raw font's name with RAW checked: the AFM base name less its last two
// characters, followed by "7z".
QString rawName(const QString& afm);

// The design size typed in a row, as afm2tfm's property lists write it:
// "" for none ("", "10", "0"), "12" and "12." give "12.0", "7.5" stays.
// Nothing for a text that is no number of points.
std::optional<QString> designSize(const QString& cell);

// What one font's row asks for.
struct FontRow {
    QString afm;     // the AFM base name
    QString afmFile; // the AFM file's name, in the work folder
    QString options; // the "Options" cell as typed
    bool raw = false;
};

// The arguments of the font's afm2tfm run in the work folder: the AFM file
// (as "./" + its name, so that no name reads as an option),
// the options cell split into words (each an argument, whatever it holds),
// "-T texnansx.enc" for LY1, "-v" with the metric name, and the raw name when
// RAW is checked in the default encoding.
QStringList afm2tfmArguments(const FontRow& row, Encoding encoding);

// Whether the row makes a raw font of its own name (RAW in the default encoding).
bool makesRawFont(const FontRow& row, Encoding encoding);

} // namespace Afm2tfm
