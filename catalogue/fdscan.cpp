#include "catalogue/fdscan.h"

#include "catalogue/fdtreewalk.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include <functional>
#include <future>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The file's modification date as an SQL date.
QString dated(const QString& path)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    return u"  (dated "_s +
           (modified.isValid() ? modified.toString(u"yyyy-MM-dd"_s) : u"unknown"_s) + u')';
}

} // namespace

QList<FdTree> FdScan::trees(const QString& texmfdist, const QString& texmflocal,
                            const QString& texmfhome, const QString& texmfvar)
{
    return {
        {texmfdist, u" noted in texmfdist"_s, Qt::CaseInsensitive, false},
        {texmflocal, u" noted while scanning texmflocal"_s, Qt::CaseInsensitive, true},
        {texmfhome, u" noted while scanning texmfhome"_s, Qt::CaseInsensitive, true},
        // Here only names that end in ".fd" exactly; above, any case of it.
        {texmfvar, u" noted while scanning texmfvar"_s, Qt::CaseSensitive, true},
    };
}

namespace {

// The .fd files of a tree with their names, and the names in lower case by
// which they are compared.
struct TreeFiles {
    QStringList paths;
    QStringList names;
    QStringList folded;
};

TreeFiles walk(const FdTree& tree)
{
    TreeFiles files;
    if (tree.path.isEmpty())
        return files;
    files.paths = FdTreeWalk::fdFiles(tree.path + u"/tex/latex"_s, tree.extensionCase);
    files.names.reserve(files.paths.size());
    files.folded.reserve(files.paths.size());
    for (const QString& path : std::as_const(files.paths)) {
        files.names << path.mid(path.lastIndexOf(u'/') + 1);
        files.folded << files.names.constLast().toLower();
    }
    return files;
}

} // namespace

FdScan FdScan::run(const QList<FdTree>& trees)
{
    // The trees are walked side by side (the walks share nothing), their
    // names taken apart there too, then taken in their order.
    std::vector<std::future<TreeFiles>> walks;
    for (const FdTree& tree : trees)
        walks.push_back(std::async(std::launch::async, walk, std::cref(tree)));
    FdScan scan;
    QHash<QString, QString> keyOf; // lower-case name to its key in dict
    for (qsizetype t = 0; t < trees.size(); ++t) {
        const FdTree& tree = trees[t];
        const TreeFiles files = walks[std::size_t(t)].get();
        keyOf.reserve(keyOf.size() + files.paths.size());
        for (qsizetype i = 0; i < files.paths.size(); ++i) {
            const QString& path = files.paths[i];
            const QString& name = files.names[i];
            const auto known = keyOf.constFind(files.folded[i]);
            if (known == keyOf.constEnd()) {
                keyOf.insert(files.folded[i], name);
                scan.dict.insert(name, path);
                continue;
            }
            QString& recorded = scan.dict[*known];
            scan.report << u"Duplicate "_s + name + tree.phrase
                        << u"  0: "_s + recorded + dated(recorded)
                        << u"  1: "_s + path + dated(path);
            if (tree.laterWins)
                recorded = path;
        }
    }
    return scan;
}

QStringList FdScan::reportWithAdvice() const
{
    return report + QStringList{u"You need take no action unless you are having problems "
                                "with font behavior."_s,
                                u"Search for all occurrences of the duplicated names, and "
                                "delete unwanted copies."_s,
                                u"Use 'kpsewhich x.fd' (where x.fd is the duplicate name) "
                                "to learn which is currently read by LaTeX."_s};
}
