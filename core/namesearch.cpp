/*
 * Runs one name query over the folders and returns the paths it found even when it failed; a
 * reported failure shows those paths first, then the errors.
 */
#include "core/namesearch.h"

#include "core/module1.h"
#include "core/shell.h"
#include "platform/namequery.h"

namespace Module1 {

QStringList findByName(const QStringList& folders, const QString& pattern, bool report)
{
    const Platform::NameQueryResult query = Platform::nameQuery(folders, pattern);
    if (query.exitCode != 0 && report)
        showFailure(
            query.command,
            Shell{query.exitCode, query.paths.join(u'\n') +
                                      (query.errors.isEmpty() ? QString() : u'\n' + query.errors)});
    return query.paths;
}

} // namespace Module1
