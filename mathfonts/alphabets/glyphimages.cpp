#include "mathfonts/alphabets/glyphimages.h"

#include "mathfonts/alphabets/alphabetkinds.h"
#include "mathfonts/alphabets/alphabetletters.h"
#include "mathfonts/measuringpictures.h"
#include "platform/ui.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Alphabets {

namespace {

// The lines both documents begin with: the package and \mtype for the kind's
// alphabet, pages without numbers.
QByteArray documentHead(const QString& package, int kind)
{
    return "\\documentclass{article}\n\\usepackage{" + package.toUtf8() + "}\n\\def\\mtype#1{\\" +
           mathCommand(kind).toUtf8() +
           "{#1}}\n\\usepackage{multido}\n\\pagestyle{empty}\n\\begin{document}\n";
}

} // namespace

QByteArray glyphDocument(const QString& package, int kind)
{
    return documentHead(package, kind) +
           "\\multido{\\i=65+1}{26}{$\\dot{\\mtype{\\char\\i}}$\\newpage}\n"
           "\\multido{\\i=97+1}{26}{$\\dot{\\mtype{\\char\\i}}$\\newpage}\n"
           "\\end{document}\n";
}

QByteArray measuringDocument(const QString& package, int kind)
{
    const QByteArray twoPages =
        "{$\\mtype{\\char\\i}$\\newpage\n"
        "\\vrule width.025bp\\hspace{5.975bp}$\\mtype{\\char\\i}$\\newpage}\n";
    return documentHead(package, kind) + "\\multido{\\i=65+1}{26}" + twoPages +
           "\\multido{\\i=97+1}{26}" + twoPages + "\\end{document}\n";
}

GlyphImages makeGlyphImages(const LetterJob& job, const QString& imgs)
{
    if (!checkLetterJob(job))
        return GlyphImages::NotStarted;
    if (!MathFonts::masterFolderWithoutLinks(job.masterFolder))
        return GlyphImages::NotStarted;
    // A file of that name counts as there: the move into it fails below.
    if (!QFileInfo::exists(imgs) && !MathFonts::makeMasterSubfolder(job.masterFolder, u"imgs"_s))
        return GlyphImages::NotStarted;
    if (!writeWorkFile(job, u"gl.tex"_s, glyphDocument(job.package, job.kind)))
        return GlyphImages::NotStarted;
    if (!MathFonts::renderPictures(job.workFolder, u"gl"_s, kGlyphDpi))
        return GlyphImages::Failed;
    const QString movedFrom = job.workFolder.checkedPath();
    if (movedFrom.isEmpty())
        return GlyphImages::Failed;
    // Only the pictures of gl.tex: the work folder may hold others.
    QString error;
    if (!MathFonts::movePictures(movedFrom, MathFonts::pictureNames(u"gl"_s, kRows), imgs,
                                 &error)) {
        Ui::message(error);
        return GlyphImages::Failed;
    }
    return GlyphImages::Made;
}

} // namespace Alphabets
