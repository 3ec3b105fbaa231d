/*
 * Settles what a removal will touch before anything of the family is deleted. The trees from
 * treesOf are searched for map files, and the number found decides through mapChoice whether the
 * user must choose or type a name; a typed name goes through findTypedMap instead. removalEntries
 * gives folders relative to a tree, so one list serves them all. prepareSaveFolder is the part
 * that changes the disk: it may erase an old TDS folder and make a new one.
 */
#include "removal/removalplan.h"

#include "core/module1.h"
#include "core/shell.h"
#include "maps/updmapcommand.h"
#include "platform/namedjobfolder.h"
#include "platform/namequery.h"
#include "platform/paths.h"
#include "platform/shq.h"
#include "platform/ui.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace FontRemoval {

namespace {

// Begins with a slash because it is appended to a tree's path. With an empty tree it would point
// at /fonts/map in the root folder, which is why both searches skip empty trees.
const QString kMapFolder = u"/fonts/map"_s;

// The files below folder/fonts/map named exactly name.
QStringList exactMaps(const QString& tree, const QString& name)
{
    QStringList found;
    if (tree.isEmpty())
        return found;
    const Platform::NameQueryResult query =
        Platform::nameQuery({tree + kMapFolder}, Platform::literalPattern(name));
    // The query may also return names that differ in case, so they are compared again here: for
    // ab.map, a file AB.map is dropped.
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
    // The order counts: suppliers, families and maps are gathered tree by tree, and findTypedMap
    // likewise prefers TEXMFVAR.
    return {Module1::texmfvar, Module1::texmfhome};
}

bool isMathTimePackage(const QString& family)
{
    // "zptmmt" passes and so does "ZPTMMT"; "zptmt" has five characters and fails.
    return family.size() == 6 && family.startsWith(u'z', Qt::CaseInsensitive) &&
           family.endsWith(u"mt"_s, Qt::CaseInsensitive);
}

QStringList removalEntries(const QString& supplier, const QString& family)
{
    const QString place = supplier + u'/' + family;
    if (isMathTimePackage(family))
        return {u"tex/latex/"_s + place, u"fonts/tfm/"_s + place, u"fonts/vf/"_s + place};
    // tex/latex appears twice because a family's folder may lie below its supplier or directly
    // below tex/latex; for supplier s and family f these are tex/latex/s/f and tex/latex/f.
    return {u"fonts/tfm/"_s + place, u"fonts/vf/"_s + place,       u"fonts/type1/"_s + place,
            u"fonts/afm/"_s + place, u"fonts/truetype/"_s + place, u"tex/latex/"_s + place,
            u"tex/latex/"_s + family};
}

QStringList findFamilyMaps(const QStringList& trees, const QString& family)
{
    QStringList found;
    for (const QString& tree : trees) {
        if (tree.isEmpty() || !QFileInfo(tree + kMapFolder).isDir())
            continue;
        // Results are appended without merging, so a map of the same name in both personal trees
        // counts as two and leads to ChooseOne.
        found << Platform::nameQuery({tree + kMapFolder},
                                     Platform::literalPattern(family + u".map"_s))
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
        // The name is handed back with the refusal so that the caller can show it; path stays
        // empty.
        map.refused = true;
        map.name = name;
        return map;
    }
    QStringList found = exactMaps(system ? Module1::texmflocal : Module1::texmfvar, name);
    if (found.isEmpty() && !system)
        found = exactMaps(Module1::texmfhome, name);
    // name and path stay empty here although a name was typed, and that is what makes the removal
    // go on without a map.
    if (found.isEmpty()) {
        map.status = u"No map file found in specified are with exact name "_s + name +
                     u"\nProceeding without the map file."_s;
        return map;
    }
    map.name = name;
    map.path = found.first();
    if (found.size() > 1)
        map.status = u"More than one map file found in specified area with exact name "_s + name +
                     u"\nWill delete "_s + map.path;
    return map;
}

MapChoice mapChoice(const QStringList& foundMaps)
{
    if (foundMaps.isEmpty())
        return MapChoice::TypeAName;
    return foundMaps.size() == 1 ? MapChoice::RemoveTheOne : MapChoice::ChooseOne;
}

QString noMapStatus(const QString& family)
{
    return u"No map files found using case-insensitive search for "_s + family +
           u".map.\nYou may specify a map name (case-sensitive) above, if you "
           "wish.\nPress Go when ready to continue."_s;
}

QString severalMapsStatus(const QString& family)
{
    return u"More than one map file found using case-insensitive search for "_s + family +
           u".map.\nChoose the correct map and press Go."_s;
}

QString noSaveFolderStatus(const QString& family)
{
    return u"Nothing of "_s + family +
           u" was removed: there is no folder to save it in.\nPress Go to choose one, or "
           "uncheck \"Save uninstalled files to a TDS\" to remove it without a copy."_s;
}

Platform::WorkFolder prepareSaveFolder()
{
    const QString folder =
        Ui::chooseFolder(u"Select folder in which to save the TDS"_s, Platform::documentsFolder());
    if (folder.isEmpty()) {
        Ui::message(u"No folder selected. unInstallation aborted\n"_s);
        return {};
    }
    QString refusal;
    const Platform::WorkFolder parent = Platform::jobParent(folder, &refusal);
    if (parent.isNull()) {
        Ui::message(!refusal.isEmpty() ? refusal : u"Unable to use the folder "_s + folder);
        return {};
    }
    const QString tds = parent.checkedFilePath(u"TDS"_s);
    if (tds.isEmpty())
        return {};
    // The link test must come first. exists() and isDir() follow a link, so one that leads to a
    // folder would reach the question about overwriting, and one that leads nowhere would look as
    // if no TDS were there.
    const QFileInfo info(tds);
    if (info.isSymLink()) {
        Ui::message(u"There is a symbolic link named TDS in the selected folder. It must be "
                    "removed before proceeding."_s);
        return {};
    }
    if (info.exists() && !info.isDir()) {
        Ui::message(u"There is a file (not a folder) named TDS in the selected "
                    "folder. It must be removed before proceeding."_s);
        return {};
    }
    if (info.isDir()) {
        if (!Ui::riskyQuestion(u"Overwrite existing TDS in selected folder?"_s)) {
            Ui::message(u"Bailing out."_s);
            return {};
        }
        // The old folder has to be gone before makeNamedJobFolder runs, as the new one is made
        // exclusively. If erasing fails, an empty handle is returned and no new folder is
        // attempted.
        if (!Module1::shellRun(Platform::Chain::cut(u"/bin/rm -Rf -- "_s + shq(tds)), true).ok()) {
            Ui::message(u"Bailing out. Error trying erase "_s + tds);
            return {};
        }
    }
    const Platform::WorkFolder made = Platform::makeNamedJobFolder(parent, u"TDS"_s, &refusal);
    if (made.isNull())
        Ui::message(refusal);
    return made;
}

} // namespace FontRemoval
