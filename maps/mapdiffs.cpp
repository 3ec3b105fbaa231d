/*
 * Finds what a chosen copy of updmap.cfg changes, works out from the edited lists which lines to
 * disable and enable, and builds the updmap commands and the local configuration that carry this
 * out. Lines are compared whole through case-folded sets, while the results keep their own
 * spelling. parseMapLines is the step from text to entries, and it sorts out names that are not
 * plain; switchChain and localUpdmapCfg take its entries without looking at the names again. The
 * functions share no changing state: a caller hands the result of one to the next.
 */
#include "maps/mapdiffs.h"

#include "maps/renameintoplace.h"
#include "maps/updmapcommand.h"
#include "platform/shq.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace MapDiffs {

namespace {

QSet<QString> foldedSet(const QStringList& lines)
{
    QSet<QString> set;
    for (const QString& line : lines)
        set.insert(line.toCaseFolded());
    return set;
}

QStringList mapLinesOf(const QStringList& lines)
{
    QStringList result;
    for (const QString& line : lines)
        if (isMapLine(line))
            result << line;
    return result;
}

// Only the comparison is folded: the lines come back in their order and spelling, duplicates
// included.
QStringList missingFrom(const QStringList& lines, const QSet<QString>& others)
{
    QStringList result;
    for (const QString& line : lines)
        if (!others.contains(line.toCaseFolded()))
            result << line;
    return result;
}

// A path as it is compared: links resolved where it exists.
QString samePath(const QString& path)
{
    // canonicalFilePath is empty for a path that does not exist; the cleaned path then stands in,
    // so that two missing files do not compare equal merely by being missing.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
}

// Brings a kind to its one spelling, "MIXEDMAP" to "MixedMap". Any other kind, "KanjiMap" among
// them, gives an empty string, which the callers take as not handled.
QString canonicalKind(const QString& kind)
{
    for (const char* known : {"Map", "MixedMap"})
        if (kind.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return QLatin1String(known);
    return {};
}

} // namespace

bool isMapLine(const QString& line)
{
    return line.startsWith(u'M') || line.startsWith(u'm');
}

ParsedEntries parseMapLines(const QStringList& lines)
{
    // The pattern must match the whole line: "Map a.map" passes, while "Map a.map b" and a line
    // with a trailing blank are refused.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(u"(\\S+)[ \\t]+(\\S+)"_s));
    ParsedEntries parsed;
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Blank lines, comments and options are skipped silently; only a line that looks like a
        // map line can end up in refused.
        if (!isMapLine(line))
            continue;
        const QRegularExpressionMatch match = form.match(line);
        const QString kind = match.hasMatch() ? canonicalKind(match.captured(1)) : QString();
        if (kind.isEmpty() || !Module1::isPlainMapName(match.captured(2))) {
            parsed.refused << line;
            continue;
        }
        parsed.entries << MapEntry{kind, match.captured(2)};
    }
    return parsed;
}

QString refusedLineMessage(const QString& line)
{
    return u"The line \""_s + line +
           u"\" is not a map entry with a plain map file name; it is left out."_s;
}

Differences copyDifferences(const QList<Module1::ListedMap>& listed, const QString& copy,
                            const QStringList& distribution)
{
    const QString chosen = samePath(copy);
    const QSet<QString> mainMaps = foldedSet(mapLinesOf(distribution));
    Differences differences;
    for (const Module1::ListedMap& map : listed) {
        if (!canonicalKind(map.kind).isEmpty() && samePath(map.origin) == chosen) {
            const QString line = map.kind + u' ' + map.name;
            // A disabled map counts as a deletion whether or not the distribution has it. An
            // enabled one counts only if its whole line is new: "MixedMap a.map" is an addition
            // even where the distribution has "Map a.map".
            if (!map.enabled)
                differences.deletions << line;
            else if (!mainMaps.contains(line.toCaseFolded()))
                differences.additions << line;
        }
    }
    differences.deletions.sort();
    differences.additions.sort();
    return differences;
}

EditedMaps editedMaps(const Differences& shown, const QStringList& deletions, bool deletionsEdited,
                      const QStringList& additions, bool additionsEdited)
{
    EditedMaps edited;
    // Taking a line out of the deletions enables the map again, and adding one disables it: with A
    // and B shown and A and C left, B is enabled and C disabled. Only the added lines are filtered
    // for map lines, because they come from the edited text. A list not marked as edited is
    // ignored.
    if (deletionsEdited) {
        edited.enable << missingFrom(shown.deletions, foldedSet(deletions));
        edited.disable << mapLinesOf(missingFrom(deletions, foldedSet(shown.deletions)));
    }
    // The additions work the other way round: a line taken out is disabled, a line added is
    // enabled.
    if (additionsEdited) {
        edited.disable << missingFrom(shown.additions, foldedSet(additions));
        edited.enable << mapLinesOf(missingFrom(additions, foldedSet(shown.additions)));
    }
    return edited;
}

QByteArray differenceFile(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : mapLinesOf(lines))
        bytes += line.toUtf8() + '\n';
    return bytes;
}

QString expandHome(const QString& value, const QString& home)
{
    const qsizetype tilde = value.indexOf(u'~');
    return tilde < 0 ? value : value.left(tilde) + home + value.mid(tilde + 1);
}

Platform::Chain switchChain(int method, const QList<MapEntry>& disable,
                            const QList<MapEntry>& enable, EnableForm form, bool run,
                            const QString& texbin)
{
    // With run set, the chain is built even without entries: the method's first commands, then the
    // plain updmap run.
    if (disable.isEmpty() && enable.isEmpty() && !run)
        return {};
    const Module1::UpdmapMethod m = Module1::updmapMethod(method, texbin);
    const bool system = method == 1 || method == 2;
    const QString program = m.prefix + m.program + (system ? u" "_s : QString());
    QStringList commands = m.first;
    for (const MapEntry& entry : disable)
        commands << Module1::mapSwitchLine(program,
                                           {Module1::MapSwitch::Disable, entry.kind, entry.name});
    // Enables follow the disables, so for an entry in both lists the enable has the last word.
    for (const MapEntry& entry : enable)
        commands << Module1::mapSwitchLine(program,
                                           {Module1::MapSwitch::Enable, entry.kind, entry.name,
                                            Module1::SwitchDefer::HashAndMaps, form});
    // The run without a switch closes the chain; joined by OnlyAfterOk, it is not reached when a
    // switch before it failed.
    commands << program;
    return Module1::updmapChain(commands, Platform::StepJoin::OnlyAfterOk);
}

QStringList entryNames(const QList<MapEntry>& entries)
{
    QStringList names;
    for (const MapEntry& entry : entries)
        names << entry.name;
    return names;
}

QStringList areaLines(QString text)
{
    // A "\r\n" pair gives an extra empty line, which parseMapLines and differenceFile pass over.
    return text.replace(u'\r', u'\n').split(u'\n');
}

QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QByteArray localUpdmapCfg(const QString& oldText, const QList<MapEntry>& disable,
                          const QList<MapEntry>& enable)
{
    QByteArray bytes;
    for (QString line : oldText.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // An empty line yields a null character, which matches none of the three letters. The old
        // map lines and "#!" lines drop out here too, so the entries passed in replace them
        // instead of adding to them.
        const QChar first = line.isEmpty() ? QChar() : line.front().toLower();
        if (first == u'd' || first == u'l' || first == u'p')
            bytes += line.toUtf8() + '\n';
    }
    for (const MapEntry& entry : disable)
        bytes += "#! " + entry.line().toUtf8() + '\n';
    for (const MapEntry& entry : enable)
        bytes += entry.line().toUtf8() + '\n';
    return bytes;
}

Platform::Chain localConfigCommand(const Platform::WorkFolder& folder,
                                   const Platform::WrittenFile& copy, const QString& texmflocal,
                                   const QString& texbin)
{
    using Platform::StepJoin;
    using Platform::StopRule;
    const QString web2c = texmflocal + u"/web2c"_s;
    const QString target = web2c + u"/updmap.cfg"_s;
    // Beside the target, named after the work copy, so that it goes in by a
    // rename. A chain that ends before the rename, stopped or failed, takes
    // the copy back, also one cut half written: the take-back goes with the
    // step before the copy, which ended whole. Once renamed in, the file must
    // be named by the tree's ls-R for kpathsea to find it: the rename commits
    // the rest to run to its end.
    const QString temporary = target + u'.' + copy.name;
    // mkdir with -p accepts a web2c folder that is already there and leaves its mode alone. Each
    // later step needs the one before it to succeed, so a failed copy never reaches the rename.
    return folder.toldRootRefusals(
        {{u"/usr/bin/sudo /bin/mkdir -p -m u=rwx,go=rx "_s + shq(web2c), StopRule::Cut,
          StepJoin::Always, u"/usr/bin/sudo /bin/rm -f "_s + shq(temporary)},
         {Module1::readableCopyCommand(folder, copy, temporary), StopRule::Cut,
          StepJoin::OnlyAfterOk},
         {Module1::renameIntoPlaceCommand(temporary, target), StopRule::Commits,
          StepJoin::OnlyAfterOk},
         {u"/usr/bin/sudo "_s + shq(texbin + u"/mktexlsr"_s) + u' ' + shq(texmflocal),
          StopRule::RunsToEnd, StepJoin::OnlyAfterOk}},
        copy.name);
}

} // namespace MapDiffs
