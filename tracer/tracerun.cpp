#include "tracer/tracerun.h"

#include "platform/descriptor.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "tracer/mathobjecttrace.h"
#include "tracer/texlookup.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace TraceRun {

namespace {

// Whether the folder, still the one of the handle, has nothing at name.
bool missingIn(const Platform::WorkFolder& folder, const QString& name)
{
    QString refusal;
    const Platform::Descriptor dir(folder.openChecked(&refusal));
    struct stat status;
    return dir.get() >= 0 &&
           ::fstatat(dir.get(), QFile::encodeName(name).constData(), &status,
                     AT_SYMLINK_NOFOLLOW) != 0 &&
           errno == ENOENT;
}

// The log of the pass; nothing when the run wrote none (refusal "") or when
// it may not be read (refusal says why: the folder is no longer the one of
// the handle, a link or no plain file has the log's name).
std::optional<QString> readLog(const Platform::WorkFolder& folder, const QString& name,
                               QString* refusal)
{
    QFile file;
    if (Platform::openJobFile(folder, name, Platform::JobFile::Read, &file, refusal))
        return QString::fromUtf8(file.readAll());
    if (missingIn(folder, name))
        refusal->clear();
    return std::nullopt;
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
        QString refusal;
        const std::optional<QString> log = readLog(folder, logName, &refusal);
        if (!log && !refusal.isEmpty()) {
            Ui::message(refusal);
            break;
        }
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
