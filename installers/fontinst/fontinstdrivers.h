#pragma once
// The two fontinst driver files of a family and the TeX runs on them: the
// family driver builds the metrics, virtual fonts and .fd files through
// \latinfamily and records what it did; the map driver reads the record back
// and writes the map file and the pltotf script.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace FontinstDrivers {

// Whether the prefix can name the driver files: exactly three ASCII letters
// or digits.
bool isValidPrefix(const QString& prefix);

// 0 no expert fonts, 1 expert fonts ("8x" in a Berry name), 2 expert and
// small-caps fonts ("c8a" or "cj8a"), from the family's font Berry names.
int expertLevel(const QStringList& berryNames);

// The file names of the two drivers.
QString familyDriverName(const QString& prefix);
QString mapDriverName(const QString& prefix);

// The texts of the two drivers, every line ended by a line feed.
QByteArray familyDriver(const QString& prefix, bool monowidth, int hasexpert);
QByteArray mapDriver(const QString& prefix);

// The shell text that runs tex on a driver file in the work folder.
QString texRunCommand(const QString& workFolder, const QString& driverFile);

} // namespace FontinstDrivers
