// Measures a whole default trace (the mathpazo line the tracer window starts
// with): the median wall time of the tracer's own passes, documents and log
// analysis against the sum of the same bare pdflatex runs, alternating the two.
// Not a test; run it by hand on an otherwise idle machine:
//   build/bench_tracer [runs]
#include "platform/paths.h"
#include "platform/process.h"
#include "tests/bench/benchkit.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"
#include "tracer/tracedocument.h"
#include "tracer/tracerun.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchKit::median;

// The documents the trace typesets for the options, written into folder once;
// the passes a trace skips are left out.
QList<int> writeBareDocuments(const QString& folder, const TraceOptions& options,
                              const QString& mainEncoding)
{
    QList<int> passes;
    for (int n = 0; n <= TraceDocument::lastPass(options); ++n) {
        if (TraceDocument::skipped(n, mainEncoding))
            continue;
        QFile file(QDir(folder).filePath(TraceDocument::fileName(n, QStringLiteral(".tex"))));
        if (file.open(QIODevice::WriteOnly))
            file.write(TraceDocument::text(options, n, mainEncoding).toUtf8());
        passes << n;
    }
    return passes;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchKit::printLoad();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    TexSandbox sandbox;
    ScriptedUi ui;
    QTemporaryDir traceFolder;
    QTemporaryDir bareFolder;
    TraceOptions options;
    options.fontCommands = QStringLiteral("\\usepackage[sc,slantedGreek]{mathpazo}");

    QString refusal;
    const Platform::WorkFolder tracer = Platform::jobParent(traceFolder.path(), &refusal);

    // One trace first: it finds the encoding that decides the skipped pass,
    // and warms the file caches for both sides.
    const TraceState first = TraceRun::run(tracer, options);
    const QList<int> passes = writeBareDocuments(bareFolder.path(), options, first.mainenc);
    const QString pdflatex = Platform::texProgram(QStringLiteral("pdflatex"));

    std::vector<qint64> traced;
    std::vector<qint64> bare;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        TraceRun::run(tracer, options);
        traced.push_back(timer.nsecsElapsed());

        timer.start();
        for (int n : passes)
            Platform::runProgram(pdflatex, TraceDocument::pdflatexArguments(n), bareFolder.path());
        bare.push_back(timer.nsecsElapsed());
    }
    const double tracedMs = median(traced) / 1e6;
    const double bareMs = median(bare) / 1e6;
    std::printf("default trace (%lld pdflatex runs, %lld report rows), %d runs each\n",
                static_cast<long long>(passes.size()),
                static_cast<long long>(first.reportrows.size()), runs);
    if (!ui.texts.isEmpty())
        std::printf("messages shown: %s\n", qPrintable(ui.texts.join(QStringLiteral(" | "))));
    std::printf("trace median %.1f ms, bare pdflatex runs median %.1f ms, ratio %.2f\n", tracedMs,
                bareMs, tracedMs / bareMs);
    return 0;
}
