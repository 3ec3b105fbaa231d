#pragma once
// What the source files of the OpenType installer window share.
#include <QString>
#include <QStringList>

namespace OtfinstWindowParts {

// Writes one line to the job log.
void log(const QString& text);
// otfinfo run on a font of the dropped folder; the output, or "" after the
// failure was shown (report) or silently.
QString otfinfo(const QString& folder, const QStringList& options, const QString& font,
                bool report);

} // namespace OtfinstWindowParts
