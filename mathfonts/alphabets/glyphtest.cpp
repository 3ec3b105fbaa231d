#include "mathfonts/alphabets/glyphtest.h"

#include "core/toolrun.h"
#include "mathfonts/alphabets/alphabetkinds.h"
#include "mathfonts/supporttree.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/ui.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Alphabets {

QByteArray glyphTestDocument(const QString& styName, int kind)
{
    return (u"\\def\\xxxxxx{"_s + styName.trimmed() + u"}\n\\def\\mtype#1{\\"_s +
            mathCommand(kind) + u"{#1}}\n\\input mt2testfileMA.tex\n"_s)
        .toUtf8();
}

bool runGlyphTest(const Platform::WorkFolder& workFolder, const QString& styName, int kind)
{
    const Platform::BusyRuns busy(u"Test"_s);
    const QString work = workFolder.path;
    if (work.isEmpty() || !QFileInfo(work).isDir()) {
        Ui::message(u"No work folder of a build to test in: "_s + QDir::toNativeSeparators(work));
        return false;
    }
    if (!Platform::writeJobFile(workFolder, u"glyphtest.tex"_s, glyphTestDocument(styName, kind)))
        return false;
    // Each program runs, and the result is opened, only while the folder is
    // still the one the build made.
    const bool made =
        Platform::checkWorkFolder(workFolder) &&
        MathFonts::runWithSupport(Platform::texProgram(u"latex"_s), {u"glyphtest"_s}, work) &&
        Platform::checkWorkFolder(workFolder) &&
        Module1::runTool(Platform::texProgram(u"dvips"_s),
                         {u"-R0"_s, u"-Ppdf"_s, u"-oglyphtest.ps"_s, u"glyphtest.dvi"_s}, work,
                         true) &&
        Platform::checkWorkFolder(workFolder) &&
        Module1::runTool(u"ps2pdf"_s, {u"glyphtest.ps"_s}, work, true) &&
        Platform::checkWorkFolder(workFolder);
    return made && Desktop::instance().open(QDir(work).filePath(u"glyphtest.pdf"_s));
}

} // namespace Alphabets
