// Measures looking up 1,000 TFM and VF names of a big TeX tree in one
// kpsewhich run (Module1::kpsewhichFiles) against one kpsewhich run per name,
// as a script a user would write. Not a test; run it by hand on an otherwise
// idle machine:  build/bench_lookups [runs]
//
// The big tree is generated as the local tree (TEXMFLOCAL), the size of a TeX
// Live with its extra fonts: 54,880 TFM and 20,721 VF files among other font
// files, its ls-R about 136,000 lines. A seeded generator names the files and
// picks the names looked up; one in ten is a name no tree holds.
#include "core/kpsewhich.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "tests/bench/benchkit.h"
#include "tests/bench/bigtree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <random>
#include <vector>

namespace {

using BenchKit::fail;
using BenchKit::median;

constexpr int kTfmFiles = 54880;
constexpr int kVfFiles = 20721;
constexpr int kOtherFiles = 56000;
constexpr int kLookups = 1000;
const BenchKit::FileGroup kGroups[] = {
    {"fonts/tfm/gen", "gt", "tfm", kTfmFiles},
    {"fonts/vf/gen", "gv", "vf", kVfFiles},
    {"fonts/other/pfb", "go", "pfb", kOtherFiles / 4},
    {"fonts/other/afm", "go", "afm", kOtherFiles / 4},
    {"fonts/other/enc", "go", "enc", kOtherFiles / 4},
    {"fonts/other/fd", "go", "fd", kOtherFiles / 4},
};

struct Tree {
    QStringList tfm; // the names of the TFM files
    QStringList vf;  // those of the VF files
};

QStringList namesOf(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names << path.section('/', -1);
    return names;
}

Tree generate(const QString& root)
{
    const BenchKit::GeneratedTree generated = BenchKit::generateTree(root, kGroups);
    std::printf("generated tree: %d TFM, %d VF, %d other files, ls-R of %lld lines\n", kTfmFiles,
                kVfFiles, kOtherFiles, static_cast<long long>(generated.lsrLines));
    return Tree{namesOf(generated.paths[0]), namesOf(generated.paths[1])};
}

// The names looked up: TFM and VF names of the tree, and some it lacks.
QStringList pickNames(const Tree& tree)
{
    std::mt19937 random(20261214);
    const auto pick = [&random](qsizetype count) {
        return std::uniform_int_distribution<qsizetype>(0, count - 1)(random);
    };
    QStringList names;
    for (int i = 0; i < kLookups; ++i) {
        if (i % 10 == 9)
            names << QStringLiteral("missing%1.tfm").arg(i);
        else
            names << (i % 3 == 0 ? tree.vf.at(pick(tree.vf.size()))
                                 : tree.tfm.at(pick(tree.tfm.size())));
    }
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchKit::printLoad();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    QTemporaryDir root;
    const QString local = root.path() + QStringLiteral("/texmf-local");
    const Tree tree = generate(local);
    // kpathsea takes the local tree from the environment, the program's
    // kpsewhich runs and the script's alike.
    qputenv("TEXMFLOCAL", QFile::encodeName(local));
    const QStringList names = pickNames(tree);

    const QString kpsewhich = shq(Platform::texProgram(QStringLiteral("kpsewhich")));
    QString script;
    for (const QString& name : names)
        script += kpsewhich + QStringLiteral(" -- ") + shq(name) + '\n';
    QFile scriptFile(root.path() + QStringLiteral("/lookups.sh"));
    if (!scriptFile.open(QIODevice::WriteOnly) || scriptFile.write(script.toUtf8()) < 0)
        fail("cannot write", scriptFile.fileName());
    scriptFile.close();

    std::vector<double> batchTimes;
    std::vector<double> peerTimes;
    qsizetype found = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QHash<QString, QString> paths = Module1::kpsewhichFiles(names);
        batchTimes.push_back(timer.nsecsElapsed() / 1e6);

        // A thousand runs take minutes on a loaded machine: no time-out.
        timer.restart();
        const Platform::ProcessResult peer =
            Platform::runProgram(QStringLiteral("/bin/sh"), {scriptFile.fileName()}, QString(), -1);
        peerTimes.push_back(timer.nsecsElapsed() / 1e6);

        // Both give the same paths, in the order of the names.
        QStringList inOrder;
        for (const QString& name : names) {
            if (paths.contains(name))
                inOrder << paths.value(name);
        }
        const QStringList peerPaths =
            QString::fromLocal8Bit(peer.output).split('\n', Qt::SkipEmptyParts);
        if (inOrder != peerPaths) {
            qsizetype k = 0;
            while (k < inOrder.size() && k < peerPaths.size() && inOrder[k] == peerPaths[k])
                ++k;
            fail("the one run and the runs per name found other paths, first at",
                 QStringLiteral("%1 of %2/%3: %4 | %5")
                     .arg(k)
                     .arg(inOrder.size())
                     .arg(peerPaths.size())
                     .arg(inOrder.value(k), peerPaths.value(k)));
        }
        if (!inOrder.first().startsWith(local))
            fail("the generated tree was not searched:", inOrder.first());
        found = paths.size();
    }

    const double batch = median(batchTimes);
    const double peer = median(peerTimes);
    std::printf("lookups: %d names (%lld found), %d runs\n", kLookups,
                static_cast<long long>(found), runs);
    std::printf("one kpsewhich run median %.1f ms, one run per name median %.1f ms, ratio %.3f\n",
                batch, peer, batch / peer);
    return 0;
}
