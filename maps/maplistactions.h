#pragma once
// What the three lists of the "Map" tab offer on a row: the entries of their
// contextual menu, the master map file an entry names, and the deletes of
// personal files, each checked to act inside the row's own personal tree.
#include <QList>
#include <QString>
#include <QStringList>

namespace Module1 {

// The lists of the "Map" tab, by index.
enum MapList { MasterMaps = 0, PersonalCopies = 1, SystemCopies = 2 };

// The tags of the contextual menu's entries.
enum MapListTag {
    ShowFolder = 1,
    PdftexContents = 2,
    PsfontsContents = 3,
    DvipdfmContents = 4,
    DeleteFile = 100,
    ShowContents = 101,
};

struct MapMenuItem {
    int tag;
    QString text;
    bool operator==(const MapMenuItem&) const = default;
};

// The entries for a row of list, in menu order; personalRow tells whether the
// row's path lies in a personal tree ("Delete file" is offered only then).
QList<MapMenuItem> mapListMenu(int list, bool personalRow);

// The master map file that tag 2, 3 or 4 names for a master map folder (one
// that ends in "fonts/map/"): "pdftex/updmap/pdftex.map",
// "dvips/updmap/psfonts.map" or "dvipdfm/updmap/dvipdfm.map" inside it; ""
// for other tags.
QString masterMapFile(const QString& folder, int tag);
// The file to show for a master map file: the file a link points to, else the
// file itself; "" when neither exists.
QString shownMapFile(const QString& mapFile);

// The personal tree that holds path (TEXMFHOME, TEXMFVAR, TEXMFCONFIG or the
// impermanent tree of the last scan; the innermost when they nest); "" when
// none does.
QString personalTreeOf(const QString& path);

// Whether path, with the links of its folders resolved, lies strictly inside
// tree (resolved too). The last part of path is not followed, so a link is
// judged, and removed, as itself.
bool resolvedInside(const QString& path, const QString& tree);

// Deletes one file after checking that it lies inside tree; false, with the
// reason in error, when it does not or the removal failed.
bool deleteFileInTree(const QString& path, const QString& tree, QString* error);

// The folders below a tree that updmap fills with its master maps.
QStringList updmapFolders(const QString& tree);
// Deletes the files (not folders, not hidden ones) in the updmap folders of
// tree, each checked to lie inside it; false, with the reasons in error, when
// any was left.
bool deleteUpdmapFiles(const QString& tree, QString* error);

} // namespace Module1
