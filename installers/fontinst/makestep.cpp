/*
 * Turns what fontinst's TeX runs left in the work folder into binary metrics, a map file, a
 * package and a TDS tree below that folder. run() drives the private steps in a fixed order and
 * stops at the first one that returns false. checkNames comes first because it fills the names
 * from which the later steps build their file and folder names. Apart from those names, the steps
 * hand their results on as files in the work folder, so each one relies on what the steps before
 * it wrote there.
 */
#include "installers/fontinst/makestep.h"

#include "core/joblog.h"
#include "core/module1.h"
#include "core/pdftexmapline.h"
#include "core/shell.h"
#include "core/toolrun.h"
#include "fontnames/fontheaders.h"
#include "installers/fontinst/fontinstpackage.h"
#include "maps/updmapcommand.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/plainname.h"
#include "platform/process.h"
#include "platform/texname.h"
#include "platform/textbytes.h"
#include "platform/ui.h"
#include "tds/tdslayout.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The tree folder of each kind of file fontinst's run leaves.
const QList<std::pair<QString, QString>> kTreeFolders = {
    {u"afm"_s, u"fonts/afm"_s},       {u"tfm"_s, u"fonts/tfm"_s}, {u"vf"_s, u"fonts/vf"_s},
    {u"map"_s, u"fonts/map/dvips"_s}, {u"fd"_s, u"tex/latex"_s},  {u"pfb"_s, u"fonts/type1"_s},
    {u"sty"_s, u"tex/latex"_s}};

// The tree folder (without the family's path) that a file of the work folder
// goes to; "" for a file that stays out of the tree.
QString treeFolderOf(const QString& name)
{
    // Only the text after the last dot counts, in either case: "PADR8R.TFM" goes to fonts/tfm,
    // while .vpl, .pfa and .tex files match no entry and stay out of the tree.
    const QString extension = QFileInfo(name).suffix().toLower();
    for (const auto& [kind, folder] : kTreeFolders) {
        if (extension == kind)
            return folder;
    }
    return {};
}

// The files of the work folder that go into the tree, by name.
QStringList treeFiles(const QString& workFolder)
{
    // QDir::Files leaves out folders, so the TDS folder of an earlier Make is not taken for
    // content. buildTree and copyIntoTree both work from this list, which is why each file that is
    // copied finds its folder made.
    QStringList names = QDir(workFolder).entryList(QDir::Files, QDir::Name);
    names.removeIf([](const QString& name) { return treeFolderOf(name).isEmpty(); });
    return names;
}

} // namespace

// files is kept by reference, so the caller's object must outlive the step; the input and the
// hooks are taken over.
MakeStep::MakeStep(Input input, const FontinstFiles& files, Hooks hooks)
    : m_input(std::move(input)), m_files(files), m_hooks(std::move(hooks))
{}

bool MakeStep::run()
{
    const Platform::BusyRuns busy(u"Make"_s);
    // The order matters: checkMetrics looks for the TFM files that pltotf and vptovf write, and
    // the map and package are made only once there are metrics to go with them.
    if (!checkNames() || !runPltotf() || !runVptovf() || !checkMetrics() || !writeMapAndPackage() ||
        !patchFdFiles())
        return false;
    m_hooks.enableInstall();
    // The .pfa fonts are converted first because only .pfb files have a place in the tree:
    // buildTree and copyIntoTree list the work folder afresh and so pick up the converted fonts.
    // The folders must exist before anything is copied into them.
    if (!convertPfa() || !buildTree() || !copyIntoTree())
        return false;
    m_hooks.appendStatus(u"fontinst utilities done..."_s);
    Ui::message(u"A basic .sty file has been constructed in "_s + m_input.workFolder.shownPath() +
                u"\nYou may wish to edit it before pressing Install."_s);
    return true;
}

bool MakeStep::checkNames()
{
    // The three names are stored before the checks below, so what family() and prefix() return
    // counts only when this step has returned true.
    m_foundry = Tds::foundryName(m_input.foundryField);
    m_family = Tds::familyName(m_input.familyField);
    m_prefix = m_input.prefixField.trimmed().toLower();
    // The length is tested after trimming and lower-casing, so " PAD " becomes "pad" and passes,
    // while "pa" and "padx" are refused.
    if (m_prefix.size() != 3) {
        Ui::message(u"The berry family name must consist of exactly 3 letters"_s);
        return false;
    }
    if (m_foundry.isEmpty() || m_family.isEmpty()) {
        Ui::message(u"You may not leave foundry or family names unspecified"_s);
        return false;
    }
    if (!FontinstPackage::isMakePrefix(m_prefix)) {
        Ui::message(u"The berry family name must contain only lowercase letters and numerals"_s);
        return false;
    }
    // The names become folders of the tree; the family also names the package
    // and the map file, which updmap is handed.
    for (const auto& [field, name] : {std::pair{u"Font supplier or foundry"_s, m_foundry},
                                      std::pair{u"Font family name"_s, m_family}}) {
        // An empty refusal means the name is accepted. The supplier is tested before the family,
        // and the first refusal ends the step, so the user sees one message at a time.
        if (const QString refusal = Tds::folderNameRefusal(field, name); !refusal.isEmpty()) {
            Ui::message(refusal);
            return false;
        }
    }
    if (!Module1::isPlainMapName(m_family + u".map"_s)) {
        Ui::message(u"The field \"Font family name\" may hold only letters, digits and "
                    "\". _ + -\": it also names the map file and the package."_s);
        return false;
    }
    // The AFM's family name stands in the package's version line.
    const std::optional<QString> version = Platform::texLogText(m_input.familyFull);
    // No value means that the name holds something TeX would not take as plain text. Otherwise the
    // returned form, not the raw AFM name, is kept for packageText.
    if (!version) {
        Ui::message(u"The family name \""_s + m_input.familyFull +
                    u"\" of the AFM files may not hold \\, {, }, ], ^ or a control character: "
                    "TeX would read it as commands in the package's version line."_s);
        return false;
    }
    m_familyVersion = *version;
    if (m_input.workFolder.isNull()) {
        Ui::message(u": No such folder."_s);
        return false;
    }
    return true;
}

bool MakeStep::runPltotf()
{
    // An empty path means that the work folder is no longer the one Process made. The user has
    // been told by then, so the step ends without a message of its own.
    const QString script = m_input.workFolder.checkedFilePath(u"pltotf-script.tex"_s);
    if (script.isEmpty())
        return false;
    if (!QFileInfo::exists(script)) {
        Ui::message(u"There is no pltotf-script.tex in "_s + m_input.workFolder.shownPath() +
                    u": the TeX runs of Process did not finish. Run Process again."_s);
        return false;
    }
    // The script is never handed to a shell or to TeX: it is read as text, and only the argument
    // lists recognised in it are run. Lines that are not recognised are logged below and do not
    // stop the step.
    const FontinstPackage::PltotfRuns runs =
        FontinstPackage::pltotfRuns(Module1::readLines(script));
    for (const QString& line : runs.skipped) {
        // addtolog takes its text from Module1::logs, so the assignment has to come before the
        // call, once for each line.
        Module1::logs = u"Skipped in pltotf-script.tex: "_s + line;
        Module1::addtolog();
    }
    for (const QStringList& arguments : runs.arguments) {
        if (!runTool(u"pltotf"_s, arguments))
            return false;
    }
    return true;
}

bool MakeStep::runVptovf()
{
    const QString folder = m_input.workFolder.checkedPath();
    if (folder.isEmpty())
        return false;
    const QStringList vpls = QDir(folder).entryList({u"*.vpl"_s}, QDir::Files, QDir::Name);
    for (const QString& vpl : vpls) {
        // The filter guarantees a four-character ending, so "padr8t.vpl" gives "padr8t" and the
        // run writes padr8t.vf and padr8t.tfm. vptovf expects the VF name before the TFM name.
        const QString base = vpl.chopped(4);
        if (!runTool(u"vptovf"_s, {vpl, base + u".vf"_s, base + u".tfm"_s}))
            return false;
    }
    return true;
}

bool MakeStep::checkMetrics()
{
    const QString folder = m_input.workFolder.checkedPath();
    if (folder.isEmpty())
        return false;
    // Any TFM file in the folder is enough, whichever tool made it; this does not check that each
    // font has one.
    if (!QDir(folder).entryList({u"*.tfm"_s}, QDir::Files).isEmpty())
        return true;
    Ui::message(u"No TFM file was made in "_s + folder +
                u": fontinst found no metrics for the family, so there is nothing to install. "
                "Check that every font has its AFM file and press Process again."_s);
    return false;
}

bool MakeStep::writeMapAndPackage()
{
    const QString work = m_input.workFolder.checkedPath();
    if (work.isEmpty())
        return false;
    const QString folder = work + u'/';
    const QString fontinstMap = folder + m_prefix + u"map.tex"_s;
    const QString map = folder + m_family + u".map"_s;
    // QFile::copy does not overwrite, so the map of an earlier Make has to go first or a second
    // Make would fail here.
    QFile::remove(map);
    if (!QFile::copy(fontinstMap, map)) {
        Ui::message(u"Unable to copy "_s + fontinstMap + u" to "_s + map);
        return false;
    }
    // fontinst takes each PostScript name from an AFM's FontName; dvips copies it into its
    // output as a literal name.
    const QStringList mapLines = Module1::readLines(map);
    // The lines are joined so that one call covers the whole map; the message names the refused
    // name that the call returns.
    if (const std::optional<QString> name = refusedPostScriptName(mapLines.join(u'\n'))) {
        Ui::message(Platform::postScriptNameRefusal(*name, m_family + u".map"_s));
        return false;
    }
    if (!checkMapNames(work, mapLines))
        return false;
    // The package is written only after the map has passed both checks, so a refused map leads to
    // no new .sty file.
    const QByteArray package = FontinstPackage::packageText(
        m_family, m_prefix, m_familyVersion, m_input.hasexpert, QDate::currentDate());
    QString error;
    if (!Platform::writeFileAtomically(folder + m_family + u".sty"_s, package, &error)) {
        Ui::message(u"Unable to write "_s + folder + m_family + u".sty: "_s + error);
        return false;
    }
    return true;
}

bool MakeStep::checkMapNames(const QString& folder, const QStringList& mapLines)
{
    for (const QString& text : mapLines) {
        const std::optional<PdftexMapLine> line = PdftexMapLine::parse(text);
        // Lines that are no map entry, or whose font is not a .pfb file, have nothing to compare.
        // The file name must also be plain because it is joined to the folder path below.
        if (!line || !line->fontFile.endsWith(u".pfb"_s) || !Platform::isPlainName(line->fontFile))
            continue;
        // "padr8a.pfb" is compared with the FontName in "padr8a.afm" of the same folder.
        const QString afm = line->fontFile.chopped(4) + u".afm"_s;
        const QList<QByteArray> names =
            Module1::afmFontNames(folder + u'/' + afm, Module1::AfmReader::Fontinst);
        // A font whose metric came from a TFM file has no AFM here.
        if (names.isEmpty())
            continue;
        // An AFM file may give several names in the way fontinst reads it; the last one is the
        // name the map is held to.
        const QString checked = Platform::textOfBytes(names.last());
        if (line->psName == checked)
            continue;
        Ui::message(u"fontinst names the font of "_s + afm + u" \""_s + line->psName +
                    u"\" in its map, but the FontName of "_s + afm + u" is \""_s + checked +
                    u"\": TeX read more of the file as a FontName line. The font is not "
                    "installed."_s);
        return false;
    }
    return true;
}

bool MakeStep::patchFdFiles()
{
    const QString folder = m_input.workFolder.checkedPath();
    if (folder.isEmpty())
        return false;
    // Files patched before a failure stay patched. That does no harm to a second Make, which meets
    // them as AlreadyPatched and goes on without writing them again.
    const QFileInfoList fds = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& fd : fds) {
        if (!fd.fileName().endsWith(u".fd"_s, Qt::CaseInsensitive))
            continue;
        QFile file(fd.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) {
            Ui::message(u"Unable to read "_s + fd.absoluteFilePath());
            return false;
        }
        const FontinstPackage::FdResult patched =
            FontinstPackage::patchFd(file.readAll(), m_prefix);
        switch (patched.outcome) {
        case FontinstPackage::FdPatch::NoFamily:
            Ui::message(u"No \\DeclareFontFamily found in "_s + fd.fileName());
            return false;
        case FontinstPackage::FdPatch::SeveralFamilies:
            Ui::message(u"More than one \\DeclareFontFamily in "_s + fd.fileName());
            return false;
        case FontinstPackage::FdPatch::AlreadyPatched:
            break;
        // The atomic write replaces the .fd file as a whole, so a failed write does not leave a
        // half-written file for TeX to read.
        case FontinstPackage::FdPatch::Patched: {
            QString error;
            if (!Platform::writeFileAtomically(fd.absoluteFilePath(), patched.text, &error)) {
                Ui::message(u"Unable to write "_s + fd.absoluteFilePath() + u": "_s + error);
                return false;
            }
            break;
        }
        }
    }
    return true;
}

bool MakeStep::buildTree()
{
    // Only the folders that receive a file: an empty one would be installed
    // as it is.
    const QString work = m_input.workFolder.checkedPath();
    if (work.isEmpty())
        return false;
    // The suffix is appended without a separator and so brings its own leading "/". copyTo builds
    // its target from the same parts; change both together, or files will be copied to folders
    // that were not made.
    const QString suffix = Tds::familySuffix(m_foundry, m_family);
    QStringList folders;
    for (const QString& name : treeFiles(work)) {
        const QString folder = work + u"/TDS/"_s + treeFolderOf(name) + suffix;
        // Several kinds share a folder: .fd and .sty files both go to tex/latex, which is listed
        // once.
        if (!folders.contains(folder))
            folders << folder;
    }
    if (Module1::createFolders(folders, false).ok())
        return true;
    Ui::message(u"Error creating TDS folder structure in "_s + work);
    return false;
}

bool MakeStep::convertPfa()
{
    // The two lists run in parallel, one entry for each font; the double bound keeps the index
    // valid if one is shorter.
    for (qsizetype i = 0; i < m_files.bIspfa.size() && i < m_files.bblist.size(); ++i) {
        if (!m_files.bIspfa.at(i))
            continue;
        const QString pfa = m_files.bblist.at(i).toLower() + u".pfa"_s;
        // A font that Process left out for want of a metric was not staged.
        const QString path = m_input.workFolder.checkedFilePath(pfa);
        if (path.isEmpty())
            return false;
        if (!QFileInfo::exists(path))
            continue;
        // Dropping the last letter and adding "b" turns "padr8a.pfa" into "padr8a.pfb", the output
        // file of t1binary.
        if (!runTool(u"t1binary"_s, {pfa, pfa.chopped(1) + u'b'}))
            return false;
    }
    return true;
}

bool MakeStep::runTool(const QString& program, const QStringList& arguments) const
{
    // The folder is checked again for each run, not once for each step, because it may vanish or
    // be replaced between two runs. It is also the folder the tool runs in, which is why callers
    // pass bare file names.
    const QString folder = m_input.workFolder.checkedPath();
    return !folder.isEmpty() &&
           Module1::toolRun(Platform::texProgram(program), arguments, folder, true).ok();
}

bool MakeStep::copyTo(const QString& work, const QString& name, const QString& folder)
{
    const QString source = work + u'/' + name;
    const QString target =
        work + u"/TDS/"_s + folder + Tds::familySuffix(m_foundry, m_family) + u'/' + name;
    // QFile::copy refuses an existing target, so the copy of an earlier Make is removed first. If
    // the removal fails, the copy fails too and is reported.
    QFile::remove(target);
    if (QFile::copy(source, target))
        return true;
    Ui::message(u"Unable to copy "_s + source + u" to "_s + target);
    return false;
}

bool MakeStep::copyIntoTree()
{
    const QString work = m_input.workFolder.checkedPath();
    if (work.isEmpty())
        return false;
    // The first failed copy ends the step; files copied before it stay in the tree and are
    // replaced by the next Make.
    for (const QString& name : treeFiles(work)) {
        if (!copyTo(work, name, treeFolderOf(name)))
            return false;
    }
    return true;
}
