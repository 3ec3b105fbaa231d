#include "catalogue/fdscan.h"

#include "catalogue/fdtreewalk.h"
#include "platform/treewalk.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <queue>
#include <utility>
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

QList<FdTree> FdScan::trees(const QStringList& distribution, const QString& texmflocal,
                            const QString& texmfhome, const QString& texmfvar)
{
    QList<FdTree> trees;
    for (const QString& tree : distribution)
        trees.append({tree, u" noted in texmfdist"_s, Qt::CaseInsensitive, false});
    trees.append({
        {texmflocal, u" noted while scanning texmflocal"_s, Qt::CaseInsensitive, true},
        {texmfhome, u" noted while scanning texmfhome"_s, Qt::CaseInsensitive, true},
        // Here only names that end in ".fd" exactly; above, any case of it.
        {texmfvar, u" noted while scanning texmfvar"_s, Qt::CaseSensitive, true},
    });
    return trees;
}

namespace {

// A copy of an .fd file name: the file, the tree it was found in, and its
// name as spelled and in lower case, by which copies compare.
struct Copy {
    qsizetype tree;
    FdTreeWalk::FdFile file;
    QString name;
    QString folded;
};

// The order of the scan: tree by tree, each tree's files in byte order.
bool scannedBefore(const Copy& a, const Copy& b)
{
    return a.tree != b.tree ? a.tree < b.tree : Platform::byteOrder(a.file.bytes, b.file.bytes);
}

// The copies of one name in the order of the scan. Most names have one,
// kept in place: a name costs no memory of its own until it is found again.
using Copies = QVarLengthArray<Copy, 1>;

// The copies of every name as the walk finds them, in any order, and the
// catalogue's entry of each name as the scan in its order would make it: the
// key spelled as the first copy, the path of the last copy from a tree whose
// later copies win (of the first copy when there is none). The names are
// spread over shards by their hash, so that the walk's threads add copies side
// by side.
class NameTable {
public:
    explicit NameTable(const QList<FdTree>& trees) : m_trees(trees) {}
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;

    // From any thread, several at once.
    void add(Copy&& copy)
    {
        Shard& shard = m_shards[qHash(copy.folded) % m_shards.size()];
        std::lock_guard lock(shard.mutex);
        Copies& copies = shard.copies[copy.folded];
        if (copies.isEmpty()) {
            shard.dict.insert_or_assign(copy.name, copy.file.path);
            copies.append(std::move(copy));
            return;
        }
        if (copies.size() == 1)
            shard.repeated << copy.folded;
        const QString key = copies.first().name;
        copies.insert(std::upper_bound(copies.begin(), copies.end(), copy, scannedBefore),
                      std::move(copy));
        if (copies.first().name != key)
            shard.dict.erase(key);
        shard.dict.insert_or_assign(copies.first().name, kept(copies).file.path);
    }

    // The catalogue, and the report of the names found again in the order of
    // the scan. Once: the catalogue's entries are moved out of the table.
    FdScan result()
    {
        // A copy found again, and the path recorded for its name before it.
        struct Again {
            const Copy* copy;
            QString recorded;
        };
        std::vector<Again> found;
        FdScan scan;
        for (const Shard& shard : m_shards) {
            for (const QString& folded : shard.repeated) {
                const Copies& copies = *shard.copies.constFind(folded);
                const Copy* recorded = &copies.first();
                for (const Copy& copy : copies) {
                    if (&copy == &copies.first())
                        continue;
                    found.push_back({&copy, recorded->file.path});
                    if (m_trees[copy.tree].laterWins) {
                        scan.superseded << recorded->file.number;
                        recorded = &copy;
                    } else {
                        scan.superseded << copy.file.number;
                    }
                }
            }
        }
        std::sort(found.begin(), found.end(),
                  [](const Again& a, const Again& b) { return scannedBefore(*a.copy, *b.copy); });
        for (const Again& again : found) {
            const QString& path = again.copy->file.path;
            scan.report << u"Duplicate "_s + again.copy->name + m_trees[again.copy->tree].phrase
                        << u"  0: "_s + again.recorded + dated(again.recorded)
                        << u"  1: "_s + path + dated(path);
        }
        scan.dict = mergedDict();
        return scan;
    }

private:
    struct Shard {
        std::mutex mutex;
        QHash<QString, Copies> copies; // by the name in lower case
        QStringList repeated;          // the names with more than one copy
        std::map<QString, QString> dict;
    };

    const Copy& kept(const Copies& copies) const
    {
        const Copy* kept = &copies.first();
        for (const Copy& copy : copies) {
            if (m_trees[copy.tree].laterWins)
                kept = &copy;
        }
        return *kept;
    }

    // The shards' entries moved into one dictionary, taken in the order of
    // their keys so that each goes in at the end: nothing is copied or freed.
    QMap<QString, QString> mergedDict()
    {
        struct Range {
            std::map<QString, QString>* dict;
            std::map<QString, QString>::iterator next;
        };
        const auto later = [](const Range& a, const Range& b) {
            return b.next->first < a.next->first;
        };
        std::priority_queue<Range, std::vector<Range>, decltype(later)> next(later);
        for (Shard& shard : m_shards) {
            if (!shard.dict.empty())
                next.push({&shard.dict, shard.dict.begin()});
        }
        std::map<QString, QString> merged;
        while (!next.empty()) {
            Range range = next.top();
            next.pop();
            merged.insert(merged.end(), range.dict->extract(range.next++));
            if (range.next != range.dict->end())
                next.push(range);
        }
        return QMap<QString, QString>(std::move(merged));
    }

    const QList<FdTree>& m_trees;
    // Enough that the walk's threads seldom wait for each other's shard.
    std::array<Shard, 64> m_shards;
};

} // namespace

FdScan FdScan::run(const QList<FdTree>& trees, const FdTreeWalk::FolderFiles& found)
{
    QList<FdTreeWalk::Root> roots;
    for (const FdTree& tree : trees)
        roots.append(
            {tree.path.isEmpty() ? QString() : tree.path + u"/tex/latex"_s, tree.extensionCase});
    NameTable names(trees);
    FdTreeWalk::walk(roots, [&](qsizetype root, const QList<FdTreeWalk::FdFile>& files) {
        if (found)
            found(root, files);
        for (const FdTreeWalk::FdFile& file : files) {
            QString name = file.path.mid(file.path.lastIndexOf(u'/') + 1);
            QString folded = name.toLower();
            names.add({root, file, std::move(name), std::move(folded)});
        }
    });
    return names.result();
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
