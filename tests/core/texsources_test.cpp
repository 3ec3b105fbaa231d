// Every TeX source the installers write from names read from outside (a
// font's family name, an AFM file's name, a catalogue's package), written
// with names that would run TeX code and loaded by real TeX: a name is
// refused or written as text, nothing runs (neither \kwpwn nor the file
// kwinput.tex, each of which would leave a marker), and what is written loads.
#include "installers/afm2tfm/afm2tfmprepare.h"
#include "installers/afm2tfm/fontsitetest.h"
#include "installers/fontinst/makestep.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tests/kit/heldjobfolder.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

const QString kNames[] = {
    "Evil]\\kwpwn%", "x]\\input{kwinput}%",
    "zpl}\\kwpwn{",  "zplr}\\input{kwinput}\\iffalse{",
    "100% Sans",     "a\nb",
    "a b",
};

// A name every source takes: a Berry font name.
const QString kPlain = "zplr8a";

// The marker: \kwpwn (defined before the document) and kwinput.tex (beside
// it) each write kwpwned.tex.
const QString kMarker = "kwpwned.tex";

// Runs latex on stem.tex in folder with \kwpwn defined; true when it ran
// without an error.
bool loads(const QString& folder, const QString& stem)
{
    writeFile(folder + "/kwinput.tex", "\\kwpwn\n");
    const Platform::ProcessResult run = Platform::runProgram(
        Platform::texProgram("latex"),
        {"-interaction=nonstopmode", "-halt-on-error",
         "\\newwrite\\kwmark\\def\\kwpwn{\\immediate\\openout\\kwmark=kwpwned.tex"
         "\\immediate\\closeout\\kwmark}\\input{" +
             stem + "}"},
        folder);
    return run.exitCode == 0;
}

// One source: written into folder from a name, as the installer writes it;
// the stem of a document that loads it, or "" when the name was refused
// (with a message).
struct Source {
    const char* what;
    std::function<QString(const QString& folder, const QString& name)> write;
    // The names written as text rather than refused.
    QStringList written;
};

const Source kSources[] = {
    {"the fontinst package, from the AFM's family name",
     [](const QString& folder, const QString& name) {
         // Make without fontinst's runs: an empty pltotf script, its map and
         // one metric (Make refuses a tree without any).
         writeFile(folder + "/pltotf-script.tex", "");
         writeFile(folder + "/abcmap.tex", "abcr8r X <abcr8a.pfb\n");
         EXPECT_TRUE(QFile::copy(TexSandbox::kpsewhich({"ptmr8t.tfm"}), folder + "/abcr8t.tfm"));
         FontinstFiles files;
         MakeStep make({heldJobFolder(folder), "urw", "Fam", "abc", name, 0}, files,
                       {[](const QString&) {}, [] {}});
         if (!make.run())
             return QString();
         writeFile(folder + "/doc.tex", "\\documentclass{article}\\usepackage{Fam}"
                                        "\\begin{document}\\end{document}\n");
         return QString("doc");
     },
     {"100% Sans", "a b"}},
    {"the afm2tfm fd and map files, from the AFM file's name",
     [](const QString& folder, const QString& name) {
         const QString fonts = folder + "/fonts";
         QDir().mkpath(fonts);
         EXPECT_TRUE(
             QFile::copy(TexSandbox::kpsewhich({"uplr8a.afm"}), fonts + "/" + name + ".afm"));
         EXPECT_TRUE(
             QFile::copy(TexSandbox::kpsewhich({"uplr8a.pfb"}), fonts + "/" + name + ".pfb"));
         Afm2tfmPrepare::Input input;
         QString refusal;
         input.documents = Platform::jobParent(folder, &refusal);
         input.fonts = Afm2tfm::scanFontFolder(fonts);
         input.instpfb = {false};
         input.rows = {{name, name + ".afm", "", false}};
         input.designSizes = {"10"};
         input.supplier = "urw";
         input.family = "Fam";
         input.prefix = name.left(3).toLower();
         const Afm2tfmPrepare::Result made = Afm2tfmPrepare(input).run();
         if (!made.complete)
             return QString();
         // One map line, the font's, ending with its font program.
         QFile map(made.work.shownPath() + "/Fam.map");
         EXPECT_TRUE(map.open(QIODevice::ReadOnly));
         const QStringList lines = QString::fromUtf8(map.readAll()).split('\n', Qt::SkipEmptyParts);
         EXPECT_EQ(lines.size(), 2) << lines.join('|').toStdString();
         EXPECT_TRUE(lines.last().endsWith(" <" + name + ".pfb")) << lines.last().toStdString();
         writeFile(made.work.shownPath() + "/doc.tex",
                   "\\documentclass{article}\\begin{document}\\fontencoding{U}\\fontfamily{" +
                       input.prefix.toUtf8() + "}\\selectfont x\\end{document}\n");
         return made.work.shownPath() + "/doc";
     },
     {}},
    {"the FontSite test document, from the catalogue's package",
     [](const QString& folder, const QString& name) {
         writeFile(folder + "/tex/latex/fontsite/fam/t15sm.fd",
                   "\\DeclareFontShape{T1}{5sm}{m}{n}{<-> 5smr8t}{}\n");
         FontSite::Family family{"Sample", "sm", false, name, "\\usepackage{" + name + "} %5sm"};
         if (!FontSite::prepareTest({heldJobFolder(folder), "fam", "Sample", family}))
             return QString();
         // The package and the font the document names, and its sample texts.
         writeFile(folder + "/" + name + ".sty",
                   "\\def\\moreknutext{}\\def\\capknutext{}\\def\\knunames{}\n");
         EXPECT_TRUE(QFile::copy(TexSandbox::kpsewhich({"ptmr8t.tfm"}), folder + "/5smr8t.tfm"));
         return QString("test");
     },
     {}},
};

class TexSources : public ::testing::TestWithParam<std::size_t> {};

} // namespace

TEST_P(TexSources, HostileNamesAreRefusedOrWrittenAsTextAndNothingRuns)
{
    const Source& source = kSources[GetParam()];
    TexSandbox sandbox(false);
    ScriptedUi ui;
    int n = 0;
    const QStringList names = QStringList(std::begin(kNames), std::end(kNames)) << kPlain;
    for (const QString& name : names) {
        SCOPED_TRACE(std::string(source.what) + " with " + name.toStdString());
        const QString folder = sandbox.root() + "/work/" + QString::number(n++);
        QDir().mkpath(folder);
        ui.texts.clear();
        const QString document = source.write(folder, name);
        const bool plain = name == kPlain;
        EXPECT_EQ(!document.isEmpty(), plain || source.written.contains(name))
            << ui.texts.join('|').toStdString();
        if (document.isEmpty()) {
            EXPECT_EQ(ui.texts.size(), 1);
            continue;
        }
        const QString at = QFileInfo(QDir(folder).filePath(document)).path();
        EXPECT_TRUE(loads(at, QFileInfo(document).fileName()));
        EXPECT_FALSE(QFileInfo::exists(at + "/" + kMarker));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, TexSources,
                         ::testing::Range<std::size_t>(0, std::size(kSources)));
