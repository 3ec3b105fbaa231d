/*
 * Gathers what is to be staged and looks at what was staged. listFile and Xfolder fill the shared
 * lists flist and fitem; collectOverwritten walks the source and the target side by side and
 * serves both overwrittenBy, which returns its own list, and dryruncopy, which adds to the shared
 * one. searchtmp without an argument empties that shared list and then sets the shared flags from
 * one walk of tmpfolder.
 */
#include "tds/staging.h"

#include "core/lsrsections.h"
#include "core/module1.h"
#include "core/shell.h"
#include "platform/ui.h"
#include "tds/folderitems.h"
#include "tds/tdslayout.h"

#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// Walks folder unless it is one of the folders being walked (a link back up).
void collectFiles(const QString& folder, QSet<QString>& walking)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || walking.contains(canonical))
        return;
    walking.insert(canonical);
    for (const QFileInfo& item : Tds::folderItems(folder)) {
        if (item.isDir())
            collectFiles(item.filePath(), walking);
        else
            listFile(item.filePath());
    }
    // Taken out again on the way back, so the set holds only the chain of folders now open. A
    // folder reached by two separate paths is therefore listed twice, while a link to its own
    // parent is stopped.
    walking.remove(canonical);
}

} // namespace

void listFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (name.startsWith(u'.'))
        return;
    flist << Tds::listedName(name);
    fitem << path;
}

void Xfolder(const QString& folder)
{
    QSet<QString> walking;
    collectFiles(folder, walking);
}

bool appearsLikeTDS(const QString& folder)
{
    return Tds::holdsMainFolder(Tds::subfolderNames(folder));
}

namespace {

bool collectOverwritten(const QString& source, const QString& target, QStringList& overwritten)
{
    for (const QFileInfo& item : Tds::folderItems(source)) {
        // exists follows links, so a link whose target is gone is passed over.
        if (!item.exists() || item.fileName().startsWith(u'.'))
            continue;
        const QFileInfo namesake(target + u'/' + item.fileName());
        if (!namesake.exists())
            continue;
        const QString clash = namesake.filePath();
        if (item.isDir() && !namesake.isDir()) {
            Ui::message(u"File named "_s + clash +
                        u" has same name as a folder that must be copied. You must "
                        "rename it."_s);
            ShowInFinder(clash);
            return false;
        }
        // A folder on both sides is not itself overwritten; only the files within are. With
        // tex/a.sty on both sides the list gets the target's tex/a.sty and not tex.
        if (item.isDir()) {
            if (!collectOverwritten(item.filePath(), clash, overwritten))
                return false;
        } else if (namesake.isDir()) {
            Ui::message(u"A folder named "_s + clash +
                        u" has the same name as a file that must be copied. You "
                        "must rename it."_s);
            ShowInFinder(clash);
            return false;
        } else {
            overwritten << clash;
        }
    }
    return true;
}

} // namespace

std::optional<QStringList> overwrittenBy(const QString& source, const QString& target)
{
    QStringList overwritten;
    if (!collectOverwritten(source, target, overwritten))
        return std::nullopt;
    return overwritten;
}

bool dryruncopy(const QString& source, const QString& target)
{
    // What was found before a clash stays in the list, as it always has.
    return collectOverwritten(source, target, overwritten);
}

StagedContents searchtmp(const QString& folder)
{
    // The lines "ls -R" prints in folder (each folder's names, and a heading
    // "./path:" before every sub-folder's), looked at as bytes: only those
    // naming a map file become text.
    StagedContents staged;
    const auto look = [&staged](QByteArrayView line) {
        // The ending is looked for anywhere in the line, headings included: .pf catches a.pfb and
        // a.pfm alike. A flag once set stays set.
        staged.kinds.hasPS = staged.kinds.hasPS || line.contains(".pf");
        staged.kinds.hasMF = staged.kinds.hasMF || line.contains(".mf");
        staged.kinds.hasTTF = staged.kinds.hasTTF || line.contains(".ttf");
        if (line.contains(".map")) {
            staged.kinds.hasMap = true;
            staged.maps << QString::fromUtf8(line);
        }
    };
    QString error;
    listTreeAsLsr(
        folder,
        [&look](const LsrRawSection& section) {
            // The top section gets no heading; for the section /tex the line looked at is ./tex:
            // with its colon.
            if (section.parent != "/")
                look(QByteArray('.' + section.parent.toByteArray() + ':'));
            for (const QByteArrayView entry : section.entries)
                look(entry);
        },
        &error);
    return staged;
}

void searchtmp()
{
    overwritten.clear();
    const StagedContents staged = searchtmp(tmpfolder);
    MapsFound = staged.maps;
    HasPS = staged.kinds.hasPS;
    HasMap = staged.kinds.hasMap;
    HasMF = staged.kinds.hasMF;
    HasTTF = staged.kinds.hasTTF;
}

} // namespace Module1
