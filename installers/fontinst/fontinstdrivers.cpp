/*
 * Builds, as plain text, what the two TeX runs need: the driver names, their contents and the
 * shell command. The prefix ties the two drivers together, since the family driver records into
 * prefix.rec and the map driver reads that file, so both must get the same prefix. Nothing here
 * writes a file or starts a program.
 */
#include "installers/fontinst/fontinstdrivers.h"

#include "platform/paths.h"
#include "platform/shq.h"

using namespace Qt::StringLiterals;

namespace FontinstDrivers {

bool isValidPrefix(const QString& prefix)
{
    if (prefix.size() != 3)
        return false;
    for (QChar c : prefix) {
        // isLetterOrNumber() accepts letters of other scripts too, so the bound at 127 keeps to
        // ASCII.
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

int expertLevel(const QStringList& berryNames)
{
    int level = 0;
    // A small-caps name settles it at once, while 8x must wait for the rest: padr8a and padr8x
    // give 1, with padrc8a after them 2.
    for (const QString& name : berryNames) {
        if (name.contains(u"c8a"_s, Qt::CaseInsensitive) ||
            name.contains(u"cj8a"_s, Qt::CaseInsensitive))
            return 2;
        if (name.contains(u"8x"_s, Qt::CaseInsensitive))
            level = 1;
    }
    return level;
}

QString familyDriverName(const QString& prefix)
{
    return prefix + u"-drv.tex"_s;
}

QString mapDriverName(const QString& prefix)
{
    return prefix + u".tex"_s;
}

QByteArray familyDriver(const QString& prefix, bool monowidth, int hasexpert)
{
    QStringList lines = {u"\\input fontinst.sty"_s, u"\\needsfontinstversion{1.933}"_s,
                         u"\\recordtransforms{"_s + prefix + u".rec}"_s};
    if (monowidth)
        lines << u"\\setint{monowidth}{1}"_s;
    // For the prefix pad, level 0 calls \latinfamily with pad, level 1 with padx, and level 2 with
    // padx and then padj.
    if (hasexpert == 0) {
        lines << u"\\latinfamily{"_s + prefix + u"}{"_s +
                     (monowidth ? u"\\hyphenchar\\font=-1"_s : QString()) + u'}';
    } else {
        lines << u"\\latinfamily{"_s + prefix + u"x}{}"_s;
    }
    if (hasexpert == 2)
        lines << u"\\latinfamily{"_s + prefix + u"j}{}"_s;
    lines << u"\\endrecordtransforms"_s << u"\\bye"_s;
    return (lines.join(u'\n') + u'\n').toUtf8();
}

QByteArray mapDriver(const QString& prefix)
{
    const QStringList lines = {u"\\input finstmsc.sty"_s,
                               u"\\resetstr{PSfontsuffix}{.pfb}"_s,
                               u"\\adddriver{dvips}{"_s + prefix.left(3) + u"map}"_s,
                               u"\\adddriver{pltotf}{pltotf-script}"_s,
                               u"\\adddriver{debug}{mapdump.txt}"_s,
                               u"\\input "_s + prefix + u".rec"_s,
                               u"\\donedrivers"_s,
                               u"\\bye"_s};
    return (lines.join(u'\n') + u'\n').toUtf8();
}

QString texRunCommand(const QString& workFolder, const QString& driverFile)
{
    // tex starts only if cd succeeds, since it writes its output into the current folder.
    return u"cd "_s + shq(workFolder) + u" && "_s + shq(Platform::texProgram(u"tex"_s)) + u' ' +
           shq(driverFile);
}

} // namespace FontinstDrivers
