#include "fontnames/seekafmtfm.h"

#include "core/kpsewhich.h"
#include "core/namesearch.h"

namespace Module1 {

namespace {

// The first file of that name in the home folder (case ignored); "".
QString inHomeFolder(const QString& fileName)
{
    const QStringList found = findByName({}, fileName);
    return found.isEmpty() ? QString() : found.first();
}

} // namespace

QString seekAFMtfm(const QString& name)
{
    // An AFM anywhere wins over a TFM in the trees.
    for (const char* extension : {".afm", ".tfm"}) {
        const QString fileName = name + QLatin1String(extension);
        QString path = kpsewhichPath(fileName);
        if (path.isEmpty())
            path = inHomeFolder(fileName);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

} // namespace Module1
