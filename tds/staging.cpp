#include "tds/staging.h"

#include "core/lsrsections.h"
#include "core/module1.h"
#include "core/shell.h"
#include "platform/ui.h"
#include "tds/folderitems.h"
#include "tds/tdslayout.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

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
    walking.remove(canonical);
}

// The lines "ls -R" prints in folder: each folder's names, and a heading
// "./path:" before every sub-folder's.
QStringList listingLines(const QString& folder)
{
    QStringList lines;
    QString error;
    listTreeAsLsr(
        folder,
        [&lines](const LsrSection& section) {
            if (section.parent != "/"_L1)
                lines << u'.' + section.parent + u':';
            lines << section.entries;
        },
        &error);
    return lines;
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
    const QStringList lines = listingLines(folder);
    const auto holds = [&lines](const char* text) {
        return std::any_of(lines.begin(), lines.end(), [text](const QString& line) {
            return line.contains(QLatin1String(text));
        });
    };
    StagedContents staged;
    staged.kinds = {holds(".pf"), holds(".map"), holds(".mf"), holds(".ttf")};
    for (const QString& line : lines) {
        if (line.contains(".map"_L1))
            staged.maps << line;
    }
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
