/*
 * Walks through the name and refuses it at the first character outside the ASCII ranges, so an
 * accented letter fails too. Nothing is trimmed here: " abc" is refused for its leading blank,
 * shown as <space>.
 */
#include "mathfonts/alphabets/packagename.h"

using namespace Qt::StringLiterals;

namespace Alphabets {

std::optional<QString> packageNameProblem(const QString& name)
{
    if (name.isEmpty())
        return u"Bailing out---empty sty name"_s;
    for (const QChar c : name) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                             (c >= u'0' && c <= u'9') || c == u'=' || c == u'-' || c == u'_';
        if (!allowed) {
            return u"Bailing out---the sty name must contain only =, -, _, numbers, upper and "
                   u"lower case letters only: "_s +
                   (c == u' ' ? u"<space>"_s : QString(c)) + u" is invalid"_s;
        }
    }
    return std::nullopt;
}

} // namespace Alphabets
