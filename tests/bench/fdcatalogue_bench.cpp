// Measures the building of the .fd catalogue (the walk of the four trees'
// tex/latex branches and the in-memory table) against the find a user would
// run instead over the same folders. Not a test; run it by hand on an
// otherwise idle machine:  build/bench_fdcatalogue [runs]
//
// The distribution, personal and variable trees are the installed ones (as
// kpsewhich names them); the local tree is generated: 5,000 .fd files with
// the usual encoding prefixes, 40 to a folder, among other files, from a
// seeded generator. Every name is new, so the catalogue holds one row per
// file that find lists.
//
// The second data set puts a generated distribution tree of full size in
// place of the installed one (its tex/latex branch holds 7,000 .fd files
// among 35,500 files) and measures again.
#include "catalogue/fdsearch.h"
#include "catalogue/fdtable.h"
#include "core/module1.h"
#include "platform/process.h"
#include "platform/ui.h"
#include "tests/bench/benchkit.h"
#include "tests/bench/bigtree.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using BenchKit::median;
using BenchKit::SilentUi;

constexpr int kGeneratedFiles = 5000;
constexpr int kFilesPerFolder = 40;
const std::array<const char*, 9> kPrefixes{"t1", "ot1", "ly1", "ts1", "u", "t2a", "lgr", "8r", ""};
const std::array<const char*, 4> kOthers{"README", "pkg.sty", "pkg.def", "pkg.cfg"};

QString kpseVarValue(const char* name)
{
    const Platform::ProcessResult result =
        Platform::runProgram(QStringLiteral("kpsewhich"), {QStringLiteral("-var-value=") + name});
    return QString::fromUtf8(result.output).trimmed();
}

void writeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
}

// The generated local tree: its tex/latex folder holds the .fd files.
void generate(const QString& tree)
{
    std::mt19937 random(20240611);
    const auto pick = [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    QString folder;
    for (int i = 0; i < kGeneratedFiles; ++i) {
        if (i % kFilesPerFolder == 0) {
            folder = tree + QStringLiteral("/tex/latex/pkg%1").arg(i / kFilesPerFolder);
            QDir().mkpath(folder);
            for (const char* other : kOthers)
                writeFile(folder + '/' + QString::fromLatin1(other));
        }
        const QString family = QStringLiteral("g%1%2")
                                   .arg(i, 4, 36, QLatin1Char('0'))
                                   .arg(QChar(u'a' + char(pick(26))));
        writeFile(folder + '/' + QString::fromLatin1(kPrefixes[pick(kPrefixes.size())]) + family +
                  QStringLiteral(".fd"));
    }
}

// The catalogue and find over the four trees, runs times each, the two
// alternating (one run of each first, not counted, to warm the file cache).
// Returns the ratio of the medians, catalogue over find.
double measure(const char* label, int runs, SilentUi& ui)
{
    QStringList findArguments;
    for (const QString& tree :
         {Module1::texmfdist, Module1::texmflocal, Module1::texmfhome, Module1::texmfvar}) {
        if (QFileInfo(tree + QStringLiteral("/tex/latex")).isDir())
            findArguments << tree + QStringLiteral("/tex/latex");
    }
    findArguments << QStringLiteral("-name") << QStringLiteral("*.fd");

    std::vector<double> catalogueTimes;
    std::vector<double> findTimes;
    int rows = 0;
    for (int run = -1; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        Module1::fdsearch();
        const double catalogueMs = timer.nsecsElapsed() / 1e6;
        rows = FdTable::count(Module1::mdb);

        timer.restart();
        const Platform::ProcessResult found =
            Platform::runProgram(QStringLiteral("find"), findArguments);
        const double findMs = timer.nsecsElapsed() / 1e6;
        const int listed = int(found.output.count('\n'));
        if (found.exitCode != 0 || ui.shown != 0 || rows != listed) {
            std::fprintf(stderr,
                         "the catalogue has %d rows, find listed %d files (exit %d); %d "
                         "messages or windows were shown\n",
                         rows, listed, found.exitCode, ui.shown);
            std::exit(1);
        }
        if (run >= 0) {
            catalogueTimes.push_back(catalogueMs);
            findTimes.push_back(findMs);
        }
    }
    const double catalogue = median(catalogueTimes);
    const double peer = median(findTimes);
    std::printf("%s: %d rows, %d runs\n", label, rows, runs);
    std::printf("catalogue median %.1f ms, find -name '*.fd' median %.1f ms, ratio %.2f\n",
                catalogue, peer, catalogue / peer);
    std::fflush(stdout);
    return catalogue / peer;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchKit::printLoad();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 11;

    QTemporaryDir local;
    generate(local.path());
    Module1::texmfdist = kpseVarValue("TEXMFDIST");
    Module1::texmflocal = local.path();
    Module1::texmfhome = kpseVarValue("TEXMFHOME");
    Module1::texmfvar = kpseVarValue("TEXMFVAR");
    if (Module1::texmfdist.isEmpty())
        qFatal("kpsewhich names no TEXMFDIST");

    SilentUi ui;
    Ui::setBackend(&ui);
    const double installed = measure("installed trees plus 5,000 generated .fd files", runs, ui);

    // The full-size distribution: only its tex/latex branch is walked, and
    // only that is written.
    QTemporaryDir full;
    const BenchKit::GeneratedTree tree =
        BenchKit::generateTree(full.path(), BenchKit::fullTexLive(), [](const auto& group) {
            return BenchKit::inBranches(group, {QStringLiteral("tex/latex")});
        });
    Module1::texmfdist = full.path();
    const double fullSize = measure(
        qPrintable(QStringLiteral("generated full-size distribution (%1 files listed in ls-R) "
                                  "plus the generated local tree")
                       .arg(tree.files)),
        runs, ui);
    Ui::setBackend(nullptr);
    std::printf("fdcatalogue ratios: installed %.2f, full size %.2f\n", installed, fullSize);
    return 0;
}
