// Measures the first four stages of the map search (the active pdftex.map,
// its other copies, the impermanent personal tree and the map folders of the
// distribution's trees and the local tree) over the installed TeX trees,
// against the pipeline a user would type instead over the same places:
//   find PLACES -name '*.map' -print0 | xargs -0 grep -H TEXT
// Not a test; run it by hand on an otherwise idle machine:
//   build/bench_mapsearch [runs] [text]
//
// The second data set puts a generated full-size distribution in place of
// the installed distribution trees: 1,600 map files of 40 lines or so in its
// dvips map folder, one in twenty naming a Times font. Without a text given,
// both are searched for a font name found in few lines ("ptmr") and for a
// text found in most lines ("pfb"), whose hits outweigh the reading.
#include "core/init.h"
#include "core/mapscan.h"
#include "core/module1.h"
#include "maps/mapsearchstages.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "tests/bench/benchkit.h"
#include "tests/bench/bigtree.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

using BenchKit::median;

QString kpsewhich(const QStringList& arguments)
{
    return QString::fromLocal8Bit(
               Platform::runProgram(Platform::texProgram("kpsewhich"), arguments).output)
        .trimmed();
}

QString variable(const char* name)
{
    return kpsewhich({QStringLiteral("-var-value=") + QLatin1String(name)});
}

// The picture of the installation that the search reads, as the start-up
// scan takes it from kpsewhich.
void readInstallation()
{
    Module1::texmf = Module1::texmfTrees(variable("TEXMF"));
    Module1::texmfvar = variable("TEXMFVAR");
    Module1::texmfconfig = variable("TEXMFCONFIG");
    Module1::texmfhome = variable("TEXMFHOME");
    Module1::texmflocal = variable("TEXMFLOCAL");
    Module1::texmfsysvar = variable("TEXMFSYSVAR");
    Module1::texmfsysconfig = variable("TEXMFSYSCONFIG");
    Module1::homedir = Platform::homeFolder();
    const QString active = kpsewhich({QStringLiteral("pdftex.map")});
    Module1::psfonts = Module1::mapFolderOf(active);
    Module1::psfontslist.clear();
    for (const QString& copy : kpsewhich({QStringLiteral("-all"), QStringLiteral("pdftex.map")})
                                   .split(u'\n', Qt::SkipEmptyParts)) {
        if (copy != active)
            Module1::psfontslist << Module1::mapFolderOf(copy);
    }
}

// The places of the four stages that exist, as find's start points.
QStringList startPoints(const Module1::MapSearchPlaces& places)
{
    QStringList points = QStringList{places.activeMap} + places.otherMaps +
                         QStringList{places.impermanentMapFolder} + places.systemMapFolders;
    points.removeIf([](const QString& point) { return !QFileInfo::exists(point); });
    return points;
}

// The map files below the places, as the pipeline's find gives them to grep.
long long mapFiles(const QStringList& points)
{
    return Platform::runShell(Platform::Chain::cut(QStringLiteral("find ") + shqJoin(points) +
                                                   QStringLiteral(" -name '*.map'")))
        .output.count('\n');
}

QString pipeline(const QStringList& points, const QString& text)
{
    return QStringLiteral("find ") + shqJoin(points) +
           QStringLiteral(" -name '*.map' -print0 | xargs -0 grep -H ") + shq(text);
}

// The hit lines of a report: those indented under their file.
int reportHits(const QString& report)
{
    int hits = 0;
    for (const QString& line : report.split(u'\r'))
        hits += line.startsWith(QStringLiteral("  ")) ? 1 : 0;
    return hits;
}

// Writes lines of a map file into each generated map: one in twenty names
// a Times font, whose name holds "ptmr".
void fillMaps(const QString& root, const QStringList& maps)
{
    for (qsizetype m = 0; m < maps.size(); ++m) {
        QByteArray text;
        for (int line = 0; line < 40; ++line) {
            const QByteArray font = "gen" + QByteArray::number(m) + 'x' + QByteArray::number(line);
            text += font + " Gen-" + font + " \"GenEncoding ReEncodeFont\" <gen.enc <" + font +
                    ".pfb\n";
        }
        if (m % 20 == 0)
            text += "ptmr8r Times-Roman \"TeXBase1Encoding ReEncodeFont\" <8r.enc <utmr8a.pfb\n";
        QFile file(root + '/' + maps[m]);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            BenchKit::fail("cannot write", file.fileName());
    }
}

// The program's stages and the pipeline over the places, runs times each,
// the two alternating. Returns the ratio of the medians, program over
// pipeline.
double measure(const char* label, int runs, const QString& text)
{
    const Module1::MapSearchPlaces places = Module1::mapSearchPlaces();
    const QStringList points = startPoints(places);
    const QString peer = pipeline(points, text);

    std::vector<double> ours;
    std::vector<double> theirs;
    int ourHits = 0;
    int peerHits = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const Module1::MapSearchStages search(places, text, false);
        // The report grows as the window's does.
        const QString report = search.systemTreeSection(
            search.impermanentTreeSection(search.otherMapSections(search.activeMapSection())));
        ours.push_back(timer.nsecsElapsed() / 1e6);
        ourHits = reportHits(report);

        timer.restart();
        const Platform::ProcessResult run = Platform::runShell(Platform::Chain::cut(peer));
        theirs.push_back(timer.nsecsElapsed() / 1e6);
        peerHits = int(run.output.count('\n'));
    }
    std::printf("%s: map search stages A-D for \"%s\" over %lld places (%lld map files), %d runs\n",
                label, qPrintable(text), static_cast<long long>(points.size()), mapFiles(points),
                runs);
    std::printf("hit lines: program %d, pipeline %d\n", ourHits, peerHits);
    const double a = median(ours);
    const double b = median(theirs);
    std::printf("median program %.2f ms, find | xargs grep %.2f ms, ratio %.2f\n", a, b, a / b);
    std::fflush(stdout);
    return a / b;
}

// The most memory the program has held so far, in megabytes.
long peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Each text measured over the places of the search as they stand; the
// ratios with their labels.
QStringList measureTexts(const char* label, int runs, const QStringList& texts)
{
    QStringList ratios;
    for (const QString& text : texts) {
        const double ratio = measure(label, runs, text);
        std::printf("peak memory so far %ld MB\n", peakMegabytes());
        ratios << QStringLiteral("%1 \"%2\" %3").arg(label, text).arg(ratio, 0, 'f', 2);
    }
    return ratios;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchKit::printLoad();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    const QStringList texts = argc > 2 ? QStringList{QString::fromLocal8Bit(argv[2])}
                                       : QStringList{QStringLiteral("ptmr"), QStringLiteral("pfb")};

    readInstallation();
    QStringList ratios = measureTexts("installed trees", runs, texts);

    // The full-size distribution in place of the installed ones: only its
    // map folders are searched, and only they are written.
    QTemporaryDir full;
    const auto groups = BenchKit::fullTexLive();
    const BenchKit::GeneratedTree tree =
        BenchKit::generateTree(full.path(), groups, [](const BenchKit::FileGroup& group) {
            return QByteArrayView(group.extension) == "map";
        });
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (QByteArrayView(groups[g].extension) == "map")
            fillMaps(full.path(), tree.paths[g]);
    }
    Module1::texmf = {full.path()};
    std::printf("generated full-size distribution: %lld files\n",
                static_cast<long long>(tree.files));
    ratios << measureTexts("full size", runs, texts);
    std::printf("mapsearch ratios: %s\n", qPrintable(ratios.join(QStringLiteral(", "))));
    return 0;
}
