#include "core/texenv.h"

#include "core/init.h"
#include "core/module1.h"
#include "platform/paths.h"
#include "platform/shq.h"

#include <QDir>

namespace Module1 {

QString homePath()
{
    return homedir.isEmpty() ? Platform::homeFolder() : homedir;
}

QString impermanentTree()
{
    const QString tree = impermanentTreeOf(texmfvar, homePath());
    if (!tree.isEmpty())
        return tree;
    return QDir::cleanPath(homePath()) + QStringLiteral("/.texlive") + texliveyear;
}

QString permanentTree()
{
    if (!texmfhome.isEmpty())
        return texmfhome;
    return QDir::cleanPath(homePath()) + QStringLiteral("/texmf");
}

bool pathIsUnder(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString p = QDir::cleanPath(path);
    const QString f = QDir::cleanPath(folder);
    return p == f || p.startsWith(f.endsWith(u'/') ? f : f + u'/');
}

bool inImpermanentTree(const QString& path)
{
    return pathIsUnder(path, impermanentTree()) || pathIsUnder(path, texmfvar) ||
           pathIsUnder(path, texmfconfig);
}

bool inPersonalTree(const QString& path)
{
    return pathIsUnder(path, texmfhome) || inImpermanentTree(path);
}

bool inSystemVarTree(const QString& path)
{
    return pathIsUnder(path, texmfsysvar);
}

QStringList distributionTrees()
{
    QStringList trees;
    for (const QString& tree : std::as_const(texmf)) {
        if (!inPersonalTree(tree) && !pathIsUnder(tree, texmflocal) &&
            !pathIsUnder(tree, texmfsysconfig) && !pathIsUnder(tree, texmfsysvar))
            trees << tree;
    }
    return trees;
}

QString kpsewhichCommand()
{
    return shq(Platform::texProgram(QStringLiteral("kpsewhich")));
}

QString tildePath(const QString& path)
{
    const QString h = QDir::cleanPath(homePath());
    const QString clean = QDir::cleanPath(path);
    if (!h.isEmpty() && h != u'/' && clean.startsWith(h + u'/'))
        return u'~' + clean.mid(h.size());
    return clean;
}

} // namespace Module1
