// The FontSite window in a TeX sandbox, on the stand-in of the support files
// and the CD copy: opening (the catalogue, the remembered places, each
// failure of the set-up), "Go" into each tree with the files each family gets,
// the names refused, TEXMFVAR emptied only when the user agrees, the hand-over
// for the local tree, the test document and "Show test".
#include "installers/afm2tfm/grabfsfontwin.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "installers/afm2tfm/fontsitetest.h"
#include "maps/updmapcommand.h"
#include "platform/busywindow.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "tds/tdstransfer.h"
#include "tests/app/appreset.h"
#include "tests/fontnames/menucommand.h"
#include "tests/kit/fontsitestandin.h"
#include "tests/kit/heldjobfolder.h"
#include "tests/kit/jobturn.h"
#include "tests/kit/recorders.h"
#include "tests/kit/screenshot.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"
#include "tests/tds/filesbelow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QtMath>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList workFolders()
{
    return QDir(Platform::documentsFolder()).entryList({"tmp*"}, QDir::Dirs);
}

class GrabFSFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetApplication();
        startProgram(ui);
        ui.modalTitles.clear();
        BPrefs::setValue("sudo", 0);
        BPrefs::setValue("method", 0);
        Module1::isadmin = false;
        QString error;
        ASSERT_TRUE(FontSiteStandIn::build(sandbox.home() + "/Downloads", &layout, &error))
            << error.toStdString();
    }
    void TearDown() override
    {
        resetApplication();
        Module1::MapsFound.clear();
    }

    // The open window with the family of that name selected and the target.
    class GrabFSFont* chosen(const QString& family, int target)
    {
        class GrabFSFont* window = GrabFSFont();
        EXPECT_NE(window, nullptr) << ui.texts.join("|").toStdString();
        if (!window)
            return nullptr;
        window->PopupMenu1->setCurrentIndex(window->PopupMenu1->findText(family));
        window->RadioButton1[target]->setChecked(true);
        return window;
    }
    // TEXMFVAR with a font another tool made there.
    QString otherToolsFont() const
    {
        const QString font = Module1::texmfvar + "/fonts/tfm/lcdftools/other/x.tfm";
        writeFile(font);
        return font;
    }

    TexSandbox sandbox;
    ScriptedUi ui;
    RecordingDesktop desktop;
    FontSiteStandIn::Layout layout;
};

TEST_F(GrabFSFontTest, TheMenuCommandOpensTheWindow)
{
    FrontDesktop front;
    QWidget* window = runMenuCommand(front, "FileGrabFSFontFamily");
    ASSERT_NE(window, nullptr) << ui.texts.join("|").toStdString();
    EXPECT_EQ(window->windowTitle(), "Grab Font Family from Fontsite 500 CD");
}

// The pop-up holds file 1's families (no "Arnold", the short node left out
// and written to the job log) then file 2's; the first is shown. The places
// found are remembered; the targets are set at the first activation only.
TEST_F(GrabFSFontTest, OpensWithTheCatalogue)
{
    class GrabFSFont* window = GrabFSFont();
    ASSERT_NE(window, nullptr) << ui.texts.join("|").toStdString();
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    QStringList rows;
    for (int i = 0; i < window->PopupMenu1->count(); ++i)
        rows << window->PopupMenu1->itemText(i);
    EXPECT_EQ(rows, QStringList({"Arrows X", "Deanna Script", "OCR", "Sample"}));
    EXPECT_EQ(window->TextArea1->toPlainText(),
              "\\usepackage{pifont} \\Pisymbol{5ax}\nArrows pointing every way.\n"
              "Use pifont's commands.");
    window->PopupMenu1->setCurrentIndex(1);
    EXPECT_EQ(window->TextArea1->toPlainText(),
              "\\usepackage[rm]{deanna} %5ds\nA flowing script.\n\nWith a second paragraph.");
    EXPECT_TRUE(window->PushButton1->isEnabled());
    EXPECT_TRUE(contents(Platform::documentsFolder() + "/logfile.txt").contains("\"Broken\""));
    EXPECT_EQ(window->srcT, layout.support);
    EXPECT_EQ(window->srcF, layout.typeOne);
    EXPECT_EQ(BPrefs::textValue(PrefKey::fontsiteInfo.name), layout.info1);
    EXPECT_EQ(BPrefs::textValue(PrefKey::fontsiteCD.name), layout.cd + "/FontSite 500 CD.pdf");

    EXPECT_TRUE(window->RadioButton1[2]->isChecked());
    EXPECT_TRUE(window->RadioButton1[0]->isHidden()); // not an administrator
    EXPECT_FALSE(window->RadioButton1[1]->isHidden());
    window->RadioButton1[1]->setChecked(true);
    window->hide();
    window->show();
    EXPECT_TRUE(window->RadioButton1[1]->isChecked());

    resetApplication();
    Module1::isadmin = true;
    window = GrabFSFont();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->RadioButton1[0]->isHidden());
    EXPECT_TRUE(window->RadioButton1[1]->isHidden());
}

// A remembered place outside the home folder is used without a search (the
// home folder holds no copy here, so a search would ask).
TEST_F(GrabFSFontTest, ARememberedPlaceNeedsNoSearch)
{
    FontSiteStandIn::Layout elsewhere;
    ASSERT_TRUE(FontSiteStandIn::build(sandbox.root() + "/disk", &elsewhere));
    QDir(sandbox.home() + "/Downloads").removeRecursively();
    BPrefs::setValue(PrefKey::fontsiteInfo.name, elsewhere.info1);
    BPrefs::setValue(PrefKey::fontsiteCD.name, elsewhere.cd + "/FontSite 500 CD.pdf");
    class GrabFSFont* window = GrabFSFont();
    ASSERT_NE(window, nullptr) << ui.texts.join("|").toStdString();
    EXPECT_EQ(window->srcT, elsewhere.support);
    EXPECT_EQ(window->srcF, elsewhere.typeOne);
}

// Each failure of the set-up says why and leaves no window; a file chosen by
// hand takes the place of one not found.
TEST_F(GrabFSFontTest, SetUpFailures)
{
    const QString chosenCd = sandbox.root() + "/burnt/FontSite 500 CD.pdf";
    const struct {
        const char* what;
        std::function<void()> change;
        std::function<void()> answer;
        QStringList texts;
        bool opens;
    } cases[] = {
        {"no support files, not searched by hand",
         [&] { QFile::remove(layout.info1); },
         [&] { ui.answerNo(); },
         {"Cannot find file fs500tex.info-1 that should be part of the fontsite support folder. "
          "Search manually?",
          "Perhaps you need to download the files---see documentation."},
         false},
        {"a support file without its folder \"fonts\"",
         [&] { QDir(layout.support + "/fonts").removeRecursively(); },
         [] {},
         {"Unable to find Fontsite support files. Please download them to your hard drive and "
          "start again."},
         false},
        {"no second info file",
         [&] { QFile::remove(layout.info2); },
         [] {},
         {"Did not find file fs500tex.info-2 in sam folder as fs500tex.info-1. Please rectify."},
         false},
        {"no CD copy, the search by hand cancelled",
         [&] { QFile::remove(layout.cd + "/FontSite 500 CD.pdf"); },
         [&] {
             ui.answerYes();
             ui.answerPath("");
         },
         {"Cannot find file 'FontSite 500 CD.pdf' that should be part of the fontsite CD. "
          "Search manually?",
          "Perhaps you need to purchase the font CD---see documentation."},
         false},
        {"no CD copy, one chosen by hand",
         [&] { QDir().rename(layout.cd, QFileInfo(chosenCd).path()); },
         [&] {
             ui.answerYes();
             ui.answerPath(chosenCd);
         },
         {"Cannot find file 'FontSite 500 CD.pdf' that should be part of the fontsite CD. "
          "Search manually?"},
         true},
        {"a CD copy without \"Type 1\"",
         [&] { QDir(layout.typeOne).removeRecursively(); },
         [] {},
         {"Unable to find Fontsite 500 CD. Please copy the CD to your hard drive and start "
          "again."},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetApplication();
        QDir(sandbox.home() + "/Downloads").removeRecursively();
        QDir(sandbox.root() + "/burnt").removeRecursively();
        ASSERT_TRUE(FontSiteStandIn::build(sandbox.home() + "/Downloads", &layout));
        c.change();
        c.answer();
        ui.texts.clear();
        class GrabFSFont* window = GrabFSFont();
        EXPECT_EQ(ui.texts, c.texts);
        EXPECT_EQ(window != nullptr, c.opens);
        EXPECT_EQ(ui.pendingAnswers(), 0);
        if (window) {
            EXPECT_EQ(window->srcF, QFileInfo(chosenCd).path() + "/Type 1");
        }
    }
}

// Info files that describe no family: the window says so and "Go" is off.
TEST_F(GrabFSFontTest, AnEmptyCatalogue)
{
    writeFile(layout.info1, "* Walbaum::\nnothing here\n");
    writeFile(layout.info2, "* Menu:\n");
    class GrabFSFont* window = GrabFSFont();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->PopupMenu1->count(), 0);
    EXPECT_FALSE(window->PushButton1->isEnabled());
    EXPECT_FALSE(window->StaticText5->isHidden());
    EXPECT_EQ(window->StaticText5->text(), "The support files describe no font family.");
}

// Into texmf-var (Yes to emptying it): each family's tree in the work folder,
// its map lines only, the fonts in lower case; TEXMFVAR emptied, the family
// unpacked there, no map enabled.
TEST_F(GrabFSFontTest, EachFamilysTreeIntoTexmfvar)
{
    RecordingPrivileged privileged(true);
    const struct {
        const char* family;
        QStringList files; // below the work folder, the archive left out
        const char* status;
        const char* mapLines; // the family's lines of fs500tex.map, in its order
    } cases[] = {
        {"Arrows X",
         {"fonts/enc/dvips/fontsite/fs8r.enc", "fonts/map/dvips/fontsite/arrowsx.map",
          "fonts/tfm/fontsite/arrowsx/5axr.tfm", "fonts/type1/fontsite/arrowsx/5axr.pfb",
          "test.tex", "tex/latex/fontsite/arrowsx/u5ax.fd"},
         "Installation finished, test file prepared.",
         "5axr Dingbats <5axr.pfb\n"},
        {"Deanna Script",
         {"fonts/enc/dvips/fontsite/fs8r.enc", "fonts/map/dvips/fontsite/deanna.map",
          "fonts/tfm/fontsite/deanna/5dsr8r.tfm", "fonts/tfm/fontsite/deanna/5dsr8t.tfm",
          "fonts/tfm/fontsite/deanna/5dsri8r.tfm", "fonts/tfm/fontsite/deanna/5dsri8t.tfm",
          "fonts/type1/fontsite/deanna/5dsr.pfb", "fonts/type1/fontsite/deanna/5dsri.pfb",
          "fonts/vf/fontsite/deanna/5dsr8t.vf", "fonts/vf/fontsite/deanna/5dsri8t.vf", "test.tex",
          "tex/latex/fontsite/deanna/deanna.sty", "tex/latex/fontsite/deanna/t15ds.fd"},
         "Installation finished, test file prepared.",
         "5dsr8r URWPalladioL-Roma \"TeXBase1Encoding ReEncodeFont\" <fs8r.enc <5dsr.pfb\n"
         "5DSb8r URWPalladioL-Bold \"TeXBase1Encoding ReEncodeFont\" <fs8r.enc <5dsb.pfb\n"
         "5dsri8r URWPalladioL-Ital \"TeXBase1Encoding ReEncodeFont\" <fs8r.enc <5dsri.pfb\n"},
        {"OCR",
         {"fonts/enc/dvips/fontsite/fs8r.enc", "fonts/map/dvips/fontsite/ocr.map",
          "fonts/tfm/fontsite/ocr/5ocr8t.tfm", "fonts/type1/fontsite/ocr/5oca.pfb",
          "fonts/type1/fontsite/ocr/5ocr.pfb", "fonts/vf/fontsite/ocr/5ocr8t.vf", "test.tex",
          "tex/latex/fontsite/ocr/ocr.sty", "tex/latex/fontsite/ocr/t15oc.fd"},
         "Installation finished, test file prepared.",
         "5Ocr8r URWPalladioL-Roma \"TeXBase1Encoding ReEncodeFont\" <fs8r.enc <5ocr.pfb\n"},
    };
    const QString home = sandbox.home() + "/texmf/keep.tex";
    writeFile(home);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        const QString other = otherToolsFont();
        class GrabFSFont* window = chosen(c.family, 2);
        ASSERT_NE(window, nullptr);
        ui.texts.clear();
        ui.answerYes();
        window->PushButton1->click();
        const QString question =
            "Installing into texmf-var first deletes every file in it, fonts and maps that other "
            "tools made there included.\nDelete folder contents: " +
            QFileInfo(Module1::texmfvar).canonicalFilePath() + "?";
        EXPECT_EQ(ui.texts.value(0), question);
        EXPECT_EQ(ui.texts.mid(1), QStringList());
        EXPECT_EQ(window->StaticText5->text(), c.status);
        EXPECT_FALSE(window->StaticText5->isHidden());
        EXPECT_FALSE(window->PushButton2->isHidden());

        const QString work = window->work.shownPath();
        const QString stem = QFileInfo(work).fileName();
        EXPECT_EQ(filesBelow(work).join(' ').toStdString(),
                  (QStringList(c.files) << stem + ".zip").join(' ').toStdString());
        QStringList installed = c.files;
        installed.removeAll("test.tex");
        EXPECT_EQ(filesBelow(Module1::texmfvar).join(' ').toStdString(),
                  installed.join(' ').toStdString());
        EXPECT_EQ(contents(work + "/fonts/map/dvips/fontsite/" + window->fontshort + ".map"),
                  c.mapLines);
        EXPECT_FALSE(QFileInfo::exists(other));
        EXPECT_TRUE(QFileInfo::exists(home));
        EXPECT_TRUE(privileged.calls.isEmpty());
        EXPECT_TRUE(Window1()->TextField2->text().isEmpty()); // updmap did not run
        // The empty folders are made and installed too.
        EXPECT_TRUE(
            QFileInfo(Module1::texmfvar + "/fonts/vf/fontsite/" + window->fontshort).isDir());
    }
}

// A family whose font files the CD copy lacks stops "Go" with one message,
// before TEXMFVAR is emptied or anything is written, installed or enabled.
TEST_F(GrabFSFontTest, AFamilyWithoutFontFilesStopsBeforeAnything)
{
    RecordingPrivileged privileged(true);
    for (const int target : {2, 1}) {
        SCOPED_TRACE(target);
        const QString other = otherToolsFont();
        class GrabFSFont* window = chosen("Sample", target);
        ASSERT_NE(window, nullptr);
        ui.texts.clear();
        // No question: the emptying of TEXMFVAR is not asked.
        window->PushButton1->click();
        EXPECT_EQ(ui.texts, QStringList{"There are no font files (*.pfb) of the family Sample in " +
                                        layout.typeOne + "/Sample: nothing was installed."});
        EXPECT_TRUE(workFolders().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(other));
        EXPECT_TRUE(filesBelow(sandbox.home() + "/texmf").isEmpty());
        EXPECT_TRUE(privileged.calls.isEmpty());
        EXPECT_TRUE(Window1()->TextField2->text().isEmpty()); // updmap did not run
        EXPECT_EQ(window->StaticText5->text(), "Installation failed.");
        saveScreenshot(window, "failure-fontsite-no-font-files-" + QString::number(target));
        EXPECT_TRUE(window->PushButton2->isHidden());
    }
}

// No keeps TEXMFVAR whole and makes nothing; the outcome of an earlier run
// is hidden by the new "Go", by another family and by another target.
TEST_F(GrabFSFontTest, NoKeepsTexmfvarWhole)
{
    RecordingPrivileged privileged(true);
    class GrabFSFont* window = chosen("Arrows X", 1);
    window->PushButton1->click();
    ASSERT_FALSE(window->PushButton2->isHidden()) << ui.texts.join("|").toStdString();
    const QStringList before = workFolders();
    window->PopupMenu1->setCurrentIndex(1);
    EXPECT_TRUE(window->PushButton2->isHidden());
    EXPECT_TRUE(window->StaticText5->isHidden());
    window->PopupMenu1->setCurrentIndex(0);
    window->PushButton1->click();
    ASSERT_FALSE(window->StaticText5->isHidden());
    window->RadioButton1[2]->click();
    EXPECT_TRUE(window->PushButton2->isHidden());
    EXPECT_TRUE(window->StaticText5->isHidden());

    ui.answerYes();
    window->PushButton1->click();
    ASSERT_FALSE(window->StaticText5->isHidden());
    const QString other = otherToolsFont();
    const QStringList inVar = filesBelow(Module1::texmfvar);
    ui.answerNo();
    window->PushButton1->click();
    EXPECT_EQ(filesBelow(Module1::texmfvar), inVar);
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_EQ(workFolders().size(), before.size() + 2);
    // The window says that it stopped, and why.
    EXPECT_EQ(window->StaticText5->text(), "Nothing installed: the files in texmf-var were kept.");
    EXPECT_FALSE(window->StaticText5->isHidden());
    EXPECT_TRUE(window->PushButton2->isHidden());
}

// Names from the info files that are no folder names (or, for the short
// name, no plain map name) stop "Go" before anything is made; a missing
// fs500tex.map closes the window.
TEST_F(GrabFSFontTest, RefusedNamesAndAMissingMap)
{
    using FontSiteStandIn::node;
    writeFile(layout.info2,
              FontSiteStandIn::info2Text(
                  {node("../x", "\\usepackage{x} %5xx"), node("a/b", "\\usepackage{ab} %5ab"),
                   node("Dots", "\\usepackage{..} %5dd"), node("Slash", "\\usepackage{sl} %5/s"),
                   node("Blank", "\\usepackage{a b} %5bb")}));
    class GrabFSFont* window = GrabFSFont();
    ASSERT_NE(window, nullptr);
    const struct {
        const char* family;
        const char* name;
    } cases[] = {
        {"../x", "../x"}, {"a/b", "a/b"}, {"Dots", ".."}, {"Slash", "/s"}, {"Blank", "a b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        window->PopupMenu1->setCurrentIndex(window->PopupMenu1->findText(c.family));
        window->RadioButton1[1]->setChecked(true);
        ui.texts.clear();
        window->PushButton1->click();
        EXPECT_EQ(ui.texts, QStringList{QString("The family ") + c.family +
                                        " cannot be installed: \"" + c.name +
                                        "\" in its description in the support files cannot "
                                        "name a folder."});
        EXPECT_TRUE(workFolders().isEmpty());
    }

    QFile::remove(layout.support + "/dvips/config/fs500tex.map");
    window->PopupMenu1->setCurrentIndex(0);
    ui.texts.clear();
    window->PushButton1->click();
    EXPECT_EQ(ui.texts,
              QStringList{"Unable to find fs500tex.map in the TeX support folder. Must bail out."});
    EXPECT_TRUE(window->isHidden());
    EXPECT_TRUE(filesBelow(sandbox.home() + "/texmf").isEmpty());
}

// A family line of fs500tex.map whose PostScript name holds a delimiter
// installs nothing and enables no map; the other lines stay as they were.
TEST_F(GrabFSFontTest, AMapLineWhosePostScriptNameIsNoNameInstallsNothing)
{
    const QString map = layout.support + "/dvips/config/fs500tex.map";
    QString text = contents(map);
    text.replace("5dsri8r URWPalladioL-Ital ", "5dsri8r Evil\"{}loop ");
    ASSERT_TRUE(writeFile(map, text.toUtf8()));
    class GrabFSFont* window = chosen("Deanna Script", 1);
    ASSERT_NE(window, nullptr);
    ui.texts.clear();
    window->PushButton1->click();
    EXPECT_EQ(ui.texts, QStringList{"The PostScript name \"Evil\"{}loop\" in fs500tex.map cannot "
                                    "stand in a font map: a PostScript name holds printable "
                                    "ASCII characters only, without blanks and without ( ) < > [ "
                                    "] { } / % or \". The font is not installed."});
    EXPECT_TRUE(filesBelow(sandbox.home() + "/texmf").isEmpty());
    const QByteArray listed =
        Platform::runProgram(Platform::texProgram("updmap-user"), {"--listmaps"}, {}, -1).output;
    EXPECT_FALSE(listed.contains("deanna.map")) << listed.toStdString();
}

// texmf-local: the unpacking, mktexlsr and updmap's chain handed over at once,
// in that order; an unpacking that fails stops the chain and enables nothing.
TEST_F(GrabFSFontTest, TheLocalTreeHandsOverUnpackAndUpdmapAtOnce)
{
    Module1::isadmin = true;
    BPrefs::setValue("method", 1);
    BPrefs::setValue("sudo", 1); // the texts are handed over as they are
    class GrabFSFont* window = chosen("Arrows X", 0);
    {
        RecordingPrivileged privileged;
        ui.texts.clear();
        window->PushButton1->click();
        const QString work = window->work.shownPath();
        ASSERT_EQ(privileged.calls.size(), 1) << ui.texts.join("|").toStdString();
        QString refusal;
        const std::optional<Platform::WrittenFile> archive =
            window->work.writtenFile(QFileInfo(work).fileName() + ".zip", &refusal);
        ASSERT_TRUE(archive) << refusal.toStdString();
        const Platform::Chain unpack =
            Tds::rootUnpackCommand(Module1::texmflocal, window->work, *archive);
        const QString& text = privileged.calls[0].text;
        const QList<Platform::Step> steps = privileged.calls[0].chain.steps();
        EXPECT_EQ(steps.mid(0, unpack.steps().size()), unpack.steps()) << text.toStdString();
        const QStringList chain = privileged.calls[0].chain.texts().mid(unpack.steps().size());
        ASSERT_EQ(chain.size(), 5) << text.toStdString();
        // ls-R and the maps run to their end after the move into the tree,
        // each only after the step before it succeeded.
        for (qsizetype i = unpack.steps().size(); i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].rule, Platform::StopRule::RunsToEnd) << steps[i].text.toStdString();
            EXPECT_EQ(steps[i].join, Platform::StepJoin::OnlyAfterOk)
                << steps[i].text.toStdString();
        }
        EXPECT_TRUE(chain[0].endsWith("mktexlsr' " + shq(Module1::texmflocal)))
            << chain[0].toStdString();
        EXPECT_TRUE(chain[1].contains("mktexlsr"));
        // Enabled once the map lies in the tree.
        EXPECT_TRUE(chain[3].startsWith("/usr/bin/find " + shq(Module1::texmflocal) +
                                        " -name 'arrowsx.map' -type f -print -quit | /bin/grep "
                                        "-q . || { printf '%s\\n' 'The map arrowsx.map is not in " +
                                        Module1::texmflocal +
                                        ": no map is enabled.' >&2; exit 92; }; /usr/bin/sudo -H "))
            << chain[3].toStdString();
        EXPECT_TRUE(chain[3].endsWith("--enable 'Map=arrowsx.map'")) << chain[3].toStdString();
        EXPECT_EQ(ui.texts, QStringList{"Commands are being sent to your terminal window. Your "
                                        "password may be required."});
        EXPECT_EQ(window->StaticText5->text(), "Installation finished, test file prepared.");
        EXPECT_TRUE(Module1::MapsFound.isEmpty());
    }
    {
        RecordingPrivileged privileged(true);
        BPrefs::setValue("sudo", 0);
        // The personal method: the chain is the copy and mktexlsr of the tree,
        // which the sandbox may run; updmap-user would follow it.
        BPrefs::setValue("method", 0);
        Module1::texmflocal = sandbox.root() + "/no/such/tree";
        ui.texts.clear();
        window->PushButton1->click();
        ASSERT_EQ(privileged.calls.size(), 1);
        EXPECT_TRUE(privileged.calls[0].text.contains("/usr/bin/unzip"));
        ASSERT_EQ(ui.texts.size(), 1);
        EXPECT_TRUE(ui.texts[0].startsWith("The commands run with administrator rights ended "
                                           "with status "))
            << ui.texts[0].toStdString();
        EXPECT_EQ(window->StaticText5->text(), "Installation failed.");
        saveScreenshot(window, "failure-fontsite-unpack");
        EXPECT_TRUE(window->PushButton2->isHidden());
    }
}

// texmf-home: updmap-user enables the family's map; the test document is
// exact for each kind, and "Show test" typesets it with the installed family
// into a PDF that embeds the family's font and is opened.
TEST_F(GrabFSFontTest, HomeInstallAndShowTest)
{
    RecordingPrivileged privileged(true);
    const struct {
        const char* family;
        const char* map;
        QByteArray testTex;
        const char* embedded;
    } cases[] = {
        {"Arrows X", "arrowsx.map",
         "\\documentclass{article}\n\\usepackage{lmodern}\n\\usepackage{fonttable}\n"
         "\\pagestyle{empty}\n\\parindent0pt\n\\usepackage{pifont}\n\\begin{document}\n"
         "Font table for Arrows (family {\\tt 5ax}), tfm name {\\tt 5axr.tfm}\n"
         "\\fonttable{5axr}\n\\par\nSymbols may be accessed using, eg,  "
         "\\verb|\\Pisymbol{5ax}{65}|, which yields \\Pisymbol{5ax}{65}.\\end{document}\n",
         "Dingbats"},
        {"Deanna Script", "deanna.map",
         "\\documentclass{article}\n\\usepackage{lmodern}\n\\usepackage{fonttable}\n"
         "\\pagestyle{empty}\n\\parindent0pt\n\\usepackage[rm]{deanna}\n"
         "\\usepackage[TS1,T1]{fontenc}\n\\begin{document}\n"
         "Font table and font sample for Deanna Script \\& Swash (family {\\tt 5ds}), tfm name "
         "{\\tt 5dsr8t.tfm}\n\\fonttable{5dsr8t}\n\\newpage\n\\moreknutext\n\n\\capknutext\n\n"
         "\\knunames\n\n\\par\\vspace{30pt} The following text should be set in italics, if "
         "available for this typeface.\\par\\vspace{15pt}\n\\emph{\\moreknutext}\n\n"
         "\\emph{\\capknutext}\n\n\\emph{\\knunames}\n\n\\end{document}\n",
         "URWPalladioL-Ital"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        class GrabFSFont* window = chosen(c.family, 1);
        ASSERT_NE(window, nullptr);
        ui.texts.clear();
        // Go's runs go on under the busy window: the window keeps painting
        // its properties meanwhile, the busy window stands beside them, not
        // over them, and Escape does not close the window under the job.
        QString goBusy;
        QRect goBusyFrame;
        QRect properties;
        QPointer<class GrabFSFont> kept = window;
        // The user's click on Go: the window is the active one.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        atTheJobsFirstTurn([&, window] {
            if (auto* busy =
                    dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget())) {
                goBusy = busy->text();
                goBusyFrame = busy->frameGeometry();
            }
            const QWidget* box = window->TextArea1->viewport();
            properties =
                QRect(box->mapToGlobal(QPoint(0, 0)),
                      QSize(box->width(), qCeil(window->TextArea1->document()->size().height())));
            QTest::keyClick(window, Qt::Key_Escape);
        });
        window->PushButton1->click();
        // The busy window names the step of Go that runs (the packing first).
        EXPECT_TRUE(goBusy.startsWith("Packing the tree\n")) << goBusy.toStdString();
        EXPECT_FALSE(properties.isEmpty());
        EXPECT_FALSE(goBusyFrame.intersects(properties)) << "the busy window hides the properties";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(kept.isNull());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(ui.texts, refreshAlerts());
        EXPECT_EQ(window->StaticText5->text(), "Installation finished, test file prepared.");
        EXPECT_NE(Window1()->TextField2->text(), "Install finished.") << "told in the window";
        const QByteArray listed =
            Platform::runProgram(Platform::texProgram("updmap-user"), {"--listmaps"}, {}, -1)
                .output;
        EXPECT_TRUE(listed.contains(QByteArray("Map\t") + c.map + "\tenabled"))
            << listed.toStdString();
        EXPECT_TRUE(QFileInfo::exists(Module1::texmfhome + "/fonts/map/dvips/fontsite/" + c.map));

        const QString work = window->work.shownPath();
        EXPECT_EQ(contents(work + "/test.tex"), c.testTex);
        // "Show test" runs under the busy window, which holds back a click on
        // a destination: the button and the outcome stay.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QString busyText;
        atTheJobsFirstTurn([&busyText, window] {
            if (auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget()))
                busyText = busy->text();
            const QRadioButton* target = window->RadioButton1[2];
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                              target->mapTo(window, target->rect().center()));
        });
        window->PushButton2->click();
        EXPECT_TRUE(busyText.startsWith("Show test\n")) << busyText.toStdString();
        EXPECT_TRUE(window->PushButton2->isVisible());
        EXPECT_EQ(window->StaticText5->text(), "Show test finished.");
        EXPECT_TRUE(window->StaticText5->isVisible());
        ASSERT_EQ(desktop.opened.value(0), work + "/test.pdf")
            << ui.texts.join("|").toStdString() << contents(work + "/test.log").toStdString();
        const QByteArray fonts = Platform::runProgram("pdffonts", {"test.pdf"}, work).output;
        EXPECT_TRUE(fonts.contains(c.embedded)) << fonts.toStdString();
        desktop.opened.clear();
    }
}

// A failing run is shown and opens no PDF. A map name that is not plain
// (dvips would copy a line feed into the PostScript) runs nothing.
TEST_F(GrabFSFontTest, AFailingTestRunOpensNothing)
{
    const QString work = sandbox.root() + "/work";
    writeFile(work + "/test.tex", "\\documentclass{article}\\begin{document}x\\end{document}\n");
    EXPECT_FALSE(FontSite::showTest(work, "a\nb"));
    EXPECT_EQ(ui.texts, QStringList{Module1::refusedMapMessage("a\nb.map")});
    EXPECT_FALSE(QFileInfo::exists(work + "/test.dvi"));

    writeFile(work + "/test.tex", "\\documentclass{article}\\begin{document}\\undefined\n");
    ui.onModal([](QDialog* dialog) { dialog->close(); });
    EXPECT_FALSE(FontSite::showTest(work, "x"));
    EXPECT_EQ(ui.modalTitles.size(), 1);
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(work + "/test.ps"));
}

// "Show test" typesets only in the folder Go made: another folder put in its
// place since, holding a test document, has nothing run in it and no PDF is
// opened.
TEST_F(GrabFSFontTest, ShowTestTypesetsNothingInAFolderPutInThePlaceOfTheWorkFolder)
{
    class GrabFSFont* window = GrabFSFont();
    ASSERT_NE(window, nullptr) << ui.texts.join("|").toStdString();
    const QString work = Platform::documentsFolder() + "/tmp3000000";
    window->work = heldJobFolder(work);
    window->fontshort = "fds";
    ASSERT_TRUE(QDir().rename(work, work + "-made"));
    writeFile(work + "/test.tex", "\\documentclass{article}\\begin{document}x\\end{document}\n");
    ASSERT_EQ(::chmod(QFile::encodeName(work).constData(), 0700), 0);
    ui.texts.clear();
    window->PushButton2->click();
    EXPECT_EQ(ui.texts, QStringList{"The folder " + work +
                                    " is no longer the one this program made for the job: "
                                    "another folder has taken its place. Nothing in it is run or "
                                    "read."});
    EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"test.tex"});
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_NE(window->StaticText5->text(), "Show test finished.");
}

// The test document is read and written only in the folder Go made:
// another folder put in its place before the font-definition files are
// read, or between them and the writing of "test.tex", has nothing read or
// written, its own "test.tex" included.
TEST_F(GrabFSFontTest, TheTestDocumentGoesIntoNoFolderPutInThePlaceOfTheWorkFolder)
{
    const QString work = Platform::documentsFolder() + "/tmp3000001";
    const FontSite::Family family{"Deanna Script", "ds", false, "deanna",
                                  "\\usepackage{deanna} %5ds"};
    const auto swap = [&work] {
        ASSERT_TRUE(QDir().rename(work, work + "-made"));
        writeFile(work + "/test.tex", "decoy\n");
        ASSERT_EQ(::chmod(QFile::encodeName(work).constData(), 0700), 0);
    };
    const struct {
        const char* moment;
        std::function<bool(const FontSite::TestInput&)> prepare;
    } rows[] = {
        {"before the font-definition files are read",
         [&](const FontSite::TestInput& input) {
             swap();
             return FontSite::prepareTest(input);
         }},
        {"between the font-definition files and test.tex",
         [&](const FontSite::TestInput& input) {
             const std::optional<FontSite::TestDocument> document = FontSite::testDocument(input);
             EXPECT_TRUE(document.has_value()) << ui.texts.join("|").toStdString();
             swap();
             return document && FontSite::writeTest(input.work, *document);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.moment);
        QDir(work).removeRecursively();
        QDir(work + "-made").removeRecursively();
        writeFile(work + "/tex/latex/fontsite/deanna/t15ds.fd",
                  "\\DeclareFontShape{T1}{5ds}{m}{n}{<-> 5dsr8t}{}\n");
        const FontSite::TestInput input{heldJobFolder(work), "deanna", "Deanna Script", family};
        ui.texts.clear();
        EXPECT_FALSE(row.prepare(input));
        EXPECT_EQ(ui.texts.join("|").toStdString(),
                  "The folder " + work.toStdString() +
                      " is no longer the one this program made for the job: another folder has "
                      "taken its place. Nothing in it is run or read.");
        EXPECT_EQ(contents(work + "/test.tex"), "decoy\n");
        EXPECT_FALSE(QFileInfo::exists(work + "-made/test.tex"));
    }
}

// The Latin Modern sample from the application folder, or the message.
TEST_F(GrabFSFontTest, TheLatinModernSample)
{
    const QByteArray before = qgetenv("KERNWICK_APPDIR");
    const QString app = sandbox.root() + "/app";
    QDir().mkpath(app);
    qputenv("KERNWICK_APPDIR", app.toUtf8());
    class GrabFSFont* window = GrabFSFont();
    ASSERT_NE(window, nullptr);
    window->PushButton3->click();
    EXPECT_EQ(ui.texts, QStringList{"Cannot find lmodernknu.pdf in the application folder"});
    EXPECT_TRUE(desktop.opened.isEmpty());
    writeFile(app + "/lmodernknu.pdf", "%PDF");
    window->PushButton3->click();
    EXPECT_EQ(desktop.opened, QStringList{app + "/lmodernknu.pdf"});
    EXPECT_EQ(ui.texts.size(), 1);
    qputenv("KERNWICK_APPDIR", before);
}

} // namespace
