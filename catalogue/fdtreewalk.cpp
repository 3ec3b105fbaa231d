#include "catalogue/fdtreewalk.h"

#include "platform/treewalk.h"

#include <strings.h>

namespace FdTreeWalk {

QStringList fdFiles(const QString& folder, Qt::CaseSensitivity extensionCase)
{
    Platform::TreeWalk walk;
    walk.wanted = [extensionCase](const Platform::WalkEntry& entry) {
        if (entry.isFolder || entry.name.size() < 3)
            return false;
        const QByteArrayView extension = entry.name.last(3);
        return extensionCase == Qt::CaseSensitive ? extension == ".fd"
                                                  : ::strncasecmp(extension.data(), ".fd", 3) == 0;
    };
    return Platform::walkTrees({folder}, walk).paths;
}

} // namespace FdTreeWalk
