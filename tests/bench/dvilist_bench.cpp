// Measures the DVI lister on a whole document: the window's own decoding of
// every opcode (filter off) and the save of the listing, against
// "dvitype -output-level=2" writing its listing of the same file, alternating
// the two. Not a test; run it by hand on an otherwise idle machine:
//   build/bench_dvilist FILE.dvi OUT.sav [runs]
// When FILE.dvi does not exist, a 1,000-page document is made first: text of
// seeded random words with bold, italic and mathematics, typeset by latex.
#include "platform/paths.h"
#include "platform/process.h"
#include "tests/bench/benchkit.h"
#include "viewers/dvidecoder.h"
#include "viewers/dvilistingfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

using BenchKit::median;

constexpr int kPages = 1000;
constexpr int kWordsPerPage = 330; // fits one page of the article class

QByteArray generatedDocument()
{
    static const char* const syllables[] = {"ka", "re",  "mi",  "to",  "lu", "sen", "dor", "va",
                                            "pi", "nex", "qua", "bel", "ti", "mon", "ra",  "zu"};
    std::mt19937 random(19);
    std::uniform_int_distribution<int> syllable(0, 15), length(1, 4), style(0, 40);
    QByteArray tex = "\\documentclass{article}\n\\begin{document}\n";
    for (int page = 0; page < kPages; ++page) {
        for (int w = 0; w < kWordsPerPage; ++w) {
            QByteArray word;
            for (int s = length(random); s > 0; --s)
                word += syllables[syllable(random)];
            switch (style(random)) {
            case 0:
                tex += "\\textbf{" + word + "} ";
                break;
            case 1:
                tex += "\\emph{" + word + "} ";
                break;
            case 2:
                tex += "$x_{" + word.left(2) + "}^2+\\sum_i y_i$ ";
                break;
            default:
                tex += word + (w % 12 == 11 ? ".\n" : " ");
            }
        }
        tex += "\n\\newpage\n";
    }
    return tex + "\\end{document}\n";
}

bool makeDocument(const QString& target)
{
    QTemporaryDir dir;
    QFile tex(dir.filePath("doc.tex"));
    if (!tex.open(QIODevice::WriteOnly) || tex.write(generatedDocument()) < 0)
        return false;
    tex.close();
    const Platform::ProcessResult run = Platform::runProgram(
        Platform::texProgram("latex"), {"-interaction=batchmode", "doc.tex"}, dir.path(), 600000);
    if (run.exitCode != 0) {
        std::fprintf(stderr, "latex failed (%d)\n", run.exitCode);
        return false;
    }
    QFile::remove(target);
    return QFile::copy(dir.filePath("doc.dvi"), target);
}

// The lister: every opcode of the file, then the listing written as "Save" writes it.
double timeLister(const QString& dvi, const QString& out, qsizetype* rows)
{
    QElapsedTimer timer;
    timer.start();
    DviListing listing;
    QString error;
    const QFileInfo target(out);
    if (DviDecoder::decodeFile(dvi, false, listing, &error))
        error = DviListingFile::save(listing, target.absolutePath(), target.fileName());
    if (!error.isEmpty()) {
        std::fprintf(stderr, "the lister failed: %s\n", qPrintable(error));
        std::exit(1);
    }
    *rows = listing.rowCount();
    return double(timer.nsecsElapsed()) / 1e6;
}

// dvitype writing its listing into a file.
double timeDvitype(const QString& dvi, const QString& out)
{
    QProcess dvitype;
    dvitype.setStandardOutputFile(out);
    dvitype.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    dvitype.start(Platform::texProgram("dvitype"), {"-output-level=2", dvi});
    if (!dvitype.waitForFinished(600000) || dvitype.exitCode() != 0) {
        std::fprintf(stderr, "dvitype failed\n");
        std::exit(1);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchKit::printLoad();
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE.dvi OUT.sav [runs]\n", argv[0]);
        return 2;
    }
    const QString dvi = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    if (!QFileInfo::exists(dvi)) {
        std::printf("making a %d-page document in %s\n", kPages, qPrintable(dvi));
        if (!makeDocument(dvi))
            return 1;
    }
    const QString dvitypeOut = out + ".dvitype";
    std::vector<double> lister, dvitype;
    qsizetype rows = 0;
    for (int run = 0; run < runs; ++run) {
        // Each side's output reaches the disk before the other is timed, so
        // neither pays for writing back what the other left in the cache.
        ::sync();
        lister.push_back(timeLister(dvi, out, &rows));
        ::sync();
        dvitype.push_back(timeDvitype(dvi, dvitypeOut));
    }
    const double ours = median(lister);
    const double peer = median(dvitype);
    std::printf("dvilist: %s, %lld bytes, %lld rows; listing %lld bytes, dvitype's %lld bytes\n",
                qPrintable(dvi), QFileInfo(dvi).size(), static_cast<long long>(rows),
                QFileInfo(out).size(), QFileInfo(dvitypeOut).size());
    QFile::remove(dvitypeOut);
    std::printf("lister median %.1f ms, dvitype -output-level=2 median %.1f ms, ratio %.2f\n", ours,
                peer, ours / peer);
    return 0;
}
