/*
 * Runs TeX programs so that they find the program's own support files, and explains a failure
 * caused by a missing one. runWithSupport extends TEXINPUTS by the support tree; when the run
 * fails, missingTexFile reads the missing name from the output and isSupportFile decides between
 * the reinstall message and the general failure report. typesetAndOpenGlyphTest uses this for the
 * latex run at the start of its chain to a PDF.
 */
#include "mathfonts/supporttree.h"

#include "core/shell.h"
#include "core/toolrun.h"
#include "fontnames/fonttools.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/ui.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace MathFonts {

namespace {

// The path goes into an environment variable and into a message, hence the native separators.
QString supportFolder(const QString& appFolder)
{
    return QDir::toNativeSeparators(QDir(appFolder).filePath(u"TDS"_s));
}

// The files of the support tree, without their extensions (fontinst names
// its metric files so).
const QStringList kSupportFiles{u"cmr10"_s,        u"mathalf"_s,       u"setxh"_s,
                                u"unsetalfnov"_s,  u"unsetalfnovw"_s,  u"unsetalfnow"_s,
                                u"genzmtglyphs"_s, u"genzmtglyphsB"_s, u"genzmtpages"_s,
                                u"mt2testfile"_s,  u"mt2testfileMA"_s};

} // namespace

// With an empty current the value is ":", the folder and "//", so the support tree comes after
// TeX's own path. The closing "//" makes TeX search the subfolders too.
QString supportInputs(const QString& appFolder, const QString& current)
{
    // The empty entry before ours stands for TeX's own search path.
    return u"TEXINPUTS="_s + current + u':' + supportFolder(appFolder) + u"//"_s;
}

QString missingTexFile(const QString& output)
{
    // TeX wraps its log lines at 79 characters: the name is read over a break.
    QString joined = output;
    joined.remove(u'\n');
    static const QRegularExpression patterns[] = {
        QRegularExpression(uR"(! I can't find file `([^']+)')"_s),
        QRegularExpression(uR"(! LaTeX Error: File `([^']+)' not found)"_s),
        QRegularExpression(uR"(Font/MTX file (\S+) not found)"_s),
    };
    // The order of the patterns decides, not the place in the output: a file that TeX itself
    // misses is named before one that fontinst reports.
    for (const QRegularExpression& pattern : patterns) {
        if (const QRegularExpressionMatch match = pattern.match(joined); match.hasMatch())
            return match.captured(1);
    }
    return {};
}

bool isSupportFile(const QString& name)
{
    // Everything from the first dot on is ignored, so "cmr10.mtx" and "cmr10.tfm" both count. An
    // empty name gives false, which sends a failure without a missing file to the general report.
    return kSupportFiles.contains(name.section(u'.', 0, 0));
}

QString findSupportFile(const QString& file, const QString& appFolder)
{
    // An installed copy wins over the one in the support tree, whose folder supportInputs likewise
    // puts last.
    if (const QString installed = Module1::texFilePath(file); !installed.isEmpty())
        return installed;
    QDirIterator files(supportFolder(appFolder), {file}, QDir::Files, QDirIterator::Subdirectories);
    // The first match in any subfolder is taken; the result is empty when there is none.
    return files.hasNext() ? files.next() : QString();
}

QString missingFileMessage(const QString& file, const QString& appFolder)
{
    return u"TeX could not find the support file \""_s + file +
           u"\". It belongs to the program's support files, which should be in "_s +
           supportFolder(appFolder) +
           u" or in your personal TeX tree. Reinstall the program to restore them."_s;
}

bool runWithSupport(const QString& program, const QStringList& arguments, const QString& work)
{
    const QString appFolder = Platform::appFolder();
    // The result is kept in the shared Module1::sh, where the next run through this function
    // replaces it; the lines below read its output from there.
    Module1::sh = Module1::toolRun(program, arguments, work, false,
                                   {supportInputs(appFolder, qEnvironmentVariable("TEXINPUTS"))});
    if (Module1::sh.ok())
        return true;
    // Just a missing support file gets the message about reinstalling. Any other missing file,
    // such as a package the TeX installation lacks, is shown with the command and its output.
    if (const QString file = missingTexFile(Module1::sh.result); isSupportFile(file))
        Ui::message(missingFileMessage(file, appFolder));
    else
        Module1::showFailure(Module1::toolCommandText(program, arguments), Module1::sh);
    return false;
}

bool typesetAndOpenGlyphTest(const Platform::WorkFolder& workFolder)
{
    // Each program runs, and the PDF is opened, only while it is the folder
    // the build made.
    const QString latexIn = workFolder.checkedPath();
    // latex alone needs the support tree. The later programs work on what the step before them
    // wrote, glyphtest.dvi and then glyphtest.ps, so the order is fixed and the first failure ends
    // the chain.
    if (latexIn.isEmpty() ||
        !runWithSupport(Platform::texProgram(u"latex"_s), {u"glyphtest"_s}, latexIn))
        return false;
    const QString dvipsIn = workFolder.checkedPath();
    if (dvipsIn.isEmpty() ||
        !Module1::runTool(Platform::texProgram(u"dvips"_s),
                          {u"-R0"_s, u"-Ppdf"_s, u"-oglyphtest.ps"_s, u"glyphtest.dvi"_s}, dvipsIn,
                          true))
        return false;
    const QString ps2pdfIn = workFolder.checkedPath();
    if (ps2pdfIn.isEmpty() || !Module1::runTool(u"ps2pdf"_s, {u"glyphtest.ps"_s}, ps2pdfIn, true))
        return false;
    // An empty path means that the folder check failed, and then nothing is opened.
    const QString pdf = workFolder.checkedFilePath(u"glyphtest.pdf"_s);
    return !pdf.isEmpty() && Desktop::instance().open(pdf);
}

} // namespace MathFonts
