#include "tracer/namewalk.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace Tracer {

namespace {

QStringList walk(const QStringList& folders, const std::function<bool(const QString&)>& wanted)
{
    QSet<QString> found;
    for (const QString& folder : folders) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        QDirIterator it(folder,
                        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (wanted(path))
                found.insert(path);
        }
    }
    QStringList sorted(found.begin(), found.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

QStringList entriesNamed(const QStringList& folders, const QString& name, Qt::CaseSensitivity cs)
{
    if (name.isEmpty())
        return {};
    return walk(folders, [&](const QString& path) {
        return QStringView(path).mid(path.lastIndexOf(u'/') + 1).compare(name, cs) == 0;
    });
}

QStringList entriesHolding(const QStringList& folders, const QString& text)
{
    if (text.isEmpty())
        return {};
    return walk(folders,
                [&](const QString& path) { return path.contains(text, Qt::CaseInsensitive); });
}

QStringList withoutMailMessages(const QStringList& paths)
{
    QStringList kept;
    for (const QString& path : paths) {
        if (!path.contains(u".emlx"_s, Qt::CaseInsensitive))
            kept << path;
    }
    return kept;
}

} // namespace Tracer
