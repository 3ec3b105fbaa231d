#pragma once
// Edits of the property lists afm2tfm writes: the design size, and the
// virtual font's own entries, which pltotf does not know.
#include <QString>
#include <QStringList>

namespace Afm2tfm {

// The lines with the first "(DESIGNSIZE" line (any case) replaced by
// "(DESIGNSIZE R " + size + ")"; false when there is none.
bool patchDesignSize(QStringList& lines, const QString& size);
// Patches the work file as patchDesignSize does, each line written with a line
// feed; a file without such a line stays as it is. False when the file could
// not be read or written.
bool patchDesignSizeFile(const QString& file, const QString& size);

// The text of a virtual property list less its VTITLE, MAPFONT and MAP
// entries (each with what it holds), and less the lines that leaves blank:
// the property list of the same font's TFM file.
QString withoutVirtualEntries(const QString& vpl);

} // namespace Afm2tfm
