#include "tracer/tracerun.h"

#include "platform/paths.h"
#include "platform/ui.h"
#include "tracer/mathobjecttrace.h"
#include "tracer/texlookup.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace TraceRun {

namespace {

// The log of the pass, or nothing when the run wrote none.
std::optional<QString> readLog(const Platform::WorkFolder& folder, const QString& name)
{
    QFile file;
    QString refusal;
    if (!Platform::openJobFile(folder, name, Platform::JobFile::Read, &file, &refusal))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

} // namespace

TraceState run(const Platform::WorkFolder& folder, const TraceOptions& options)
{
    // The passes typeset for seconds each: the user may stop them.
    const Platform::BusyRuns busy(u"Trace"_s);
    TraceState trace;
    const int last = TraceDocument::lastPass(options);
    for (int n = 0; n <= last; ++n) {
        PassState pass;
        pass.pass = n;
        if (!Platform::writeJobFile(folder, TraceDocument::fileName(n, u".tex"_s),
                                    TraceDocument::text(options, n, trace.mainenc).toUtf8()))
            break;
        if (TraceDocument::skipped(n, trace.mainenc))
            continue;
        const std::optional<Platform::ProcessResult> pdf = typeset(folder, n);
        if (!pdf)
            break;
        if (pdf->stopped) {
            trace.stopped = true;
            break;
        }
        pass.runcode = pdf->exitCode;
        const QString logName = TraceDocument::fileName(n, u".log"_s);
        const std::optional<QString> log = readLog(folder, logName);
        if (!log) {
            Ui::message(u"Unable to find "_s + logName);
            continue;
        }
        pass.logtext = *log;
        if (n == TraceDocument::kMathPass)
            MathObjectTrace::analyse(pass, trace, TraceDocument::mathObjectName(options),
                                     options.mathRow == TraceDocument::kCustomRow, options.custom);
        TraceAnalysis::analysePass(pass, trace, options.allShapes, Tracer::texFinds);
        if (trace.stoptrace)
            break;
    }
    return trace;
}

std::optional<Platform::ProcessResult> typeset(const Platform::WorkFolder& folder, int pass)
{
    folder.removeFile(TraceDocument::fileName(pass, u".log"_s));
    // TeX reads its input from the folder first.
    const QString runIn = folder.checkedPath();
    if (runIn.isEmpty())
        return std::nullopt;
    return Platform::runProgram(Platform::texProgram(u"pdflatex"_s),
                                TraceDocument::pdflatexArguments(pass), runIn);
}

} // namespace TraceRun
