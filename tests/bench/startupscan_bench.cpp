// Measures the start-up scan in the TeX sandbox: the median wall time of one
// scan over several runs and the processes it starts, against one script of
// the bare kpsewhich calls that give the same facts (each variable the scan
// reads, and every copy of pdftex.map), the two alternating. Not a test; run
// it by hand on an otherwise idle machine:  build/bench_startupscan [runs]
//
// The second data set gives the sandbox's local tree the ls-R of a generated
// full-size distribution (about 250,000 files), which every search of
// kpsewhich reads.
#include "core/init.h"
#include "core/module1.h"
#include "mainwindow/window1.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "tests/bench/benchkit.h"
#include "tests/bench/bigtree.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

using BenchKit::median;

// Inside a PID namespace of its own (see main), the last process id given
// out there: every process the scan starts, at any depth, takes the next one.
qint64 lastPidInNamespace()
{
    QFile file(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : -1;
}

bool inOwnNamespace()
{
    return qEnvironmentVariableIsSet("KERNWICK_BENCH_PIDNS");
}

// The number of processes started so far: in the namespace when the bench
// runs in one, else on the whole machine (which counts other work too).
qint64 processesStarted()
{
    if (inOwnNamespace())
        return lastPidInNamespace();

    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // Files of /proc have no size: read until the end instead of testing it.
    const QList<QByteArray> lines = stat.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("processes "))
            return line.mid(10).trimmed().toLongLong();
    }
    return -1;
}

// The script a user would run for the scan's facts: one kpsewhich call for
// each variable, and one for the copies of pdftex.map.
QString peerScript()
{
    const QString kpsewhich = shq(Platform::texProgram(QStringLiteral("kpsewhich")));
    QString script;
    for (const QString& variable :
         QStringList{QStringLiteral("SELFAUTOPARENT"), QStringLiteral("TEXMF")} +
             Module1::treeVariableNames())
        script += kpsewhich + QStringLiteral(" -var-value=") + variable + QStringLiteral(" && ");
    return script + kpsewhich + QStringLiteral(" -all pdftex.map");
}

// The scan and the script, runs times each, the two alternating. Returns
// the ratio of the medians, scan over script.
double measure(const char* label, int runs, class Window1* window, const ScriptedUi& ui)
{
    const QString script = peerScript();
    std::vector<qint64> times;
    std::vector<qint64> peerTimes;
    std::vector<qint64> processes;
    for (int i = 0; i < runs; ++i) {
        window->Clearitems();
        const qint64 before = processesStarted();
        QElapsedTimer timer;
        timer.start();
        Module1::init();
        times.push_back(timer.nsecsElapsed() / 1000);
        processes.push_back(processesStarted() - before);

        timer.restart();
        const Platform::ProcessResult peer = Platform::runShell(Platform::Chain::cut(script));
        peerTimes.push_back(timer.nsecsElapsed() / 1000);
        if (peer.exitCode != 0) {
            std::fprintf(stderr, "the kpsewhich calls failed: %s\n", peer.output.constData());
            std::exit(1);
        }
    }
    std::printf("%s, start-up scan, %d runs: %lld processes started per scan%s\n", label, runs,
                static_cast<long long>(median(processes)),
                inOwnNamespace() ? "" : " (counted machine-wide)");
    if (!ui.texts.isEmpty())
        std::printf("messages shown: %s\n", qPrintable(ui.texts.join(QStringLiteral(" | "))));
    const double scan = median(times) / 1000.0;
    const double peer = median(peerTimes) / 1000.0;
    std::printf("scan median %.1f ms, bare kpsewhich calls (%lld) median %.1f ms, ratio %.2f\n",
                scan, static_cast<long long>(Module1::treeVariableNames().size() + 3), peer,
                scan / peer);
    std::fflush(stdout);
    return scan / peer;
}

} // namespace

int main(int argc, char** argv)
{
    // Run again in a PID namespace of its own, where process ids count only
    // this bench's processes (root only; elsewhere the machine-wide count).
    if (!inOwnNamespace() && ::geteuid() == 0) {
        qputenv("KERNWICK_BENCH_PIDNS", "1");
        std::vector<char*> args{const_cast<char*>("unshare"), const_cast<char*>("--pid"),
                                const_cast<char*>("--fork")};
        args.insert(args.end(), argv, argv + argc);
        args.push_back(nullptr);
        ::execvp("unshare", args.data());
        qunsetenv("KERNWICK_BENCH_PIDNS"); // no unshare: count on the machine
    }
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchKit::printLoad();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    TexSandbox sandbox;
    RecordingPrivileged privileged;
    ScriptedUi ui;
    class Window1* window = Window1();

    // The first scan makes the personal trees; it is not counted.
    Module1::init();
    const double installed = measure("installed trees", runs, window, ui);

    // The ls-R of a full-size distribution as the local tree's, which
    // kpsewhich reads on every search (the files themselves are not needed).
    const BenchKit::GeneratedTree tree = BenchKit::generateTree(
        sandbox.texmflocal(), BenchKit::fullTexLive(), [](const auto&) { return false; });
    const double fullSize = measure(
        qPrintable(QStringLiteral("plus a local tree whose ls-R lists %1 files").arg(tree.files)),
        runs, window, ui);
    std::printf("startupscan ratios: installed %.2f, full size %.2f\n", installed, fullSize);
    delete window;
    return 0;
}
