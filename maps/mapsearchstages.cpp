#include "maps/mapsearchstages.h"

#include "core/module1.h"
#include "core/texenv.h"
#include "maps/mapfiles.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

constexpr QChar kLineEnd(u'\r');
const QString kCopyPath = u"pdftex/updmap/pdftex.map"_s;
const QString kIndent = u"  "_s;

// The dvips map folder of a tree; "" for no tree.
QString dvipsMapFolder(const QString& tree)
{
    return tree.isEmpty() ? QString() : tree + u"/fonts/map/dvips"_s;
}

// Each hit line with two blanks in front and a line end after it.
QString indented(const QString& hits)
{
    QString text;
    for (const QString& line : hits.split(u'\n'))
        text += kIndent + line + kLineEnd;
    return text;
}

} // namespace

MapSearchPlaces mapSearchPlaces()
{
    MapSearchPlaces places;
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
    if (hits.isEmpty())
        return {};
    // Built in one pass: replacing in place moves the rest of the text again
    // and again, which makes a text found in most lines slow.
    const QString afterColon = u":"_s + kLineEnd + kIndent;
    QString text;
    text.reserve(hits.size() + hits.count(u':') * (afterColon.size() - 1) + 2);
    text += kLineEnd;
    qsizetype from = 0;
    for (qsizetype i = 0; i < hits.size(); ++i) {
        const QChar c = hits.at(i);
        if (c != u':' && c != u'\n')
            continue;
        text += QStringView(hits).sliced(from, i - from);
        text += c == u':' ? QStringView(afterColon) : QStringView(&kLineEnd, 1);
        from = i + 1;
    }
    text += QStringView(hits).sliced(from);
    text += kLineEnd;
    return text;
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
    const QString hits = copyHits(m_places.activeMap, note);
    const QString path = m_places.activeMap + u':' + kLineEnd;
    if (hits.isEmpty())
        return u"Nothing found in master pdftex.map:"_s + kLineEnd + path + note;
    return u"Search target found in master pdftex.map:"_s + kLineEnd + path + indented(hits) + note;
}

QString MapSearchStages::otherMapSections() const
{
    QString sections;
    for (const QString& map : m_places.otherMaps) {
        QString note;
        const QString hits = copyHits(map, note);
        if (!hits.isEmpty())
            sections += map + u':' + kLineEnd + indented(hits);
        sections += note;
    }
    return sections;
}

QString MapSearchStages::impermanentTreeSection() const
{
    const QString& folder = m_places.impermanentMapFolder;
    // The name test of this walk regards case, as the other walks do not.
    MapFiles found = findMapFiles({folder}, {Qt::CaseSensitive, false}, m_timeoutMs);
    found.paths.removeIf([&folder](const QString& path) {
        return path.mid(folder.size()).contains(u"/updmap/"_s, Qt::CaseInsensitive);
    });
    return treeStage({folder}, found.paths, found.cutShort);
}

QString MapSearchStages::systemTreeSection() const
{
    const MapFiles found = findMapFiles(m_places.systemMapFolders, {}, m_timeoutMs);
    return treeStage(m_places.systemMapFolders, found.paths, found.cutShort);
}

QString MapSearchStages::personalSection(bool wholeHome) const
{
    const QString folder = wholeHome ? m_places.home : m_places.personalMapFolder;
    const MapFiles found = findMapFiles({folder}, {Qt::CaseInsensitive, wholeHome}, m_timeoutMs);
    return treeStage({folder}, found.paths, found.cutShort);
}

QString MapSearchStages::copyHits(const QString& map, QString& note) const
{
    if (map.isEmpty())
        return {};
    const MapHits hits = grepMapFiles(m_text, m_ignoreCase, {map}, HitFile::Never, m_timeoutMs);
    if (hits.cutShort)
        note = cutShortNote({map});
    return hits.lines;
}

QString MapSearchStages::treeStage(const QStringList& folders, const QStringList& files,
                                   bool walkCutShort) const
{
    const MapHits hits = grepMapFiles(m_text, m_ignoreCase, files, HitFile::Always, m_timeoutMs);
    QString section = treeSection(hits.lines);
    if (walkCutShort || hits.cutShort)
        section += cutShortNote(folders);
    return section;
}

QString MapSearchStages::cutShortNote(const QStringList& where) const
{
    QStringList places = where;
    places.removeAll(QString());
    return kLineEnd +
           u"The search was cut short after %1 seconds: not every map file in %2 "
           "was searched."_s.arg(QString::number(m_timeoutMs / 1000.0), places.join(u", "_s)) +
           kLineEnd;
}

} // namespace Module1
