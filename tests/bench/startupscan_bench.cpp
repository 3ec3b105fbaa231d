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
#include <vector>

namespace {

// The number of processes the machine has started since it booted.
qint64 processesStarted()
{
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
    std::printf("start-up scan, %d runs: median %lld ms, %lld processes started per scan\n", runs,
                static_cast<long long>(median(times)), static_cast<long long>(median(processes)));
    if (!ui.texts.isEmpty())
        std::printf("messages shown: %s\n", qPrintable(ui.texts.join(QStringLiteral(" | "))));
    delete window;
    return 0;
}
