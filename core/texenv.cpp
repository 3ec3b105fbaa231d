/*
 * Sorts paths by the TeX tree they belong to, reading the scan's tree variables afresh on each
 * call, so an answer changes when they do. pathIsUnder compares cleaned text and carries the
 * membership tests: inPersonalTree builds on inImpermanentTree, and distributionTrees keeps the
 * search path entries that these tests leave over. Links are resolved only in stepLeavingTree and
 * in the duplicate check of distributionTrees.
 */
#include "core/texenv.h"

#include "core/init.h"
#include "core/module1.h"
#include "platform/paths.h"
#include "platform/shq.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Module1 {

QString homePath()
{
    return homedir.isEmpty() ? Platform::homeFolder() : homedir;
}

QString impermanentTreeOf(const QString& texmfvar, const QString& home, const QString& texmfhome)
{
    if (texmfvar.isEmpty() || home.isEmpty())
        return {};
    static const QRegularExpression linuxName(
        QRegularExpression::anchoredPattern(u"\\.texlive\\d{4}"_s));
    static const QRegularExpression macName(QRegularExpression::anchoredPattern(u"\\d{4}"_s));
    const QString cleanHome = QDir::cleanPath(home);
    // Both forms are judged by the folder above TEXMFVAR: for /home/u/.texlive2023/texmf-var, tree
    // is /home/u/.texlive2023 and parent is /home/u.
    const QFileInfo tree(QFileInfo(QDir::cleanPath(texmfvar)).path());
    const QString parent = tree.path();
    const bool perRelease =
        (parent == cleanHome && linuxName.match(tree.fileName()).hasMatch()) ||
        (parent == cleanHome + u"/Library/texlive"_s && macName.match(tree.fileName()).hasMatch());
    if (!perRelease || tree.isSymLink())
        return {};
    // A per-release folder that also holds lasting files must not count as impermanent. An empty
    // texmfhome excludes nothing, since pathIsUnder is false for it.
    for (const QString& other :
         {texmfhome, Platform::documentsFolder(), Platform::preferencesFolder()}) {
        if (pathIsUnder(other, tree.filePath()))
            return {};
    }
    return tree.filePath();
}

QString impermanentTree()
{
    return impermanentTreeOf(texmfvar, homePath(), texmfhome);
}

QString permanentTree()
{
    if (!texmfhome.isEmpty())
        return texmfhome;
    return QDir::cleanPath(homePath()) + u"/texmf"_s;
}

bool pathIsUnder(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString p = QDir::cleanPath(path);
    const QString f = QDir::cleanPath(folder);
    // The added slash keeps /a/texmf-var from counting as below /a/texmf; the root folder already
    // ends with one.
    return p == f || p.startsWith(f.endsWith(u'/') ? f : f + u'/');
}

bool inImpermanentTree(const QString& path)
{
    return pathIsUnder(path, impermanentTree()) || pathIsUnder(path, texmfvar) ||
           pathIsUnder(path, texmfconfig);
}

QString stepLeavingTree(const QString& root, const QString& relative)
{
    const QString resolvedRoot = QFileInfo(root).canonicalFilePath();
    QString step;
    for (const QString& name : relative.split(u'/', Qt::SkipEmptyParts)) {
        step += (step.isEmpty() ? QString() : u"/"_s) + name;
        const QFileInfo info(root + u'/' + step);
        // exists() follows links and is false for a dangling one, hence the second test. Where
        // nothing is there at all, no deeper step can exist either.
        if (!info.exists() && !info.isSymLink())
            return {};
        const QString resolved = info.canonicalFilePath();
        // A dangling link resolves to "". A step such as "a/.." resolves to the root and is
        // returned too.
        if (resolved.isEmpty() || resolved == resolvedRoot || !pathIsUnder(resolved, resolvedRoot))
            return step;
    }
    return {};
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
    QStringList resolved; // each tree's canonical path, by which trees compare
    const auto add = [&trees, &resolved](const QString& tree) {
        const QString canonical = QFileInfo(tree).canonicalFilePath();
        // A tree that is not on disk has no canonical path, so its cleaned name serves as the key.
        const QString key = canonical.isEmpty() ? QDir::cleanPath(tree) : canonical;
        if (resolved.contains(key))
            return;
        resolved << key;
        trees << tree;
    };
    for (const QString& tree : std::as_const(texmf)) {
        if (!inPersonalTree(tree) && !pathIsUnder(tree, texmflocal) &&
            !pathIsUnder(tree, texmfsysconfig) && !pathIsUnder(tree, texmfsysvar))
            add(tree);
    }
    // This skips the filters above; add drops it when the loop already took the same folder.
    if (!texmfdist.isEmpty())
        add(texmfdist);
    return trees;
}

QString kpsewhichCommand()
{
    return shq(Platform::texProgram(u"kpsewhich"_s));
}

QString tildePath(const QString& path)
{
    const QString h = QDir::cleanPath(homePath());
    const QString clean = QDir::cleanPath(path);
    // With home /home/a, /home/a/texmf becomes ~/texmf, while /home/ab and /home/a itself stay
    // written out.
    if (!h.isEmpty() && h != u'/' && clean.startsWith(h + u'/'))
        return u'~' + clean.mid(h.size());
    return clean;
}

} // namespace Module1
