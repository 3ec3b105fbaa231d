#include "removal/removalplan.h"

#include "core/module1.h"
#include "core/shell.h"
#include "maps/updmapcommand.h"
#include "platform/namequery.h"
#include "platform/paths.h"
#include "platform/shq.h"
#include "platform/ui.h"

#include <QDir>
#include <QFileInfo>

namespace FontRemoval {

namespace {

const QString kMapFolder = QStringLiteral("/fonts/map");

// The files below folder/fonts/map named exactly name.
QStringList exactMaps(const QString& tree, const QString& name)
{
    QStringList found;
    if (tree.isEmpty())
        return found;
    const Platform::NameQueryResult query =
        Platform::nameQuery({tree + kMapFolder}, literalPattern(name));
    for (const QString& path : query.paths) {
        if (QFileInfo(path).fileName() == name)
            found << path;
    }
    return found;
}

} // namespace

QStringList treesOf(bool system)
{
    if (system)
        return {Module1::texmflocal};
    return {Module1::texmfvar, Module1::texmfhome};
}

bool isMathTimePackage(const QString& family)
{
    return family.size() == 6 && family.startsWith(u'z', Qt::CaseInsensitive) &&
           family.endsWith(QStringLiteral("mt"), Qt::CaseInsensitive);
}

QStringList removalEntries(const QString& supplier, const QString& family)
{
    const QString place = supplier + u'/' + family;
    if (isMathTimePackage(family))
        return {QStringLiteral("tex/latex/") + place, QStringLiteral("fonts/tfm/") + place,
                QStringLiteral("fonts/vf/") + place};
    return {QStringLiteral("fonts/tfm/") + place,   QStringLiteral("fonts/vf/") + place,
            QStringLiteral("fonts/type1/") + place, QStringLiteral("fonts/truetype/") + place,
            QStringLiteral("tex/latex/") + place,   QStringLiteral("tex/latex/") + family};
}

QString literalPattern(const QString& text)
{
    QString pattern;
    for (const QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'[' || c == u']' || c == u'\\')
            pattern += u'\\';
        pattern += c;
    }
    return pattern;
}

QStringList findFamilyMaps(const QStringList& trees, const QString& family)
{
    QStringList found;
    for (const QString& tree : trees) {
        if (tree.isEmpty() || !QFileInfo(tree + kMapFolder).isDir())
            continue;
        found << Platform::nameQuery({tree + kMapFolder},
                                     literalPattern(family + QStringLiteral(".map")))
                     .paths;
    }
    return found;
}

TypedMap findTypedMap(const QString& typed, bool system)
{
    TypedMap map;
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return map;
    const QString name = Module1::withMapExtension(trimmed);
    if (!Module1::isPlainMapName(name)) {
        map.refused = true;
        map.name = name;
        return map;
    }
    QStringList found = exactMaps(system ? Module1::texmflocal : Module1::texmfvar, name);
    if (found.isEmpty() && !system)
        found = exactMaps(Module1::texmfhome, name);
    if (found.isEmpty()) {
        map.status = QStringLiteral("No map file found in specified are with exact name ") + name +
                     QStringLiteral("\nProceeding without the map file.");
        return map;
    }
    map.name = name;
    map.path = found.first();
    if (found.size() > 1)
        map.status =
            QStringLiteral("More than one map file found in specified area with exact name ") +
            name + QStringLiteral("\nWill delete ") + map.path;
    return map;
}

QString noMapStatus(const QString& family)
{
    return QStringLiteral("No map files found using case-insensitive search for ") + family +
           QStringLiteral(".map.\nYou may specify a map name (case-sensitive) above, if you "
                          "wish.\nPress Go when ready to continue.");
}

QString severalMapsStatus(const QString& family)
{
    return QStringLiteral("More than one map file found using case-insensitive search for ") +
           family + QStringLiteral(".map.\nChoose the correct map and press Go.");
}

QString prepareSaveFolder(QString* chosen)
{
    const QString folder = Ui::chooseFolder(
        QStringLiteral("Select folder in which to save the TDS"), Platform::documentsFolder());
    *chosen = folder;
    if (folder.isEmpty()) {
        Ui::message(QStringLiteral("No folder selected. unInstallation aborted\n"));
        return {};
    }
    const QString tds = QDir(folder).absoluteFilePath(QStringLiteral("TDS"));
    const QFileInfo info(tds);
    if (info.exists() && !info.isDir()) {
        Ui::message(QStringLiteral("There is a file (not a folder) named TDS in the selected "
                                   "folder. It must be removed before proceeding."));
        return {};
    }
    if (info.isDir()) {
        if (!Ui::question(QStringLiteral("Overwrite existing TDS in selected folder?"))) {
            Ui::message(QStringLiteral("Bailing out."));
            return {};
        }
        // A link named TDS goes itself; what it points to stays.
        Module1::doShell(QStringLiteral("/bin/rm -Rf -- ") + shq(tds));
        if (Module1::sh.errorCode != 0) {
            Ui::message(QStringLiteral("Bailing out. Error trying erase ") + tds);
            return {};
        }
    }
    // Whether it could be made is found out when the removal saves into it.
    QDir().mkdir(tds);
    return tds;
}

} // namespace FontRemoval
