// Measures the fontinst installer's intake and "Process". Not a test; run it
// by hand on an otherwise idle machine:  build/bench_fontinst [runs]
//
// Intake: a generated tree of 2,000 files (fonts, metrics and others, in
// nested folders, with a link back up that makes a loop) taken by the
// program's drop intake, against "find -L DIR -type f | sort", which lists the
// same files (and reports the loop).
// Process: eight fonts (URW Palladio and Times renamed to one prefix, weights
// l r m b, upright and italic) staged and given their drivers by the
// program's own routines, with the two TeX runs handed to the recording
// runner, which runs them; against the two bare tex runs on the same files.
// The two ways alternate; the figures are medians, and the fastest runs.
#include "core/fontdatabase.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "installers/fontinst/driverstep.h"
#include "installers/fontinst/familystaging.h"
#include "installers/fontinst/fontinstintake.h"
#include "platform/process.h"
#include "platform/ui.h"
#include "tests/bench/benchkit.h"
#include "tests/kit/recorders.h"
#include "tests/kit/texsandbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using BenchKit::fastest;
using BenchKit::median;
using BenchKit::SilentUi;

void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Palladio and Times name two families: their warning is expected, nothing else.
class BenchUi : public SilentUi {
public:
    void message(const QString& text) override
    {
        if (text != QStringLiteral("Warning: FamilyNames in the AFMs are not consistent"))
            SilentUi::message(text);
    }
};

double elapsedMs(QElapsedTimer& timer)
{
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    return ms;
}

// 2,000 small files in folders three deep, a fifth of them of other kinds;
// returns how many the intake is to take.
int generateTree(const QString& tree)
{
    std::mt19937 random(20261214);
    const std::array<const char*, 5> extensions{"pfb", "afm", "tfm", "pfa", "txt"};
    int taken = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::size_t kind = std::size_t(random() % extensions.size());
        const QString folder =
            tree + QStringLiteral("/f%1/g%2/h%3").arg(i % 10).arg(i % 7).arg(i % 3);
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/kw%1.").arg(i) + QLatin1String(extensions[kind]));
        if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
            fail("cannot write the generated tree");
        taken += kind < 4;
    }
    if (!QFile::link(tree, tree + QStringLiteral("/f0/g0/h0/loop")))
        fail("cannot make the link loop");
    return taken;
}

void measureIntake(const TexSandbox& sandbox, int runs)
{
    const QString tree = sandbox.root() + QStringLiteral("/drop");
    const int expected = generateTree(tree);
    const QString peer = QStringLiteral("find -L '%1' -type f | sort").arg(tree);
    std::vector<double> intakes;
    std::vector<double> finds;
    for (int run = -1; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        FontinstFiles files;
        FontinstIntake::takeDrop(files, {tree});
        const double intake = elapsedMs(timer);
        Platform::runProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), peer});
        const double find = elapsedMs(timer);
        if (files.ylist.size() + files.blist.size() + files.tlist.size() != expected)
            fail("the intake did not take every font and metric file once");
        if (run >= 0) {
            intakes.push_back(intake);
            finds.push_back(find);
        }
    }
    std::printf("intake of 2000 files: %.1f ms, find -L | sort %.1f ms, ratio %.2f\n",
                median(intakes), median(finds), median(intakes) / median(finds));
}

// The eight fonts under one prefix in a drop folder.
QString eightFonts(const TexSandbox& sandbox)
{
    const QString folder = sandbox.root() + QStringLiteral("/eight");
    QDir().mkpath(folder);
    const std::array<std::pair<const char*, const char*>, 8> fonts{{{"uplr8a", "zkwl8a"},
                                                                    {"uplri8a", "zkwli8a"},
                                                                    {"uplb8a", "zkwr8a"},
                                                                    {"uplbi8a", "zkwri8a"},
                                                                    {"utmr8a", "zkwm8a"},
                                                                    {"utmri8a", "zkwmi8a"},
                                                                    {"utmb8a", "zkwb8a"},
                                                                    {"utmbi8a", "zkwbi8a"}}};
    for (const auto& [installed, renamed] : fonts) {
        for (const char* extension : {".pfb", ".afm"}) {
            const QString source =
                TexSandbox::kpsewhich({QLatin1String(installed) + QLatin1String(extension)});
            if (!QFile::copy(source, folder + QLatin1Char('/') + QLatin1String(renamed) +
                                         QLatin1String(extension)))
                fail("cannot copy the fonts");
        }
    }
    return folder;
}

void measureProcess(const TexSandbox& sandbox, int runs)
{
    const QString drop = eightFonts(sandbox);
    const QString peerFolder = sandbox.root() + QStringLiteral("/peer");
    RecordingPrivileged privileged(true);
    std::vector<double> processes;
    std::vector<double> peers;
    for (int run = -1; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        FontinstFiles files;
        FontinstIntake::takeDrop(files, {drop});
        FamilyStaging staging(files);
        if (!staging.run() || !staging.names())
            fail("the staging stopped");
        const DriverStep::Outcome outcome =
            DriverStep::run(staging.workFolder(), staging.names()->prefix, false, files.bblist);
        const double process = elapsedMs(timer);
        if (!outcome.ready)
            fail("the TeX runs did not finish");
        Module1::endjoblog();

        // The peer: the same staged files and drivers, the two tex runs alone.
        QDir(peerFolder).removeRecursively();
        QDir().mkpath(peerFolder);
        for (const QString& name :
             QDir(staging.workFolder().shownPath())
                 .entryList({QStringLiteral("zkw*.pfb"), QStringLiteral("zkw*.afm"),
                             QStringLiteral("zkw*.tex")}))
            QFile::copy(staging.workFolder().shownPath() + QLatin1Char('/') + name,
                        peerFolder + QLatin1Char('/') + name);
        QDir(staging.workFolder().shownPath()).removeRecursively();
        timer.restart();
        const Platform::ProcessResult peer = Platform::runProgram(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("tex zkw-drv.tex && tex zkw.tex")}, peerFolder,
            -1);
        const double bare = elapsedMs(timer);
        if (peer.exitCode != 0)
            fail("the bare tex runs failed");
        if (run >= 0) {
            processes.push_back(process);
            peers.push_back(bare);
        }
    }
    std::printf("Process on eight fonts: %.1f ms, two bare tex runs %.1f ms, ratio %.2f; "
                "fastest runs %.1f ms and %.1f ms, ratio %.2f\n",
                median(processes), median(peers), median(processes) / median(peers),
                fastest(processes), fastest(peers), fastest(processes) / fastest(peers));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    BenchKit::printLoad();

    TexSandbox sandbox(false);
    BenchUi ui;
    Ui::setBackend(&ui);
    if (!Module1::connectFontDatabase())
        fail("the font database is missing");
    // The letters the Berry-name parser accepts, as the start-up scan sets them.
    Module1::variants = {QStringLiteral("01234abcdefghijklmnopqrstuvwxyz"),
                         QStringLiteral("aistwz"),
                         QStringLiteral("abcdgikmstwxyz"),
                         QStringLiteral("acdfkmtvyz"),
                         QStringLiteral("234acefgimnqrtuvwxyz"),
                         QStringLiteral("cdeiostuxz")};
    std::printf("fontinst: medians of %d runs\n", runs);
    measureIntake(sandbox, runs);
    measureProcess(sandbox, runs);
    if (ui.shown != 0)
        fail("a message or a window was shown");
    Ui::setBackend(nullptr);
    return 0;
}
