// One whole pass through the OpenType installer window on a Latin Modern
// font, as a user takes it: drop, "Prepare", "Run otfinst" (the real scripts
// with the real otftotfm), "Install" into TEXMFHOME, "updmap" with the real
// updmap-user, and "Test", whose sheet embeds the installed font. Families
// pieced together from Latin Modern and URW faces, some with old-style
// figures and some without, go on to a document that uses the package.
#include "core/bprefs.h"
#include "core/module1.h"
#include "core/shell.h"
#include "installers/opentype/fontintake.h"
#include "installers/opentype/otfinstwindow.h"
#include "installers/opentype/otftotfmpath.h"
#include "installers/opentype/supportcheck.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tests/app/appreset.h"
#include "tests/kit/busystop.h"
#include "tests/kit/faketerminal.h"
#include "tests/kit/recorders.h"
#include "tests/kit/screenshot.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

const QString kLatinModern = "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf";

QStringList logLines()
{
    QFile log(Module1::logfile);
    EXPECT_TRUE(log.open(QIODevice::ReadOnly)) << Module1::logfile.toStdString();
    return QString::fromUtf8(log.readAll()).split('\n');
}

class OtfinstPassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetApplication();
        startProgram(ui);
        ui.modalTitles.clear();
        BPrefs::setValue("sudo", 0);
        BPrefs::setValue("method", 0);
    }
    void TearDown() override
    {
        resetApplication();
        Module1::MapsFound.clear();
    }

    TexSandbox sandbox;
    ScriptedUi ui;
    RecordingPrivileged privileged{true};
    RecordingDesktop desktop;
};

// Faces of Latin Modern (all with old-style figures) and of URW's Nimbus
// Roman (none), pieced together into one family.
const QString kLm = "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-";
const QString kUrw = "/usr/share/fonts/opentype/urw-base35/NimbusRoman-";
struct FiguresCase {
    const char* name;
    const char* berry;
    QList<QPair<QString, QString>> fonts; // stand-in name, font copied
    QStringList faces;                    // PostScript names of the faces
    bool oldstyleDefault;
    friend void PrintTo(const FiguresCase& c, std::ostream* out) { *out << c.name; }
};

class OtfinstFiguresTest : public OtfinstPassTest,
                           public ::testing::WithParamInterface<FiguresCase> {};

// The glyphs of the digits that a PDF embeds, by the PostScript name of their
// font: the CharSet of each font descriptor, which pdfTeX writes in the clear
// when its objects are not compressed. Old-style figures are glyphs of their
// own ("one.taboldstyle"), the lining ones are "one", "two"...
QMap<QString, QStringList> digitGlyphs(const QString& pdf)
{
    QFile file(pdf);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << pdf.toStdString();
    const QString text = QString::fromLatin1(file.readAll());
    static const QRegularExpression descriptor(
        R"(/FontName\s*/[A-Z]{6}\+(\S+)\s[^>]*/CharSet\s*\(([^)]*)\))");
    static const QRegularExpression digit(
        R"(^(zero|one|two|three|four|five|six|seven|eight|nine)(\.|$))");
    QMap<QString, QStringList> found;
    for (const QRegularExpressionMatch& match : descriptor.globalMatch(text)) {
        for (const QString& glyph : match.captured(2).split('/', Qt::SkipEmptyParts)) {
            if (digit.match(glyph).hasMatch())
                found[match.captured(1)] << glyph;
        }
    }
    return found;
}

} // namespace

TEST_F(OtfinstPassTest, APersonalInstallationEnablesTheMapAndTheTestSheetEmbedsTheFont)
{
    const QString fonts = sandbox.root() + "/work/LatinModern";
    QDir().mkpath(fonts);
    ASSERT_TRUE(QFile::copy(kLatinModern, fonts + "/lmroman10-regular.otf"));
    QPointer<class otfinstWindow> w = otfinstWindow();
    w->show();
    w->Listbox1_DropObject({fonts});
    ASSERT_EQ(w->shortname, "latinmodernroman");
    w->TextField3->setText("zlm");
    w->PushButton4->click();
    w->PushButton1->click();
    ASSERT_EQ(w->StaticText9->text(), "Ready to run 'Test' or 'Install'")
        << ui.texts.join("|").toStdString();
    EXPECT_FALSE(w->PushButton3->isEnabled());

    ui.texts.clear();
    w->PushButton2->click();
    ASSERT_EQ(w->StaticText9->text(), "Ready to run 'updmap'") << ui.texts.join("|").toStdString();
    EXPECT_TRUE(w->PushButton3->isEnabled());
    const QString vendor = w->installVendor;
    EXPECT_EQ(vendor, "lcdftools") << "the Vendor field is blank: the scripts' own name";
    const QString home = Module1::texmfhome;
    for (const QString& file :
         {QString("/tex/latex/latinmodernroman/latinmodernroman.sty"),
          "/fonts/map/dvips/" + vendor + "/latinmodernroman.map",
          "/fonts/tfm/" + vendor + "/latinmodernroman/T1-latinmodernroman-regular.tfm",
          "/fonts/vf/" + vendor + "/latinmodernroman/T1-latinmodernroman-regular.vf",
          "/fonts/type1/" + vendor + "/latinmodernroman/LMRoman10-Regular.pfb"})
        EXPECT_TRUE(QFileInfo::exists(home + file)) << file.toStdString();
    EXPECT_FALSE(QDir(home + "/fonts/enc/dvips/" + vendor + "/latinmodernroman").isEmpty());

    ui.texts.clear();
    w->PushButton3->click();
    EXPECT_EQ(ui.texts, refreshAlerts());
    EXPECT_EQ(w->StaticText9->text(), "Finished 'updmap'");
    EXPECT_TRUE(w->installed);
    EXPECT_FALSE(QFileInfo::exists(Module1::texmfvar + "/fonts/tfm")) << "TEXMFVAR's fonts went";
    const QByteArray listed = Platform::runProgram(Platform::texProgram("updmap-user"),
                                                   {"--listmaps"}, sandbox.root(), -1)
                                  .output;
    EXPECT_TRUE(listed.contains("Map\tlatinmodernroman.map\tenabled")) << listed.toStdString();
    const QStringList log = logLines();
    ASSERT_GE(log.size(), 7);
    EXPECT_EQ(log.mid(log.size() - 7),
              QStringList({"%Available encodings: T1,TS1",
                           "%Available options: scaled, lining, oldstyle (default), rm(default), "
                           "sf, tt",
                           "%Available text styles from nfssext-cfr: \\textln (lining style), "
                           "\\textos (oldstyle figures), \\textsw (italic swash), \\textsu "
                           "(superior figures), \\textsi (inferior figures)",
                           "\\usepackage[rm]{latinmodernroman}",
                           "\\usepackage[T1,TS1]{fontenc}%change so last entry is default "
                           "encoding",
                           "%Copy last 5 lines to your 'Latex font choices' file", ""}));

    ui.texts.clear();
    w->PushButton6->click();
    EXPECT_FALSE(ui.texts.contains("No .fd files installed for zlm"));
    ASSERT_EQ(desktop.opened.size(), 1);
    const QString pdf = desktop.opened.first();
    EXPECT_EQ(QFileInfo(pdf).fileName(), "test.pdf");
    const QByteArray embedded = Platform::runProgram("/usr/bin/pdffonts", {pdf}).output;
    EXPECT_TRUE(embedded.contains("+LMRoman10-Regular ")) << embedded.toStdString();
}

// Taken from the drop to a document that uses the package: with its default
// options every face reaches the page, and "oldstyle" and "lining" lose none
// either. Old-style figures are the default only when every face has them.
// Each face prints old-style figures where the options ask for them and it
// has them, lining figures otherwise.
TEST_P(OtfinstFiguresTest, EveryFaceReachesThePageWhateverFacesHaveOldStyleFigures)
{
    const FiguresCase& c = GetParam();
    const QString fonts = sandbox.root() + "/work/" + c.name;
    QDir().mkpath(fonts);
    for (const auto& [name, from] : c.fonts)
        ASSERT_TRUE(QFile::copy(from, fonts + "/" + name)) << name.toStdString();
    QPointer<class otfinstWindow> w = otfinstWindow();
    w->show();
    w->Listbox1_DropObject({fonts});
    w->TextField2->setText(c.name);
    w->TextField3->setText(c.berry);
    w->TextField4->setText("/tex/latex/" + Otfinst::shortform(c.name) + "/");
    w->PushButton4->click();
    w->PushButton1->click();
    ASSERT_EQ(w->StaticText9->text(), "Ready to run 'Test' or 'Install'")
        << ui.texts.join("|").toStdString();
    w->PushButton2->click();
    ASSERT_EQ(w->StaticText9->text(), "Ready to run 'updmap'") << ui.texts.join("|").toStdString();
    w->PushButton3->click();
    ASSERT_EQ(w->StaticText9->text(), "Finished 'updmap'") << ui.texts.join("|").toStdString();
    const QString package = w->shortname;
    // The report names the figures the package takes by default.
    EXPECT_TRUE(logLines().contains(
        c.oldstyleDefault
            ? "%Available options: scaled, lining, oldstyle (default), rm(default), sf, tt"
            : "%Available options: scaled, lining (default), oldstyle, rm(default), sf, tt"))
        << logLines().join('\n').toStdString();

    for (const QString option : {"", "oldstyle", "lining"}) {
        SCOPED_TRACE(option.toStdString());
        const QString folder = fonts + "/doc-" + (option.isEmpty() ? "default" : option);
        writeFile(folder + "/doc.tex", "\\pdfobjcompresslevel=0\n\\documentclass{article}\n"
                                       "\\usepackage[T1]{fontenc}\n"
                                       "\\usepackage[" +
                                           option.toUtf8() + "]{" + package.toUtf8() +
                                           "}\n\\begin{document}\nRoman 1984 "
                                           "\\textit{italic 1984} \\textbf{bold 1984} "
                                           "\\textbf{\\textit{bold italic 1984}}\n"
                                           "\\end{document}\n");
        const Platform::ProcessResult tex = Platform::runProgram(
            Platform::texProgram("pdflatex"), {"-interaction=nonstopmode", "doc.tex"}, folder, -1);
        ASSERT_EQ(tex.exitCode, 0) << tex.output.toStdString();
        QFile logFile(folder + "/doc.log");
        ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
        const QString texLog = QString::fromUtf8(logFile.readAll());
        EXPECT_FALSE(texLog.contains("Font shape")) << texLog.toStdString();
        // The family that the figures chose.
        const bool oldstyle = option == "oldstyle" || (option.isEmpty() && c.oldstyleDefault);
        EXPECT_TRUE(texLog.contains("File: T1" + QString(c.berry) + (oldstyle ? "j" : "") + ".fd "))
            << texLog.toStdString();
        const QString embedded = QString::fromUtf8(
            Platform::runProgram("/usr/bin/pdffonts", {folder + "/doc.pdf"}).output);
        for (const QString& face : c.faces)
            EXPECT_TRUE(embedded.contains("+" + face + " ")) << embedded.toStdString();
        const QMap<QString, QStringList> digits = digitGlyphs(folder + "/doc.pdf");
        for (const QString& face : c.faces) {
            SCOPED_TRACE(face.toStdString());
            // Of the faces, Latin Modern's have old-style figures.
            const bool wanted = oldstyle && face.startsWith("LMRoman");
            const QStringList glyphs = digits.value(face);
            EXPECT_EQ(glyphs.size(), 4) << glyphs.join(' ').toStdString(); // of 1984
            for (const QString& glyph : glyphs)
                EXPECT_EQ(glyph.contains("oldstyle"), wanted) << glyph.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Families, OtfinstFiguresTest,
    // Where only some faces have old-style figures: in the medium series the
    // upright has them and the italic not, in the bold series the reverse.
    // (Each case runs otftotfm on every face: the cases are few.)
    ::testing::Values(FiguresCase{"SomeFacesLackOnum",
                                  "zsa",
                                  {{"StandIn-Regular.otf", kLm + "regular.otf"},
                                   {"StandIn-Italic.otf", kUrw + "Italic.otf"},
                                   {"StandIn-Bold.otf", kUrw + "Bold.otf"},
                                   {"StandIn-BoldItalic.otf", kLm + "bolditalic.otf"}},
                                  {"LMRoman10-Regular", "NimbusRoman-Italic", "NimbusRoman-Bold",
                                   "LMRoman10-BoldItalic"},
                                  false},
                      FiguresCase{"EveryFaceHasOnum",
                                  "zsb",
                                  {{"StandIn-Regular.otf", kLm + "regular.otf"},
                                   {"StandIn-Italic.otf", kLm + "italic.otf"},
                                   {"StandIn-Bold.otf", kLm + "bold.otf"},
                                   {"StandIn-BoldItalic.otf", kLm + "bolditalic.otf"}},
                                  {"LMRoman10-Regular", "LMRoman10-Italic", "LMRoman10-Bold",
                                   "LMRoman10-BoldItalic"},
                                  true}),
    [](const ::testing::TestParamInfo<FiguresCase>& info) { return std::string(info.param.name); });

// A drop that is refused after a whole installation ends that job: no step
// is left that would run the last family's scripts on the refused folder.
TEST_F(OtfinstPassTest, ARefusedDropAfterAnInstallationLeavesOnlyTheDropTarget)
{
    const QString fonts = sandbox.root() + "/work/LatinModern";
    QDir().mkpath(fonts);
    ASSERT_TRUE(QFile::copy(kLatinModern, fonts + "/lmroman10-regular.otf"));
    const QString trueType = sandbox.root() + "/work/DejaVu";
    QDir().mkpath(trueType);
    ASSERT_TRUE(QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                            trueType + "/DejaVuSans.otf"));
    QPointer<class otfinstWindow> w = otfinstWindow();
    w->show();
    w->Listbox1_DropObject({fonts});
    w->TextField3->setText("zlm");
    w->PushButton4->click();
    w->PushButton1->click();
    w->PushButton2->click();
    w->PushButton3->click();
    ASSERT_EQ(w->StaticText9->text(), "Finished 'updmap'") << ui.texts.join("|").toStdString();
    for (QPushButton* step :
         {w->PushButton1, w->PushButton2, w->PushButton3, w->PushButton4, w->PushButton6})
        ASSERT_TRUE(step->isEnabled()) << step->text().toStdString();

    const struct {
        const char* what;
        QStringList paths;
        QString status;
    } cases[] = {
        {"TrueType-flavored fonts", {trueType}, "Refused: not PostScript-flavored fonts"},
        {"two folders", {fonts, fonts}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.texts.clear();
        w->Listbox1_DropObject(c.paths);
        EXPECT_EQ(ui.texts.size(), 1) << ui.texts.join("|").toStdString();
        for (QPushButton* step :
             {w->PushButton1, w->PushButton2, w->PushButton3, w->PushButton4, w->PushButton6})
            EXPECT_FALSE(step->isEnabled()) << step->text().toStdString();
        EXPECT_TRUE(w->Listbox1->isEnabled());
        EXPECT_EQ(w->Listbox1->rowCount(), 0);
        for (QLineEdit* field :
             {w->TextField1, w->TextField2, w->TextField3, w->TextField4, w->TextField5})
            EXPECT_EQ(field->text(), "");
        EXPECT_EQ(w->StaticText9->text(), c.status);
        EXPECT_TRUE(w->srcfolder.isNull());
        EXPECT_EQ(w->fontfolder, "");
    }
    saveScreenshot(w, "failure-otfinst-refused-after-install");
}

// "updmap" removes TEXMFVAR's fonts folder without a question only after an
// "Install" of this window has copied what the scripts left there.
TEST_F(OtfinstPassTest, AFailedInstallLeavesUpdmapOffAndUpdmapAsksBeforeRemovingTheOnlyCopy)
{
    const QString tfm = Module1::texmfvar + "/fonts/tfm/lcdftools/minion/T1-minion-regular.tfm";
    writeFile(tfm);
    writeFile(Module1::texmfvar + "/fonts/map/dvips/lcdftools/lcdftools.map");
    writeFile(Module1::texmfhome + "/tex/latex/minion/minion.sty");
    QPointer<class otfinstWindow> w = otfinstWindow();
    w->show();
    w->shortname = "minion";
    w->TextField3->setText("pmn");
    w->TextField4->setText("/tex/latex/minion/");

    BPrefs::setValue("method", 1);
    privileged.outcome = HandOver::Dismissed;
    w->PushButton2_Action();
    EXPECT_EQ(ui.texts.last(), Module1::handOverFailure(HandOver::Dismissed));
    EXPECT_FALSE(w->PushButton3->isEnabled());

    BPrefs::setValue("method", 0);
    privileged.outcome = HandOver::Ran;
    ui.texts.clear();
    ui.answerNo();
    w->PushButton3_Action();
    ASSERT_FALSE(ui.texts.isEmpty());
    EXPECT_EQ(ui.texts.first(), "'Install' has not finished in this window, so the fonts that "
                                "otfinst made may exist only in " +
                                    Module1::texmfvar + "/fonts. Remove that folder all the same?");
    EXPECT_EQ(ui.riskyQuestions, QStringList{ui.texts.first()});
    EXPECT_TRUE(QFileInfo::exists(tfm));

    ui.texts.clear();
    w->PushButton2_Action();
    EXPECT_TRUE(w->PushButton3->isEnabled()) << ui.texts.join("|").toStdString();
    w->PushButton3_Action(); // no question: an unexpected one fails the test
    EXPECT_FALSE(QFileInfo::exists(Module1::texmfvar + "/fonts/tfm"));
    EXPECT_TRUE(QFileInfo::exists(Module1::texmfhome + "/fonts/tfm/lcdftools/minion/"
                                                       "T1-minion-regular.tfm"));
}

// A vendor's map holds the lines of its every family. A run of a third
// family that is stopped after its script rewrote the map (the real script,
// held where it would write its first .fd file, a pipe that nobody writes)
// puts the map back byte for byte: the other families' lines, and the line
// of an earlier run of the family that the run replaced, in their places.
// The run's other files go.
TEST_F(OtfinstPassTest, AStoppedRunOfAVendorsThirdFamilyPutsTheVendorsMapBackAsItWas)
{
    const QString fonts = sandbox.root() + "/work/LatinModern";
    QDir().mkpath(fonts);
    ASSERT_TRUE(QFile::copy(kLatinModern, fonts + "/lmroman10-regular.otf"));
    QPointer<class otfinstWindow> w = otfinstWindow();
    w->show();
    w->Listbox1_DropObject({fonts});
    w->TextField3->setText("zlm");
    w->PushButton4->click();
    ASSERT_TRUE(w->PushButton1->isEnabled()) << ui.texts.join("|").toStdString();
    const QString vendorFonts = Module1::texmfvar + "/fonts";
    const QString map = vendorFonts + "/map/dvips/lcdftools/lcdftools.map";
    const QString otherEncoding = vendorFonts + "/enc/dvips/lcdftools/a_alpha1.enc";
    const QByteArray before =
        "% Automatically maintained by otftotfm or other programs. Do not edit.\n\n"
        "T1-alpha-regular--base Alpha-Regular \"AutoEnc_alpha1 ReEncodeFont\" <[a_alpha1.enc "
        "<Alpha-Regular.pfb\n"
        "TS1-latinmodernroman-regular--base LMRoman10-Regular \"AutoEnc_earlier "
        "ReEncodeFont\" <[a_earlier.enc <LMRoman10-Regular.pfb\n"
        "T1-beta-bold--base Beta-Bold \"AutoEnc_alpha1 ReEncodeFont\" <[a_alpha1.enc "
        "<Beta-Bold.pfb\n";
    writeFile(map, before);
    writeFile(otherEncoding, "/AutoEnc_alpha1 [ ] def\n");
    const QString held = Module1::texmfhome + "/tex/latex/latinmodernroman/TS1zlm.fd";
    ASSERT_EQ(::mkfifo(QFile::encodeName(held).constData(), 0600), 0);

    FakeTerminal terminal;
    Privileged::setInstance(nullptr); // the system's own, with the stand-in terminal
    ui.texts.clear();
    {
        // Once the map holds the run's line in place of the earlier one.
        StopPresser presser([&map, &before] {
            QFile file(map);
            const QByteArray now = file.open(QIODevice::ReadOnly) ? file.readAll() : before;
            return now != before && now.contains("\nTS1-latinmodernroman-regular--base ") &&
                   !now.contains("AutoEnc_earlier");
        });
        w->PushButton1->click();
    }
    Privileged::setInstance(&privileged);

    EXPECT_EQ(ui.texts, QStringList{"Stopped.\nThe command running was: " +
                                    Otfinst::scriptCommand(w->srcfolder.shownPath(), 0, fonts) +
                                    "\nIt was ended; no command after it was run."})
        << ui.texts.join('|').toStdString();
    QFile mapFile(map);
    ASSERT_TRUE(mapFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(mapFile.readAll().toStdString(), before.toStdString());
    EXPECT_EQ(QDir(vendorFonts + "/enc/dvips/lcdftools").entryList(QDir::Files | QDir::Hidden),
              QStringList{"a_alpha1.enc"});
    for (const char* kind : {"tfm", "vf", "type1"})
        EXPECT_FALSE(QFileInfo::exists(vendorFonts + "/" + kind)) << kind;
}

// An otftotfm path that names no program stops "Prepare" with one message
// before anything is made; a script whose otftotfm has gone since names it in
// one line, without Python's traceback, and "Run otfinst" ends "failed".
TEST_F(OtfinstPassTest, AMissingOtftotfmIsNamedInOnePlainLine)
{
    const QString fonts = sandbox.root() + "/work/LatinModern";
    QDir().mkpath(fonts);
    ASSERT_TRUE(QFile::copy(kLatinModern, fonts + "/lmroman10-regular.otf"));
    const QString missing = sandbox.root() + "/no/otftotfm";
    BPrefs::setValue("otftotfm", missing);
    QPointer<class otfinstWindow> w = otfinstWindow();
    w->show();
    w->Listbox1_DropObject({fonts});
    w->TextField3->setText("zlm");
    ui.texts.clear();
    w->PushButton4->click();
    EXPECT_EQ(ui.texts, QStringList{Otfinst::otftotfmProblem(missing)});
    EXPECT_TRUE(ui.texts.value(0).contains(missing));
    EXPECT_TRUE(w->srcfolder.isNull()) << "no script folder";
    EXPECT_FALSE(w->PushButton1->isEnabled());
    EXPECT_EQ(w->StaticText9->text(), "Prepare failed.");
    saveScreenshot(w, "failure-otfinst-prepare");

    BPrefs::setValue("otftotfm", "");
    ui.texts.clear();
    w->PushButton4->click();
    ASSERT_TRUE(w->PushButton1->isEnabled()) << ui.texts.join("|").toStdString();
    const QString script = w->srcfolder.shownPath() + "/otfinst0";
    QFile scriptFile(script);
    ASSERT_TRUE(scriptFile.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(scriptFile.readAll());
    scriptFile.close();
    const QString line = "otftotfmpath = '" + Platform::texProgram("otftotfm") + "'";
    ASSERT_TRUE(text.contains(line)) << text.toStdString();
    ASSERT_TRUE(writeFile(
        script, QString(text).replace(line, "otftotfmpath = '" + missing + "'").toUtf8()));
    const Platform::ProcessResult run =
        Platform::runProgram("python3", {script, fonts}, w->srcfolder.shownPath(), -1);
    EXPECT_EQ(run.exitCode, 1);
    const QStringList said = QString::fromUtf8(run.output).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.last(), "otfinst: cannot run " + missing + ": No such file or directory");
    EXPECT_FALSE(run.output.contains("Traceback")) << run.output.toStdString();

    ui.texts.clear();
    w->PushButton1->click();
    ASSERT_EQ(ui.texts.size(), 1);
    // The box tells the cause, as the script said it.
    EXPECT_TRUE(ui.texts[0].startsWith("Bailing out! The script otfinst0 ended with status 1.\n\n"
                                       "The end of its error output:\n"))
        << ui.texts[0].toStdString();
    EXPECT_TRUE(
        ui.texts[0].endsWith("\notfinst: cannot run " + missing + ": No such file or directory"))
        << ui.texts[0].toStdString();
    EXPECT_EQ(w->StaticText9->text(), "Run otfinst failed.");
    saveScreenshot(w, "failure-otfinst-run");
}

TEST(OtftotfmProblem, NamesWhyAPathCannotRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath("plain");
    ASSERT_TRUE(writeFile(plain, "not a program"));
    const struct {
        QString path;
        const char* why; // "" for none
    } cases[] = {
        {Platform::texProgram("otftotfm"), ""},
        {"otftotfm", "it is not an absolute path"},
        {dir.filePath("none"), "there is no such file"},
        {dir.path(), "it is not a file"},
        {plain, "it is not executable"},
    };
    for (const auto& c : cases) {
        const QString problem = Otfinst::otftotfmProblem(c.path);
        if (*c.why == '\0')
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        else
            EXPECT_TRUE(problem.contains(QString(": ") + c.why + ".")) << problem.toStdString();
    }
    EXPECT_EQ(Otfinst::otftotfmProgram("  "), Platform::texProgram("otftotfm"));
    EXPECT_EQ(Otfinst::otftotfmProgram(" /opt/otftotfm "), "/opt/otftotfm");
}
