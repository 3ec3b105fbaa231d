/*
 * Works out the sample sheet's arguments from the fields as typed, looking for a map file in
 * TEXMFVAR only while the family's map is not enabled.
 */
#include "installers/opentype/testsheet.h"

#include "maps/familymaps.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Otfinst {

SheetArguments sheetArguments(const QString& berry, const QString& fdField, const QString& vendor,
                              bool installed, const QString& texmfvar, bool ot1, bool t1ts1,
                              bool ly1)
{
    SheetArguments sheet;
    sheet.berry = berry.trimmed();
    QString folder = fdField.trimmed();
    if (folder.endsWith(u'/'))
        folder.chop(1);
    // Without a "/" lastIndexOf gives -1, and the whole field is kept.
    sheet.package = folder.mid(folder.lastIndexOf(u'/') + 1);
    if (!installed) {
        const QStringList maps = Module1::familyMapsInTexmfvar(texmfvar);
        if (maps.size() > 1) {
            sheet.error = u"Bailing out---there is more than one map file in texmfvar. Clean out "
                          "texmfvar and start over."_s;
            return sheet;
        }
        if (maps.size() == 1) {
            sheet.mapfile = QFileInfo(maps.first()).fileName();
        } else {
            // The package name may serve as the map's name, so it must be read before it is
            // cleared.
            const QString name = vendor.trimmed().isEmpty() ? sheet.package : vendor.trimmed();
            sheet.mapfile = name + u".map"_s;
            sheet.package.clear();
        }
    }
    // The first ticked box wins, in the order OT1, T1, LY1; OT1 also stands in when none is
    // ticked.
    sheet.encoding = ot1 ? 0 : t1ts1 ? 1 : ly1 ? 2 : 0;
    return sheet;
}

} // namespace Otfinst
