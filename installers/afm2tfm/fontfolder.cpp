/*
 * Scans a folder for font files and derives from that one scan the pairing checks, the name checks
 * and the proposed family names. The checks show nothing themselves: they return message texts,
 * and an empty result means no objection. Base names are compared without regard to case
 * throughout, while the lists keep the spelling found on disk.
 */
#include "installers/afm2tfm/fontfolder.h"

#include "fontnames/afmfontname.h"
#include "fontnames/fontheaders.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace Afm2tfm {

namespace {

bool containsName(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

qsizetype indexOfName(const QStringList& names, const QString& name)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString baseName(const QString& fileName)
{
    // The qMin keeps the cut within a name shorter than four characters, which becomes empty.
    return fileName.chopped(qMin<qsizetype>(4, fileName.size()));
}

FontFolder scanFontFolder(const QString& folder)
{
    FontFolder fonts;
    const QDir dir(folder);
    // Hidden files are listed too, so a font file whose name begins with a dot is taken in as
    // well.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString extension = name.right(4).toLower();
        if (extension != ".afm"_L1 && extension != ".pfb"_L1 && extension != ".pfa"_L1)
            continue;
        fonts.fontfilename << name;
        fonts.fontfilepath << dir.absoluteFilePath(name);
        // Each AFM adds to afmlist and afmpaths together, which keeps their indexes equal. A font
        // present as both PFB and PFA enters pflist twice.
        if (extension == ".afm"_L1) {
            fonts.afmlist << baseName(name);
            fonts.afmpaths << fonts.fontfilepath.last();
        } else {
            fonts.pflist << baseName(name);
        }
    }
    return fonts;
}

QStringList fontsWithoutMetrics(const FontFolder& fonts)
{
    QStringList messages;
    for (const QString& font : fonts.pflist) {
        if (!containsName(fonts.afmlist, font))
            messages << u"No afm corresponding to "_s + font + u".pf*"_s;
    }
    return messages;
}

QStringList metricsWithoutFonts(const FontFolder& fonts, const QList<bool>& installed)
{
    QStringList messages;
    for (int i = 0; i < fonts.afmlist.size(); ++i) {
        const QString& afm = fonts.afmlist.at(i);
        // A flag list shorter than afmlist counts the remaining fonts as not installed, because
        // value() then gives false.
        if (!containsName(fonts.pflist, afm) && !installed.value(i))
            messages << u"No pfb/pfa corresponding to "_s + afm +
                            u".afm either in current folder or installed."_s;
    }
    return messages;
}

QString fontNameRefusal(const FontFolder& fonts)
{
    for (int i = 0; i < fonts.afmlist.size(); ++i) {
        const QString& afm = fonts.afmpaths.at(i);
        // An AFM whose font is installed already is judged alone.
        QString refusal = Module1::afmFontNameRefusal(afm, Module1::AfmReader::Afm2tfm);
        // The empty refusal in the loop condition ends the search at the first objection, so a
        // later font file cannot overwrite it.
        for (int file = 0; file < fonts.fontfilename.size() && refusal.isEmpty(); ++file) {
            const QString& name = fonts.fontfilename.at(file);
            // The AFM itself shares the base name and has to be skipped: for "abcr8a.afm" this
            // picks "abcr8a.pfb" and "ABCR8A.PFA".
            if (name.right(4).compare(".afm"_L1, Qt::CaseInsensitive) != 0 &&
                baseName(name).compare(fonts.afmlist.at(i), Qt::CaseInsensitive) == 0)
                refusal = Module1::afmFontNameRefusal(afm, Module1::AfmReader::Afm2tfm,
                                                      fonts.fontfilepath.at(file));
        }
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

QString prefixRefusal(const QStringList& afmlist)
{
    QStringList prefixes;
    for (const QString& afm : afmlist) {
        const QString prefix = afm.left(3);
        // For example, "ptmr8a", "PTMb8a" and "phvr8a" leave "ptm" and "phv", two prefixes, and
        // are refused.
        if (!containsName(prefixes, prefix))
            prefixes << prefix;
    }
    if (prefixes.size() < 2)
        return {};
    return u"You have used more than one Berry prefix: "_s + prefixes.join(u", "_s) +
           u"\nAll prefixes must be the same."_s;
}

FamilyNames readFamilyNames(const FontFolder& fonts)
{
    FamilyNames names;
    for (const QString& afm : fonts.afmpaths) {
        // The blanks go before the comparison, so "Foo Bar" and "FooBar" count as one family. A
        // head without a second entry gives an empty name, which is still added to keep fontfamily
        // in step with afmpaths.
        const QString family = Module1::readAFMhead(afm).value(1).remove(u' ');
        names.fontfamily << family;
        if (!containsName(names.fontfamilies, family))
            names.fontfamilies << family;
    }
    return names;
}

} // namespace Afm2tfm
