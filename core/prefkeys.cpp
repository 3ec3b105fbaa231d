/*
 * Builds the defaults that depend on where TeX is installed, which no constant could hold.
 */
#include "core/prefkeys.h"

#include "platform/paths.h"

using namespace Qt::StringLiterals;

namespace PrefKey {

QString otftotfmDefault()
{
    return Platform::texProgram(u"otftotfm"_s);
}

QString pathToTFMDefault(const QString& texmflocal)
{
    return texmflocal + u"/fonts/tfm"_s;
}

} // namespace PrefKey
