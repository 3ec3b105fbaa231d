// Measures the start-up scan in the TeX sandbox: the median wall time of one
// scan over several runs, and the processes it starts. Not a test; run it by
// hand on an otherwise idle machine:  build/bench_startupscan [runs]
#include "core/init.h"
#include "core/module1.h"
#include "mainwindow/window1.h"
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

template <typename T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    TexSandbox sandbox;
    RecordingPrivileged privileged;
    ScriptedUi ui;
    class Window1* window = Window1();

    std::vector<qint64> times;
    std::vector<qint64> processes;
    // The first scan makes the personal trees; it is not counted.
    Module1::init();
    for (int i = 0; i < runs; ++i) {
        window->Clearitems();
        const qint64 before = processesStarted();
        QElapsedTimer timer;
        timer.start();
        Module1::init();
        times.push_back(timer.elapsed());
        processes.push_back(processesStarted() - before);
    }
    std::printf("start-up scan, %d runs: median %lld ms, %lld processes started per scan%s\n", runs,
                static_cast<long long>(median(times)), static_cast<long long>(median(processes)),
                inOwnNamespace() ? "" : " (counted machine-wide)");
    if (!ui.texts.isEmpty())
        std::printf("messages shown: %s\n", qPrintable(ui.texts.join(QStringLiteral(" | "))));
    delete window;
    return 0;
}
