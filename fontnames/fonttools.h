#pragma once
// Where the tools that measure fonts find their files.
#include <QHash>
#include <QString>
#include <QStringList>

namespace Module1 {

// The absolute path of the file kpsewhich finds for fileName; "" for none.
QString texFilePath(const QString& fileName);
// The same for many names in one run: the names found, with their paths.
QHash<QString, QString> texFilePaths(const QStringList& fileNames);

} // namespace Module1
