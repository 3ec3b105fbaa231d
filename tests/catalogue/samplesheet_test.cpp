// The test documents: the sample sheet's text from the .fd files found (its
// variants, figure suffix, package name and series/shape section), and the
// sheet of an installed family typeset and opened.
#include "catalogue/makesample.h"
#include "catalogue/samplesheet.h"
#include "catalogue/testdocument.h"
#include "core/module1.h"
#include "mainwindow/textwindow.h"
#include "platform/paths.h"
#include "platform/shq.h"
#include "tests/core/sandboxtrees.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"
#include "tracer/samplerequest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

namespace {

// Tests the sample sheet at two levels. The SampleSheet tests need no TeX: sheetWith() hands over
// a list of paths as if a search had found them, and the tests compare the names and text derived
// from it. The TestDocumentTest fixture runs the whole path in a sandbox, from makesample through
// test.tex and test.pdf to the desktop's list of opened files. Both levels build their expected
// text on this head, which comes before any package, map or encoding line.
const QString kHead = "\\documentclass[12pt]{article}\n"
                      "\\usepackage[margin=1in]{geometry}\n"
                      "\\usepackage[parfill]{parskip}\n"
                      "\\usepackage{lmodern}\n";

// A file that cannot be opened reads as an empty string, so a missing test.tex shows up as a
// failed comparison with the expected text.
QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The line of the sheet that follows "\textbf{Stylistic variants:} \\".
QString variantLine(const SampleSheet& sheet)
{
    // Passing nullopt leaves out the series/shape section, so no declarations are needed to look
    // at the variants.
    const QStringList lines = sheet.text(std::nullopt).split('\n');
    const qsizetype heading = lines.indexOf("\\textbf{Stylistic variants:} \\\\");
    return heading < 0 ? QString() : lines.value(heading + 1);
}

// The encoding numbers map to prefixes: 0 is ot1, 1 is t1 and 2 is ly1. A bare name gets a made-up
// folder, while a name with a slash is kept, so that a test can place the same file in two trees.
// None of the files has to exist, as only the paths are used.
SampleSheet sheetWith(const QStringList& names, int enc = 1, const QString& berry = "ppl")
{
    SampleSheet sheet(berry, "palatino", QString(), enc);
    QStringList paths;
    for (const QString& name : names)
        paths << (name.contains('/') ? name : "/tl/tex/latex/psnfss/" + name);
    sheet.setFound(paths);
    return sheet;
}

TEST(SampleSheet, VariantsComeOncePerSuffixInTheOrderFound)
{
    // The suffix is what stands between the family and ".fd": t1ppl.fd gives an empty one and
    // t1pplj.fd gives "j". The empty suffix still gets its own entry, with nothing after "\tt".
    EXPECT_EQ(variantLine(sheetWith({"t1ppl.fd", "t1pplj.fd"})),
              "{\\tt } --- lining figures (\\verb|\\textln|): "
              "{\\usefont{T1}{ppl}{m}{n}1234567890}\\\\"
              "{\\tt j} --- oldstyle figures (\\verb|\\textos|): "
              "{\\usefont{T1}{pplj}{m}{n}1234567890}\\\\\\par");

    // The same file in two trees, an unknown suffix, small caps, swash.
    EXPECT_EQ(variantLine(sheetWith({"/a/t1pplc.fd", "/b/t1pplc.fd", "/a/t1ppla.fd", "/a/t1pplw.fd",
                                     "/a/t1ppl0.fd"})),
              "{\\tt c} --- small caps: \\\\"
              "{\\tt w} --- swash italics (\\verb|\\textswash|): "
              "{\\usefont{T1}{pplw}{m}{it}ABCDEFGHIJKLM}\\\\"
              "{\\tt 0} --- scientific inferiors (\\verb|\\textin|): "
              "{\\usefont{T1}{ppl0}{m}{n}1234567890}\\\\\\par");
    // The suffix "a" has no description and adds no entry, so only the closing "\par" is left.
    EXPECT_EQ(variantLine(sheetWith({"t1ppla.fd"})), "\\par");
    // OT1 samples name OT1; the first sample line always names T1.
    const SampleSheet ot1 = sheetWith({"ot1pplj.fd"}, 0);
    // The pattern is the encoding prefix, the family and "*.fd", so one search brings in all
    // suffixes of the family.
    EXPECT_EQ(ot1.pattern(), "ot1ppl*.fd");
    EXPECT_TRUE(variantLine(ot1).contains("{\\usefont{OT1}{pplj}{m}{n}1234567890}"));
    EXPECT_TRUE(ot1.text(std::nullopt)
                    .contains("{\\usefont{T1}{pplj}{m}{n}"
                              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghjklmnopqrstuvwxyz}\n\n"));
    // Encoding 0 writes no fontenc line, unlike 1 and 2.
    EXPECT_FALSE(ot1.text(std::nullopt).contains("fontenc"));
    // The list of found files is empty here: the pattern comes from the constructor's values
    // alone, as it has to be known before the search.
    EXPECT_EQ(sheetWith({}, 2).pattern(), "ly1ppl*.fd");
}

TEST(SampleSheet, FigureSuffixChoosesTheMainFdFile)
{
    struct Case {
        QStringList found;
        const char* figures;
        const char* mainPath;
    };
    // The suffix "x" wins over "j", and "j" over none, wherever they stand in the list. When two
    // trees hold the chosen file, the first path found is taken: with /b/t1pplj.fd before
    // /a/t1pplj.fd the result is the one in /b.
    const Case cases[] = {
        {{"/a/t1ppl.fd", "/a/t1pplj.fd", "/a/t1pplx.fd"}, "x", "/a/t1pplx.fd"},
        {{"/a/t1ppl.fd", "/b/t1pplj.fd", "/a/t1pplj.fd"}, "j", "/b/t1pplj.fd"},
        {{"/b/t1ppl.fd", "/a/t1ppl.fd"}, "", "/b/t1ppl.fd"},
        {{"/a/t1pplc.fd"}, "", ""},              // no file with the figure suffix
        {{"/a/T1pplx.fd"}, "x", "/a/T1pplx.fd"}, // the name as found: case counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found.join(' ').toStdString());
        const SampleSheet sheet = sheetWith(c.found);
        EXPECT_EQ(sheet.figureSuffix(), c.figures);
        // The name is put together from prefix, family and suffix, not cut from the path. For
        // /a/T1pplx.fd it is t1pplx.fd while the path keeps its capital T, and for a lone
        // t1pplc.fd it is t1ppl.fd although no such file was found.
        EXPECT_EQ(sheet.mainFdName(), "t1ppl" + QString(c.figures) + ".fd");
        EXPECT_EQ(sheet.mainFdPath(), c.mainPath);
    }
}

TEST(SampleSheet, PackageMapAndEncodingLines)
{
    struct Case {
        const char* package;
        const char* mapfile;
        int enc;
        QString lines; // between the head and "\begin{document}"
        const char* heading;
    };
    const Case cases[] = {
        {"palatino", "", 1, "\\usepackage{palatino}\n\\usepackage[T1]{fontenc}\n", "palatino"},
        {"palatino", "ppl", 0, "\\usepackage{palatino}\n\\pdfmapfile{+ppl.map}\n", "palatino"},
        {"", "ppl.MAP", 2, "\\pdfmapfile{+ppl.MAP}\n\\usepackage[LY1]{fontenc}\n", "ppl.MAP"},
        {"", "", 0, "", ""},
        {".\\usepackage{mathpazo}\r\\usepackage[T1]{fontenc}", "", 1,
         "\\usepackage{mathpazo}\n\\usepackage[T1]{fontenc}\n\\usepackage[T1]{fontenc}\n",
         "mathpazo"},
        {".\\usepackage[sc,slantedGreek]{mathpazo}", "", 0,
         "\\usepackage[sc,slantedGreek]{mathpazo}\n", "mathpazo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        SampleSheet sheet("ppl", c.package, c.mapfile, c.enc);
        const QString text = sheet.text(std::nullopt);
        // The head must be there before the next check cuts off its length, so a mismatch stops
        // the test here.
        ASSERT_TRUE(text.startsWith(kHead));
        // Takes what stands between the head and "\begin{document}", so an extra or misplaced line
        // fails as well as a missing one.
        EXPECT_EQ(text.mid(kHead.size()).section("\\begin{document}", 0, 0), c.lines);
        // The heading shows the package name, or the map file as it was given when there is no
        // package, or nothing when both are empty. For preamble text it is the name found inside
        // it.
        EXPECT_TRUE(text.contains("{\\large Features available in package {\\tt " +
                                  QString(c.heading) + "}}\\end{center}\\vspace*{1cm}\n"));
    }

    struct Name {
        const char* preamble;
        const char* name;
    };
    // The last package that is not fontenc gives the name: a then b yields "b", while a then
    // FontEnc yields "a", as fontenc is passed over in either case. Options in brackets and blanks
    // before the braces are skipped. Text that loads nothing else gives an empty name.
    const Name names[] = {
        {"\\usepackage{mathpazo}\r\\usepackage{fontenc}", "mathpazo"},
        {"\\usepackage{a}\r\\usepackage{b}", "b"},
        {"\\usepackage{a}\\usepackage[T1]{FontEnc}", "a"},
        {"\\usepackage [osf] {ebgaramond}", "ebgaramond"},
        {"\\usepackage[T1]{fontenc}", ""},
        {"\\renewcommand{\\rmdefault}{ppl}", ""},
    };
    for (const Name& n : names)
        EXPECT_EQ(SampleSheet::packageName(n.preamble), n.name) << n.preamble;
}

TEST(SampleSheet, SeriesShapeSectionListsEveryDeclarationThatLoadsAFont)
{
    // Three declarations go in and two come out. The m/sl one only substitutes another shape, so
    // it gets no sample. The first is spread over several lines, and the last has sizes before its
    // font name; both must still count as loading a font.
    const QList<FdShapeDeclaration> declarations =
        Module1::fdShapeDeclarations("\\DeclareFontShape{T1}{pplx}{m}{n}{\n  <-> pplr9e\n}{}\n"
                                     "\\DeclareFontShape{T1}{pplx}{m}{sl}{<->ssub * pplx/m/it}{}\n"
                                     "\\DeclareFontShape{T1}{pplx}{B}{it}{<5> <6> pplbi9e}{}\n");
    // The found file matters here as well: it sets the suffix "x", and with it the name t1pplx.fd
    // in the section's opening sentence.
    const QString text = sheetWith({"t1pplx.fd"}).text(declarations);
    EXPECT_TRUE(text.endsWith(
        "The following series/shapes are defined in the font definition file {\\tt "
        "t1pplx.fd}.\\par\n"
        "{\\tt m/n:} {\\usefont{T1}{pplx}{m}{n}Sample of text in series {\\tt m}, shape {\\tt "
        "n.} [ff-fi-fl-ffi-ffl]}\\\\\n"
        " {\\usefont{T1}{pplx}{m}{n}ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz}\\\\\n"
        "{\\tt B/it:} {\\usefont{T1}{pplx}{B}{it}Sample of text in series {\\tt B}, shape {\\tt "
        "it.} [ff-fi-fl-ffi-ffl]}\\\\\n"
        " {\\usefont{T1}{pplx}{B}{it}ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz}\\\\\n"
        "\\end{document}\n"))
        << text.toStdString();
    EXPECT_FALSE(sheetWith({"t1pplx.fd"}).text(std::nullopt).contains("series/shapes"));
}

// One TeX sandbox for the suite (its maps take a while to make); each test
// starts with an empty Documents folder.
class TestDocumentTest : public ::testing::Test {
protected:
    // GoogleTest calls this before it constructs the first fixture of the suite, so shared is set
    // by the time the sandbox reference is bound to it.
    static void SetUpTestSuite() { shared = new TexSandbox; }
    static void TearDownTestSuite()
    {
        delete shared;
        shared = nullptr;
    }
    void SetUp() override
    {
        QDir documents(sandbox.documents());
        // The sandbox outlives each test, so folders from an earlier one would still be here. The
        // tests count the work folders and rely on starting from none.
        ASSERT_TRUE(documents.removeRecursively());
        ASSERT_TRUE(documents.mkpath("."));
    }
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList workFolders() const
    {
        // Each sheet is made in its own folder under Documents, whose name begins with "tmp" but
        // is not known beforehand, so tests look it up by that prefix.
        return QDir(sandbox.documents()).entryList({"tmp*"}, QDir::Dirs);
    }

    static inline TexSandbox* shared = nullptr;
    // Bound anew for each test object, and const, so test bodies read paths from the shared
    // sandbox without changing the object.
    const TexSandbox& sandbox = *shared;
    SandboxTrees treeVariables;
    ScriptedUi ui;
    RecordingDesktop desktop;
};

TEST_F(TestDocumentTest, InstalledPalatinoSheetIsWrittenTypesetAndOpened)
{
    Module1::makesample("ppl", "palatino", "", 1);

    // Stops the test here if no folder was made, as first() on an empty list is not allowed.
    ASSERT_EQ(workFolders().size(), 1);
    const QString folder = sandbox.documents() + "/" + workFolders().first();
    const QString sample =
        "Sample of text in series {\\tt %1}, shape {\\tt %2.} [ff-fi-fl-ffi-ffl]}";
    QString shapes;
    // These are the shapes expected to load a font in the installed t1pplx.fd, in file order. The
    // first pair spells out its type so that the list's type can be deduced; the braced ones after
    // it are converted to it.
    for (const auto& [series, shape] :
         {std::pair("m", "n"), {"m", "sc"}, {"m", "it"}, {"b", "n"}, {"b", "it"}}) {
        const QString font = QString("\\usefont{T1}{pplx}{%1}{%2}").arg(series, shape);
        // Each shape takes two lines: a label with a sentence that has the ligatures, then the
        // alphabet on a line that begins with a blank. Both switch to the font inside their own
        // group, so it does not carry over into the next label.
        shapes += QString("{\\tt %1/%2:} {").arg(series, shape) + font + sample.arg(series, shape) +
                  "\\\\\n {" + font +
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz}\\\\\n";
    }
    // The search finds the empty, "j" and "x" suffixes. All three are listed as variants, but "x"
    // is preferred for the main file, so the first sample and the series/shape section use pplx
    // while the Berry name stays ppl.
    EXPECT_EQ(readFile(folder + "/test.tex"),
              kHead +
                  "\\usepackage{palatino}\n"
                  "\\usepackage[T1]{fontenc}\n"
                  "\\begin{document}\n"
                  "\\begin{center}\n"
                  "{\\large Features available in package {\\tt palatino}}\\end{center}"
                  "\\vspace*{1cm}\n"
                  "Berry name of font family: ppl\\\\\n"
                  "{\\usefont{T1}{pplx}{m}{n}ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                  "abcdefghjklmnopqrstuvwxyz}\n\n"
                  "\\textbf{Stylistic variants:} \\\\\n"
                  "{\\tt } --- lining figures (\\verb|\\textln|): "
                  "{\\usefont{T1}{ppl}{m}{n}1234567890}\\\\"
                  "{\\tt j} --- oldstyle figures (\\verb|\\textos|): "
                  "{\\usefont{T1}{pplj}{m}{n}1234567890}\\\\"
                  "{\\tt x} --- lining figures (\\verb|\\textln|): "
                  "{\\usefont{T1}{pplx}{m}{n}1234567890}\\\\\\par\n"
                  "The following series/shapes are defined in the font definition file "
                  "{\\tt t1pplx.fd}.\\par\n" +
                  shapes + "\\end{document}\n");
    EXPECT_TRUE(QFile::exists(folder + "/test.pdf"));
    // Comparing the whole list shows that the PDF was opened exactly once and that nothing else
    // was.
    EXPECT_EQ(desktop.opened, QStringList{folder + "/test.pdf"});
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
}

TEST_F(TestDocumentTest, FamiliesWithoutAReadableMainFdFile)
{
    // Nothing installed: said, and no folder is made.
    Module1::makesample("zzz", "", "", 1);
    EXPECT_EQ(ui.texts, QStringList{"No .fd files installed for zzz"});
    EXPECT_TRUE(workFolders().isEmpty());
    EXPECT_TRUE(desktop.opened.isEmpty());

    // A two-character prefix finds ppl's files but rebuilds a name that is
    // not there: the sheet goes without its series/shape section.
    ui.texts.clear();
    // The pattern t1pp*.fd matches the ppl files, so the search is not empty and the "No .fd
    // files" message does not come up. The main file's name is then built on "pp" and leads to no
    // file, which gives one message, yet the sheet is still typeset and opened.
    Module1::makesample("pp", "", "", 1);
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(ui.texts.first().startsWith("Error trying to locate t1pp"));
    ASSERT_EQ(workFolders().size(), 1);
    const QString folder = sandbox.documents() + "/" + workFolders().first();
    EXPECT_FALSE(readFile(folder + "/test.tex").contains("series/shapes"));
    // The first call opened nothing, so the list holds this PDF alone.
    EXPECT_EQ(desktop.opened, QStringList{folder + "/test.pdf"});
}

TEST_F(TestDocumentTest, TracerSampleButtonReachesTheSampleSheet)
{
    SampleRequest::setGenerator(Module1::makesampleFor);
    // The fields are the family, the package, the map file and the encoding, as for makesample.
    // The package here is preamble text marked by its leading dot.
    SampleRequest::generate({"ppl", ".\\usepackage[sc,slantedGreek]{mathpazo}", "", 1});
    // The generator is global, so it is taken out before the first ASSERT, which could leave the
    // test early and let it reach later tests.
    SampleRequest::setGenerator(nullptr);
    ASSERT_EQ(workFolders().size(), 1);
    const QString text = readFile(sandbox.documents() + "/" + workFolders().first() + "/test.tex");
    // The preamble text must come through with its options and without the dot, directly followed
    // by the fontenc line that encoding 1 adds.
    EXPECT_TRUE(text.contains("\\usepackage[sc,slantedGreek]{mathpazo}\n\\usepackage[T1]"));
    EXPECT_TRUE(text.contains("{\\tt mathpazo}"));
    EXPECT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
}

} // namespace
