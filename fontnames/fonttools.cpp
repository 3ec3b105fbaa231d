#include "fontnames/fonttools.h"

#include "core/kpsewhich.h"

#include <QFileInfo>

namespace Module1 {

namespace {

// A file found in the current folder comes as "./name"; the tools that read
// it may run elsewhere.
QString absolute(const QString& path)
{
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

} // namespace

QString texFilePath(const QString& fileName)
{
    return absolute(kpsewhichPath(fileName));
}

QHash<QString, QString> texFilePaths(const QStringList& fileNames)
{
    QHash<QString, QString> paths = kpsewhichPaths(fileNames);
    for (QString& path : paths)
        path = absolute(path);
    return paths;
}

} // namespace Module1
