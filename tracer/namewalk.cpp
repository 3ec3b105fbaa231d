#include "tracer/namewalk.h"

#include "platform/treewalk.h"

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace Tracer {

namespace {

// Every entry below folders that wanted takes, each path once.
QStringList walk(const QStringList& folders,
                 const std::function<bool(const Platform::WalkEntry&)>& wanted)
{
    Platform::TreeWalk treeWalk;
    treeWalk.wanted = wanted;
    QStringList found = Platform::walkTrees(folders, treeWalk).paths;
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

} // namespace

QStringList entriesNamed(const QStringList& folders, const QString& name, Qt::CaseSensitivity cs)
{
    if (name.isEmpty())
        return {};
    return walk(folders, [&](const Platform::WalkEntry& entry) {
        return QString::fromLocal8Bit(entry.name).compare(name, cs) == 0;
    });
}

QStringList entriesHolding(const QStringList& folders, const QString& text)
{
    if (text.isEmpty())
        return {};
    return walk(folders, [&](const Platform::WalkEntry& entry) {
        return QString::fromLocal8Bit(entry.path).contains(text, Qt::CaseInsensitive);
    });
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
