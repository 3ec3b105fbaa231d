/*
 * Builds the TeX lines that carry a package's scale option into a font definition.
 */
#include "core/fdscale.h"

using namespace Qt::StringLiterals;

namespace FdScale {

QString letterForm(const QString& prefix)
{
    static const char* const digits[] = {"zero", "one", "two",   "three", "four",
                                         "five", "six", "seven", "eight", "nine"};
    QString letters;
    for (QChar c : prefix) {
        // Only ASCII digits index the table; other characters pass through unchanged.
        if (c >= u'0' && c <= u'9')
            letters += QLatin1String(digits[c.unicode() - u'0']);
        else
            letters += c;
    }
    return letters;
}

QString scaleDefinition(const QString& package, const QString& letters)
{
    // \csname turns an undefined name into \relax, which the \ifx tests for. package may hold
    // digits there, but letters follows a backslash, where a digit would end the macro's name.
    return u"\\expandafter\\ifx\\csname "_s + package + u"@scale\\endcsname\\relax\n"_s +
           u"\\let\\"_s + letters + u"@@scale\\@empty\\else\\edef\\"_s + letters +
           u"@@scale{s*[\\csname "_s + package + u"@scale\\endcsname]}\\fi\n"_s;
}

} // namespace FdScale
