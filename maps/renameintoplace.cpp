#include "maps/renameintoplace.h"

#include "platform/shq.h"

using namespace Qt::StringLiterals;

namespace Module1 {

QString readableCopyCommand(const Platform::WorkFolder& folder, const QString& name,
                            const QString& temporary)
{
    return folder.rootStep(u"/usr/bin/install -m u=rw,go=r -T -- "_s + shq(name) + u' ' +
                           shq(temporary));
}

QString renameIntoPlaceCommand(const QString& temporary, const QString& target)
{
    return u"/usr/bin/sudo /bin/mv -fT -- "_s + shq(temporary) + u' ' + shq(target);
}

} // namespace Module1
