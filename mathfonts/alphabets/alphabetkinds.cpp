/*
 * Keeps captions and name suffixes in lists whose order is the kind or method number stored in the
 * settings.
 */
#include "mathfonts/alphabets/alphabetkinds.h"

using namespace Qt::StringLiterals;

namespace Alphabets {

QStringList kindCaptions()
{
    return {u"Calligraphic for \\mathcal"_s, u"Script for \\mathscr"_s,
            u"Blackboard bold for \\mathbb"_s, u"Fraktur for \\mathfrak"_s};
}

QStringList spacingCaptions()
{
    return {u"Min VR"_s, u"Letterspace"_s, u"None"_s};
}

QString kindSuffix(int kind)
{
    static const QStringList suffixes = {u"mcal"_s, u"mscr"_s, u"mbb"_s, u"mfrak"_s};
    return suffixes.value(kind);
}

QString mathCommand(int kind)
{
    // Dropping the suffix's first letter turns "mcal" into "cal", hence "mathcal"; an unknown kind
    // gives just "math".
    return u"math"_s + kindSuffix(kind).mid(1);
}

QString proposedName(const QString& family, int kind)
{
    return family + kindSuffix(kind);
}

} // namespace Alphabets
