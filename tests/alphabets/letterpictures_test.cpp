// The letters of a math alphabet job measured and pictured: the two
// documents, the page widths and property lists read into the metrics, the
// package name's rule, and real runs of latex and dvipng on a small build of
// cmr10.
#include "mathfonts/alphabets/glyphimages.h"
#include "mathfonts/alphabets/lettermeasure.h"
#include "mathfonts/measuringpictures.h"
#include "platform/listbox.h"
#include "tests/alphabets/alphabetfixture.h"
#include "tests/alphabets/builtalphabet.h"
#include "tests/kit/heldjobfolder.h"
#include "tests/kit/treelisting.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>

#include <limits>

using namespace Alphabets;

namespace {

// Pins the full text of both documents for kind 0, then the command of each of the four kinds.
// They share a preamble whose \mtype macro holds the kind's command, so the page loops below it do
// not depend on the kind. Each multido loop runs over 26 character codes, 65 to 90 for A to Z and
// 97 to 122 for a to z.
TEST(LetterDocuments, BothDocumentsLoadThePackageAndUseTheKindsAlphabet)
{
    // The glyph document gives one page per letter, 52 in all, each letter under a dot accent.
    EXPECT_EQ(glyphDocument("cmmcal", 0),
              "\\documentclass{article}\n\\usepackage{cmmcal}\n\\def\\mtype#1{\\mathcal{#1}}\n"
              "\\usepackage{multido}\n\\pagestyle{empty}\n\\begin{document}\n"
              "\\multido{\\i=65+1}{26}{$\\dot{\\mtype{\\char\\i}}$\\newpage}\n"
              "\\multido{\\i=97+1}{26}{$\\dot{\\mtype{\\char\\i}}$\\newpage}\n\\end{document}\n");
    // The measuring document gives two pages per letter, 104 in all: the letter alone, then the
    // letter behind a thin rule. Rule and space add up to .025 + 5.975 = 6 bp, so the letter's
    // origin lies 6 bp right of the rule's left edge. At 7200 dpi that is 6 / 72 x 7200 = 600
    // pixels, the amount taken off below to find the left side.
    EXPECT_EQ(measuringDocument("cmmcal", 0),
              "\\documentclass{article}\n\\usepackage{cmmcal}\n\\def\\mtype#1{\\mathcal{#1}}\n"
              "\\usepackage{multido}\n\\pagestyle{empty}\n\\begin{document}\n"
              "\\multido{\\i=65+1}{26}{$\\mtype{\\char\\i}$\\newpage\n"
              "\\vrule width.025bp\\hspace{5.975bp}$\\mtype{\\char\\i}$\\newpage}\n"
              "\\multido{\\i=97+1}{26}{$\\mtype{\\char\\i}$\\newpage\n"
              "\\vrule width.025bp\\hspace{5.975bp}$\\mtype{\\char\\i}$\\newpage}\n"
              "\\end{document}\n");
    // The index is the kind's number, so the order of this array matters.
    const char* commands[] = {"\\mathcal{", "\\mathscr{", "\\mathbb{", "\\mathfrak{"};
    for (int kind = 0; kind < 4; ++kind) {
        EXPECT_TRUE(glyphDocument("p", kind).contains(commands[kind])) << kind;
        EXPECT_TRUE(measuringDocument("p", kind).contains(commands[kind])) << kind;
    }
}

TEST(LetterMeasure, PictureWidthsGiveInkWidthsAndLeftSides)
{
    // The listing in the shell's order still puts every width at its page.
    const std::array<int, kMeasuringPages> listed = MathFonts::pageWidths<kMeasuringPages>(
        {"glt1.png: PNG image data, 250 x 705, 4-bit colormap, non-interlaced",
         "glt10.png: PNG image data, 700 x 9", "", "glt100.png: PNG image data, 310 x 9",
         "glt104.png: PNG image data, 1000 x 9", "glt2.png: PNG image data, 900 x 705"});
    // The width of glt<n>.png lands at index n - 1; pages that the listing does not name, and its
    // empty line, leave 0.
    EXPECT_EQ(listed[0], 250);
    EXPECT_EQ(listed[1], 900);
    EXPECT_EQ(listed[9], 700);
    EXPECT_EQ(listed[99], 310);
    EXPECT_EQ(listed[103], 1000);
    EXPECT_EQ(listed[2], 0) << "not listed";

    // Every row 100 wide alone and 700 behind the rule (left side 0), but:
    std::array<int, kMeasuringPages> widths{};
    // Row r owns two neighbouring entries, 2r for the letter alone and 2r + 1 for the one behind
    // the rule. The left side is the second less the first less 600, here 700 - 100 - 600 = 0.
    for (std::size_t row = 0; row < std::size_t(kRows); ++row) {
        widths[2 * row] = 100;
        widths[2 * row + 1] = 700;
    }
    // The width gw is the picture's width times 1.004, rounded: 250 gives 251 and 400 gives 401.6,
    // so 402. The left side uses the unscaled width: 900 - 250 - 600 = 50, where the scaled 251
    // would have given 49. A missing picture counts as width 0, hence 0 - 3 - 600 = -603 in row 1.
    const struct {
        int row, alone, behindRule, gw, leftside;
    } rows[] = {
        {0, 250, 900, 251, 50},                          // gw scaled after the left side was taken
        {4, 100, 700, 100, 0},                           // ink that begins at the origin
        {1, 3, 0, 3, -603},                              // no picture behind the rule: far left
        {26, 80, 80, 80, -600},                          // exactly 6 bp left of the origin
        {27, 80, 81, 80, -599}, {51, 400, 1000, 402, 0}, // 401.6 rounds up
    };
    // Overwrites just the rows under test; the others keep left side 0 and so must not turn up
    // among the protruding ones.
    for (const auto& r : rows) {
        widths[std::size_t(2 * r.row)] = r.alone;
        widths[std::size_t(2 * r.row + 1)] = r.behindRule;
    }
    Metrics metrics;
    // Fills gw and leftside and returns the rows whose left side is -600 or less. Row 27 at -599
    // falls just short of that bound.
    const QList<int> protruding = setLetterPictures(widths, metrics);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(metrics.gw[std::size_t(r.row)], r.gw);
        EXPECT_EQ(metrics.leftside[std::size_t(r.row)], r.leftside);
    }
    EXPECT_EQ(protruding, QList<int>({1, 26})) << "-600 or less, in row order";
    // Rows 0 to 25 are A to Z and rows 26 to 51 are a to z, so row 1 is B and row 26 is a.
    EXPECT_EQ(protrusionMessage(1), "Character B protrudes 6pt or more to the left of its nominal "
                                    "left edge and cannot be handled correctly. See manual.");
    EXPECT_TRUE(protrusionMessage(26).startsWith("Character a protrudes"));
}

TEST(LetterMeasure, WidthsAndPropertyValuesBeyondAnIntAreHeldAtItsLimits)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Scaling by 1.004 would pass the largest int, so the result is held there.
    EXPECT_EQ(MathFonts::inkWidth(kMax), kMax);
    // The arguments are the width alone, the width behind the rule and the offset to take off.
    // Here 0 - kMax - kMax lies far below the smallest int.
    EXPECT_EQ(MathFonts::leftSide(kMax, 0, kMax), kMin);
    EXPECT_EQ(MathFonts::leftSide(kMax, kMax, kMin), kMax);
    // The exact sum is kMax - 1 + 1 = kMax. Holding at the limit after each step could lose the 1,
    // for instance by adding it first and then subtracting from the held value.
    EXPECT_EQ(MathFonts::leftSide(1, kMax, -1), kMax) << "summed exactly";

    // Values are stored in thousandths, so 9999999 becomes 9999999000, well beyond an int's
    // 2147483647. The 122 is the code of z, the last letter wanted.
    const std::optional<QList<MathFonts::VplCharacter>> characters =
        MathFonts::vplCharacters("(CHARACTER D 65 (CHARWD R 9999999) (CHARIC R -9999999))\n", 122);
    ASSERT_TRUE(characters && characters->size() == 1);
    EXPECT_EQ(characters->first().advance, kMax);
    EXPECT_EQ(characters->first().italic, kMin);
}

// Builds one character block. The nested comment and MAP lists make a reader match parentheses
// instead of stopping at the first closing one. The code goes in first, since one arg call fills
// both places marked %1 and the next then fills %2.
QString block(int code, const QString& body)
{
    return QString("(CHARACTER D %1 (comment c)\n   %2\n   (MAP (SETCHAR D %1))\n   )\n")
        .arg(code)
        .arg(body);
}

TEST(LetterMeasure, PropertyListsGiveAdvanceWidthsAndItalicCorrections)
{
    // Codes 64 and 92 lie outside the letters and must be passed over without ending the scan.
    // Code 123 does end it, so the block of b (98) placed after it is not read.
    const QString vpl = "(MAPFONT D 0 (FONTNAME cmr10))\n" + block(64, "(CHARWD R 0.9)") +
                        block(65, "(CHARWD R 0.750002) (CHARIC R 0.0504)") +
                        block(66, "(CHARWD R 0.708336)") + block(68, "(CHARHT R 0.6)") +
                        block(92, "(CHARWD R 0.5)") +
                        block(102, "(CHARWD R 0.305557) (CHARIC R -0.077779)") +
                        block(123, "(CHARWD R 0.5)") + block(98, "(CHARWD R 0.1)");
    Metrics metrics;
    // The values set beforehand tell an entry that was overwritten from one that was left alone; a
    // plain 0 could not show the difference.
    metrics.subpos[1] = 7;
    metrics.ic[1] = 9;      // B without CHARIC
    metrics.subpos[2] = 42; // C is not listed
    metrics.subpos[3] = 43; // D without CHARWD
    metrics.subpos[27] = 44;
    ASSERT_TRUE(readLetterAdvances(vpl, metrics));
    // CHARWD times 1000, rounded: 0.750002 gives 750. In the same way the CHARIC of 0.0504 gives
    // 50.
    EXPECT_EQ(metrics.subpos[0], 750);
    EXPECT_EQ(metrics.ic[0], 50);
    EXPECT_EQ(metrics.subpos[1], 708);
    // A letter with a width but no CHARIC gets the correction 0, which replaces the 9 set above.
    EXPECT_EQ(metrics.ic[1], 0);
    EXPECT_EQ(metrics.subpos[2], 42);
    EXPECT_EQ(metrics.subpos[3], 43);
    // The letter f has code 102, so its row is 102 - 97 + 26 = 31. Its width 305.557 rounds to 306
    // and its correction -77.779 to -78.
    EXPECT_EQ(metrics.subpos[31], 306);
    EXPECT_EQ(metrics.ic[31], -78);
    EXPECT_EQ(metrics.subpos[27], 44) << "the scan ends at the first code above 122";

    const QString twice = block(65, "(CHARWD R 0.5)") + block(65, "(CHARWD R 0.6)");
    // Three lists that are refused: one without the block of A, one with that block twice, and one
    // where A's block closes before the CHARWD, which then belongs to no character.
    for (const QString& bad :
         {block(66, "(CHARWD R 0.5)"), twice, QString("(CHARACTER D 65)\n(CHARWD R 0.5)\n")}) {
        // Works on a copy, so that a refused list can be seen to leave the advance widths as they
        // were.
        Metrics unchanged = metrics;
        EXPECT_FALSE(readLetterAdvances(bad, unchanged)) << bad.toStdString();
        EXPECT_EQ(unchanged.subpos, metrics.subpos);
    }
}

// Sets up what a finished build would leave behind, so that MakeMetrics and Makeglyphs can run
// without one. Tests call openJob first, because it also gives the two paths below their values.
class LetterPictures : public AlphabetTest {
protected:
    // The window on an empty master folder, its last build a work folder
    // holding the cmr10 stand-in "cmrx".
    QPointer<class MathAlphabetWin> openJob()
    {
        EXPECT_TRUE(MathTimeStandIn::installSupportTree(texmf));
        // A function shares the class's name and hides it, so the type has to be written with the
        // word class.
        QPointer<class MathAlphabetWin> window = MathAlphabetWin();
        if (!window)
            return window;
        master = folder("job");
        window->Listbox2_DropObject({master});
        work = sandbox.documents() + "/tmp4711000";
        const QString problem = BuiltAlphabet::make(work, "cmrx", 0);
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        // Both runs work in this folder, which a real build would have set.
        window->tmpfolder = heldJobFolder(work);
        window->TextField2->setText(" cmrx ");
        window->TextField3->setText(" cmrx ");
        return window;
    }

    // A file that cannot be opened gives a text of its own, so that a missing file is not mistaken
    // for an empty one.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    static QStringList files(const QString& folder, const QString& pattern)
    {
        return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
    }

    QString master, work;
};

TEST_F(LetterPictures, AMeasuringRunOfCmr10WritesTheMetricsAndThePicturesFollow)
{
    QPointer<class MathAlphabetWin> window = openJob();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->MakeMetrics());
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();

    const QString tmp = master + "/tmp";
    // Two pages for each of 52 letters.
    EXPECT_EQ(files(tmp, "glt*.png").size(), 104);
    const QStringList listing = QString(read(tmp + "/lst.txt")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(listing.size(), 104);
    EXPECT_TRUE(listing[0].startsWith("glt1.png: PNG image data, "));
    EXPECT_TRUE(listing[1].startsWith("glt10.png: ")) << "the shell's order";
    const QStringList metricsFile = QString(read(master + "/metrics")).split('\n');
    // The newline after the last of the 52 lines leaves an empty 53rd piece when the text is
    // split.
    ASSERT_EQ(metricsFile.size(), 53);
    EXPECT_EQ(metricsFile.last(), "") << "52 lines, each ended";
    // Reading the file back and comparing all four arrays shows that the file and the window
    // agree.
    const std::optional<Metrics> stored = parseMetrics(metricsFile);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->gw, window->gw);
    EXPECT_EQ(stored->leftside, window->leftside);
    EXPECT_EQ(stored->subpos, window->subpos);
    EXPECT_EQ(stored->ic, window->ic);

    // Hand check of "A" from cmr10's TFM: its advance is 0.750002 x 10 pt,
    // 7.50002 / 72.27 x 7200 = 747.2 pixels at 7200 dpi. Its ink is symmetric
    // in that box, so the picture of "A" alone (gw / 1.004) is the advance
    // less the measured left side on both sides, within a few pixels; the left
    // side itself is a small positive bearing.
    const double advance = 7.50002 / 72.27 * 7200;
    EXPECT_GT(window->leftside[0], 0);
    EXPECT_LT(window->leftside[0], 60);
    // Dividing by 1.004 undoes the widening of gw. With a left side of 30, say, the ink would be
    // 747.2 - 60 = 687.2 wide and gw 690.
    EXPECT_NEAR(window->gw[0] / 1.004, advance - 2 * window->leftside[0], 4.0);
    EXPECT_EQ(window->subpos[0], 750) << "1000 x CHARWD";
    EXPECT_EQ(window->ic[0], 0);
    EXPECT_EQ(window->subpos[31], 306) << "f";
    EXPECT_EQ(window->ic[31], 78) << "f's CHARIC";

    // The pictures of the editor: exactly gl1 to gl52 move, other pictures
    // in the work folder that begin with "gl" stay where they are.
    for (const char* name : {"glt7.png", "gl53.png", "glossary.png"})
        ASSERT_TRUE(writeFile(work + "/" + name, "not a letter"));
    // An older picture under a letter's name must give way to the new one, while a file with
    // another name in imgs must survive.
    ASSERT_TRUE(writeFile(master + "/imgs/gl1.png", "older picture"));
    ASSERT_TRUE(writeFile(master + "/imgs/notes.txt", "kept"));
    ASSERT_TRUE(window->Makeglyphs());
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    EXPECT_FALSE(window->needglyphs);
    EXPECT_EQ(window->mf, master + "/imgs");
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running Makeglyphs");
    // The names are sorted as text, gl10 before gl2, to match the order of the folder's listing.
    QStringList pictures = MathFonts::pictureNames("gl", 52);
    pictures.sort();
    EXPECT_EQ(files(master + "/imgs", "gl*.png"), pictures);
    QString error;
    // The placeholder text is no PNG, so a size can be read only if the new picture took its
    // place.
    EXPECT_TRUE(MathFonts::pngSize(read(master + "/imgs/gl1.png"), &error)) << "replaced";
    EXPECT_EQ(read(master + "/imgs/notes.txt"), "kept");
    EXPECT_EQ(files(work, "gl*.png"), QStringList({"gl53.png", "glossary.png", "glt7.png"}));
    // Makeglyphs leaves the measuring pictures in tmp alone.
    EXPECT_EQ(files(tmp, "glt*.png").size(), 104);
    EXPECT_TRUE(read(work + "/gl.tex").contains("\\usepackage{cmrx}\n"));

    // A property list without the block of "A": the message, and neither the
    // arrays nor "metrics" change.
    const QByteArray metricsBefore = read(master + "/metrics");
    // Puts a recognisable value in gw; had the failing run stored its widths, the ones would be
    // gone.
    window->gw.fill(1);
    const auto scribbled = window->gw;
    // Renames the start of A's block and keeps its parentheses, so the rest of the list still
    // reads as before.
    ASSERT_TRUE(writeFile(work + "/cmrx.vpl",
                          QByteArray(read(work + "/cmrx.vpl")).replace("(CHARACTER D 65", "(X")));
    EXPECT_FALSE(window->MakeMetrics());
    EXPECT_EQ(ui.texts, QStringList{"Error searching cmrx.vpl for (CHARACTER D 65"});
    EXPECT_EQ(read(master + "/metrics"), metricsBefore);
    EXPECT_EQ(window->gw, scribbled);
}

TEST_F(LetterPictures, AnImgsFileMakesTheMoveFailAndTheStatusSaysSo)
{
    QPointer<class MathAlphabetWin> window = openJob();
    ASSERT_TRUE(window);
    // A plain file stands where the folder should be, so the very first picture cannot be moved.
    ASSERT_TRUE(writeFile(master + "/imgs", "a file"));
    EXPECT_FALSE(window->Makeglyphs());
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running Makeglyphs---FAILED");
    EXPECT_EQ(ui.texts, QStringList{"Unable to move gl1.png to " + master + "/imgs"});
    // The flag is still set after a failure, which keeps the pictures due.
    EXPECT_TRUE(window->needglyphs);
    EXPECT_EQ(read(master + "/imgs"), "a file");
}

TEST_F(LetterPictures, LinkedPictureFoldersAreRefusedAndNothingOutsideChanges)
{
    QPointer<class MathAlphabetWin> window = openJob();
    ASSERT_TRUE(window);
    const QString outside = folder("elsewhere");
    ASSERT_TRUE(writeFile(outside + "/gl1.png", "the user's own picture"));
    for (const char* name : {"imgs", "tmp"}) {
        SCOPED_TRACE(name);
        const QString link = master + '/' + name;
        ASSERT_TRUE(QFile::link(outside, link));
        const QStringList before = treeListing(outside);
        ui.texts.clear();
        // Makeglyphs writes to imgs and MakeMetrics to tmp. The name is wrapped in a QByteArray
        // because comparing two char pointers would compare addresses.
        EXPECT_FALSE(QByteArray(name) == "imgs" ? window->Makeglyphs() : window->MakeMetrics());
        EXPECT_EQ(ui.texts.size(), 1);
        EXPECT_TRUE(ui.texts.value(0).contains(link)) << ui.texts.join('\n').toStdString();
        EXPECT_EQ(treeListing(outside), before);
        // Removes the link itself and not the folder it points to, so the next turn has just one
        // link in place.
        ASSERT_TRUE(QFile::remove(link));
    }
}

TEST_F(LetterPictures, NothingRunsWithoutAWorkFolderOrWithNamesUnfitForTheDocuments)
{
    QPointer<class MathAlphabetWin> window = openJob();
    ASSERT_TRUE(window);
    const QString removed = sandbox.documents() + "/tmp4711001";
    // Each row spoils one input and leaves the others usable. The message for the package name
    // reports the first character that is not allowed, here the closing brace and not the
    // backslash after it.
    const struct {
        const char* what;
        Platform::WorkFolder workFolder;
        const char* package;
        const char* font;
        QString message;
        bool glyphsToo; // Makeglyphs refuses as well; it reads no font name
    } cases[] = {
        {"no build yet",
         {},
         "cmrx",
         "cmrx",
         "No work folder of a build found---please run Process first.",
         true},
        {"work folder removed", goneJobFolder(removed), "cmrx", "cmrx",
         "The folder " + removed +
             " is no longer the one this program made for the job: it is gone. Nothing in it is "
             "run or read.",
         true},
        {"a package name that would inject TeX", heldJobFolder(work), "cmrx}\\input{evil", "cmrx",
         "Bailing out---the sty name must contain only =, -, _, numbers, upper and lower case "
         "letters only: } is invalid",
         true},
        {"a font name that leaves the folder", heldJobFolder(work), "cmrx", "../cmrx",
         "Invalid name for the new font: ../cmrx", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Folder and both names are set anew each turn, so no row inherits the fault of the one
        // before.
        window->tmpfolder = c.workFolder;
        window->TextField3->setText(c.package);
        window->TextField2->setText(c.font);
        ui.texts.clear();
        EXPECT_FALSE(window->MakeMetrics());
        EXPECT_EQ(ui.texts, QStringList{c.message});
        if (c.glyphsToo) {
            ui.texts.clear();
            EXPECT_FALSE(window->Makeglyphs());
            EXPECT_EQ(ui.texts, QStringList{c.message});
            EXPECT_EQ(window->TextArea1->toPlainText(), "Running Makeglyphs---FAILED");
        }
    }
    // After all the rows neither document, nor the metrics, nor the tmp folder exists: each
    // refusal came before anything was written.
    EXPECT_FALSE(QFileInfo::exists(work + "/glt.tex"));
    EXPECT_FALSE(QFileInfo::exists(work + "/gl.tex"));
    EXPECT_FALSE(QFileInfo::exists(master + "/metrics"));
    EXPECT_FALSE(QFileInfo::exists(master + "/tmp"));
}

} // namespace
