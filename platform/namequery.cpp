#include "platform/namequery.h"

#include "platform/paths.h"
#include "platform/shq.h"

#include <QFileInfo>

namespace Platform {

QString nameQueryCommand(const QStringList& folders, const QString& pattern, bool nulSeparated)
{
    const QStringList wanted = folders.isEmpty() ? QStringList{homeFolder()} : folders;
    QStringList words;
    for (const QString& folder : wanted) {
        const QFileInfo info(folder);
        // Absolute paths begin with "/", so no folder can read as an option of find.
        if (!folder.isEmpty() && info.isDir())
            words << shq(info.absoluteFilePath());
    }
    if (words.isEmpty())
        return QStringLiteral("true");

    // -H follows a named folder that is a link, but no link found inside it.
    // Complaints about unreadable folders are not results.
    QString command = QStringLiteral("find -H ") + words.join(QLatin1Char(' ')) +
                      QStringLiteral(" -iname ") + shq(pattern);
    if (nulSeparated)
        command += QStringLiteral(" -print0 2>/dev/null | LC_ALL=C sort -z");
    else
        command += QStringLiteral(" -print 2>/dev/null | LC_ALL=C sort");
    return command;
}

} // namespace Platform
