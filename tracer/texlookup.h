#pragma once
// Asking kpsewhich whether TeX finds a file. The file name is one argument
// after "--", so a name from a typed line or a log is never an option or
// shell text.
#include <QString>
#include <QStringList>

namespace Tracer {

// Whether kpsewhich finds fileName (an empty answer or a failed run: no).
bool texFinds(const QString& fileName);

} // namespace Tracer
