#include "platform/plainname.h"

namespace Platform {

bool isPlainName(const QString& name)
{
    return isPlainPathComponent(name) && !name.startsWith(u'-');
}

bool isPlainPathComponent(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

} // namespace Platform
