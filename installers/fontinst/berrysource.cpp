/*
 * Resolves a base name to a Berry name, trying the parser first and asking the font database only
 * when the parse is not OK.
 */
#include "installers/fontinst/berrysource.h"

#include "fontnames/berry.h"
#include "fontnames/fontlookup.h"

using namespace Qt::StringLiterals;

namespace Fontinst {

BerrySource berrySource(const QString& baseName)
{
    BerryNameRecord record;
    Module1::parseBerryName(baseName, record);
    if (record.value(u"OK"_s).toString() == u"Y"_s)
        return {baseName, false};
    const QString found = Module1::findfontfilename(baseName);
    return {found, !found.isEmpty()};
}

} // namespace Fontinst
