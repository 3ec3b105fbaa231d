#include "catalogue/duplicatecatalogue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

namespace {

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A short ASCII extension in lower case as one number: its bytes and its
// length.
constexpr qsizetype kLongestPacked = 7;

std::uint64_t packFolded(QByteArrayView extension)
{
    std::uint64_t packed = std::uint64_t(extension.size()) << 56;
    for (qsizetype i = 0; i < extension.size(); ++i) {
        const char c = extension[i];
        const char folded = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        packed |= std::uint64_t(static_cast<unsigned char>(folded)) << (8 * i);
    }
    return packed;
}

} // namespace

DuplicateCatalogue::DuplicateCatalogue(const QStringList& types)
{
    for (const QString& type : types) {
        const QString folded = type.toLower();
        m_types.insert(folded);
        const QByteArray bytes = folded.toUtf8();
        if (isAscii(bytes) && bytes.size() <= kLongestPacked)
            m_shortTypes.push_back(packFolded(bytes));
    }
    std::sort(m_shortTypes.begin(), m_shortTypes.end());
}

void DuplicateCatalogue::beginTree(int tree, bool knownNamesOnly, int root)
{
    Q_ASSERT(tree >= 0 && tree < kTreeCount);
    m_tree = tree;
    m_root = root;
    m_branch = Branch();
    m_branchKey.clear();
    m_knownNamesOnly = knownNamesOnly;
}

// The branch is the second part of the parent split at "/"; a parent without
// "/" leaves the current branch as it is. Branches are few, so each is made
// into text once.
void DuplicateCatalogue::takeBranch(QByteArrayView parent)
{
    const char* begin = parent.data();
    const char* end = begin + parent.size();
    const auto* slash =
        static_cast<const char*>(std::memchr(begin, '/', std::size_t(parent.size())));
    if (!slash)
        return;
    const auto* next =
        static_cast<const char*>(std::memchr(slash + 1, '/', std::size_t(end - slash - 1)));
    const QByteArrayView name(slash + 1, next ? next : end);
    if (name == m_branchKey)
        return;
    // Copied into the buffer it already has.
    m_branchKey.resize(name.size());
    std::copy(name.begin(), name.end(), m_branchKey.begin());
    const auto known = m_branches.constFind(m_branchKey);
    if (known != m_branches.constEnd()) {
        m_branch = *known;
        return;
    }
    m_branch.name = QString::fromUtf8(name);
    static const QStringList excluded = excludedBranches();
    m_branch.excluded = excluded.contains(m_branch.name, Qt::CaseInsensitive);
    m_branches.insert(name.toByteArray(), m_branch);
}

void DuplicateCatalogue::addRawSection(const LsrRawSection& section)
{
    takeBranch(section.parent);
    if (m_branch.excluded)
        return;
    QString parent; // made when the section's first row is
    const auto parentText = [&parent, &section]() -> const QString& {
        if (parent.isNull())
            parent = QString::fromUtf8(section.parent);
        return parent;
    };
    for (const QByteArrayView entry : section.entries) {
        if (!m_knownNamesOnly) {
            if (!isCatalogued(entry))
                continue;
            const NameSketch sketch = sketchOf(entry);
            m_knownBits[sketch.bit / 64].set(sketch.bit % 64);
            const QString name = QString::fromUtf8(entry);
            append(m_byName[name], name, parentText());
            continue;
        }
        if (!mayBeKnown(entry))
            continue;
        // The others are looked up without a text of their own.
        const auto known = m_byName.find(lookupKey(entry));
        if (known != m_byName.end())
            append(*known, known.key(), parentText());
    }
}

bool DuplicateCatalogue::mayBeKnown(QByteArrayView entry) const
{
    const NameSketch sketch = sketchOf(entry);
    // Most names of the distribution are unknown, and an ASCII name whose
    // bit is clear is unknown for certain: a name of other bytes never
    // becomes ASCII text.
    if (sketch.ascii && !m_knownBits[sketch.bit / 64].test(sketch.bit % 64))
        return false;
    return isCatalogued(entry);
}

void DuplicateCatalogue::append(Chain& chain, const QString& entry, const QString& parent)
{
    const int index = int(m_rows.size());
    m_rows.push_back(Row{entry, parent, m_tree, m_branch.name, m_root});
    m_next.push_back(-1);
    m_byTree[std::size_t(m_tree)].push_back(index);
    if (chain.first < 0)
        chain.first = index;
    else
        m_next[std::size_t(chain.last)] = index;
    chain.last = index;
}

// One pass over the name's bytes: a bit chosen by their hash, and whether
// they are all ASCII.
DuplicateCatalogue::NameSketch DuplicateCatalogue::sketchOf(QByteArrayView name)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    unsigned char high = 0;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        high |= byte;
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return {std::size_t(hash >> (64 - kKnownBitsLog2)), (high & 0x80) == 0};
}

bool DuplicateCatalogue::isCatalogued(QByteArrayView entry) const
{
    const char* begin = entry.data();
    const auto* dot = static_cast<const char*>(std::memchr(begin, '.', std::size_t(entry.size())));
    if (!dot)
        return false;
    const QByteArrayView extension(dot + 1, begin + entry.size());
    bool ascii = true;
    for (const char c : extension) {
        if (c == '.')
            return false;
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    // A short ASCII extension is looked up as a number, so that no text is
    // made per entry; any other as QString folds it.
    if (!ascii || extension.size() > kLongestPacked)
        return m_types.contains(QString::fromUtf8(extension).toLower());
    return std::binary_search(m_shortTypes.begin(), m_shortTypes.end(), packFolded(extension));
}

// The name as text for a look-up, made without a copy of its own: an ASCII
// name is widened into a buffer kept for the purpose.
QString DuplicateCatalogue::lookupKey(QByteArrayView entry)
{
    m_wide.resize(std::size_t(entry.size()));
    unsigned char high = 0;
    for (qsizetype i = 0; i < entry.size(); ++i) {
        const auto byte = static_cast<unsigned char>(entry[i]);
        high |= byte;
        m_wide[std::size_t(i)] = byte;
    }
    if (high & 0x80)
        return QString::fromUtf8(entry);
    return QString::fromRawData(reinterpret_cast<const QChar*>(m_wide.data()), entry.size());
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

bool DuplicateCatalogue::heldAbove(const Row& row) const
{
    const auto found = m_byName.constFind(row.name);
    if (found == m_byName.constEnd())
        return false;
    for (int index = found->first; index >= 0; index = m_next[std::size_t(index)]) {
        const Row& copy = m_rows[std::size_t(index)];
        if (copy.tree > row.tree && copy.branch == row.branch)
            return true;
    }
    return false;
}
