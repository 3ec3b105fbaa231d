#pragma once
// The folders that updmap writes its generated maps into, below a tree's
// "fonts/map": they belong to the tree they were made for and never move with
// the font material.
#include <QList>
#include <QString>
#include <QStringList>

namespace Tds {

// The archive that keeps some of those folders while the font material is
// moved out of a tree (kept in a private folder, never in the tree); folders
// relative to the tree root.
struct UpdmapOutput {
    QString archive;
    QStringList folders;
};

// dvipsupd.zip, dvipdfmupd.zip (dvipdfm and dvipdfmx) and pdftexupd.zip.
const QList<UpdmapOutput>& updmapOutputs();
// Every updmap output folder, relative to a tree root.
QStringList updmapOutputFolders();

} // namespace Tds
