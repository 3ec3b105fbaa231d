/*
 * Builds a math alphabet font from a base font in a new work folder. buildAlphabet has the names
 * checked first, then makes the base font's property list, writes the adjustments and a fontinst
 * driver, runs tex and vptovf there, and hands the folder to makePackage. The steps share that
 * folder and read what earlier ones left in it, so their order is fixed. The first failure ends
 * the build with a message, or with an empty one after a failed run. applySpacing stands apart: it
 * changes a table of adjustments that a build can then be given.
 */
#include "mathfonts/alphabets/alphabetbuild.h"

#include "core/kpsewhich.h"
#include "core/tfmworkfiles.h"
#include "core/toolrun.h"
#include "mathfonts/alphabets/alphabetpackage.h"
#include "mathfonts/alphabets/basefont.h"
#include "mathfonts/fontinstdriver.h"
#include "mathfonts/masterfolder.h"
#include "mathfonts/supporttree.h"
#include "platform/paths.h"
#include "platform/plainname.h"
#include "platform/workfolder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace Alphabets {

namespace {

// Sums are formed in 64 bits and brought back here, so that a huge adjustment stops at the limit
// instead of overflowing: 2147483647 + 10 stays 2147483647.
int clamped(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

// Copies the file kpsewhich finds for fileName into work, through the checked
// folder; false when none is found or, with refusal telling why, when it
// could not be copied there.
bool fetchInto(const Platform::WorkFolder& work, const QString& fileName, QString* refusal)
{
    const QString found = Module1::kpsewhichPath(fileName);
    // A file that is not found leaves refusal untouched; that is how the caller tells a missing
    // file from a failed copy.
    return !found.isEmpty() && Platform::copyJobFile(found, work, fileName, refusal);
}

// The base font's property list in the work folder as baseName.pl, from its
// virtual font through vftovp when it has one, else from its TFM through
// tftopl. False when it was not made, with the message ("" when the failing
// run or a replaced work folder was shown). Each step only while work is
// still the folder made.
bool makePropertyList(const Platform::WorkFolder& work, const QString& baseName, QString* message)
{
    const QString pl = baseName + u".pl"_s;
    QString refusal;
    const bool fetched = fetchInto(work, baseName + u".tfm"_s, &refusal);
    // A missing virtual font is no error: it only selects tftopl below. It is looked for only once
    // the TFM is in place.
    const bool virtualFont = fetched && fetchInto(work, baseName + u".vf"_s, &refusal);
    // The test of refusal also catches a virtual font that was found but not copied, which would
    // otherwise pass for a font without one.
    if (!refusal.isEmpty() || !fetched) {
        *message =
            !refusal.isEmpty() ? refusal : u"Unable to make the property list of "_s + baseName;
        return false;
    }
    // The path is empty when the folder is no longer the one made, and then neither tool is
    // started.
    const QString runIn = work.checkedPath();
    const bool ran =
        !runIn.isEmpty() &&
        (virtualFont ? Module1::runTool(Platform::texProgram(u"vftovp"_s),
                                        TfmWorkFiles::vftovpArguments(baseName, ".pl"), runIn, true)
                     : Module1::runTool(Platform::texProgram(u"tftopl"_s),
                                        TfmWorkFiles::tftoplArguments(baseName), runIn, true));
    if (!ran) {
        message->clear();
        return false;
    }
    const std::optional<QByteArray> text = MathFonts::readWorkFile(work, pl, message);
    if (!text)
        return false;
    // A file that can be read but holds nothing sets no message of its own, so one is given here.
    if (text->isEmpty()) {
        *message = u"Unable to make the property list of "_s + baseName;
        return false;
    }
    const QByteArray patched = patchCodingScheme(*text);
    // The file is written again only when the patch changed something.
    return patched == *text || Platform::writeJobFile(work, pl, patched, message);
}

} // namespace

// Returns the first problem found, or an empty string when the build may start. It only looks at
// names and files and creates nothing, so a refused job leaves no work folder behind.
QString jobProblem(const JobNames& names)
{
    if (names.masterFolder.isEmpty() || !QFileInfo(names.masterFolder).isDir())
        return u"Bailing out---no master folder is loaded."_s;
    if (const QString problem = MathFonts::linkedEntryProblem(names.masterFolder);
        !problem.isEmpty())
        return problem;
    if (names.tfmPath.isEmpty() || !QFileInfo(names.tfmPath).isFile())
        return u"Bailing out---no base tfm was found. Enter its name and press OK."_s;
    if (const QString problem = styNameProblem(names.styName); !problem.isEmpty())
        return problem;
    if (names.fontName.isEmpty())
        return u"Bailing out---empty font name"_s;
    // Both names are put into the driver's TeX text as they stand, so both must keep to the
    // characters allowed there.
    for (const QString& name : {names.fontName, names.tfmName}) {
        if (!MathFonts::isDriverFontName(name))
            return u"Bailing out---a font name may hold only letters, digits and . _ + -: "_s +
                   name;
    }
    // The name ends at the first dot, so abc.x.tfm gives abc. buildAlphabet derives it in the same
    // way, and the two must agree.
    const QString baseName = QFileInfo(names.tfmPath).fileName().section(u'.', 0, 0);
    // Case is ignored because names that differ only in case mean the same file on many file
    // systems.
    if (names.fontName.compare(baseName, Qt::CaseInsensitive) == 0)
        return u"Bailing out---the new font needs a name other than its base font's: "_s +
               names.fontName;
    // The driver reads these by name: a new font of the same name would be
    // read in their place, and once installed would hide them.
    for (const QString& read : {names.tfmName, u"cmr10"_s, u"kernoff"_s, u"kernon"_s, u"setxh"_s,
                                u"mathalf"_s, u"adjustments"_s}) {
        if (names.fontName.compare(read, Qt::CaseInsensitive) == 0)
            return u"Bailing out---the new font needs a name other than the files its build "
                   u"reads: "_s +
                   names.fontName;
    }
    // The package step takes these two names as its vendor and family, so unsuitable ones are
    // refused before any work is done.
    const FontFolders folders = fontFolders(names.tfmPath);
    if (!Platform::isPlainName(folders.family) || !Platform::isPlainName(folders.vendor))
        return u"Bailing out---the folders that hold the base tfm cannot name TDS folders: "_s +
               QDir::toNativeSeparators(names.tfmPath);
    return {};
}

// Adds to the table in place. kMinVR only widens: a row whose space already reaches amount is left
// alone, so a second call with the same values changes nothing. kLetterspace adds amount again at
// each call. Another method changes nothing.
void applySpacing(Adjustments& adjustments, int method, int amount, const Metrics& metrics)
{
    for (std::size_t row = 0; row < std::size_t(kRows); ++row) {
        std::array<int, 4>& cells = adjustments[row];
        if (method == kMinVR) {
            // The first operand is widened so that the whole sum is formed in 64 bits. With subpos
            // 500, ic 20, gw 480, leftside 10 and a right adjustment of 5, space is 35; an amount
            // of 50 then makes the adjustment 5 + 50 - 35 = 20.
            const qint64 space = qint64(metrics.subpos[row]) + metrics.ic[row] - metrics.gw[row] -
                                 metrics.leftside[row] + cells[1];
            if (space < amount)
                cells[1] = clamped(qint64(cells[1]) + amount - space);
        } else if (method == kLetterspace) {
            // An amount of 25 gives 12 left and 13 right; -25 gives -12 and -13. The two parts
            // always add up to amount.
            const int half = amount / 2; // toward zero; the odd unit goes right
            cells[0] = clamped(qint64(cells[0]) + half);
            cells[1] = clamped(qint64(cells[1]) + amount - half);
        }
    }
}

// The first three values go into one line and the accent into another, each left out when it would
// hold only zeros. For A, the values 0, 5, 0, -20 give \shiftglyph{A}{0}{5}{0} and
// \skewkern{A}{-20}.
FontinstLines fontinstLines(const Adjustments& adjustments)
{
    FontinstLines lines;
    for (int row = 0; row < kRows; ++row) {
        const std::array<int, 4>& v = adjustments[std::size_t(row)];
        const QString letter = rowLetter(row);
        if (v[0] != 0 || v[1] != 0 || v[2] != 0)
            lines.shift << u"\\shiftglyph{"_s + letter + u"}{"_s + QString::number(v[0]) + u"}{"_s +
                               QString::number(v[1]) + u"}{"_s + QString::number(v[2]) + u'}';
        if (v[3] != 0)
            lines.skew << u"\\skewkern{"_s + letter + u"}{"_s + QString::number(v[3]) + u'}';
    }
    return lines;
}

QByteArray adjustmentsMtx(const QByteArray& header, const FontinstLines& lines)
{
    // The italic MathTime font's file has the same layout and skew character.
    return MathFonts::adjustmentMetricFile(header, MathFonts::Series::Italic, lines.shift,
                                           lines.skew);
}

QByteArray patchCodingScheme(const QByteArray& pl)
{
    return MathFonts::patchCodingScheme(pl, {});
}

QString driverFileName(const QString& fontName)
{
    // The font name foo gives ufoo-drv.tex.
    return u'u' + fontName + u"-drv.tex"_s;
}

// Names are inserted without escaping, which relies on the check in jobProblem. When measuring,
// the adjustments file is not listed, so the font shows its metrics before adjustment.
QByteArray driverText(const QString& fontName, const QString& tfmName, bool measuring)
{
    QString t = MathFonts::driverHead();
    t += u"\\installfamily{U}{"_s + fontName + u"}{\\skewchar\\font=45}\n"_s;
    t += u"\\installfont{"_s + fontName + u"}\n"_s;
    t += u"   {kernoff,%\n"_s;
    t += u"  "_s + tfmName + u",setxh,%\n"_s;
    t += u"  cmr10,%\n  kernon,%\n"_s;
    if (!measuring)
        t += u"  adjustments%\n"_s;
    t += u"}\n"_s;
    t += u"  {mathalf}{U}{"_s + fontName + u"}{m}{n}{}\n"_s;
    t += u"\\endinstallfonts\n\n\\bye\n"_s;
    return t.toUtf8();
}

BuildOutcome buildAlphabet(const FontJob& job)
{
    // Checked before the folder is made; every later failure from the next step on hands back the
    // work folder, so that its files can be looked at.
    if (const QString problem = jobProblem(job.names); !problem.isEmpty())
        return BuildOutcome::stopped(problem);
    const JobNames& names = job.names;
    QString refusal;
    const Platform::WorkFolder work = Platform::makeJobFolder(job.documents, &refusal);
    if (work.isNull())
        return BuildOutcome::stopped(!refusal.isEmpty()
                                         ? refusal
                                         : u"Unable to make a work folder in "_s +
                                               QDir::toNativeSeparators(job.documents.shownPath()));
    // The folder is recorded before any tool runs, so the record names it even when a later step
    // fails.
    if (const QString problem = writeNewestWorkFolder(job.documents, work); !problem.isEmpty())
        return BuildOutcome::stopped(problem, work);

    const QString baseName = QFileInfo(names.tfmPath).fileName().section(u'.', 0, 0);
    if (QString problem; !makePropertyList(work, baseName, &problem))
        return BuildOutcome::stopped(problem, work);

    const QString headerPath = QDir(Platform::appFolder()).filePath(u"kwkheader.mtx"_s);
    const QByteArray header = MathFonts::readBuildFile(headerPath);
    // An empty header counts as unreadable, since the metric file is built upon it.
    if (header.isEmpty())
        return BuildOutcome::stopped(u"Unable to read "_s + QDir::toNativeSeparators(headerPath) +
                                         u". Cannot proceed."_s,
                                     work);
    const QString driver = driverFileName(names.fontName);
    // The adjustments file is written for a measuring run too; only the driver decides whether it
    // is read.
    for (const auto& [file, text] :
         {std::pair{u"adjustments.mtx"_s, adjustmentsMtx(header, fontinstLines(job.adjustments))},
          std::pair{driver, driverText(names.fontName, names.tfmName, job.measuring)}}) {
        if (QString problem; !Platform::writeJobFile(work, file, text, &problem))
            return BuildOutcome::stopped(problem, work);
    }
    // Each run only in the folder made: a replaced one is told, not run in.
    const QString texIn = work.checkedPath();
    if (texIn.isEmpty() ||
        !MathFonts::runWithSupport(Platform::texProgram(u"tex"_s), {driver}, texIn))
        return BuildOutcome::stopped({}, work);
    // The path is asked for again because the folder may have been replaced while tex ran.
    const QString vptovfIn = work.checkedPath();
    if (vptovfIn.isEmpty() ||
        !Module1::runTool(Platform::texProgram(u"vptovf"_s),
                          TfmWorkFiles::vptovfArguments(names.fontName), vptovfIn, true))
        return BuildOutcome::stopped({}, work);

    const FontFolders folders = fontFolders(names.tfmPath);
    const QString problem = makePackage(
        {work, names.styName, names.fontName, job.kind, job.date, folders.vendor, folders.family});
    // An empty problem from makePackage means success; the work folder is handed back either way.
    return {problem.isEmpty(), problem, work};
}

} // namespace Alphabets
