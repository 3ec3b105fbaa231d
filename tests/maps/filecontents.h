#pragma once
// A file's bytes as the map tests compare them.
#include <QByteArray>
#include <QFile>
#include <QString>

// The whole file, or "<missing>" when it cannot be read.
inline QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
