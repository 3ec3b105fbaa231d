/*
 * Composes the TeX driver from which fontinst builds the italic and the bold math font of a
 * package. driverText joins it piece by piece around the name from packageName. Each font's file
 * list is a single comma-separated argument, so the order of the pieces and the place of their
 * commas matter.
 */
#include "mathfonts/mathtime/fontgeneration.h"

#include "mathfonts/fontinstdriver.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace MathTime {

QByteArray patchAutoencCodingScheme(const QByteArray& pl)
{
    return MathFonts::patchCodingScheme(pl, "AUTOENC");
}

QString textFontItem(const QString& name, const QString& encodingClause, double factor)
{
    QString item = name + encodingClause;
    // A factor within 0.001 of 1 gets no scaling: 0.95 appends " scaled 950", 1.0005 appends
    // nothing.
    if (std::abs(factor - 1) > 0.001)
        item += u" scaled "_s + QString::number(std::lround(factor * 1000));
    return item;
}

QString packageName(const QString& berry)
{
    return u'z' + berry + u"mt"_s;
}

QString driverFileName(const QString& berry)
{
    return u"zmt2"_s + berry + u"-drv.tex"_s;
}

QByteArray driverText(const DriverInput& in)
{
    const QString p = packageName(in.berry);
    // The suffix completes the name unsetalf: with keepV and keepW both set it becomes
    // unsetalfnovw, with neither it stays unsetalf.
    const QString variant =
        in.keepV ? (in.keepW ? u"novw"_s : u"nov"_s) : (in.keepW ? u"now"_s : QString());
    QString t = MathFonts::driverHead();
    t += u"\\installfamily{LMP1}{"_s + p + u"}{\\skewchar\\font=45}\n"_s;
    t += u"\\installfamily{U}{"_s + p + u"}{\\skewchar\\font=32}\n"_s;
    t += u"\\installfont{"_s + p + u"mit}\n"_s;
    t += u"   {mt2mitx scaled "_s + QString::number(in.italicScale) + u",unsetalf"_s + variant +
         u",kernoff,%\n"_s;
    t += u"  "_s + in.italic + u",%\n"_s;
    if (!in.keepNumerals) {
        t += u"  unsetnum,% \n"_s;
        t += u"  "_s + in.roman + u",%\n"_s;
    }
    for (const Substitute& s : in.substitutes) {
        // Each item ends with a comma because kernon still follows; a substitute with an empty
        // unset is left out.
        if (!s.bold && !s.unset.isEmpty())
            t += u"\\metrics "_s + s.unset + u",%\n"_s + s.item + u",%\n"_s;
    }
    t += u" kernon"_s;
    // A measuring run leaves the adjustments out, so the font is built without them.
    if (!in.measuring)
        t += u",adjustmentsI"_s;
    t += u"}\n"_s;
    t += u"  {mt2mi}{LMP1}{"_s + p + u"}{m}{it}{}\n"_s;
    t += u"\\installfont{"_s + p + u"mbt}\n"_s;
    t += u"  {mt2mbt scaled "_s + QString::number(in.boldScale) + u",unsetalf,%\n"_s;
    if (!in.keepNumerals)
        t += u"unsetnum,%\n"_s;
    t += u" kernoff,%\n"_s;
    t += u"  "_s + in.bold + u",kernon"_s;
    for (const Substitute& s : in.substitutes) {
        // Here the comma comes first, since the list may end after any of these items.
        if (s.bold && !s.unset.isEmpty())
            t += u",%\n\\metrics "_s + s.unset + u",%\n"_s + s.item;
    }
    if (!in.measuring)
        t += u",adjustmentsB"_s;
    t += u"}\n"_s;
    t += u"  {mt2mb}{U}{"_s + p + u"}{b}{n}{}\n"_s;
    t += u"\\endinstallfonts\n\n\\bye\n"_s;
    return t.toUtf8();
}

} // namespace MathTime
