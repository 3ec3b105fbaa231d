// Measures "Prepare" and "Run otfinst" of the OpenType installer window on
// eight Latin Modern fonts (roman and sans 10, four faces each, one drop per
// family) with the encodings TS1 and T1, the scripts run by the recording
// runner, against the same otftotfm calls run directly, as a user would run
// them by hand. The calls are those the scripts made in the first, untimed
// pass, recorded by a stand-in that then runs the real otftotfm. Not a test;
// run it by hand on an otherwise idle machine:
//   build/bench_otfinst [runs]
// The two alternate; each begins with an empty TEXMFVAR fonts folder and fd/sty
// folders. Prints the load average first, then the medians and the fastest
// runs, each with their ratio.
#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "installers/opentype/otfinstwindow.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "tests/bench/benchkit.h"
#include "tests/core/sandboxtrees.h"
#include "tests/kit/recorders.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchKit::fastest;
using BenchKit::median;
using BenchKit::SilentUi;
using namespace Qt::StringLiterals;

const QString kLatinModern = u"/usr/share/texmf/fonts/opentype/public/lm/"_s;

// One family: its fonts' stem, its Berry name and the short name the drop gives it.
const struct {
    const char* stem;
    const char* berry;
    const char* shortname;
    const char* faces[4];
} kFamilies[] = {
    {"lmroman10", "zlm", "latinmodernroman", {"regular", "italic", "bold", "bolditalic"}},
    {"lmsans10", "zls", "latinmodernsans", {"regular", "oblique", "bold", "boldoblique"}},
};

// The arguments of one otftotfm call.
using Call = QStringList;

// A call's arguments as a user types them: without the folders below the
// script's own TEXMFVAR that it names, so that otftotfm finds its places
// below TEXMFVAR itself.
QStringList asTyped(const Call& call)
{
    static const QStringList kFolderOptions = {u"--encoding-directory="_s, u"--tfm-directory="_s,
                                               u"--vf-directory="_s,       u"--type1-directory="_s,
                                               u"--truetype-directory="_s, u"--map-file="_s};
    QStringList arguments;
    for (const QString& argument : call) {
        if (std::none_of(
                kFolderOptions.begin(), kFolderOptions.end(),
                [&argument](const QString& option) { return argument.startsWith(option); }))
            arguments << argument;
    }
    return arguments;
}

void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

double elapsedMs(QElapsedTimer& timer)
{
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    return ms;
}

// Empties what both the scripts and the direct calls write.
void clean()
{
    QDir(Module1::texmfvar + u"/fonts"_s).removeRecursively();
    for (const auto& family : kFamilies)
        QDir(Module1::texmfhome + u"/tex/latex/"_s + QLatin1String(family.shortname))
            .removeRecursively();
}

// What otftotfm wrote below TEXMFVAR, relative to its fonts folder, sorted.
QStringList fontFiles()
{
    const QString fonts = Module1::texmfvar + u"/fonts"_s;
    QStringList files;
    QDirIterator it(fonts, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(fonts).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A stand-in otftotfm that appends its arguments (each ended by a NUL, the
// call by a line feed) to calls, then runs the real one.
QString recorder(const QString& folder, const QString& calls)
{
    const QString path = folder + u"/bin/otftotfm"_s;
    writeFile(path, "#!/bin/sh\n{ printf '%s\\0' \"$@\"; printf '\\n'; } >> " +
                        shq(calls).toUtf8() + "\nexec " +
                        shq(Platform::texProgram(u"otftotfm"_s)).toUtf8() + " \"$@\"\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QList<Call> readCalls(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("no otftotfm call was recorded");
    QList<Call> calls;
    for (const QByteArray& record : file.readAll().split('\n')) {
        QList<QByteArray> words = record.split('\0');
        words.removeLast(); // after the last NUL
        if (words.isEmpty())
            continue;
        Call call;
        for (const QByteArray& word : std::as_const(words))
            call << QString::fromLocal8Bit(word);
        calls << call;
    }
    return calls;
}

// Drops the family's folder on a fresh window, then times "Prepare" and "Run
// otfinst"; the milliseconds of those two steps.
double prepareAndRun(const QString& folder, const char* berry, SilentUi& ui)
{
    class otfinstWindow* w = otfinstWindow();
    w->show();
    w->Listbox1_DropObject({folder});
    ui.shown = 0; // the drop asks for the Berry name no table gives
    w->TextField3->setText(QLatin1String(berry));
    QElapsedTimer timer;
    timer.start();
    w->PushButton4->click();
    w->PushButton1->click();
    const double ms = elapsedMs(timer);
    if (w->StaticText9->text() != u"Ready to run 'Test' or 'Install'"_s || ui.shown != 0)
        fail("Prepare or Run otfinst failed");
    w->close();
    Module1::endjoblog();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    BenchKit::printLoad();

    TexSandbox sandbox(false);
    SandboxTrees trees;
    SilentUi ui;
    Ui::setBackend(&ui);
    RecordingPrivileged privileged(true);
    RecordingDesktop desktop; // the window raises itself after a drop
    QStringList folders;
    for (const auto& family : kFamilies) {
        const QString folder = sandbox.root() + u"/fonts/"_s + QLatin1String(family.stem);
        QDir().mkpath(folder);
        for (const char* face : family.faces) {
            const QString name =
                QLatin1String(family.stem) + u'-' + QLatin1String(face) + u".otf"_s;
            if (!QFile::copy(kLatinModern + name, folder + u'/' + name))
                fail("cannot copy the Latin Modern fonts");
        }
        folders << folder;
    }

    // The first pass records the calls and is not timed.
    const QString callsFile = sandbox.root() + u"/calls"_s;
    BPrefs::setValue(PrefKey::otftotfm.name, recorder(sandbox.root(), callsFile));
    clean();
    for (qsizetype f = 0; f < folders.size(); ++f)
        prepareAndRun(folders.at(f), kFamilies[f].berry, ui);
    const QList<Call> calls = readCalls(callsFile);
    BPrefs::setValue(PrefKey::otftotfm.name, PrefKey::otftotfmDefault());
    const QString otftotfm = Platform::texProgram(u"otftotfm"_s);

    std::vector<double> program;
    std::vector<double> peer;
    for (int run = 0; run < runs; ++run) {
        clean();
        double programMs = 0;
        for (qsizetype f = 0; f < folders.size(); ++f)
            programMs += prepareAndRun(folders.at(f), kFamilies[f].berry, ui);
        const QStringList made = fontFiles();
        clean();
        QElapsedTimer timer;
        timer.start();
        for (const Call& call : calls) {
            if (Platform::runProgram(otftotfm, asTyped(call), sandbox.root(), -1).exitCode != 0)
                fail("a direct otftotfm call failed");
        }
        peer.push_back(elapsedMs(timer));
        if (fontFiles() != made)
            fail("the direct calls made other files than the scripts");
        program.push_back(programMs);
    }
    Ui::setBackend(nullptr);
    const double p = median(program);
    const double s = median(peer);
    std::printf("otfinst: Prepare and Run otfinst of 8 fonts x TS1, T1 %.0f ms, the same %lld "
                "otftotfm calls run directly %.0f ms (medians of %d runs), ratio %.2f; fastest "
                "runs %.0f ms and %.0f ms, ratio %.2f\n",
                p, static_cast<long long>(calls.size()), s, runs, p / s, fastest(program),
                fastest(peer), fastest(program) / fastest(peer));
    return 0;
}
