// Measures "Prepare" of the afm2tfm installer on eight fonts (copies of URW
// Palladio and Times under one Berry prefix) against a shell script that runs
// what a user would run by hand for the same fonts: the copies, afm2tfm and
// vptovf per font. Not a test; run it by hand on an otherwise idle machine:
//   build/bench_afm2tfm [runs]
// The two alternate; each begins with a fresh work folder. Prints the load
// average first and the medians, with the ratio last.
#include "core/fontdatabase.h"
#include "core/module1.h"
#include "installers/afm2tfm/afm2tfmprepare.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "platform/ui.h"
#include "tests/bench/benchkit.h"
#include "tests/kit/texsandbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <vector>

namespace {

using BenchKit::median;
using BenchKit::SilentUi;

// The copies: Berry name under the prefix "zbx", and the URW font it copies.
const struct {
    const char* name;
    const char* original;
} kFonts[] = {{"zbxr8a", "uplr8a"},   {"zbxri8a", "uplri8a"}, {"zbxb8a", "uplb8a"},
              {"zbxbi8a", "uplbi8a"}, {"zbxs8a", "utmr8a"},   {"zbxsi8a", "utmri8a"},
              {"zbxl8a", "utmb8a"},   {"zbxli8a", "utmbi8a"}};

void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

QString folderOfFonts(const TexSandbox& sandbox)
{
    const QString folder = sandbox.root() + QStringLiteral("/fonts");
    QDir().mkpath(folder);
    for (const auto& font : kFonts) {
        for (const char* extension : {".afm", ".pfb"}) {
            const QString original =
                TexSandbox::kpsewhich({QLatin1String(font.original) + QLatin1String(extension)});
            if (!QFile::copy(original, folder + QLatin1Char('/') + QLatin1String(font.name) +
                                           QLatin1String(extension)))
                fail("cannot copy the URW fonts");
        }
    }
    return folder;
}

// The script a user would run in a folder of their own.
QString peerScript(const QString& fonts, const QString& work)
{
    QString script = QStringLiteral("set -e; mkdir -p ") + shq(work) + QStringLiteral("; cd ") +
                     shq(work) + QLatin1Char(';');
    for (const auto& font : kFonts) {
        const QString name = QLatin1String(font.name);
        script += QStringLiteral(" cp ") + shq(fonts + QLatin1Char('/') + name) +
                  QStringLiteral(".afm ") + shq(fonts + QLatin1Char('/') + name) +
                  QStringLiteral(".pfb .;") + QStringLiteral(" afm2tfm ") + name +
                  QStringLiteral(" -v ") + name + QStringLiteral(" >>map;") +
                  QStringLiteral(" vptovf ") + name + QStringLiteral(".vpl >/dev/null 2>&1;");
    }
    return script;
}

double elapsedMs(QElapsedTimer& timer)
{
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QFile load(QStringLiteral("/proc/loadavg"));
    std::printf("load average %s",
                load.open(QIODevice::ReadOnly) ? load.readAll().constData() : "unknown\n");

    TexSandbox sandbox(false);
    SilentUi ui;
    Ui::setBackend(&ui);
    if (!Module1::connectFontDatabase()) // the fd file's series come from the Berry names
        fail("the font database is missing");
    const QString fonts = folderOfFonts(sandbox);

    Afm2tfmPrepare::Input input;
    QString refusal;
    input.documents = Platform::documents(&refusal);
    input.fonts = Afm2tfm::scanFontFolder(fonts);
    input.supplier = QStringLiteral("urw");
    input.family = QStringLiteral("Bench");
    input.prefix = QStringLiteral("zbx");
    for (int i = 0; i < input.fonts.afmlist.size(); ++i) {
        input.instpfb << false;
        input.rows << Afm2tfm::FontRow{input.fonts.afmlist.at(i),
                                       input.fonts.afmlist.at(i) + QStringLiteral(".afm"),
                                       QString(), false};
        input.designSizes << QStringLiteral("10");
    }

    std::vector<double> program;
    std::vector<double> peer;
    for (int run = -1; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const Afm2tfmPrepare::Result result = Afm2tfmPrepare(input).run();
        const double programMs = elapsedMs(timer);
        if (!result.complete || result.maplines.size() != 8 || ui.shown != 0)
            fail("Prepare failed");
        const QString work = sandbox.root() + QStringLiteral("/peer%1").arg(run + 1);
        const Platform::ProcessResult script =
            Platform::runShell(Platform::Chain::cut(peerScript(fonts, work)));
        const double peerMs = elapsedMs(timer);
        if (script.exitCode != 0)
            fail("the script failed");
        if (run < 0)
            continue;
        program.push_back(programMs);
        peer.push_back(peerMs);
    }
    Ui::setBackend(nullptr);
    const double p = median(program);
    const double s = median(peer);
    std::printf("afm2tfm: Prepare of 8 fonts %.1f ms, the same tools in a script %.1f ms "
                "(medians of %d runs), ratio %.2f\n",
                p, s, runs, p / s);
    return 0;
}
