/*
 * Trims the name, then looks for the first character outside the allowed ASCII set and words the
 * refusal around it. For "a b.c" the blank is reported and the full stop is never reached; " abc "
 * passes, since outer blanks are dropped.
 */
#include "mathfonts/alphabets/stynamecheck.h"

using namespace Qt::StringLiterals;

namespace Alphabets {

namespace {

bool allowed(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'=' || c == u'-' || c == u'_';
}

} // namespace

QString styNameProblem(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return u"Bailing out---empty sty name"_s;
    for (const QChar c : trimmed) {
        if (allowed(c))
            continue;
        return u"Bailing out---the sty name must contain only =, -, _, numbers, upper and lower "
               "case letters only: "_s +
               (c == u' ' ? u"<space>"_s : QString(c)) + u" is invalid"_s;
    }
    return {};
}

} // namespace Alphabets
