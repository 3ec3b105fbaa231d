/*
 * Turns a file's path into a folder by a layout rule: the candidates are the remembered path or
 * the hits of a search by name, and the first whose expected folder exists on disk wins.
 * findSupport and findCd each pair a file name with a rule, and the rules can also be applied
 * alone to a file picked by hand.
 */
#include "installers/afm2tfm/fontsiteplaces.h"

#include "platform/namequery.h"

#include <QFileInfo>
#include <functional>

using namespace Qt::StringLiterals;

namespace FontSite {

namespace {

// The first file whose folder (by the rule) exists, with that folder; NoFile
// for no file at all.
Place firstPlace(const QStringList& files, const std::function<QString(const QString&)>& folderOf)
{
    Place place;
    place.found = files.isEmpty() ? Place::Found::NoFile : Place::Found::NoLayout;
    for (const QString& file : files) {
        const QString folder = folderOf(file);
        if (QFileInfo(folder).isDir()) {
            place = {Place::Found::Yes, file, folder};
            return place;
        }
    }
    return place;
}

Place find(const QString& remembered, const QString& name,
           const std::function<Place(const QStringList&)>& placeOf)
{
    // A remembered file that still exists but no longer has its folder in place falls through to
    // the search too.
    if (!remembered.isEmpty() && QFileInfo(remembered).isFile()) {
        const Place place = placeOf({remembered});
        if (place.found == Place::Found::Yes)
            return place;
    }
    return placeOf(Platform::nameQuery({}, name).paths);
}

} // namespace

Place supportPlace(const QStringList& infoFiles)
{
    Place place = firstPlace(infoFiles, [](const QString& file) {
        return QFileInfo(QFileInfo(file).path()).path() + u"/fonts"_s;
    });
    // With the info file at /s/info/fs500tex.info-1 the rule yields /s/fonts; callers get the
    // root, so one step up gives /s.
    if (place.found == Place::Found::Yes)
        place.folder = QFileInfo(place.folder).path();
    return place;
}

Place cdPlace(const QStringList& cdFiles)
{
    return firstPlace(cdFiles,
                      [](const QString& file) { return QFileInfo(file).path() + u"/Type 1"_s; });
}

Place findSupport(const QString& remembered)
{
    return find(remembered, u"fs500tex.info-1"_s, supportPlace);
}

Place findCd(const QString& remembered)
{
    return find(remembered, u"FontSite 500 CD.pdf"_s, cdPlace);
}

} // namespace FontSite
