#include "core/prefkeys.h"

#include "platform/paths.h"

namespace PrefKey {

QString otftotfmDefault()
{
    return Platform::texProgram(QStringLiteral("otftotfm"));
}

QString pathToTFMDefault(const QString& texmflocal)
{
    return texmflocal + QStringLiteral("/fonts/tfm");
}

} // namespace PrefKey
