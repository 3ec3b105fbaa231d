/*
 * Inspects the master folder on disk: it names the entries and tells which are still to be made,
 * searches them for symbolic links, and moves the current adjustments out of the way of a build.
 * Apart from that rotation nothing here changes the disk.
 */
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
    // "gl1.png" stands for the whole set; no other picture is looked for.
    entries.needGlyphs = !(QFileInfo(entries.glyphs).isDir() &&
                           QFileInfo::exists(QDir(entries.glyphs).filePath(u"gl1.png"_s)));
    entries.needMetrics = !QFileInfo::exists(entries.metrics);
    return entries;
}

QString linkedEntry(const QString& masterFolder)
{
    const QDir master(masterFolder);
    for (const QString& name : {u"settings"_s, u"adjustments"_s, u"adjustments-old"_s, u"metrics"_s,
                                u"subs"_s, u"imgs"_s, u"tmp"_s}) {
        const QFileInfo entry(master.filePath(name));
        // This test comes before isDir, which follows links: a linked folder is itself returned
        // and is not listed.
        if (entry.isSymLink())
            return entry.filePath();
        if (!entry.isDir())
            continue;
        const QDir pictures(entry.filePath());
        // System and Hidden bring in entries that a plain listing leaves out, such as broken links
        // and dot files. The search goes one level deep.
        for (const QString& file : pictures.entryList(QDir::AllEntries | QDir::System |
                                                      QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (const QFileInfo item(pictures.filePath(file)); item.isSymLink())
                return item.filePath();
        }
    }
    return {};
}

QString linkedEntryProblem(const QString& masterFolder)
{
    const QString link = linkedEntry(masterFolder);
    if (link.isEmpty())
        return {};
    return u"The master folder holds a link, and a build would write through it to where it "
           u"leads: "_s +
           QDir::toNativeSeparators(link) +
           u". Replace the link with a file or folder of its own and start over."_s;
}

bool rotateAdjustments(const QString& masterFolder, QString* error)
{
    const QDir folder(masterFolder);
    const QString current = folder.filePath(u"adjustments"_s);
    const QString old = folder.filePath(u"adjustments-old"_s);
    // QFile::rename does not overwrite an existing file, so the old one has to go first.
    if (QFileInfo::exists(old) && !QFile::remove(old)) {
        if (error)
            *error = u"Unable to delete "_s + old;
        return false;
    }
    // Without a current file the rename is skipped and the result is true, although any
    // "adjustments-old" has already been deleted.
    if (QFileInfo(current).isFile() && !QFile::rename(current, old)) {
        if (error)
            *error = u"Unable to rename "_s + current + u" to adjustments-old"_s;
        return false;
    }
    return true;
}

} // namespace MathFonts
