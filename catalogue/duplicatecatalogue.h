#pragma once
// The catalogue of the duplicate search: the files whose name is meaningful
// to TeX, as (name, parent, tree, branch) rows, with an index on the name so
// that the copies of a file in the lower trees are found without a scan.
// Names compare exactly, byte for byte.
#include "core/lsrsections.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

class DuplicateCatalogue {
public:
    // Tree indexes: 0 distribution, 1 local, 2 personal, 3 variable.
    static constexpr int kTreeCount = 4;

    struct Row {
        QString name;   // as the list gives it, such as cmr10.tfm
        QString parent; // the folder below the tree, such as /fonts/tfm/public/cm; "/" at the top
        int tree = 0;
        QString branch; // the first folder below the tree (fonts); empty at the top
        int root = 0;   // which of the tree's folders holds it: the distribution has several
    };

    // The extensions that make a name meaningful to TeX, in their usual order.
    static QStringList defaultTypes();
    // Top-level folders whose files are never catalogued.
    static QStringList excludedBranches();

    // types: the catalogued extensions, compared without regard to case.
    explicit DuplicateCatalogue(const QStringList& types);

    // The sections that follow belong to tree, in its folder of index root;
    // its current branch starts empty. With knownNamesOnly, an entry becomes a
    // row only when a row of that name is catalogued already: a tree that is
    // only ever compared with (the distribution), catalogued after the others,
    // need keep no more.
    void beginTree(int tree, bool knownNamesOnly = false, int root = 0);
    // Catalogues the entries of one folder section of the current tree (as
    // bytes, from an ls-R file or a walk): those with exactly one "." whose
    // extension is a catalogued type, unless the section lies in an excluded
    // branch. Only the names that become rows are made into text.
    void addRawSection(const LsrRawSection& section);

    // Whether an entry may become a row of a tree catalogued with
    // knownNamesOnly: false for most names that are not catalogued yet, true
    // for every one that is. It changes nothing, so threads may ask it at
    // once while no tree is added.
    bool mayBeKnown(QByteArrayView entry) const;

    const std::vector<Row>& rows() const { return m_rows; }
    // Indexes into rows() of the rows of tree, in the order they were listed.
    const std::vector<int>& rowsOfTree(int tree) const;
    // Indexes of the rows with the same name and branch as row in a tree of
    // lower index: highest tree first, in listed order within a tree.
    std::vector<int> copiesBelow(const Row& row) const;
    // Whether a tree of higher index holds a row with the same name and
    // branch.
    bool heldAbove(const Row& row) const;

private:
    struct Chain;
    struct Branch {
        QString name;
        bool excluded = false;
    };
    struct NameSketch {
        std::size_t bit; // into m_knownBits
        bool ascii;
    };
    static NameSketch sketchOf(QByteArrayView name);
    void takeBranch(QByteArrayView parent);
    bool isCatalogued(QByteArrayView entry) const;
    QString lookupKey(QByteArrayView entry);
    void append(Chain& chain, const QString& entry, const QString& parent);

    QSet<QString> m_types;                   // lower case
    std::vector<std::uint64_t> m_shortTypes; // those of m_types short and in ASCII, packed
    std::vector<char16_t> m_wide;            // a name looked up in m_byName, its buffer reused
    int m_tree = 0;
    int m_root = 0;
    QHash<QByteArray, Branch> m_branches; // by the branch's name as the list gives it
    QByteArray m_branchKey;               // the current branch's name as the list gives it
    Branch m_branch;                      // the current one; none at the start of a tree
    bool m_knownNamesOnly = false;
    std::vector<Row> m_rows;
    std::array<std::vector<int>, kTreeCount> m_byTree;
    // The rows of one name form a chain in listed order: the index holds its
    // first and last row, m_next the row after each.
    struct Chain {
        int first = -1;
        int last = -1;
    };
    QHash<QString, Chain> m_byName;
    // A bit set for each catalogued name, chosen by a hash of its bytes, so
    // that most unknown names are passed over without a look-up.
    static constexpr int kKnownBitsLog2 = 20;
    std::vector<std::bitset<64>> m_knownBits =
        std::vector<std::bitset<64>>(std::size_t(1) << (kKnownBitsLog2 - 6));
    std::vector<int> m_next;
};
