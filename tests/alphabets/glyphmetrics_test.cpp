// The glyph metrics window's services: the amounts and the cells, the preview
// document and its programs, the newest work folder, and eps2png.
#include "mathfonts/alphabets/glyphamounts.h"
#include "mathfonts/alphabets/glyphpreview.h"
#include "mathfonts/alphabets/stynamecheck.h"
#include "mathfonts/cellnumbers.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/workfolder.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

using namespace Alphabets;

namespace {

// Most of these tests feed tables of texts to plain functions and compare the exact text or number
// that comes back. Amounts are read as numbers that may have a fraction and are rounded to an int
// only when they are added to the cells. For the preview, one function returns LaTeX source and
// another the programs to run on it, each reading the file the one before it made: tmp, tmp.dvi,
// tmp.ps, tmp.eps. The last two tests use real files in temporary folders, and the final one
// really starts the eps2png script.
TEST(GlyphAmounts, CellNumbersReadLenientlyAndRoundHalvesAwayFromZero)
{
    struct Case {
        QString text;
        int rounded;
    };
    // Reading stops at the first character that does not fit a plain decimal number, so "7px"
    // gives 7 and "1e3" gives 1, since an exponent is not taken. Text with no number at its start
    // gives 0. Values too large for an int stop at its limits instead of wrapping round.
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"12", 12},
        {" -4 ", -4},
        {"0.4", 0},
        {"0.5", 1},
        {"-0.5", -1},
        {"2.5", 3},
        {"-2.5", -3},
        {"7px", 7},
        {"1e3", 1},
        {".5", 1},
        {"99999999999", std::numeric_limits<int>::max()},
        {"-99999999999", std::numeric_limits<int>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MathFonts::roundedCellNumber(c.text), c.rounded) << qPrintable(c.text);
}

TEST(GlyphAmounts, StepButtonsAddOrTakeTwoFromTheFieldsValue)
{
    struct Case {
        QString field;
        int step;
        QString stepped;
    };
    // The step is added to the unrounded value, so "1.5" less 2 is "-0.5", not "0". Text after the
    // number is dropped: "3 em" becomes "1". The eight-digit case shows that large results are
    // written out in full, not shortened or put in exponent form.
    const Case cases[] = {
        {"", -2, "-2"},      {"-2", 2, "0"},    {"abc", 2, "2"},
        {"1.5", -2, "-0.5"}, {"0.4", 2, "2.4"}, {"12345678", -2, "12345676"},
        {"-0", 2, "2"},      {"3 em", -2, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(steppedAmount(c.field, c.step), c.stepped) << qPrintable(c.field);
}

TEST(GlyphAmounts, RefreshIsOfferedWhileSomeFieldIsNotZeroUnrounded)
{
    EXPECT_FALSE(anyAmount({"", "", "", ""}));
    // Negative zero, a word and a blank all read as 0, so a row of non-empty fields can still hold
    // no amount.
    EXPECT_FALSE(anyAmount({"0", "-0", "x", " "}));
    // 0.4 counts here although applyAmounts rounds it to 0 and changes nothing, so a true result
    // does not promise that a cell will change.
    EXPECT_TRUE(anyAmount({"", "", "", "0.4"}));
    EXPECT_TRUE(anyAmount({"-2", "", "", ""}));
}

TEST(GlyphAmounts, FieldsAreAddedToTheCellsNeverPutInTheirPlace)
{
    struct Case {
        const char* what;
        FourTexts cells;
        FourTexts fields;
        FourTexts after;
        bool changed;
    };
    // Each field is rounded before it is added: "-2.5" becomes -3, and 10 - 3 gives "7". Where the
    // rounded amount is 0 the cell keeps its text exactly, even "7 " with its blank or "x". In the
    // last case the texts stay the same because the sum is held at the int limits, yet changed is
    // true: it follows the amounts, not a comparison of texts.
    const Case cases[] = {
        {"12 and -4", {"12", "", "", ""}, {"-4", "", "", ""}, {"8", "", "", ""}, true},
        {"an empty cell counts as 0",
         {"", "", "5", ""},
         {"", "3", "", "-2"},
         {"", "3", "5", "-2"},
         true},
        {"amounts that round to 0 leave the cells' texts",
         {"7 ", "x", "", "1.5"},
         {"0.4", "-0.4", "", "abc"},
         {"7 ", "x", "", "1.5"},
         false},
        {"halves away from zero",
         {"10", "10", "", ""},
         {"0.5", "-2.5", "", ""},
         {"11", "7", "", ""},
         true},
        {"a cell back at 0 is written 0",
         {"4", "", "", ""},
         {"-4", "", "", ""},
         {"0", "", "", ""},
         true},
        {"a sum beyond int stops at its end",
         {"2147483647", "-2147483648", "", ""},
         {"2", "-2", "", ""},
         {"2147483647", "-2147483648", "", ""},
         true},
    };
    for (const Case& c : cases) {
        const AppliedAmounts applied = applyAmounts(c.cells, c.fields);
        EXPECT_EQ(applied.cells, c.after) << c.what;
        EXPECT_EQ(applied.changed, c.changed) << c.what;
    }
}

TEST(StyNameCheck, OnlyEqualsHyphenUnderscoreDigitsAndAsciiLettersPass)
{
    const QString rule = "Bailing out---the sty name must contain only =, -, _, numbers, upper and "
                         "lower case letters only: ";
    struct Case {
        QString name;
        QString problem;
    };
    // Blanks around the name are ignored but one inside it is refused, and is spelled <space> so
    // that it can be seen in the message. Only the first bad character is named: "a}\input{x"
    // reports the brace, not the backslash after it.
    const Case cases[] = {
        {"my-cal_2=x", ""},
        {"  mycal ", ""},
        {"", "Bailing out---empty sty name"},
        {"   ", "Bailing out---empty sty name"},
        {"my cal", rule + "<space> is invalid"},
        {"a}\\input{x", rule + "} is invalid"},
        {"caf\u00e9", rule + "\u00e9 is invalid"},
        {"a/b", rule + "/ is invalid"},
        {"my.cal", rule + ". is invalid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(styNameProblem(c.name), c.problem) << qPrintable(c.name);
}

TEST(GlyphPreview, TheDocumentDrawsTheLetterOfTheRowInTheKindsAlphabet)
{
    // Kind 0 gives \mathcal and row 1 gives B. The letter is set twice at the same origin: once
    // under a hat, with node P marking a point after it, and once with \sb, a thin rule, as its
    // subscript. The red line takes its x from P and runs the full height of the grid, from -5 to
    // 11.
    EXPECT_EQ(previewDocument("mycal", 0, 1),
              "\\documentclass[dvips]{article}\n"
              "\\usepackage[parfill]{parskip}\n"
              "\\usepackage[margin=.75in]{geometry}\n"
              "\\usepackage{mycal}\n"
              "\\def\\sb{\\mathstrut\\vrule width .1pt}\n"
              "\\usepackage[dvipsnames]{pstricks}\n"
              "\\usepackage{pst-node}\n"
              "\\pagestyle{empty}\n"
              "\\begin{document}\n"
              "\\psset{unit=20pt,gridcolor=Mahogany,subgridcolor=Apricot}%\n"
              "\\begin{pspicture}(0,-5)(16,11)\n"
              "\\psgrid\n"
              "\\psframe[linecolor=black!1](-.7,-5.7)(16.8,11.6)\n"
              "\\rput[Bl](0,0){\\psscalebox{20}{$\\hat{\\mathcal{B}}\\pnode{P}$}}\n"
              "\\rput[Bl](0,0){\\psscalebox{20}{$\\mathcal{B}_{\\sb}$}}\n"
              "\\psline[linecolor=red,arrowscale=2]{<->}(P | 0,-5)(P | 0,11)\\end{pspicture}\n"
              "\\end{document}\n");

    struct Case {
        int kind;
        int row;
        QString formula;
    };
    // Rows 0 to 25 are the capitals and 26 to 51 the small letters, so 25 is Z and 26 is a. The
    // four kinds are each tried once, at the ends of the two ranges.
    const Case cases[] = {
        {0, 0, "\\mathcal{A}"},
        {1, 25, "\\mathscr{Z}"},
        {2, 26, "\\mathbb{a}"},
        {3, 51, "\\mathfrak{z}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(previewFormula(c.kind, c.row), c.formula);
}

TEST(GlyphPreview, FourProgramsRunInTheWorkFolderEps2pngFromTheApplicationFolder)
{
    // A quote, blanks and a dollar sign would each need escaping in a shell command. The path is
    // expected back unchanged, as the program and its arguments are kept apart in a ToolCall.
    const QString app = "/opt/it's a $dir";
    const QList<ToolCall> calls = previewCommands(app);
    // The loop below indexes four calls, so a shorter list has to end the test here.
    ASSERT_EQ(calls.size(), 4);
    const QStringList expected[] = {
        {Platform::texProgram("latex"), "tmp"},
        {Platform::texProgram("dvips"), "-R0", "-Ppdf", "-otmp.ps", "tmp.dvi"},
        {Platform::texProgram("ps2eps"), "-l", "-f", "-g", "-B", "-r=3600", "tmp.ps"},
        {app + "/eps2png", "-png", "-resolution", "120", "tmp.eps"},
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(QStringList{calls[i].program} + calls[i].arguments, expected[i]);
}

TEST(GlyphPreview, OnlyAWorkFolderDirectlyInDocumentsIsTaken)
{
    QTemporaryDir root;
    const QString documents = root.path() + "/home/Documents";
    ASSERT_TRUE(QDir().mkpath(documents + "/tmp1234567"));
    ASSERT_TRUE(QDir().mkpath(documents + "/sub/tmp2345678"));
    // This folder and the one under sub really exist, so their refusal below comes from where they
    // are and not from their being absent.
    ASSERT_TRUE(QDir().mkpath(root.path() + "/home/tmp3456789"));
    ASSERT_TRUE(writeFile(documents + "/tmp4567890"));
    ASSERT_TRUE(QFile::link(documents + "/tmp1234567", documents + "/tmp5678901"));
    ASSERT_TRUE(QDir().mkpath(documents + "/newesttmp.txt.d"));
    // The temporary folder may itself be reached through a link, so the expected path is the
    // resolved one.
    const QString resolved = QFileInfo(documents + "/tmp1234567").canonicalFilePath();
    QString refusal;
    const Platform::WorkFolder parent = Platform::jobParent(documents, &refusal);
    ASSERT_EQ(parent.shownPath(), documents) << refusal.toStdString();

    struct Case {
        QByteArray pointer;
        QString folder;
    };
    const Case cases[] = {
        {"tmp1234567", resolved},
        {"\n  tmp1234567\r\n", resolved},
        {"../tmp3456789", ""},
        {"../x", ""},
        {"sub/tmp2345678", ""},
        {"tmp4567890", ""}, // a file
        {"tmp5678901", ""}, // a link
        {"tmp9999999", ""}, // gone
        {"tmp123", ""},
        {"", ""},
        {documents.toUtf8() + "/tmp1234567", ""},
    };
    for (const Case& c : cases) {
        // A new ScriptedUi for each case keeps the messages of earlier cases out of ui.texts.
        ScriptedUi ui;
        ASSERT_TRUE(writeFile(documents + "/newesttmp.txt", c.pointer));
        EXPECT_EQ(newestWorkFolder(parent).shownPath(), c.folder) << c.pointer.constData();
        // A refusal shows one message quoting the pointer without its outer whitespace. For an
        // empty pointer nothing stands between the two blanks, so the message has a double space.
        const QStringList shown =
            c.folder.isEmpty()
                ? QStringList{"Bailing out! Cannot locate folder " +
                              QString::fromUtf8(c.pointer).trimmed() + " containing fontinst data."}
                : QStringList{};
        EXPECT_EQ(ui.texts, shown);
    }

    ScriptedUi ui;
    // With the pointer file gone the message names that file, unlike the case of an empty pointer,
    // which complains about the folder.
    QFile::remove(documents + "/newesttmp.txt");
    EXPECT_EQ(newestWorkFolder(parent).shownPath(), "");
    EXPECT_EQ(ui.texts, QStringList{"Bailing out! Cannot locate file newesttmp.txt which points to "
                                    "most recent fontinst data."});
}

// A small EPS: a diagonal line in a 20 by 10 point box.
const QByteArray kSmallEps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 10\n"
                             "newpath 0 0 moveto 20 10 lineto stroke\nshowpage\n";

TEST(Eps2png, MakesThePictureBesideTheEpsAndFailsWithoutOne)
{
    QTemporaryDir root;
    const QString folder = root.path() + "/work/tmp1234567";
    // No mkpath comes first, so writeFile has to create work/tmp1234567 as well.
    ASSERT_TRUE(writeFile(folder + "/tmp.eps", kSmallEps));
    const QString script = Platform::appFolder() + "/eps2png";
    ASSERT_TRUE(QFileInfo(script).isExecutable()) << "staged with its mode";

    const QStringList call = {"-png", "-resolution", "120", "tmp.eps"};
    const Platform::ProcessResult made = Platform::runProgram(script, call, folder);
    EXPECT_EQ(made.exitCode, 0) << made.output.constData();
    QFile png(folder + "/tmp.png");
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_TRUE(png.read(8).startsWith("\x89PNG\r\n")) << "a PNG file";
    png.close();

    // Names ghostscript would read as options, an argument file or a page
    // number format.
    for (const QString& name : QStringList{"-x.eps", "@list.eps", "page%d.eps", "no suffix"}) {
        ASSERT_TRUE(writeFile(folder + "/" + name, kSmallEps));
        // The picture's name is the file's name with .eps replaced by .png, or with .png added
        // when there is no such suffix: "page%d.eps" gives "page%d.png" and "no suffix" gives "no
        // suffix.png".
        const QString picture =
            folder + "/" + (name.endsWith(".eps") ? name.chopped(4) : name) + ".png";
        EXPECT_EQ(Platform::runProgram(script, {"-png", name}, folder).exitCode, 0)
            << qPrintable(name);
        // QFileInfo gives size 0 for a file that does not exist, so this checks both that the
        // picture is there and that it is not empty.
        EXPECT_GT(QFileInfo(picture).size(), 0) << qPrintable(picture);
    }

    QFile::remove(folder + "/tmp.eps");
    // The picture from the first run has to go too, or the check below would find it and fail
    // although the script made nothing.
    QFile::remove(folder + "/tmp.png");
    const Platform::ProcessResult missing = Platform::runProgram(script, call, folder);
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(folder + "/tmp.png"));

    // No file, a resolution that is not a number, an unknown option and two files are all wrong
    // calls and end with code 2. For the missing EPS above, any code other than 0 will do.
    for (const QStringList& wrong : {QStringList{}, QStringList{"-resolution", "12x", "a.eps"},
                                     QStringList{"-gif", "a.eps"}, QStringList{"a.eps", "b.eps"}})
        EXPECT_EQ(Platform::runProgram(script, wrong, folder).exitCode, 2)
            << qPrintable(wrong.join(' '));
}

} // namespace
