// Measures "Make TDS" from a dropped TDS folder and "Install" of the staged
// tree into the permanent personal tree (a TeX sandbox's TEXMFHOME) against
// "cp -r" of the same tree, the copy a user would make instead. Not a test;
// run it by hand on an otherwise idle machine:  build/bench_tdsinstall [runs]
//
// The trees are generated from a seeded generator: 20 and 2,000 small font
// files (Type 1, AFM, TFM, VF, fd) in family folders of the TDS layout, and
// one map file. Each step is the program's own routine, in the order
// "Install" runs them: the dry run (scan and name-clash check), the move of
// the staged tree into the target (the sandbox's trees lie in one file
// system), packing and unpacking what could not be moved (nothing, when all
// goes well) and deleting the work folder. The map enabling that
// follows a personal installation is updmap-user's time, whatever the copy
// method, and is left out. The target is emptied before every run, and the
// two ways alternate.
//
// The second data set installs the 2,000 files into a personal tree that
// holds the font and LaTeX branches of a generated full-size tree (about
// 140,000 files); cp -r copies into the same tree.
#include "core/module1.h"
#include "platform/process.h"
#include "platform/ui.h"
#include "tds/maketds.h"
#include "tds/stagedmove.h"
#include "tds/stagedtree.h"
#include "tds/staging.h"
#include "tds/tdscheck.h"
#include "tds/tdstransfer.h"
#include "tests/bench/benchkit.h"
#include "tests/bench/bigtree.h"
#include "tests/kit/texsandbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

namespace {

using BenchKit::median;
using BenchKit::SilentUi;

constexpr int kFilesPerFamily = 20;
const std::array<const char*, 5> kKinds{"fonts/type1", "fonts/afm", "fonts/tfm", "fonts/vf",
                                        "tex/latex"};
const std::array<const char*, 5> kExtensions{"pfb", "afm", "tfm", "vf", "fd"};

// A TDS tree of files small font files, with one map file.
void generate(const QString& tree, int files)
{
    std::mt19937 random(20240612 + files);
    std::uniform_int_distribution<int> size(200, 4000);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < files; ++i) {
        const std::size_t kind = std::size_t(i) % kKinds.size();
        const QString folder = tree + QLatin1Char('/') + QLatin1String(kKinds[kind]) +
                               QStringLiteral("/kw/fam%1").arg(i / kFilesPerFamily);
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/kw%1.").arg(i) + QLatin1String(kExtensions[kind]));
        QByteArray bytes(size(random), '\0');
        for (char& b : bytes)
            b = char(byte(random));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }
    QDir().mkpath(tree + QStringLiteral("/fonts/map/dvips/kw"));
    QFile map(tree + QStringLiteral("/fonts/map/dvips/kw/kwbench.map"));
    if (!map.open(QIODevice::WriteOnly))
        qFatal("cannot write the map file");
    map.write("kw0 KwBench-Regular <kw0.pfb\n");
}

double elapsedMs(QElapsedTimer& timer)
{
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    return ms;
}

using BenchKit::fail;

enum Step { Stage, DryRun, Move, Pack, Unpack, Delete, Steps };
const std::array<const char*, Steps> kStepNames{"Make TDS", "dry run", "move",
                                                "pack",     "unpack",  "delete work folder"};

struct Figures {
    std::array<double, Steps> steps{};
    double install = 0;
    double copy = 0;
};

// Removes what an installation of a generated tree put into target: its
// family folders and its map folder.
void removeInstalled(const QString& target)
{
    for (const char* kind : kKinds)
        QDir(target + QLatin1Char('/') + QLatin1String(kind) + QStringLiteral("/kw"))
            .removeRecursively();
    QDir(target + QStringLiteral("/fonts/map/dvips/kw")).removeRecursively();
}

// One size: stage and install the tree, then cp -r it, runs times (one more
// first, not counted, to warm the file cache). Into empty targets, or with
// fullTarget into the personal tree as it is, which cp -r then copies into
// too, after the installed files are removed.
Figures measure(const TexSandbox& sandbox, int files, int runs, bool fullTarget = false)
{
    const QString dropped = sandbox.root() + QStringLiteral("/dropped%1").arg(files);
    generate(dropped, files);
    const QString target = Module1::texmfhome;
    const QString peerTarget = fullTarget ? target : sandbox.root() + QStringLiteral("/peer");
    const QString documents = sandbox.documents();
    const QStringList toplevel = {QStringLiteral("tex"), QStringLiteral("fonts")};

    std::array<std::vector<double>, Steps> steps;
    std::vector<double> installs;
    std::vector<double> copies;
    for (int run = -1; run < runs; ++run) {
        if (fullTarget) {
            removeInstalled(target);
        } else {
            QDir(target).removeRecursively();
            QDir(peerTarget).removeRecursively();
            QDir().mkpath(target);
            QDir().mkpath(peerTarget);
        }

        std::array<double, Steps> times{};
        QElapsedTimer timer;
        timer.start();
        int result = 0;
        QString refusal;
        const Platform::WorkFolder handed = Platform::documents(&refusal);
        MakeTds make({{dropped}, {}, {}, handed}, [&](const QString& name) {
            return TdsCheck(handed, toplevel, result, [](const QString&) {}).run(name);
        });
        if (!make.run())
            fail("Make TDS failed");
        times[Stage] = elapsedMs(timer);
        const QString work = make.workFolder();
        Module1::searchtmp();
        if (!Module1::dryruncopy(work, target) || !Module1::overwritten.isEmpty())
            fail("the dry run failed or found files to overwrite");
        times[DryRun] = elapsedMs(timer);
        const QString stem = QFileInfo(work).fileName();
        const bool moved = Tds::moveStagedTree(work, stem, target);
        times[Move] = elapsedMs(timer);
        if (!moved && Tds::packTree(work, stem) != 0)
            fail("packing failed");
        times[Pack] = elapsedMs(timer);
        if (!moved &&
            Tds::unpackTree(target, work + QLatin1Char('/') + stem + QStringLiteral(".zip")) != 0)
            fail("unpacking failed");
        times[Unpack] = elapsedMs(timer);
        if (!Tds::removeWorkFolder(work, documents))
            fail("the work folder was not removed");
        times[Delete] = elapsedMs(timer);
        if (!QFileInfo::exists(target + QStringLiteral("/fonts/map/dvips/kw/kwbench.map")))
            fail("the installed tree is incomplete");
        if (fullTarget)
            removeInstalled(target);

        timer.restart();
        const Platform::ProcessResult copy = Platform::runProgram(
            QStringLiteral("cp"),
            {QStringLiteral("-r"), dropped + QStringLiteral("/."), peerTarget});
        const double copyMs = elapsedMs(timer);
        if (copy.exitCode != 0)
            fail("cp -r failed");
        if (run < 0)
            continue;
        double install = 0;
        for (int step = 0; step < Steps; ++step) {
            steps[std::size_t(step)].push_back(times[std::size_t(step)]);
            install += times[std::size_t(step)];
        }
        installs.push_back(install);
        copies.push_back(copyMs);
    }
    Figures figures;
    for (int step = 0; step < Steps; ++step)
        figures.steps[std::size_t(step)] = median(steps[std::size_t(step)]);
    figures.install = median(installs);
    figures.copy = median(copies);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchKit::printLoad();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    TexSandbox sandbox(false);
    Module1::texmfhome = TexSandbox::kpsewhich({QStringLiteral("-var-value=TEXMFHOME")});
    if (!Module1::texmfhome.startsWith(sandbox.home()))
        fail("TEXMFHOME is not the sandbox's");
    SilentUi ui;
    Ui::setBackend(&ui);
    std::printf("tdsinstall: Make TDS and Install (personal tree, sandbox) against cp -r, "
                "medians of %d runs\n",
                runs);
    const auto report = [](const char* label, int files, const Figures& f) {
        std::printf("%s%d files:", label, files);
        for (int step = 0; step < Steps; ++step)
            std::printf(" %s %.1f ms%s", kStepNames[std::size_t(step)], f.steps[std::size_t(step)],
                        step + 1 < Steps ? "," : ";");
        const double installAlone = f.install - f.steps[Stage];
        std::printf(" Install alone %.1f ms (%.2f x cp -r); Make TDS and Install %.1f ms, cp -r "
                    "%.1f ms, ratio %.2f\n",
                    installAlone, installAlone / f.copy, f.install, f.copy, f.install / f.copy);
        std::fflush(stdout);
        return f.install / f.copy;
    };
    for (const int files : {20, 2000}) {
        const Figures f = measure(sandbox, files, runs);
        if (ui.shown != 0)
            fail("a message or a window was shown");
        report("", files, f);
    }

    // The personal tree holding the font and LaTeX branches of a full-size
    // tree, the 2,000 files installed among them.
    const BenchKit::GeneratedTree tree = BenchKit::generateTree(
        Module1::texmfhome, BenchKit::fullTexLive(), [](const BenchKit::FileGroup& group) {
            return BenchKit::inBranches(group,
                                        {QStringLiteral("fonts/tfm"), QStringLiteral("fonts/vf"),
                                         QStringLiteral("fonts/type1"), QStringLiteral("fonts/afm"),
                                         QStringLiteral("fonts/map"), QStringLiteral("tex/latex")});
        });
    std::printf("the personal tree holds %lld files of a full-size tree (its ls-R lists %lld)\n",
                static_cast<long long>(std::accumulate(
                    tree.paths.begin(), tree.paths.end(), qsizetype(0),
                    [&](qsizetype sum, const QStringList& paths) {
                        return sum + (QFileInfo::exists(Module1::texmfhome + '/' + paths.first())
                                          ? paths.size()
                                          : 0);
                    })),
                static_cast<long long>(tree.files));
    const Figures full = measure(sandbox, 2000, runs, true);
    if (ui.shown != 0)
        fail("a message or a window was shown");
    const double fullRatio = report("into the full tree, ", 2000, full);
    std::printf("tdsinstall ratio into the full tree: %.2f\n", fullRatio);
    Ui::setBackend(nullptr);
    return 0;
}
