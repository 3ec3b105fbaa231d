/*
 * Searches map files for a text and builds the report that the search window shows.
 * mapSearchPlaces() takes the folders and files from the scan's globals, and a MapSearchStages
 * keeps them with the text and the time limit; its stages change none of this. The single copies
 * of pdftex.map go through copyHits(), while the tree stages walk folders first and then share
 * treeStage(). Each later stage takes the report by value and returns it longer, so the order of
 * the calls is the order of the sections.
 */
#include "maps/mapsearchstages.h"

#include "core/module1.h"
#include "core/texenv.h"
#include "maps/hitsection.h"
#include "maps/mapfiles.h"

#include <QFile>

#include <utility>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

constexpr QChar kLineEnd(u'\r');
// Appended without a separator, so psfonts and the entries of psfontslist must end in a slash:
// "/t/fonts/map/" gives "/t/fonts/map/pdftex/updmap/pdftex.map".
const QString kCopyPath = u"pdftex/updmap/pdftex.map"_s;

// The dvips map folder of a tree; "" for no tree.
QString dvipsMapFolder(const QString& tree)
{
    return tree.isEmpty() ? QString() : tree + u"/fonts/map/dvips"_s;
}

} // namespace

MapSearchPlaces mapSearchPlaces()
{
    MapSearchPlaces places;
    // With psfonts empty the path would be a relative one, looked up in the current folder;
    // activeMap stays empty instead, and copyHits() then reads nothing.
    if (!psfonts.isEmpty())
        places.activeMap = psfonts + kCopyPath;
    for (const QString& copy : std::as_const(psfontslist)) {
        if (!copy.trimmed().isEmpty())
            places.otherMaps << copy.trimmed() + kCopyPath;
    }
    places.impermanentMapFolder = dvipsMapFolder(texmfvar);
    for (const QString& tree : distributionTrees())
        places.systemMapFolders << dvipsMapFolder(tree);
    places.systemMapFolders << dvipsMapFolder(texmflocal);
    places.personalMapFolder = dvipsMapFolder(permanentTree());
    places.home = homePath();
    return places;
}

QString treeSection(const QString& hits)
{
    QString section;
    appendHitSection(section, hits, HitLayout::BrokenAtColons);
    return section;
}

MapSearchStages::MapSearchStages(MapSearchPlaces places, QString text, bool ignoreCase,
                                 int timeoutMs)
    : m_places(std::move(places)), m_text(std::move(text)), m_ignoreCase(ignoreCase),
      m_timeoutMs(timeoutMs)
{}

QString MapSearchStages::quotedText() const
{
    return u'"' + m_text + u'"';
}

QString MapSearchStages::activeMapSection() const
{
    QString note;
    const FoundHits hits = copyHits(m_places.activeMap, note);
    const QString path = m_places.activeMap + u':' + kLineEnd;
    // The heading is written as if there were hits and replaced as a whole when appendHitSection()
    // adds none, so this section always appears, unlike those of the other copies.
    QString section = u"Search target found in master pdftex.map:"_s + kLineEnd + path;
    if (!appendHitSection(section, hits, HitLayout::Indented, note.size()))
        section = u"Nothing found in master pdftex.map:"_s + kLineEnd + path;
    section += note;
    return section;
}

QString MapSearchStages::otherMapSections(QString report) const
{
    for (const QString& map : m_places.otherMaps) {
        QString note;
        const FoundHits hits = copyHits(map, note);
        // The heading goes in before it is known whether the copy has hits; cutting back to this
        // length removes it again. The note is added after that, so a search cut short is reported
        // even without hits.
        const qsizetype before = report.size();
        report += map + u':' + kLineEnd;
        if (!appendHitSection(report, hits, HitLayout::Indented, note.size()))
            report.truncate(before);
        report += note;
    }
    return report;
}

QString MapSearchStages::impermanentTreeSection(QString report) const
{
    const QString& folder = m_places.impermanentMapFolder;
    // The name test of this walk regards case, as the other walks do not.
    MapFiles found = findMapFiles({folder}, {Qt::CaseSensitive, false}, m_timeoutMs);
    // Only the part below the folder is tested, so an "updmap" in the tree's own path drops
    // nothing. The folder has no slash at its end, so for "<folder>/updmap/x.map" the rest is
    // "/updmap/x.map", which matches. The length is counted in encoded bytes because the paths are
    // byte arrays.
    const qsizetype folderBytes = QFile::encodeName(folder).size();
    found.paths.removeIf([folderBytes](const QByteArray& path) {
        return QLatin1StringView(path.mid(folderBytes))
            .contains("/updmap/"_L1, Qt::CaseInsensitive);
    });
    return treeStage({folder}, found.paths, found.cutShort, std::move(report));
}

QString MapSearchStages::systemTreeSection(QString report) const
{
    const MapFiles found = findMapFiles(m_places.systemMapFolders, {}, m_timeoutMs);
    return treeStage(m_places.systemMapFolders, found.paths, found.cutShort, std::move(report));
}

QString MapSearchStages::personalSection(bool wholeHome, QString report) const
{
    const QString folder = wholeHome ? m_places.home : m_places.personalMapFolder;
    const MapFiles found = findMapFiles({folder}, {Qt::CaseInsensitive, wholeHome}, m_timeoutMs);
    return treeStage({folder}, found.paths, found.cutShort, std::move(report));
}

FoundHits MapSearchStages::copyHits(const QString& map, QString& note) const
{
    if (map.isEmpty())
        return {};
    // The caller's heading or title line already names the file, so the hits come without it.
    FoundHits hits =
        readMapHits(m_text, m_ignoreCase, {QFile::encodeName(map)}, HitFile::Never, m_timeoutMs);
    if (hits.cutShort)
        note = cutShortNote({map});
    return hits;
}

QString MapSearchStages::treeStage(const QStringList& folders, const QByteArrayList& files,
                                   bool walkCutShort, QString report) const
{
    const FoundHits hits = readMapHits(m_text, m_ignoreCase, files, HitFile::Always, m_timeoutMs);
    // Either the walk or the reading may have run out of time; one note covers both.
    const QString note = walkCutShort || hits.cutShort ? cutShortNote(folders) : QString();
    appendHitSection(report, hits, HitLayout::BrokenAtColons, note.size());
    report += note;
    return report;
}

QString MapSearchStages::cutShortNote(const QStringList& where) const
{
    QStringList places = where;
    places.removeAll(QString());
    // Both values are filled in by one arg() call, so a "%1" inside a folder name is not taken for
    // a placeholder. Dividing by 1000.0 keeps fractions: 2500 ms shows as 2.5.
    return kLineEnd +
           u"The search was cut short after %1 seconds: not every map file in %2 "
           "was searched."_s.arg(QString::number(m_timeoutMs / 1000.0), places.join(u", "_s)) +
           kLineEnd;
}

} // namespace Module1
