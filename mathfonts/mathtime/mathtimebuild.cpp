#include "mathfonts/mathtime/mathtimebuild.h"

#include "core/joblog.h"
#include "core/module1.h"
#include "core/toolrun.h"
#include "fontnames/afmmetrics.h"
#include "fontnames/berry.h"
#include "fontnames/fonttools.h"
#include "fontnames/glyphtrace.h"
#include "mathfonts/fontinstdriver.h"
#include "mathfonts/masterfiles.h"
#include "mathfonts/masterfolder.h"
#include "mathfonts/mathtime/adjustmentlines.h"
#include "mathfonts/mathtime/fontgeneration.h"
#include "mathfonts/mathtime/mathtimescales.h"
#include "mathfonts/mathtime/mathtimesettings.h"
#include "mathfonts/mathtime/packagerewrite.h"
#include "mathfonts/mathtime/substitutions.h"
#include "mathfonts/supporttree.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/workfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

using namespace Qt::StringLiterals;

namespace MathTime {

namespace {

// The property list of a TFM in the work folder, its AUTOENC coding scheme
// patched. False when it was not made, with the message ("" when the work
// folder was no longer the folder made: that was told, and nothing is run or
// read then).
bool makePropertyList(const QString& tfmPath, const Platform::WorkFolder& work, QString* message)
{
    message->clear();
    const QString base = QFileInfo(tfmPath).fileName().section(u'.', 0, 0);
    const QString pl = base + u".pl"_s;
    const QString runIn = work.checkedPath();
    if (runIn.isEmpty())
        return false;
    Module1::runTool(Platform::texProgram(u"tftopl"_s), {tfmPath, QDir(runIn).filePath(pl)}, runIn,
                     true);
    const std::optional<QStringList> made = work.checkedEntries({pl});
    if (!made)
        return false;
    if (made->isEmpty()) {
        *message = u"Unable to make the property list of "_s + tfmPath;
        return false;
    }
    const std::optional<QByteArray> text = MathFonts::readWorkFile(work, pl, message);
    if (!text)
        return false;
    const QByteArray patched = patchAutoencCodingScheme(*text);
    return patched == *text || Platform::writeJobFile(work, pl, patched, message);
}

// What the steps of one build share, filled in step by step.
struct Build {
    explicit Build(const BuildJob& buildJob) : job(buildJob) {}

    const BuildJob& job;
    QString berry;
    QStringList tfmPaths; // the three text fonts', then the substitutes'
    Settings settings;
    Platform::WorkFolder work;
    int italicXHeight = 0, boldXHeight = 0;
    double factor = 1;
    QList<Substitute> substitutes;
    int italicScale = 1000; // of the math italic, which the package file repeats
};

// A step's end of the build; nullopt when the build goes on.
using Stop = std::optional<BuildOutcome>;

// The Berry name and the three text fonts, found in the TeX trees.
Stop findTextFonts(Build& build)
{
    const BuildJob& job = build.job;
    if (job.tfmNames.size() != 3)
        return BuildOutcome::stopped(
            u"You need to have 3 tfm names (sans .tfm)---italic, roman and bold roman"_s);
    static const QRegularExpression berryName(
        QRegularExpression::anchoredPattern(u"[A-Za-z0-9]{3}"_s));
    build.berry = job.berryText.trimmed();
    if (!berryName.match(build.berry).hasMatch())
        return BuildOutcome::stopped(u"The Berry name must be three letters or digits."_s);
    for (const QString& name : job.tfmNames) {
        if (!MathFonts::isDriverFontName(name))
            return BuildOutcome::stopped(
                u"A tfm name may hold only letters, digits and . _ + -: "_s + name);
        const QString path = Module1::texFilePath(name + u".tfm"_s);
        if (path.isEmpty())
            return BuildOutcome::stopped(
                u"One or more of the tfm names was not found in TeX trees. Cannot proceed."_s);
        build.tfmPaths << path;
    }
    return std::nullopt;
}

// The master folder: settings, then the adjustments with the previous ones kept.
Stop writeMasterFolder(Build& build)
{
    const BuildJob& job = build.job;
    if (job.masterFolder.isEmpty() || !QFileInfo(job.masterFolder).isDir())
        return BuildOutcome::stopped(u"Drag a master folder to the window first."_s);
    if (const QString problem = MathFonts::linkedEntryProblem(job.masterFolder); !problem.isEmpty())
        return BuildOutcome::stopped(problem);
    QString message;
    Settings& settings = build.settings;
    settings.keepV = job.keepV;
    settings.keepW = job.keepW;
    settings.left = Module1::leadingInteger(job.leftText);
    settings.right = Module1::leadingInteger(job.rightText);
    settings.family = build.berry;
    settings.scale = job.scaleText.trimmed();
    settings.italicTfm = job.tfmNames[0];
    settings.romanTfm = job.tfmNames[1];
    settings.boldTfm = job.tfmNames[2];
    settings.italicPath = build.tfmPaths[0];
    settings.romanPath = build.tfmPaths[1];
    settings.boldPath = build.tfmPaths[2];
    settings.keepNumerals = job.keepNumerals;
    if (QString refusal = MathFonts::settingsValuesRefusal(
            {{u"scale"_s, settings.scale},
             {u"path of "_s + settings.italicTfm, settings.italicPath},
             {u"path of "_s + settings.romanTfm, settings.romanPath},
             {u"path of "_s + settings.boldTfm, settings.boldPath}});
        !refusal.isEmpty())
        return BuildOutcome::stopped(refusal);
    const QDir master(job.masterFolder);
    if (!MathFonts::writeBuildFile(master.filePath(u"settings"_s), formatSettings(settings),
                                   &message))
        return BuildOutcome::stopped(message);
    if (!MathFonts::rotateAdjustments(job.masterFolder, &message) ||
        !MathFonts::writeBuildFile(master.filePath(u"adjustments"_s), formatAdjustments(job.table),
                                   &message))
        return BuildOutcome::stopped(message);
    return std::nullopt;
}

// Scales: the MathTime fonts' x-heights matched to the text fonts'.
Stop measureScales(Build& build)
{
    const BuildJob& job = build.job;
    build.italicXHeight = Module1::traceht(u"x"_s, job.tfmNames[0]);
    build.boldXHeight = Module1::traceht(u"x"_s, job.tfmNames[2]);
    for (int i : {0, 2}) {
        if ((i == 0 ? build.italicXHeight : build.boldXHeight) < 0)
            return BuildOutcome::stopped(u"Unable to measure the x-height of "_s + job.tfmNames[i],
                                         build.work);
    }
    build.factor = scaleFactor(job.scaleText);
    return std::nullopt;
}

// Substitutes: each scaled to the x-height of the text font of its series.
Stop findSubstitutes(Build& build)
{
    Substitutions subs = readSubstitutions(build.job.masterFolder);
    for (qsizetype k = 0; k < subs.tfmlst.size(); ++k) {
        const QString& name = subs.tfmlst[k];
        if (!MathFonts::isDriverFontName(name))
            return BuildOutcome::stopped(refusedSubstituteMessage(name), build.work);
        const bool bold = subs.tfmtype[k] == 1;
        subs.enclst[k] += substituteScaleClause(
            build.factor, bold ? build.boldXHeight : build.italicXHeight, subs.xhlst[k]);
        const QString path = Module1::texFilePath(name + u".tfm"_s);
        if (path.isEmpty())
            return BuildOutcome::stopped(
                u"One or more of the substitute tfm names was not found in TeX trees. "
                "Cannot proceed."_s,
                build.work);
        build.tfmPaths << path;
        build.substitutes << Substitute{name + subs.enclst[k], bold, subs.unsetlst[k]};
    }
    return std::nullopt;
}

// The driver's input from the job and what the steps before found.
DriverInput driverInput(const Build& build)
{
    const BuildJob& job = build.job;
    DriverInput driver;
    driver.berry = build.berry;
    driver.italic = textFontItem(job.tfmNames[0], Module1::getenc(job.tfmNames[0]), build.factor);
    driver.roman = textFontItem(job.tfmNames[1], Module1::getenc(job.tfmNames[1]), build.factor);
    driver.bold = textFontItem(job.tfmNames[2], Module1::getenc(job.tfmNames[2]), build.factor);
    driver.italicScale = mathTimeScale(build.factor, build.italicXHeight, kItalicXHeight);
    driver.boldScale = mathTimeScale(build.factor, build.boldXHeight, kBoldXHeight);
    driver.keepV = job.keepV;
    driver.keepW = job.keepW;
    driver.keepNumerals = job.keepNumerals;
    driver.measuring = job.measuring;
    driver.substitutes = build.substitutes;
    return driver;
}

// Font generation: the property lists, the adjustment metric files and the
// driver, then the fonts by tex and vptovf.
Stop generateFonts(Build& build)
{
    const Platform::WorkFolder& work = build.work;
    for (const QString& path : build.tfmPaths) {
        if (QString problem; !makePropertyList(path, work, &problem))
            return BuildOutcome::stopped(problem, work);
    }
    const QString headerPath = QDir(Platform::appFolder()).filePath(u"kwkheader.mtx"_s);
    const QByteArray header = MathFonts::readBuildFile(headerPath);
    if (header.isEmpty())
        return BuildOutcome::stopped(u"Unable to read "_s + headerPath + u". Cannot proceed."_s,
                                     work);
    const AdjustmentLines lines =
        adjustmentLines(build.job.table, build.settings.left, build.settings.right);
    QString message;
    if (!Platform::writeJobFile(work, u"adjustmentsI.mtx"_s,
                                MathFonts::adjustmentMetricFile(header, MathFonts::Series::Italic,
                                                                lines.italicShift,
                                                                lines.italicSkew),
                                &message) ||
        !Platform::writeJobFile(work, u"adjustmentsB.mtx"_s,
                                MathFonts::adjustmentMetricFile(header, MathFonts::Series::Bold,
                                                                lines.boldShift, lines.boldSkew),
                                &message))
        return BuildOutcome::stopped(message, work);

    const DriverInput driver = driverInput(build);
    // The driver's encodings were looked up: a stop there ends the build
    // before tex runs with what the lookups did not find.
    if (Platform::jobStopped())
        return BuildOutcome::stopped({}, work);
    build.italicScale = driver.italicScale;
    const QString driverName = driverFileName(build.berry);
    if (!Platform::writeJobFile(work, driverName, driverText(driver), &message))
        return BuildOutcome::stopped(message, work);
    // Each run only in the folder made: a replaced one is told, not run in.
    const QString texIn = work.checkedPath();
    if (texIn.isEmpty() ||
        !MathFonts::runWithSupport(Platform::texProgram(u"tex"_s), {driverName}, texIn))
        return BuildOutcome::stopped({}, work);
    const QString p = packageName(build.berry);
    for (const QString& font : {p + u"mit"_s, p + u"mbt"_s}) {
        const QString vptovfIn = work.checkedPath();
        if (vptovfIn.isEmpty() || !Module1::runTool(Platform::texProgram(u"vptovf"_s),
                                                    {font, font, font}, vptovfIn, true))
            return BuildOutcome::stopped({}, work);
    }
    return std::nullopt;
}

// The package file, rewritten from the installed mtpro2.sty.
Stop writePackage(Build& build)
{
    const BuildJob& job = build.job;
    const QString p = packageName(build.berry);
    Module1::readfile(job.packageSource);
    const bool lite = Module1::texFilePath(u"mt2mbt.pfb"_s).isEmpty();
    const PackageRewrite package = rewritePackage(Module1::lines, p, lite, build.italicScale);
    if (!package.missingMarker.isEmpty())
        return BuildOutcome::stopped(u"Unable to make "_s + p + u".sty: "_s + job.packageSource +
                                         u" holds no usable line with "_s + package.missingMarker,
                                     build.work);
    QString message;
    if (!Platform::writeJobFile(build.work, p + u".sty"_s, package.text, &message))
        return BuildOutcome::stopped(message, build.work);
    return std::nullopt;
}

// The build's work folder, new in the Documents folder; none in a Documents
// that other users may write to.
Stop makeWorkFolder(Build& build)
{
    QString refusal;
    build.work = Platform::makeDocumentsJobFolder(&refusal);
    if (build.work.isNull())
        return BuildOutcome::stopped(!refusal.isEmpty() ? refusal
                                                        : u"Unable to make a work folder in "_s +
                                                              Platform::documentsFolder());
    return std::nullopt;
}

// The steps in order, up to the first that ends the build. A step in which
// the user stopped a run ends it without a message, whatever the step made
// of the stopped run: the stop is the user's own, no failure to tell.
Stop runSteps(Build& build)
{
    for (Stop (*step)(Build&) : {findTextFonts, writeMasterFolder, makeWorkFolder, measureScales,
                                 findSubstitutes, generateFonts, writePackage}) {
        Stop stop = step(build);
        if (Platform::jobStopped())
            return BuildOutcome::stopped({}, build.work);
        if (stop)
            return stop;
    }
    return std::nullopt;
}

} // namespace

BuildOutcome runBuild(const BuildJob& job)
{
    Build build(job);
    if (Stop stop = runSteps(build))
        return *stop;
    return {true, {}, build.work};
}

} // namespace MathTime
