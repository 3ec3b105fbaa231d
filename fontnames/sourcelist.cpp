/*
 * Splits edited text into entries and joins entries for storage; neither direction checks them.
 */
#include "fontnames/sourcelist.h"

namespace SourceList {

QStringList fromText(const QString& text)
{
    const QString kept = text.trimmed();
    if (kept.isEmpty())
        return {};
    return kept.split(u'\n');
}

QString toPreference(const QStringList& entries)
{
    return entries.join(u'\t');
}

} // namespace SourceList
