#include "maps/mapsearchstages.h"

#include "core/module1.h"
#include "core/texenv.h"
#include "maps/mapfiles.h"
#include "platform/pagemapping.h"

#include <algorithm>
#include <utility>
#include <vector>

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

// Appends a tree's section to a report, piece by piece, as treeSection gives
// it. White space at both ends of all the hits is left out: what ends a piece
// is held back until more than white space follows it.
class TreeSectionWriter {
public:
    explicit TreeSectionWriter(QString& report) : m_report(report), m_start(report.size()) {}

    // Whole lines as grep prints them.
    void addLines(QByteArrayView lines)
    {
        // ASCII reads alike in every local encoding and widens straight into
        // the report.
        if (std::all_of(lines.begin(), lines.end(), [](char c) { return uchar(c) < 0x80; }))
            addText(QLatin1StringView(lines));
        else
            addText(QStringView(QString::fromLocal8Bit(lines)));
    }

    template <typename View> void addText(View hits)
    {
        qsizetype begin = 0;
        if (!started()) {
            while (begin < hits.size() && QChar(hits.at(begin)).isSpace())
                ++begin;
        }
        qsizetype end = hits.size();
        while (end > begin && QChar(hits.at(end - 1)).isSpace())
            --end;
        if (begin == end) {
            if (started())
                m_heldBack += hits;
            return;
        }
        if (!started())
            m_report += kLineEnd;
        append(QStringView(m_heldBack));
        m_heldBack.clear();
        append(hits.sliced(begin, end - begin));
        m_heldBack += hits.sliced(end);
    }

    // Ends the section; nothing when no hit came.
    void finish()
    {
        if (started())
            m_report += kLineEnd;
    }

    // The most characters that lines of grep's output add to the report:
    // never more than their bytes, with three more for each colon.
    static qsizetype mostAdded(const QByteArray& lines)
    {
        return lines.size() + 3 * lines.count(':');
    }

private:
    bool started() const { return m_report.size() > m_start; }

    // Appends hits with a line end and two blanks after every colon and each
    // line feed a carriage return.
    template <typename View> void append(View hits)
    {
        static const QString afterColon = u":"_s + kLineEnd + kIndent;
        qsizetype from = 0;
        for (qsizetype i = 0; i < hits.size(); ++i) {
            const QChar c(hits.at(i));
            if (c != u':' && c != u'\n')
                continue;
            m_report += hits.sliced(from, i - from);
            m_report += c == u':' ? QStringView(afterColon) : QStringView(&kLineEnd, 1);
            from = i + 1;
        }
        m_report += hits.sliced(from);
    }

    QString& m_report;
    const qsizetype m_start;
    QString m_heldBack;
};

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
    QString section;
    TreeSectionWriter writer(section);
    writer.addText(QStringView(hits));
    writer.finish();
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

QString MapSearchStages::impermanentTreeSection(QString report) const
{
    const QString& folder = m_places.impermanentMapFolder;
    // The name test of this walk regards case, as the other walks do not.
    MapFiles found = findMapFiles({folder}, {Qt::CaseSensitive, false}, m_timeoutMs);
    found.paths.removeIf([&folder](const QString& path) {
        return path.mid(folder.size()).contains(u"/updmap/"_s, Qt::CaseInsensitive);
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
                                   bool walkCutShort, QString report) const
{
    // The hits are kept as grep's bytes until all are in; then the report
    // grows once to hold the section, which is written straight into it.
    std::vector<QByteArray> pieces;
    qsizetype added = 2;
    const bool hitsCutShort = readMapHits(m_text, m_ignoreCase, files, HitFile::Always, m_timeoutMs,
                                          [&pieces, &added](QByteArray lines) {
                                              added += TreeSectionWriter::mostAdded(lines);
                                              pieces.push_back(std::move(lines));
                                          });
    const QString note = walkCutShort || hitsCutShort ? cutShortNote(folders) : QString();
    report.reserve(report.size() + added + note.size());
    Platform::mapPagesForWriting(report.data() + report.size(),
                                 std::size_t(report.capacity() - report.size()) * sizeof(QChar));
    TreeSectionWriter writer(report);
    for (QByteArray& piece : pieces) {
        writer.addLines(piece);
        piece = QByteArray();
    }
    writer.finish();
    report += note;
    return report;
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
