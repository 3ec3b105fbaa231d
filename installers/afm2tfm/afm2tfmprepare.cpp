/*
 * Turns a set of AFM files into a staged TDS tree: run() checks the input, makes a work folder,
 * lays out the tree, copies the fonts, converts one AFM after another and last writes the map and
 * fd files. The steps share m_result, and checkInput fills m_family and m_sizes for those after
 * it, so their order is fixed. A step that returns false ends the run with complete still false,
 * but the work folder and the map lines gathered so far are handed back. The folder's path is
 * asked for again along the way, and an empty answer stops the run.
 */
#include "installers/afm2tfm/afm2tfmprepare.h"

#include "core/module1.h"
#include "core/shell.h"
#include "core/toolrun.h"
#include "fontnames/fonttools.h"
#include "installers/afm2tfm/familyfiles.h"
#include "installers/afm2tfm/propertylist.h"
#include "maps/updmapcommand.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/texname.h"
#include "platform/ui.h"
#include "platform/workfolder.h"
#include "tds/tdslayout.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace Afm2tfm;

namespace {

// The TDS folders that Prepare makes, each followed by the family path.
const QString kType1Folder = u"TDS/fonts/type1"_s;
// The type1 entry is the shared constant, so that makeTree can find it by comparison and leave it
// out when no font file is copied.
const QStringList kTreeFolders = {u"TDS/fonts/afm"_s, u"TDS/fonts/map/dvips"_s, kType1Folder,
                                  u"TDS/fonts/tfm"_s, u"TDS/tex/latex"_s};

// Runs afm2tfm in the work folder: its answer, standard output alone, so that
// a complaint on standard error never reaches the map line. A failure is shown
// as the runners show one, with both outputs, and gives no answer.
std::optional<QString> runAfm2tfm(const QStringList& arguments, const QString& work)
{
    const QString program = Platform::texProgram(u"afm2tfm"_s);
    const Platform::ProcessResult run = Platform::runProgram(
        program, arguments, work, Platform::kByRunKind, Platform::ErrorChannel::Apart);
    if (run.exitCode != 0) {
        Module1::showFailure(Module1::toolCommandText(program, arguments),
                             {run.exitCode, QString::fromUtf8(run.output + run.errors)});
        return std::nullopt;
    }
    return QString::fromUtf8(run.output);
}

} // namespace

Afm2tfmPrepare::Afm2tfmPrepare(Input input) : m_in(std::move(input)) {}

// One object serves one run: m_sizes and the map lines are appended to, and convert reads m_sizes
// by index, so a second call would meet the sizes of the first.
Afm2tfmPrepare::Result Afm2tfmPrepare::run()
{
    if (!checkInput())
        return m_result;
    m_result.work = Platform::makeJobFolder(m_in.documents, u"Error creating TDS in "_s +
                                                                m_in.documents.shownPath());
    // Set before the test for a null folder, so that after a failed creation the shared path does
    // not go on naming the folder of an earlier job.
    Module1::tmpfolder = m_result.work.shownPath();
    if (m_result.work.isNull())
        return m_result;
    if (!makeTree() || !copyFonts())
        return m_result;
    // The same index serves afmlist, rows and m_sizes, so the caller must supply the rows in the
    // order of afmlist.
    for (int font = 0; font < m_in.fonts.afmlist.size(); ++font) {
        if (!convert(font))
            return m_result;
    }
    m_result.complete = writeFamilyFiles();
    return m_result;
}

// Runs before the work folder is made, so a refusal here leaves nothing on the disk.
bool Afm2tfmPrepare::checkInput()
{
    const QString subPath = familySubPath(m_in.supplier, m_in.family);
    if (subPath.isEmpty())
        return false;
    // With its leading slash m_family can follow a tree folder directly: "TDS/fonts/tfm" and
    // "/supplier/family" join without further care.
    m_family = u'/' + subPath;
    const QString mapName = mapFileName(m_in.family);
    if (!Module1::isPlainMapName(mapName)) {
        Ui::message(Module1::refusedMapMessage(mapName));
        return false;
    }
    // Each AFM's name names its metric in the fd file and its font in the map.
    for (const QString& afm : std::as_const(m_in.fonts.afmlist)) {
        if (!Platform::isTeXFileName(afm)) {
            Ui::message(u"The name of "_s + afm +
                        u".afm cannot name a font in the fd and map files: use letters, digits "
                        "and \". _ + -\" only, and do not begin with \".\" or \"-\"."_s);
            return false;
        }
    }
    // Each font's map line names it by its AFM's FontName, judged here as the
    // AFM holds it: afm2tfm would shorten a faulty one or make one up.
    if (const QString refusal = fontNameRefusal(m_in.fonts); !refusal.isEmpty()) {
        Ui::message(refusal);
        return false;
    }
    // A missing cell reads as an empty string. One entry is appended for each AFM, even an empty
    // one, or the later sizes would slip to the wrong font; convert takes an empty entry to mean
    // that no size is patched.
    for (int font = 0; font < m_in.fonts.afmlist.size(); ++font) {
        const std::optional<QString> size = designSize(m_in.designSizes.value(font));
        if (!size) {
            Ui::message(u"The DESIGNSIZE (pt) of "_s + m_in.fonts.afmlist.at(font) +
                        u".afm must be a number of points, not \""_s +
                        m_in.designSizes.value(font).trimmed() + u"\"."_s);
            return false;
        }
        m_sizes << *size;
    }
    return true;
}

bool Afm2tfmPrepare::makeTree()
{
    // The font folder only when a font goes into it: an empty one would be
    // installed as it is.
    bool fonts = false;
    for (int i = 0; i < m_in.fonts.fontfilename.size(); ++i)
        fonts = fonts || copiesFont(i);
    const QString work = m_result.work.checkedPath();
    if (work.isEmpty())
        return false;
    QStringList folders;
    for (const QString& folder : kTreeFolders) {
        if (fonts || folder != kType1Folder)
            folders << work + u'/' + folder + m_family;
    }
    if (Module1::createFolders(folders, false).ok())
        return true;
    Ui::message(u"Error creating TDS in "_s + work);
    return false;
}

// AFM files go to the top of the work folder, where afm2tfm is run, and PFB files straight into
// the type1 folder. A PFA file is copied to the top as well, and t1binary writes its PFB form into
// type1. A font file that copiesFont turns down is passed over and counts as no failure.
bool Afm2tfmPrepare::copyFonts()
{
    const QString type1 = kType1Folder + m_family + u'/';
    const FontFolder& fonts = m_in.fonts;
    QString refusal;
    for (int i = 0; i < fonts.fontfilename.size(); ++i) {
        // Each font's copies and run only in the folder made.
        const QString work = m_result.work.checkedPath();
        if (work.isEmpty())
            return false;
        const QString& name = fonts.fontfilename.at(i);
        const QString& source = fonts.fontfilepath.at(i);
        const QString kind = name.right(3).toLower();
        const bool needed = copiesFont(i);
        bool copied = true;
        if (kind == "afm"_L1) {
            copied = Platform::copyJobFile(source, m_result.work, name, &refusal);
        } else if (kind == "pfb"_L1 && needed) {
            copied = Platform::copyWorkFile(source, work + u'/' + type1 + name);
        } else if (kind == "pfa"_L1 && needed) {
            // t1binary runs only after the copy succeeded. Its output path is relative because it
            // runs in the work folder; the name loses its last letter and gains a "b", so
            // "pzcmi8a.pfa" becomes "pzcmi8a.pfb".
            copied = Platform::copyJobFile(source, m_result.work, name, &refusal) &&
                     Module1::toolRun(Platform::texProgram(u"t1binary"_s),
                                      {source, type1 + name.chopped(1) + u'b'}, work, true)
                         .ok();
        }
        // Only copyJobFile is handed refusal, so a failed PFB copy or t1binary run is reported
        // with the general text.
        if (!copied) {
            Ui::message(!refusal.isEmpty() ? refusal : u"Error copying files to "_s + work);
            return false;
        }
    }
    return true;
}

// makeTree and copyFonts both ask here, so the type1 folder is made just when a file will go into
// it. An AFM without an entry in instpfb reads as false, which means that its font file is copied.
bool Afm2tfmPrepare::copiesFont(int file) const
{
    const QString& name = m_in.fonts.fontfilename.at(file);
    const QString kind = name.right(3).toLower();
    const qsizetype afm = indexOfName(m_in.fonts.afmlist, baseName(name));
    return (kind == "pfb"_L1 || kind == "pfa"_L1) && afm >= 0 && !m_in.instpfb.value(afm);
}

// False ends the whole run. Failures that spoil only this font's metric are shown by makeMetric,
// which then returns true so that the other fonts are still converted.
bool Afm2tfmPrepare::convert(int font)
{
    const FontRow& row = m_in.rows.at(font);
    const QString metric = metricName(row.afm, m_in.encoding);
    const QStringList arguments = afm2tfmArguments(row, m_in.encoding);
    const QString work = m_result.work.checkedPath();
    if (work.isEmpty())
        return false;
    const std::optional<QString> answer = runAfm2tfm(arguments, work);
    if (!answer) {
        Ui::message(u"Error running "_s +
                    Module1::toolCommandText(Platform::texProgram(u"afm2tfm"_s), arguments));
        return false;
    }
    const QString output = answer->trimmed();
    // dvips copies the name into its output, where a delimiter in it would
    // end the name and run the rest as PostScript.
    if (const QString name = postScriptName(output); !Platform::isPostScriptName(name)) {
        Ui::message(Platform::postScriptNameRefusal(name, row.afm + u".afm"_s));
        return false;
    }
    const QString& size = m_sizes.at(font);
    // The sizes must be patched before makeMetric, which deletes the .vpl file. The raw font
    // exists as a TFM file and needs a round trip through a property list, while the .vpl is text
    // already and is patched where it stands.
    if (!size.isEmpty()) {
        if (makesRawFont(row, m_in.encoding) && !patchRawFont(rawName(row.afm), size))
            return false;
        const QString vpl = m_result.work.checkedFilePath(metric + u".vpl"_s);
        if (vpl.isEmpty())
            return false;
        // A missing .vpl is passed over in silence here, because makeMetric reports it a moment
        // later.
        if (QFileInfo::exists(vpl) && !patchDesignSizeFile(vpl, size))
            Ui::message(u"The design size could not be written into "_s + vpl);
    }
    // Recorded before the metric is made, so the line stays in the map file even when makeMetric
    // shows a failure and the run goes on.
    m_result.maplines << mapLine(output, row.afm);
    return makeMetric(metric);
}

std::optional<bool> Afm2tfmPrepare::runTool(const QString& program,
                                            const QStringList& arguments) const
{
    const QString work = m_result.work.checkedPath();
    if (work.isEmpty())
        return std::nullopt;
    return Module1::toolRun(Platform::texProgram(program), arguments, work, true).ok();
}

// Only has_value is tested on the two runs: a tool that failed has already shown it, and that is
// no reason to stop the other fonts.
bool Afm2tfmPrepare::patchRawFont(const QString& raw, const QString& size)
{
    if (!runTool(u"tftopl"_s, {raw + u".tfm"_s, raw + u".pl"_s}).has_value())
        return false;
    const QString pl = m_result.work.checkedFilePath(raw + u".pl"_s);
    if (pl.isEmpty())
        return false;
    // Without a property list there is nothing to patch or rebuild, and the raw TFM stays as it
    // is.
    if (!QFileInfo::exists(pl))
        return true;
    if (!patchDesignSizeFile(pl, size))
        Ui::message(u"The design size could not be written into "_s + pl);
    return runTool(u"pltotf"_s, {raw + u".pl"_s, raw + u".tfm"_s}).has_value();
}

// The .vpl becomes a .pl without its virtual entries, pltotf makes the TFM from that at the top of
// the work folder, and a copy goes into the tree.
bool Afm2tfmPrepare::makeMetric(const QString& metric)
{
    const QString work = m_result.work.checkedPath();
    if (work.isEmpty())
        return false;
    const QString vpl = work + u'/' + metric + u".vpl"_s;
    QFile file(vpl);
    if (!file.open(QIODevice::ReadOnly)) {
        Ui::message(u"afm2tfm made no "_s + metric + u".vpl in "_s + work);
        return true;
    }
    // Latin-1 maps each byte to one character and back, so bytes beyond ASCII come through the
    // edit unchanged.
    const QString pl = withoutVirtualEntries(QString::fromLatin1(file.readAll()));
    // Closed before the removal below, since Windows does not delete a file that is still held
    // open.
    file.close();
    // The .vpl is removed only once the .pl is written, so a failed write does not lose the
    // source.
    if (!Platform::writeWorkFile(work + u'/' + metric + u".pl"_s, pl.toLatin1()) ||
        !QFile::remove(vpl)) {
        Ui::message(u"Error copying files to "_s + work);
        return true;
    }
    const QString tfm = metric + u".tfm"_s;
    const std::optional<bool> made = runTool(u"pltotf"_s, {metric + u".pl"_s, tfm});
    if (!made)
        return false;
    if (!*made)
        return true;
    const QString source = m_result.work.checkedFilePath(tfm);
    if (source.isEmpty())
        return false;
    if (!Platform::copyWorkFile(source, work + u"/TDS/fonts/tfm"_s + m_family + u'/' + tfm))
        Ui::message(u"Error copying files to "_s + work);
    return true;
}

// One FamilyFiles value feeds both texts, so the map and fd files agree on fonts, encoding and
// time stamp. Only a failed write returns false; the warnings leave the run complete.
bool Afm2tfmPrepare::writeFamilyFiles()
{
    FamilyFiles files;
    files.family = m_in.family;
    files.prefix = m_in.prefix;
    files.encoding = m_in.encoding;
    files.afms = m_in.fonts.afmlist;
    files.maplines = m_result.maplines;
    files.stamp = QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    if (!Platform::writeJobFile(m_result.work, mapFileName(m_in.family),
                                mapFileText(files).toUtf8()))
        return false;

    const QString fdName = fdFileName(m_in.encoding, m_in.prefix);
    const QString installed = Module1::texFilePath(fdName);
    if (!installed.isEmpty())
        Ui::message(u"WARNING!!! There is already an fd file named "_s + fdName + u" at\n"_s +
                    installed + u"\nYou should compare the two before running Install."_s);
    if (!Platform::writeJobFile(m_result.work, fdName, fdFileText(files).toUtf8()))
        return false;

    QStringList pairs;
    for (const QString& afm : files.afms)
        pairs << weightShapePair(afm);
    // Two AFMs with the same weight/shape pair would declare one fd entry twice. The file is
    // written all the same, for the user to correct.
    if (!repeatedPairs(pairs).isEmpty())
        Ui::message(u"WARNING!!! The file "_s + fdName +
                    u" is faulty and must be corrected before installation.\n"
                    "There are repetions of some of the weight/shape pairs."_s);
    return true;
}
