/*
 * Turns file names and the text output of font tools into the decisions an installer needs. No
 * state is shared and no program is run. Font names give a level that selects metric archives,
 * while version text and glyph metrics together select one encoding archive. The remaining
 * functions build names, folders and addresses from their arguments.
 */
#include "installers/opentype/minionproplan.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace MinionPro {

bool isFamilyFont(const QString& name)
{
    return name.startsWith(u"MinionPro"_s, Qt::CaseInsensitive) &&
           name.endsWith(u".otf"_s, Qt::CaseInsensitive);
}

QString noRegularFont(const QString& folder)
{
    return u"There is no "_s + kRegular + u" in "_s + folder +
           u". The MinionPro OpenType fonts (MinionPro*.otf) are looked for in the folder you "
           "chose, and "_s +
           kRegular + u" must be among them. Choose the folder that holds them."_s;
}

int extentLevel(const QStringList& names)
{
    int level = 0;
    for (const QString& name : names) {
        // Semibold is tested first, so "MinionPro-SemiboldCapt.otf" counts as 1, not 2. std::max
        // keeps a 2 found earlier, which makes the result independent of the order of names.
        if (name.contains(u"semibold"_s, Qt::CaseInsensitive))
            level = std::max(level, 1);
        else if (name.contains(u"Capt"_s, Qt::CaseInsensitive))
            level = 2;
    }
    return level;
}

QStringList metricArchives(int extentLevel)
{
    QStringList archives{u"metrics-base.zip"_s};
    // Levels are cumulative: 2 passes both tests and gets three archives, 0 gets the base one
    // alone.
    if (extentLevel >= 1)
        archives << u"metrics-full.zip"_s;
    if (extentLevel == 2)
        archives << u"metrics-opticals.zip"_s;
    return archives;
}

QString versionNumber(const QString& versionText)
{
    // value(1) gives "" when the field or its second word is missing, where an index would be out
    // of range.
    return versionText.section(u';', 1, 1).split(u' ', Qt::SkipEmptyParts).value(1);
}

QString encodingArchive(const QString& version, bool scriptL)
{
    if (scriptL)
        return u"attachment.zip"_s;
    if (version == u"001.000")
        return u"enc-1.000.zip"_s;
    if (version == u"001.001")
        return u"enc-1.001.zip"_s;
    // An empty version ends here too.
    return u"enc-2.000.zip"_s;
}

bool hasScriptL(const QString& afm)
{
    // A character metrics line names its glyph with "N name ;".
    static const QRegularExpression glyph(u"(^|;)\\s*N\\s+uni2113\\s*(;|$)"_s,
                                          QRegularExpression::MultilineOption);
    // In "C -1 ; WX 500 ; N uni2113 ; B 0 0 1 1 ;" the match starts at the second ";". A longer
    // name such as "uni2113.alt" fails, because only blanks may precede the closing ";" or line
    // end.
    return glyph.match(afm).hasMatch();
}

bool hasDotlessJ(const QString& t1dotlessjOutput)
{
    return t1dotlessjOutput.contains(u"already has a 'dotlessj' glyph"_s);
}

QString dotlessJName(const QString& baseName)
{
    return baseName + u"LCDFJ.pfb"_s;
}

QString dialogStart(const QStringList& foundPaths, const QString& fallback)
{
    for (const QString& path : foundPaths) {
        if (!path.contains(u"/fonts/"_s, Qt::CaseInsensitive) &&
            !path.contains(u"/usr/"_s, Qt::CaseInsensitive))
            return QFileInfo(path).path();
    }
    return fallback;
}

QStringList tdsFolders(const QString& tds)
{
    return {tds + u"/fonts/tfm/"_s + kFamilyFolder, tds + u"/fonts/vf/"_s + kFamilyFolder,
            tds + u"/fonts/enc"_s, type1Folder(tds), tds + u"/tex/latex/MinionPro"_s};
}

QString type1Folder(const QString& tds)
{
    return tds + u"/fonts/type1/"_s + kFamilyFolder;
}

QUrl archiveUrl(const QString& base, const QString& archive)
{
    QUrl url(base.endsWith(u'/') ? base : base + u'/');
    // Going through setPath keeps a "?" or "#" in the name part of the path.
    url.setPath(url.path() + archive);
    return url;
}

} // namespace MinionPro
