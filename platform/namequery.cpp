#include "platform/namequery.h"

#include "platform/paths.h"
#include "platform/shq.h"
#include "platform/treewalk.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

// The folders searched: those named that exist, as absolute paths.
QStringList existingFolders(const QStringList& folders)
{
    const QStringList wanted = folders.isEmpty() ? QStringList{homeFolder()} : folders;
    QStringList existing;
    for (const QString& folder : wanted) {
        const QFileInfo info(folder);
        if (!folder.isEmpty() && info.isDir())
            existing << info.absoluteFilePath();
    }
    return existing;
}

} // namespace

QStringList nameQueryArguments(const QStringList& folders, const QString& pattern)
{
    const QStringList existing = existingFolders(folders);
    if (existing.isEmpty())
        return {};
    // -H follows a named folder that is a link, but no link found inside it.
    // Absolute paths begin with "/", so no folder can read as an option.
    return QStringList{u"-H"_s} + existing +
           QStringList{u"!"_s, u"-xtype"_s, u"d"_s, u"-iname"_s, pattern, u"-print0"_s};
}

NameQueryResult nameQuery(const QStringList& folders, const QString& pattern)
{
    NameQueryResult result;
    const QStringList existing = existingFolders(folders);
    if (existing.isEmpty())
        return result;
    result.command = u"find "_s + shqJoin(nameQueryArguments(existing, pattern));

    const QByteArray bytes = QFile::encodeName(pattern);
    TreeWalk walk;
    walk.wanted = [&bytes](const WalkEntry& entry) {
        return !entry.isFolder && nameMatches(bytes, entry);
    };
    const WalkResult found = walkTrees(existing, walk);
    result.paths = found.paths;
    if (!found.unreadable.isEmpty()) {
        result.exitCode = 1;
        for (const QString& folder : found.unreadable)
            result.errors += u"cannot read "_s + folder + u'\n';
    }
    return result;
}

QString literalPattern(const QString& text)
{
    QString pattern;
    for (const QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'[' || c == u']' || c == u'\\')
            pattern += u'\\';
        pattern += c;
    }
    return pattern;
}

} // namespace Platform
