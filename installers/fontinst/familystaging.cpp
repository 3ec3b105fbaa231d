/*
 * Turns the dropped file lists into a work folder that holds one family under consistent names.
 * run() names fonts and AFM files, fills gaps in the metrics, drops metrics that match no font and
 * checks names and headers, all before a work folder exists; its last three calls make and fill
 * it. The lists are held by reference, so what is added or dropped here stays with the caller even
 * when run() fails. Fonts without a metric keep their place and are marked by index in m_leftOut.
 */
#include "installers/fontinst/familystaging.h"

#include "core/joblog.h"
#include "core/module1.h"
#include "core/shell.h"
#include "fontnames/afmfontname.h"
#include "fontnames/fontheaders.h"
#include "fontnames/seekafmtfm.h"
#include "installers/fontinst/berrysource.h"
#include "platform/plainname.h"
#include "platform/ui.h"
#include "platform/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// The first match wins and -1 means none; case is ignored, so PADR8A finds padr8a.
qsizetype indexOfName(const QStringList& names, const QString& name)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool containsName(const QStringList& names, const QString& name)
{
    return indexOfName(names, name) >= 0;
}

} // namespace

bool FamilyStaging::run()
{
    if (m_files.blist.isEmpty()) {
        Ui::message(u"No font files provided---bailing out."_s);
        return false;
    }
    // Every refusal comes before the work folder is made: a refused Process
    // leaves nothing in Documents.
    if (!nameFonts() || !nameAfmFiles())
        return false;
    // The order matters: the search adds entries first, then the drops match the lists to the
    // fonts, so the later checks meet only AFM files that belong to a font.
    const QStringList missing = completeMetrics();
    dropUnmatchedAfm();
    dropUnmatchedTfm();
    if (!checkFontNames())
        return false;
    // fontinst makes no metric of a font without one: such a font is left out
    // of the family, and a family none of whose fonts has one is not built.
    if (m_leftOut.size() == m_files.blist.size()) {
        Ui::message(missing.join(u'\n') +
                    u"\nProcess stopped: no font of the family has its AFM or TFM file. "
                    "Add the missing files to the list and press Process again."_s);
        return false;
    }
    if (!readAfmHeaders())
        return false;
    // Shown only after the headers passed, so a refused job does not first promise that the rest
    // is built.
    if (!missing.isEmpty())
        Ui::message(missing.join(u'\n') +
                    u"\nThese fonts are left out; the rest of the family is built. To build "
                    "them too, add their AFM or TFM files to the list and press Process again."_s);
    return makeWorkFolder() && copyFonts() && copyAfm();
}

// Relies on m_leftOut as completeMetrics() filled it: with three fonts and index 1 left out, the
// names at 0 and 2 are returned.
QStringList FamilyStaging::berryNamesBuilt() const
{
    QStringList names;
    for (qsizetype i = 0; i < m_files.bblist.size(); ++i) {
        if (!m_leftOut.contains(i))
            names << m_files.bblist.at(i);
    }
    return names;
}

bool FamilyStaging::makeWorkFolder()
{
    m_workFolder = Platform::makeDocumentsJobFolder(u"Unable to create a work folder in %1"_s);
    if (m_workFolder.isNull())
        return false;
    Module1::tmpfolder = m_workFolder.shownPath();
    Module1::makelogfile(m_workFolder);
    return true;
}

// Looks in m_nameMap first and keeps there only answers of the font database, so a repeated name
// costs no second search; a name that parses is parsed again. Keys are lower case, so Foo and FOO
// share an entry. An unknown name is not remembered.
QString FamilyStaging::berryName(const QString& name)
{
    const auto known = m_nameMap.constFind(name.toLower());
    if (known != m_nameMap.constEnd())
        return *known;
    const Fontinst::BerrySource source = Fontinst::berrySource(name);
    if (source.name.isEmpty()) {
        Ui::message(u"The name '"_s + name +
                    u"' is not recognized as either a Berry name or a known file name.\n"
                    u"Must bail out!"_s);
        return {};
    }
    if (source.fromDatabase)
        m_nameMap.insert(name.toLower(), source.name);
    return source.name;
}

bool FamilyStaging::nameFonts()
{
    // Cleared first, so that pressing Process again does not append to the names of the last run
    // and break the match with blist.
    m_files.bblist.clear();
    for (const QString& name : std::as_const(m_files.blist)) {
        const QString berry = berryName(name);
        if (berry.isEmpty())
            return false;
        m_files.bblist << berry;
    }
    return true;
}

bool FamilyStaging::nameAfmFiles()
{
    m_files.yylist.clear();
    for (const QString& name : std::as_const(m_files.ylist)) {
        const QString berry = berryName(name);
        if (berry.isEmpty())
            return false;
        m_files.yylist << berry;
    }
    return true;
}

// A font without an AFM or TFM file of its name gets the one the TeX trees
// hold; a metric found joins all of its lists, so they stay parallel. A font
// that has none is left out; returns a line for each.
QStringList FamilyStaging::completeMetrics()
{
    m_leftOut.clear();
    QStringList missing;
    for (qsizetype i = 0; i < m_files.blist.size(); ++i) {
        const QString& berry = m_files.bblist.at(i);
        const QString& dropped = m_files.blist.at(i);
        // AFM files already have Berry names in yylist, while tlist holds base names as they were
        // dropped, so a TFM file is looked for under both names.
        if (containsName(m_files.yylist, berry) || containsName(m_files.tlist, berry) ||
            containsName(m_files.tlist, dropped))
            continue;
        const QString found = Module1::seekAFMtfm(berry);
        const QString name = QFileInfo(found).fileName();
        // Chops the extension: padr8a.tfm gives padr8a. An empty search result leaves name empty,
        // where qMin keeps the count at 0 and the last branch takes over.
        const QString base = name.chopped(qMin<qsizetype>(4, name.size()));
        if (name.endsWith(u".tfm"_s, Qt::CaseInsensitive)) {
            m_files.tlist << base;
            m_files.titem << found;
        } else if (name.endsWith(u".afm"_s, Qt::CaseInsensitive)) {
            m_files.ylist << base;
            m_files.yitem << found;
            m_files.yylist << base;
        } else {
            QString text = u"No afm or tfm files found for: "_s + berry;
            if (dropped.compare(berry, Qt::CaseInsensitive) != 0)
                text += u", "_s + dropped;
            missing << text;
            // Marked by index and not removed, so blist, bitem, bIspfa and bblist stay parallel.
            m_leftOut.insert(i);
        }
    }
    return missing;
}

// An AFM file that belongs to no font is left out; one that does takes the
// font's Berry name exactly, case included.
void FamilyStaging::dropUnmatchedAfm()
{
    // Runs from the end, since removeAt() shifts only the entries behind i, which have been
    // visited.
    for (qsizetype i = m_files.yylist.size() - 1; i >= 0; --i) {
        const qsizetype match = indexOfName(m_files.bblist, m_files.yylist.at(i));
        if (match >= 0) {
            m_files.yylist[i] = m_files.bblist.at(match);
            continue;
        }
        m_files.ylist.removeAt(i);
        m_files.yitem.removeAt(i);
        m_files.yylist.removeAt(i);
    }
}

// A TFM file named by no font, dropped or Berry name, is left out.
void FamilyStaging::dropUnmatchedTfm()
{
    for (qsizetype i = m_files.tlist.size() - 1; i >= 0; --i) {
        const QString& name = m_files.tlist.at(i);
        if (containsName(m_files.blist, name) || containsName(m_files.bblist, name))
            continue;
        m_files.tlist.removeAt(i);
        m_files.titem.removeAt(i);
    }
}

bool FamilyStaging::checkFontNames()
{
    for (qsizetype i = 0; i < m_files.yylist.size(); ++i) {
        const QString& afm = m_files.yitem.at(i);
        const qsizetype font = indexOfName(m_files.bblist, m_files.yylist.at(i));
        const QString refusal = Module1::afmFontNameRefusal(
            afm, Module1::AfmReader::Fontinst, font < 0 ? QString() : m_files.bitem.at(font));
        if (!refusal.isEmpty()) {
            Ui::message(refusal);
            return false;
        }
    }
    return true;
}

bool FamilyStaging::copyIn(const QString& source, const QString& name)
{
    QFile file(source);
    QString refusal;
    // The order of the tests counts: a name that is not plain ends the copy before the source is
    // opened, and readAll() needs the open file. A refusal text from writeJobFile() is shown in
    // place of the QFile error code.
    if (Platform::isPlainName(name) && file.open(QIODevice::ReadOnly) &&
        Platform::writeJobFile(m_workFolder, name, file.readAll(), &refusal))
        return true;
    Ui::message(!refusal.isEmpty() ? refusal
                                   : u"Error copying file "_s + source + u"\nErrorCode="_s +
                                         QString::number(int(file.error())));
    Module1::ShowInFinder(m_workFolder.shownPath());
    return false;
}

bool FamilyStaging::copyFonts()
{
    for (qsizetype i = 0; i < m_files.bitem.size(); ++i) {
        if (m_leftOut.contains(i))
            continue;
        const QString name =
            (m_files.bblist.at(i) + (m_files.bIspfa.at(i) ? u".pfa"_s : u".pfb"_s)).toLower();
        if (!copyIn(m_files.bitem.at(i), name))
            return false;
    }
    return true;
}

// Goes through the AFM files once. An empty family name or a second prefix stops the job at once,
// while differing family names are only collected for a warning at the end. Files padr8a and
// padb8a share the prefix pad; ptmr8a among them would put a second prefix into the set and stop
// the job.
bool FamilyStaging::readAfmHeaders()
{
    // The AFM files of each family name, in the order the names were met.
    QStringList families;
    QList<QStringList> afmsOf;
    QSet<QString> prefixes;
    for (qsizetype i = 0; i < m_files.yylist.size(); ++i) {
        const QString& afm = m_files.yitem.at(i);
        const QString family = FontinstIntake::withoutExpert(Module1::readAFMhead(afm).at(1));
        const QString prefix = m_files.yylist.at(i).left(3).toLower();
        prefixes.insert(prefix);
        const QString fileName = QFileInfo(afm).fileName();
        if (family.isEmpty()) {
            Ui::message(u"Unable to find a FamilyName entry in "_s + fileName);
            return false;
        }
        if (prefixes.size() > 1) {
            Ui::message(
                u"The first 3 letters in the AFM filenames are not consistent---cannot use \\latinfamily"_s);
            return false;
        }
        // Filled once, by the first file that passes both tests; a value already there is kept. A
        // family Foo Bar is proposed as FooBar.
        if (!m_names) {
            m_familyFull = family;
            m_names = FontinstIntake::Proposal{prefix, FontinstIntake::Foundry(prefix),
                                               QString(family).remove(u' ')};
        }
        // This comparison respects case, so Foo and FOO count as two families here.
        const qsizetype known = families.indexOf(family);
        if (known < 0) {
            families << family;
            afmsOf << QStringList{fileName};
        } else {
            afmsOf[known] << fileName;
        }
    }
    // One warning for the job, naming the AFM files of each family.
    if (families.size() > 1) {
        QString text = u"Warning: FamilyNames in the AFMs are not consistent"_s;
        for (qsizetype k = 0; k < families.size(); ++k)
            text += u'\n' + families.at(k) + u": "_s + afmsOf.at(k).join(u", "_s);
        Ui::message(text);
    }
    return true;
}

// dropUnmatchedAfm() gave each AFM file its font's Berry name, so the copies carry the same base
// names as the copied fonts.
bool FamilyStaging::copyAfm()
{
    for (qsizetype i = 0; i < m_files.yylist.size(); ++i) {
        if (!copyIn(m_files.yitem.at(i), m_files.yylist.at(i).toLower() + u".afm"_s))
            return false;
    }
    return true;
}
