#include "platform/plainname.h"

#include <algorithm>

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

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace Platform
