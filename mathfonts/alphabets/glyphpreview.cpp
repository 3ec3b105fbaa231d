/*
 * Typesets one letter of the newest build and turns it into a picture. makeGlyphPreview drives the
 * rest: it finds the work folder through a pointer file, checks the package name, writes the TeX
 * source, removes old results and runs four programs. These hand over through files named tmp in
 * that folder, so their order is fixed and the first failure ends the run.
 */
#include "mathfonts/alphabets/glyphpreview.h"

#include "core/toolrun.h"
#include "mathfonts/alphabets/alphabetkinds.h"
#include "mathfonts/alphabets/alphabetletters.h"
#include "mathfonts/alphabets/stynamecheck.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/ui.h"
#include "platform/workfolder.h"
#include "tds/stagedtree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Alphabets {

namespace {

const QString kPointer = u"newesttmp.txt"_s;

} // namespace

QString previewFormula(int kind, int row)
{
    return u'\\' + mathCommand(kind) + u'{' + rowLetter(row) + u'}';
}

QByteArray previewDocument(const QString& styName, int kind, int row)
{
    const QString formula = previewFormula(kind, row);
    // The class sets 10pt type, which \psscalebox{20} enlarges to 200pt, so a grid unit of 20pt is
    // a tenth of an em and each of its five default subdivisions 20 thousandths. The two \rput
    // lines share one origin, so both copies of the letter coincide. \pnode sets P right after the
    // first copy and has to come before \psline, which takes its horizontal place from P and its
    // ends, -5 and 11, from the grid.
    const QStringList lines = {
        u"\\documentclass[dvips]{article}"_s,
        u"\\usepackage[parfill]{parskip}"_s,
        u"\\usepackage[margin=.75in]{geometry}"_s,
        u"\\usepackage{"_s + styName + u'}',
        u"\\def\\sb{\\mathstrut\\vrule width .1pt}"_s,
        u"\\usepackage[dvipsnames]{pstricks}"_s,
        u"\\usepackage{pst-node}"_s,
        u"\\pagestyle{empty}"_s,
        u"\\begin{document}"_s,
        u"\\psset{unit=20pt,gridcolor=Mahogany,subgridcolor=Apricot}%"_s,
        u"\\begin{pspicture}(0,-5)(16,11)"_s,
        u"\\psgrid"_s,
        u"\\psframe[linecolor=black!1](-.7,-5.7)(16.8,11.6)"_s,
        u"\\rput[Bl](0,0){\\psscalebox{20}{$\\hat{"_s + formula + u"}\\pnode{P}$}}"_s,
        u"\\rput[Bl](0,0){\\psscalebox{20}{$"_s + formula + u"_{\\sb}$}}"_s,
        u"\\psline[linecolor=red,arrowscale=2]{<->}(P | 0,-5)(P | 0,11)\\end{pspicture}"_s,
        u"\\end{document}"_s,
    };
    return (lines.join(u'\n') + u'\n').toUtf8();
}

QList<ToolCall> previewCommands(const QString& appFolder)
{
    // The chain leads from tmp.tex to tmp.dvi, tmp.ps, tmp.eps and tmp.png. The path of eps2png is
    // made absolute because the programs run in the work folder, where a relative appFolder would
    // lead elsewhere.
    return {
        {Platform::texProgram(u"latex"_s), {u"tmp"_s}},
        {Platform::texProgram(u"dvips"_s), {u"-R0"_s, u"-Ppdf"_s, u"-otmp.ps"_s, u"tmp.dvi"_s}},
        {Platform::texProgram(u"ps2eps"_s),
         {u"-l"_s, u"-f"_s, u"-g"_s, u"-B"_s, u"-r=3600"_s, u"tmp.ps"_s}},
        {QDir(QFileInfo(appFolder).absoluteFilePath()).filePath(u"eps2png"_s),
         {u"-png"_s, u"-resolution"_s, u"120"_s, u"tmp.eps"_s}},
    };
}

Platform::WorkFolder newestWorkFolder(const Platform::WorkFolder& documents)
{
    // No list and an empty list are different results: only the empty one gets the message about a
    // pointer file that cannot be located.
    const std::optional<QStringList> pointers = documents.checkedEntries({kPointer});
    if (!pointers)
        return {};
    if (pointers->isEmpty()) {
        Ui::message(u"Bailing out! Cannot locate file newesttmp.txt which points to most recent "
                    "fontinst data."_s);
        return {};
    }
    QFile pointer;
    if (!Platform::openJobFile(documents, kPointer, Platform::JobFile::Read, &pointer))
        return {};
    const QString name = QString::fromUtf8(pointer.readAll()).trimmed();
    const QString parent = documents.checkedPath();
    if (parent.isEmpty())
        return {};
    // Joined as text: an absolute name stays below documents and is refused.
    const QString folder = Tds::checkedWorkFolder(parent + u'/' + name, parent);
    if (folder.isEmpty()) {
        Ui::message(u"Bailing out! Cannot locate folder "_s + name +
                    u" containing fontinst data."_s);
        return {};
    }
    // Held as it is now: every later step checks that it still is.
    QString refusal;
    // A refusal is shown but does not end the function; the caller goes by whether the returned
    // folder is null.
    const Platform::WorkFolder work = Platform::jobParent(folder, &refusal);
    if (!refusal.isEmpty())
        Ui::message(refusal);
    return work;
}

QString makeGlyphPreview(const PreviewRequest& request)
{
    // Named so that it lives until the function returns; a temporary would end on this line.
    const Platform::BusyRuns busy(u"Making the preview"_s);
    const Platform::WorkFolder work = newestWorkFolder(request.documents);
    if (work.isNull())
        return {};
    const QString shown = QDir::toNativeSeparators(work.shownPath());
    // The name goes into the TeX source, so it passes the build's rule first.
    if (const QString problem = styNameProblem(request.styName); !problem.isEmpty()) {
        Ui::message(problem);
        return {};
    }
    QString error;
    if (!Platform::writeJobFile(
            work, u"tmp.tex"_s,
            previewDocument(request.styName.trimmed(), request.kind, request.row), &error)) {
        Ui::message(u"Bailing out! Cannot write tmp.tex in "_s + shown + u": "_s + error);
        return {};
    }
    // What an earlier run made must not pass for this run's.
    for (const QString& made : {u"tmp.dvi"_s, u"tmp.ps"_s, u"tmp.eps"_s, u"tmp.png"_s})
        work.removeFile(made);
    // Each program runs, and the picture is taken, only while the folder is
    // still the one newesttmp.txt named.
    for (const ToolCall& call : previewCommands(request.appFolder)) {
        const QString runIn = work.checkedPath();
        if (runIn.isEmpty())
            return {};
        if (!Module1::runTool(call.program, call.arguments, runIn, false)) {
            Ui::message(u"Failed to process tmp.tex. See tmp.log in "_s + shown);
            return {};
        }
    }
    // The file stays in the work folder and the next preview there removes it, so the caller has
    // to load it before that.
    return work.checkedFilePath(u"tmp.png"_s);
}

} // namespace Alphabets
