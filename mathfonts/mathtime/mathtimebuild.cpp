#include "mathfonts/mathtime/mathtimebuild.h"

#include "core/joblog.h"
#include "core/module1.h"
#include "core/toolrun.h"
#include "fontnames/afmmetrics.h"
#include "fontnames/berry.h"
#include "fontnames/fonttools.h"
#include "fontnames/glyphtrace.h"
#include "mathfonts/mathtime/adjustmentlines.h"
#include "mathfonts/mathtime/fontgeneration.h"
#include "mathfonts/mathtime/mathtimescales.h"
#include "mathfonts/mathtime/mathtimesettings.h"
#include "mathfonts/mathtime/packagerewrite.h"
#include "mathfonts/mathtime/substitutions.h"
#include "platform/paths.h"
#include "platform/workfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace MathTime {

namespace {

// The property list of a TFM in the work folder, its AUTOENC coding scheme
// patched; "" on success, else the message.
QString makePropertyList(const QString& tfmPath, const QString& work)
{
    const QString base = QFileInfo(tfmPath).fileName().section(u'.', 0, 0);
    const QString pl = QDir(work).filePath(base + u".pl"_s);
    Module1::runTool(Platform::texProgram(u"tftopl"_s), {tfmPath, pl}, work, true);
    if (!QFileInfo(pl).isFile())
        return u"Unable to make the property list of "_s + tfmPath;
    const QByteArray text = MathFonts::readBuildFile(pl);
    const QByteArray patched = patchAutoencCodingScheme(text);
    QString message;
    if (patched != text && !MathFonts::writeBuildFile(pl, patched, &message))
        return message;
    return {};
}

} // namespace

BuildOutcome runBuild(const BuildJob& job)
{
    if (job.tfmNames.size() != 3)
        return BuildOutcome::stopped(
            u"You need to have 3 tfm names (sans .tfm)---italic, roman and bold roman"_s);
    static const QRegularExpression berryName(u"^[A-Za-z0-9]{3}$"_s);
    const QString berry = job.berryText.trimmed();
    if (!berryName.match(berry).hasMatch())
        return BuildOutcome::stopped(u"The Berry name must be three letters or digits."_s);
    QStringList tfmPaths;
    for (const QString& name : job.tfmNames) {
        if (!isDriverFontName(name))
            return BuildOutcome::stopped(
                u"A tfm name may hold only letters, digits and . _ + -: "_s + name);
        const QString path = Module1::texFilePath(name + u".tfm"_s);
        if (path.isEmpty())
            return BuildOutcome::stopped(
                u"One or more of the tfm names was not found in TeX trees. Cannot proceed."_s);
        tfmPaths << path;
    }

    // The master folder: settings, then the adjustments with the previous ones kept.
    if (job.masterFolder.isEmpty() || !QFileInfo(job.masterFolder).isDir())
        return BuildOutcome::stopped(u"Drag a master folder to the window first."_s);
    QString message;
    Settings settings;
    settings.keepV = job.keepV;
    settings.keepW = job.keepW;
    settings.left = Module1::leadingInteger(job.leftText);
    settings.right = Module1::leadingInteger(job.rightText);
    settings.family = berry;
    settings.scale = job.scaleText.trimmed();
    settings.italicTfm = job.tfmNames[0];
    settings.romanTfm = job.tfmNames[1];
    settings.boldTfm = job.tfmNames[2];
    settings.italicPath = tfmPaths[0];
    settings.romanPath = tfmPaths[1];
    settings.boldPath = tfmPaths[2];
    settings.keepNumerals = job.keepNumerals;
    const QDir master(job.masterFolder);
    if (!MathFonts::writeBuildFile(master.filePath(u"settings"_s), formatSettings(settings),
                                   &message))
        return BuildOutcome::stopped(message);
    if (!rotateAdjustments(job.masterFolder, &message) ||
        !MathFonts::writeBuildFile(master.filePath(u"adjustments"_s), formatAdjustments(job.table),
                                   &message))
        return BuildOutcome::stopped(message);
    const AdjustmentLines lines = adjustmentLines(job.table, settings.left, settings.right);

    const QString work = Platform::makeWorkFolder(Platform::documentsFolder());
    if (work.isEmpty())
        return BuildOutcome::stopped(u"Unable to make a work folder in "_s +
                                     Platform::documentsFolder());

    // Scales: the MathTime fonts' x-heights matched to the text fonts'.
    const int italicXHeight = Module1::traceht(u"x"_s, job.tfmNames[0]);
    const int boldXHeight = Module1::traceht(u"x"_s, job.tfmNames[2]);
    for (int i : {0, 2}) {
        if ((i == 0 ? italicXHeight : boldXHeight) < 0)
            return BuildOutcome::stopped(u"Unable to measure the x-height of "_s + job.tfmNames[i],
                                         work);
    }
    const double factor = scaleFactor(job.scaleText);

    // Substitutes: each scaled to the x-height of the text font of its series.
    Substitutions subs = readSubstitutions(job.masterFolder);
    QList<Substitute> substitutes;
    for (qsizetype k = 0; k < subs.tfmlst.size(); ++k) {
        const QString& name = subs.tfmlst[k];
        if (!isDriverFontName(name))
            return BuildOutcome::stopped(refusedSubstituteMessage(name), work);
        const bool bold = subs.tfmtype[k] == 1;
        subs.enclst[k] +=
            substituteScaleClause(factor, bold ? boldXHeight : italicXHeight, subs.xhlst[k]);
        const QString path = Module1::texFilePath(name + u".tfm"_s);
        if (path.isEmpty())
            return BuildOutcome::stopped(
                u"One or more of the substitute tfm names was not found in TeX trees. "
                "Cannot proceed."_s,
                work);
        tfmPaths << path;
        substitutes << Substitute{name + subs.enclst[k], bold, subs.unsetlst[k]};
    }

    // Font generation.
    for (const QString& path : tfmPaths) {
        if (const QString problem = makePropertyList(path, work); !problem.isEmpty())
            return BuildOutcome::stopped(problem, work);
    }
    const QString headerPath = QDir(Platform::appFolder()).filePath(u"kwkheader.mtx"_s);
    const QByteArray header = MathFonts::readBuildFile(headerPath);
    if (header.isEmpty())
        return BuildOutcome::stopped(u"Unable to read "_s + headerPath + u". Cannot proceed."_s,
                                     work);
    const QDir folder(work);
    if (!MathFonts::writeBuildFile(
            folder.filePath(u"adjustmentsI.mtx"_s),
            adjustmentMetricFile(header, Series::Italic, lines.italicShift, lines.italicSkew),
            &message) ||
        !MathFonts::writeBuildFile(
            folder.filePath(u"adjustmentsB.mtx"_s),
            adjustmentMetricFile(header, Series::Bold, lines.boldShift, lines.boldSkew), &message))
        return BuildOutcome::stopped(message, work);

    DriverInput driver;
    driver.berry = berry;
    driver.italic = textFontItem(job.tfmNames[0], Module1::getenc(job.tfmNames[0]), factor);
    driver.roman = textFontItem(job.tfmNames[1], Module1::getenc(job.tfmNames[1]), factor);
    driver.bold = textFontItem(job.tfmNames[2], Module1::getenc(job.tfmNames[2]), factor);
    driver.italicScale = mathTimeScale(factor, italicXHeight, kItalicXHeight);
    driver.boldScale = mathTimeScale(factor, boldXHeight, kBoldXHeight);
    driver.keepV = job.keepV;
    driver.keepW = job.keepW;
    driver.keepNumerals = job.keepNumerals;
    driver.measuring = job.measuring;
    driver.substitutes = substitutes;
    const QString driverName = driverFileName(berry);
    if (!MathFonts::writeBuildFile(folder.filePath(driverName), driverText(driver), &message))
        return BuildOutcome::stopped(message, work);
    const QString p = packageName(berry);
    if (!Module1::runTool(Platform::texProgram(u"tex"_s), {driverName}, work, true))
        return BuildOutcome::stopped({}, work);
    for (const QString& font : {p + u"mit"_s, p + u"mbt"_s}) {
        if (!Module1::runTool(Platform::texProgram(u"vptovf"_s), {font, font, font}, work, true))
            return BuildOutcome::stopped({}, work);
    }

    // The package file.
    Module1::readfile(job.packageSource);
    const bool lite = Module1::texFilePath(u"mt2mbt.pfb"_s).isEmpty();
    const PackageRewrite package = rewritePackage(Module1::lines, p, lite, driver.italicScale);
    if (!package.missingMarker.isEmpty())
        return BuildOutcome::stopped(u"Unable to make "_s + p + u".sty: "_s + job.packageSource +
                                         u" holds no usable line with "_s + package.missingMarker,
                                     work);
    if (!MathFonts::writeBuildFile(folder.filePath(p + u".sty"_s), package.text, &message))
        return BuildOutcome::stopped(message, work);
    return {true, {}, work};
}

} // namespace MathTime
