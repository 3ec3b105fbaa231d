#include "catalogue/duplicatecatalogue.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QStringList DuplicateCatalogue::defaultTypes()
{
    return {u"tex"_s, u"sty"_s, u"fd"_s,  u"map"_s, u"pro"_s, u"tfm"_s, u"vf"_s,
            u"pfb"_s, u"pfa"_s, u"enc"_s, u"ttf"_s, u"ist"_s, u"bib"_s, u"etx"_s,
            u"mtx"_s, u"def"_s, u"ini"_s, u"lua"_s, u"mp"_s,  u"con"_s, u"bst"_s,
            u"ali"_s, u"fmt"_s, u"cls"_s, u"ltx"_s};
}

QStringList DuplicateCatalogue::excludedBranches()
{
    return {u"doc"_s, u"metafont"_s, u"source"_s};
}

DuplicateCatalogue::DuplicateCatalogue(const QStringList& types)
{
    for (const QString& type : types) {
        m_types.insert(type.toLower());
        m_longestType = std::max(m_longestType, type.size());
    }
}

void DuplicateCatalogue::beginTree(int tree, bool knownNamesOnly)
{
    Q_ASSERT(tree >= 0 && tree < kTreeCount);
    m_tree = tree;
    m_branch.clear();
    m_excluded = false;
    m_knownNamesOnly = knownNamesOnly;
}

void DuplicateCatalogue::addSection(const LsrSection& section)
{
    // The branch is the second part of the parent split at "/"; a parent
    // without "/" leaves the current branch as it is.
    const qsizetype slash = section.parent.indexOf(u'/');
    if (slash >= 0) {
        const qsizetype next = section.parent.indexOf(u'/', slash + 1);
        m_branch = section.parent.mid(slash + 1, next < 0 ? -1 : next - slash - 1);
        static const QStringList excluded = excludedBranches();
        m_excluded = excluded.contains(m_branch, Qt::CaseInsensitive);
    }
    if (m_excluded)
        return;
    for (const QString& entry : section.entries) {
        if (!isCatalogued(entry))
            continue;
        if (!m_knownNamesOnly) {
            append(m_byName[entry], entry, section.parent);
            continue;
        }
        const auto known = m_byName.find(entry);
        if (known != m_byName.end())
            append(*known, entry, section.parent);
    }
}

void DuplicateCatalogue::append(Chain& chain, const QString& entry, const QString& parent)
{
    const int index = int(m_rows.size());
    m_rows.push_back(Row{entry, parent, m_tree, m_branch});
    m_next.push_back(-1);
    m_byTree[std::size_t(m_tree)].push_back(index);
    if (chain.first < 0)
        chain.first = index;
    else
        m_next[std::size_t(chain.last)] = index;
    chain.last = index;
}

bool DuplicateCatalogue::isCatalogued(const QString& entry) const
{
    const qsizetype dot = entry.indexOf(u'.');
    if (dot < 0 || entry.indexOf(u'.', dot + 1) >= 0)
        return false;
    const QStringView extension = QStringView(entry).sliced(dot + 1);
    if (extension.size() > m_longestType)
        return false;
    // An ASCII extension is folded into a buffer kept for the purpose, so that
    // no text is made per entry; any other as QString folds it.
    if (!std::all_of(extension.begin(), extension.end(),
                     [](QChar c) { return c.unicode() < 0x80; }))
        return m_types.contains(extension.toString().toLower());
    m_folded.resize(extension.size());
    std::transform(extension.begin(), extension.end(), m_folded.begin(),
                   [](QChar c) { return c.toLower(); });
    return m_types.contains(m_folded);
}

const std::vector<int>& DuplicateCatalogue::rowsOfTree(int tree) const
{
    return m_byTree.at(std::size_t(tree));
}

std::vector<int> DuplicateCatalogue::copiesBelow(const Row& row) const
{
    std::vector<int> copies;
    const auto found = m_byName.constFind(row.name);
    if (found == m_byName.constEnd())
        return copies;
    for (int index = found->first; index >= 0; index = m_next[std::size_t(index)]) {
        const Row& copy = m_rows[std::size_t(index)];
        if (copy.tree < row.tree && copy.branch == row.branch)
            copies.push_back(index);
    }
    std::stable_sort(copies.begin(), copies.end(), [this](int a, int b) {
        return m_rows[std::size_t(a)].tree > m_rows[std::size_t(b)].tree;
    });
    return copies;
}
