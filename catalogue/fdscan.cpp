#include "catalogue/fdscan.h"

#include "catalogue/fdtreewalk.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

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

FdScan FdScan::run(const QList<FdTree>& trees)
{
    // The trees are walked side by side (the walks share nothing), then
    // taken in their order.
    std::vector<std::future<QStringList>> walks;
    for (const FdTree& tree : trees) {
        walks.push_back(std::async(std::launch::async, [&tree] {
            return tree.path.isEmpty()
                       ? QStringList()
                       : FdTreeWalk::fdFiles(tree.path + u"/tex/latex"_s, tree.extensionCase);
        }));
    }
    FdScan scan;
    QHash<QString, QString> keyOf; // lower-case name to its key in dict
    for (qsizetype t = 0; t < trees.size(); ++t) {
        const FdTree& tree = trees[t];
        const QStringList paths = walks[std::size_t(t)].get();
        keyOf.reserve(keyOf.size() + paths.size());
        for (const QString& path : paths) {
            const QString name = path.mid(path.lastIndexOf(u'/') + 1);
            const QString folded = name.toLower();
            const auto known = keyOf.constFind(folded);
            if (known == keyOf.constEnd()) {
                keyOf.insert(folded, name);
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
