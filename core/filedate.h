#pragma once
// The dates the lists show for files.
#include <QDateTime>
#include <QFileInfo>
#include <QString>

namespace Module1 {

// A file's modification date as SQL date text ("2022-03-07"); "" for a
// missing file.
inline QString sqlDate(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.lastModified().date().toString(Qt::ISODate) : QString();
}

} // namespace Module1
