#include "platform/namequery.h"

#include "platform/paths.h"
#include "platform/shq.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Platform {

QStringList nameQueryArguments(const QStringList& folders, const QString& pattern)
{
    const QStringList wanted = folders.isEmpty() ? QStringList{homeFolder()} : folders;
    QStringList existing;
    for (const QString& folder : wanted) {
        const QFileInfo info(folder);
        // Absolute paths begin with "/", so no folder can read as an option of find.
        if (!folder.isEmpty() && info.isDir())
            existing << info.absoluteFilePath();
    }
    if (existing.isEmpty())
        return {};
    // -H follows a named folder that is a link, but no link found inside it.
    // NUL ends each path, so that no name can pass for two.
    return QStringList{u"-H"_s} + existing + QStringList{u"-iname"_s, pattern, u"-print0"_s};
}

NameQueryResult nameQuery(const QStringList& folders, const QString& pattern, int timeoutMs)
{
    NameQueryResult result;
    const QStringList arguments = nameQueryArguments(folders, pattern);
    if (arguments.isEmpty())
        return result;
    result.command = u"find "_s + shqJoin(arguments);

    const ProcessResult run =
        runProgram(u"find"_s, arguments, QString(), timeoutMs, ErrorChannel::Apart);
    result.exitCode = run.exitCode;
    result.errors = QString::fromLocal8Bit(run.errors);
    QByteArrayList found = run.output.split('\0');
    // A walk cut short may end inside a path: that piece is no path.
    found.removeLast();
    found.removeAll(QByteArray());
    // Byte order, as "LC_ALL=C sort" gives it.
    std::sort(found.begin(), found.end());
    for (const QByteArray& path : std::as_const(found))
        result.paths << QString::fromLocal8Bit(path);
    return result;
}

} // namespace Platform
