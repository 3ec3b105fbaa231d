#pragma once
// The archive programs read options from the environment as well as from
// their arguments: zip from ZIP and ZIPOPT, unzip from UNZIP and UNZIPOPT,
// zipinfo (unzip -Z) from ZIPINFO and ZIPINFOOPT, tar from TAR_OPTIONS and
// the gzip it runs from GZIP. A user's "UNZIP=-^" would let unzip write what
// a listing did not count, a "TAR_OPTIONS=--transform=..." let tar write
// elsewhere than it lists, a "ZIPOPT=-j" change what an archive holds: every
// run of them goes through env with these variables unset.
#include <QString>
#include <QStringList>

namespace Platform {

// The program that runs another with the option variables unset.
inline const QString kOptionsClearingProgram = QStringLiteral("/usr/bin/env");

// The arguments of kOptionsClearingProgram that run program with arguments,
// the option variables unset.
QStringList optionsCleared(const QString& program, const QStringList& arguments);

// The same words as shell text, to stand before a command's program:
// "/usr/bin/env -u ZIP ... ".
QString optionsClearedText();

} // namespace Platform
