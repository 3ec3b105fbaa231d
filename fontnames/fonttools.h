#pragma once
// Where the tools that measure fonts find their files.
#include <QString>

namespace Module1 {

// The absolute path of the file kpsewhich finds for fileName; "" for none.
// The run is mirrored in Module1::sh.
QString texFilePath(const QString& fileName);

} // namespace Module1
