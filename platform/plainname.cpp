#include "platform/plainname.h"

namespace Platform {

bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.startsWith(u'-') &&
           !name.contains(u'/') && !name.contains(QChar(0));
}

} // namespace Platform
