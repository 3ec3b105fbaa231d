/*
 * Builds, without running them, the two root commands that replace a file by copy and rename.
 */
#include "maps/renameintoplace.h"

#include "platform/shq.h"

using namespace Qt::StringLiterals;

namespace Module1 {

QString readableCopyCommand(const Platform::WorkFolder& folder, const Platform::WrittenFile& file,
                            const QString& temporary)
{
    // rootStep() supplies the path to read, so the command must use that one, not the file's own
    // name.
    return folder.rootStep(file, [&temporary](const QString& path) {
        return u"/usr/bin/install -m u=rw,go=r -T -- "_s + shq(path) + u' ' + shq(temporary);
    });
}

QString renameIntoPlaceCommand(const QString& temporary, const QString& target)
{
    return u"/usr/bin/sudo /bin/mv -fT -- "_s + shq(temporary) + u' ' + shq(target);
}

} // namespace Module1
