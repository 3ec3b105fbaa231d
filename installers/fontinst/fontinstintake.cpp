/*
 * Collects dropped font files into parallel lists and derives list rows and name proposals from
 * them. A dropped folder is walked and a dropped file taken directly; both end in one function
 * that files the base name and path under the extension, and a single sort at the end puts the
 * lists in name order. Nothing here clears the lists, so successive drops into the same
 * FontinstFiles add up. Rows and proposals read the sorted lists and belong after the drop.
 */
#include "installers/fontinst/fontinstintake.h"

#include "fontnames/fontheaders.h"
#include "fontnames/fontlookup.h"
#include "installers/fontinst/berrysource.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace FontinstIntake {

namespace {

// Appends a taken file to the lists of its extension; others stay unlisted.
void takeFile(FontinstFiles& files, const QFileInfo& info)
{
    const QString path = info.absoluteFilePath();
    // Paths compare exactly, letter case included: on Linux two names that
    // differ only in case are two files, and a drop of both takes both.
    if (files.pathlist.contains(path))
        return;
    // Recorded before the name is examined, so a file of another type also counts as met.
    files.pathlist.insert(path);
    const QString name = info.fileName();
    if (name.startsWith(u'.') || name.size() < 4)
        return;
    // "Pors8A.PFB" gives ".pfb" and the base "Pors8A": only the extension is folded, and the path
    // keeps its own spelling.
    const QString extension = name.right(4).toLower();
    const QString base = name.chopped(4);
    if (extension == u".tfm"_s) {
        files.tlist << base;
        files.titem << path;
    } else if (extension == u".afm"_s) {
        files.ylist << base;
        files.yitem << path;
    } else if (extension == u".pfb"_s || extension == u".pfa"_s) {
        files.blist << base;
        files.bitem << path;
        files.bIspfa << (extension == u".pfa"_s);
        // Set by the first font to arrive, before any sorting, so after the sort FirstPF need not
        // be the first entry of bitem.
        if (files.bitem.size() == 1)
            files.FirstPF = path;
    }
}

// Walks a folder in name order, depth first; visited holds the canonical
// paths of the folders walked, so a link back up is followed once.
void walkFolder(FontinstFiles& files, const QString& folder, QSet<QString>& visited)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // The canonical path is empty for a folder that does not exist.
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    visited.insert(canonical);
    // Hidden folders are walked too, although takeFile refuses files whose names begin with a dot.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir())
            walkFolder(files, entry.absoluteFilePath(), visited);
        else if (entry.isFile())
            takeFile(files, entry);
    }
}

// The order that sorts names without regard to case, ties in their order.
QList<qsizetype> sortedOrder(const QStringList& names)
{
    // Returns positions, so that one order can move several parallel lists: {"b", "A", "a"} gives
    // {1, 2, 0}.
    QList<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&names](qsizetype a, qsizetype b) {
        return names.at(a).compare(names.at(b), Qt::CaseInsensitive) < 0;
    });
    return order;
}

// Picks the entries in the given order; parallel lists must be equally long, as the order holds
// the indexes of the name list.
template <class List> void reorder(List& list, const QList<qsizetype>& order)
{
    List sorted;
    sorted.reserve(list.size());
    for (qsizetype i : order)
        sorted << list.at(i);
    list = sorted;
}

void sortLists(FontinstFiles& files)
{
    const QList<qsizetype> afm = sortedOrder(files.ylist);
    reorder(files.ylist, afm);
    reorder(files.yitem, afm);
    const QList<qsizetype> fonts = sortedOrder(files.blist);
    reorder(files.blist, fonts);
    reorder(files.bitem, fonts);
    reorder(files.bIspfa, fonts);
    const QList<qsizetype> tfm = sortedOrder(files.tlist);
    reorder(files.tlist, tfm);
    reorder(files.titem, tfm);
}

} // namespace

void takeDrop(FontinstFiles& files, const QStringList& items)
{
    // Lives for one drop only, so a folder dropped again is walked anew for new files, while
    // pathlist holds back those already taken.
    QSet<QString> visited;
    for (const QString& item : items) {
        const QFileInfo info(item);
        if (info.isDir())
            walkFolder(files, info.absoluteFilePath(), visited);
        else if (info.isFile())
            takeFile(files, info);
    }
    sortLists(files);
}

QStringList rows(const FontinstFiles& files)
{
    QStringList rows;
    for (const QString& name : files.ylist)
        rows << name + u".afm"_s;
    for (qsizetype i = 0; i < files.blist.size(); ++i)
        rows << files.blist.at(i) + (files.bIspfa.at(i) ? u".pfa"_s : u".pfb"_s);
    for (const QString& name : files.tlist)
        rows << name + u".tfm"_s;
    return rows;
}

std::optional<Proposal> propose(const FontinstFiles& files)
{
    if (files.blist.isEmpty() || files.FirstPF.isEmpty())
        return std::nullopt;
    const QString source = Fontinst::berrySource(files.blist.first()).name;
    if (source.isEmpty())
        return std::nullopt;
    const QString prefix = source.left(3);
    // The ending is cut before the blanks go: "Old Face Expert" becomes "Old Face", then
    // "OldFace".
    QString family = withoutExpert(Module1::readPFhead(files.FirstPF));
    family.remove(u' ');
    return Proposal{prefix, Foundry(prefix), family};
}

QString Foundry(const QString& prefix)
{
    return Module1::proposedSupplier(prefix.left(1));
}

QString withoutExpert(const QString& family)
{
    QString name = family.trimmed();
    if (name.endsWith(u"Expert"_s, Qt::CaseInsensitive))
        name = name.chopped(6).trimmed();
    return name;
}

} // namespace FontinstIntake
