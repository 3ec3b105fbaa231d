#include "fontnames/fonttools.h"

#include "core/kpsewhich.h"

#include <QFileInfo>

namespace Module1 {

QString texFilePath(const QString& fileName)
{
    const QString path = kpsewhichFile(fileName);
    // A file found in the current folder comes as "./name"; the tools that
    // read it may run elsewhere.
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

} // namespace Module1
