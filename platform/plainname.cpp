/*
 * Judges names and values by their text alone, without looking at the disk; isPlainName builds on
 * isPlainPathComponent, so a rule changed there applies to both.
 */
#include "platform/plainname.h"

#include <algorithm>

using namespace Qt::StringLiterals;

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
    // This Unicode category covers U+0000 to U+001F and U+007F to U+009F, so a delete character
    // counts too.
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString controlCharacterRefusal(const QString& label, const QString& value,
                                const QString& writtenInto)
{
    if (!hasControlCharacter(value))
        return {};
    return u"The "_s + label +
           u" may not hold a control character (a NUL, a line feed, a tab...): it is written "
           u"into "_s +
           writtenInto + u'.';
}

} // namespace Platform
