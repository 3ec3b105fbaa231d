#include "mathfonts/masterfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace MathFonts {

MasterFolder MasterFolder::at(const QString& folder)
{
    const QDir master(folder);
    MasterFolder entries;
    entries.settings = master.filePath(u"settings"_s);
    entries.adjustments = master.filePath(u"adjustments"_s);
    entries.oldAdjustments = master.filePath(u"adjustments-old"_s);
    entries.metrics = master.filePath(u"metrics"_s);
    entries.glyphs = master.filePath(u"imgs"_s);
    entries.needGlyphs = !(QFileInfo(entries.glyphs).isDir() &&
                           QFileInfo::exists(QDir(entries.glyphs).filePath(u"gl1.png"_s)));
    entries.needMetrics = !QFileInfo::exists(entries.metrics);
    return entries;
}

bool rotateAdjustments(const QString& masterFolder, QString* error)
{
    const QDir folder(masterFolder);
    const QString current = folder.filePath(u"adjustments"_s);
    const QString old = folder.filePath(u"adjustments-old"_s);
    if (QFileInfo::exists(old) && !QFile::remove(old)) {
        if (error)
            *error = u"Unable to delete "_s + old;
        return false;
    }
    if (QFileInfo(current).isFile() && !QFile::rename(current, old)) {
        if (error)
            *error = u"Unable to rename "_s + current + u" to adjustments-old"_s;
        return false;
    }
    return true;
}

} // namespace MathFonts
