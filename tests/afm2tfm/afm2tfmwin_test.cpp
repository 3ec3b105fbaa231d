// The afm2tfm installer window in a TeX sandbox, with the URW Palladio fonts
// copied under the Berry prefix "zpl": the drop and its refusals, the family
// chooser, the taken map name, "Prepare" with real afm2tfm and pltotf, and
// "Install" into the tree of the destination shown, with updmap-user.
#include "installers/afm2tfm/afm2tfmwin.h"

#include "installers/afm2tfm/afm2tfminstall.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "core/shell.h"
#include "core/toolrun.h"
#include "fontnames/fontlookup.h"
#include "installers/afm2tfm/choosefontfamilydialog.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "platform/texname.h"
#include "platform/treelock.h"
#include "tds/treemovecommands.h"
#include "tests/app/appreset.h"
#include "tests/fontnames/menucommand.h"
#include "tests/kit/heldjobfolder.h"
#include "tests/kit/otherjob.h"
#include "tests/kit/recorders.h"
#include "tests/kit/screenshot.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/smallurwfont.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"
#include "tests/kit/treelisting.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files below folder, relative to it, sorted.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

Platform::ProcessResult run(const QString& program, const QStringList& arguments,
                            const QString& folder)
{
    return Platform::runProgram(Platform::texProgram(program), arguments, folder, -1);
}

class Afm2tfmWinTest : public ::testing::Test {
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
        Module1::tmpfolder.clear();
        Module1::MapsFound.clear();
    }

    // A folder of Palladio fonts under other prefixes: "zplr8a.afm" copies
    // the URW file "uplr8a.afm"; a ".pfa" is made from the PFB with t1ascii.
    // A name without a URW original gets a file of its own.
    QString fontFolder(const QString& name, const QStringList& files)
    {
        const QString folder = sandbox.root() + "/drops/" + name;
        QDir().mkpath(folder);
        for (const QString& file : files) {
            const QString base = "u" + file.mid(1, file.size() - 5);
            const bool pfa = file.endsWith(".pfa");
            const QString original = TexSandbox::kpsewhich({base + (pfa ? ".pfb" : file.right(4))});
            if (!file.startsWith("zpl") && !file.startsWith("qpl"))
                writeFile(folder + "/" + file);
            else if (pfa)
                EXPECT_EQ(run("t1ascii", {original, file}, folder).exitCode, 0);
            else
                EXPECT_TRUE(QFile::copy(original, folder + "/" + file)) << file.toStdString();
        }
        return folder;
    }
    // A window that took the folder.
    class afm2tfmWin* dropped(const QString& folder)
    {
        class afm2tfmWin* window = afm2tfmWin();
        window->Listbox1_DropObject({folder});
        EXPECT_EQ(window->fontfolder, folder) << ui.texts.join("|").toStdString();
        return window;
    }
    // Presses "Prepare"; the work folder.
    QString prepared(class afm2tfmWin* window)
    {
        EXPECT_TRUE(window->PushButton2->isEnabled());
        window->PushButton2->click();
        EXPECT_TRUE(window->PushButton3->isEnabled()) << ui.texts.join("|").toStdString();
        return Module1::tmpfolder;
    }
    // The TFM that pltotf makes from afm2tfm's VPL of the font renamed .pl
    // (pltotf complains about the virtual entries but writes the file).
    QByteArray referenceTfm(const QString& afm, const QStringList& options)
    {
        const QString folder = sandbox.root() + "/reference";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        EXPECT_TRUE(QFile::copy(TexSandbox::kpsewhich({"u" + afm.mid(1) + ".afm"}),
                                folder + "/" + afm + ".afm"));
        EXPECT_EQ(
            run("afm2tfm", QStringList{afm} + options + QStringList{"-v", afm}, folder).exitCode,
            0);
        EXPECT_TRUE(QFile::rename(folder + "/" + afm + ".vpl", folder + "/" + afm + ".pl"));
        run("pltotf", {afm + ".pl", afm + ".tfm"}, folder);
        return contents(folder + "/" + afm + ".tfm");
    }

    TexSandbox sandbox;
    ScriptedUi ui;
    RecordingDesktop desktop;
};

TEST_F(Afm2tfmWinTest, OpensEmptyWithDefaultEncodingAndTheDestinationsShown)
{
    const struct {
        bool admin;
        bool checked;
        bool system;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.admin) + std::to_string(c.checked));
        Module1::isadmin = c.admin;
        Window1()->CheckBox1->setChecked(c.checked);
        QPointer<class afm2tfmWin> window = afm2tfmWin();
        EXPECT_EQ(window->windowTitle(), "Add individual fonts");
        EXPECT_TRUE(window->activated);
        EXPECT_TRUE(window->RadioButton2[0]->isChecked());
        EXPECT_EQ(window->RadioButton3[0]->isChecked(), c.system);
        EXPECT_EQ(window->RadioButton3[1]->isChecked(), !c.system);
        EXPECT_EQ(window->RadioButton3[0]->isHidden(), !c.system);
        EXPECT_EQ(window->RadioButton3[1]->isHidden(), c.system);
        EXPECT_EQ(window->RadioButton3[2]->isHidden(), c.system);
        EXPECT_FALSE(window->PushButton2->isEnabled());
        EXPECT_FALSE(window->PushButton3->isEnabled());
        EXPECT_EQ(window->Listbox1->rowCount(), 0);
        EXPECT_TRUE(window->StaticText10->text().isEmpty());
        // The check box changed later leaves the open window as it is.
        Window1()->CheckBox1->setChecked(!c.checked);
        EXPECT_EQ(afm2tfmWin(), window.data());
        EXPECT_EQ(window->RadioButton3[0]->isChecked(), c.system);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
}

TEST_F(Afm2tfmWinTest, TheMenuCommandOpensTheWindow)
{
    FrontDesktop front;
    QWidget* window = runMenuCommand(front, "FileAfm2tfm");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Add individual fonts");
}

// Each refusal with its text; the window is empty afterwards and takes the
// next folder afresh. Only the refusals after the scan write to the log.
TEST_F(Afm2tfmWinTest, RefusesWhatItCannotTake)
{
    const QString good = fontFolder("good", {"zplr8a.afm", "zplr8a.pfb"});
    const struct {
        const char* what;
        QStringList drop;
        QStringList texts;
    } cases[] = {
        {"a file",
         {good + "/zplr8a.afm"},
         {"You cannot drop individual files---just a single folder"}},
        {"two folders", {good, good}, {"You are permitted to drop only a single folder"}},
        {"no fonts",
         {fontFolder("empty", {"readme.txt"})},
         {"There are no .afm, .pfb or .pfa files in the folder you dropped."}},
        {"fonts only in a sub-folder",
         {fontFolder("deep", {"sub/x.afm"})},
         {"There are no .afm, .pfb or .pfa files in the folder you dropped."}},
        {"font files and no metrics at all",
         {fontFolder("noafm", {"zplr8a.pfb", "zplb8a.pfa"})},
         {"No afm corresponding to zplb8a.pf*", "No afm corresponding to zplr8a.pf*"}},
        {"fonts without metrics",
         {fontFolder("nometrics", {"zplr8a.afm", "zplr8a.pfb", "abc.pfb", "def.pfa"})},
         {"No afm corresponding to abc.pf*", "No afm corresponding to def.pf*"}},
        {"metrics without fonts",
         {fontFolder("nofonts", {"zplr8a.afm", "zplb8a.afm", "zplb8a.pfb", "zplri8a.afm"})},
         {"No pfb/pfa corresponding to zplr8a.afm either in current folder or installed.",
          "No pfb/pfa corresponding to zplri8a.afm either in current folder or installed."}},
        {"two prefixes",
         {fontFolder("prefixes", {"zplr8a.afm", "zplr8a.pfb", "qplb8a.afm", "qplb8a.pfb"})},
         {"You have used more than one Berry prefix: qpl, zpl\nAll prefixes must be the same."}},
    };
    class afm2tfmWin* window = afm2tfmWin();
    const qsizetype fronts = desktop.raised.size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.texts.clear();
        window->Listbox1_DropObject(c.drop);
        EXPECT_EQ(ui.texts, c.texts);
        EXPECT_TRUE(window->fontfolder.isEmpty());
        EXPECT_EQ(window->Listbox1->rowCount(), 0);
        EXPECT_FALSE(window->PushButton2->isEnabled());
    }
    // Every drop raises the window that took it, never the main window.
    EXPECT_EQ(desktop.raised.mid(fronts),
              QList<const QWidget*>(qsizetype(std::size(cases)), window));

    // A good folder now, prepared; a second drop is refused, says how to take
    // another folder and takes back the steps of the first, which no typing
    // brings back. The window keeps its folder and refuses every later drop.
    ui.texts.clear();
    window->Listbox1_DropObject({good});
    EXPECT_EQ(window->Listbox1->rowCount(), 2);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    window->TextField1->setText("urw");
    prepared(window);
    for (const QStringList& drop : {QStringList{good}, QStringList{fontFolder("other", {})}}) {
        ui.texts.clear();
        window->Listbox1_DropObject(drop);
        EXPECT_EQ(ui.texts, QStringList{"You can't add new items to an existing list---the "
                                        "afm--pfb/a pairs must be in a single folder\nFor "
                                        "another folder, close this window and choose File > "
                                        "Afm2tfm again."});
        EXPECT_EQ(window->fontfolder, good);
        EXPECT_EQ(window->Listbox1->rowCount(), 0);
        EXPECT_FALSE(window->PushButton2->isEnabled());
        EXPECT_FALSE(window->PushButton3->isEnabled());
        window->TextField2->setText("Typed");
        window->Checkfields();
        EXPECT_FALSE(window->PushButton2->isEnabled());
        EXPECT_TRUE(window->StaticText10->text().isEmpty());
    }
}

// The intake's rows, proposals and log; an AFM whose PFB is installed needs
// no font file.
TEST_F(Afm2tfmWinTest, TakesAFolderAndProposesItsNames)
{
    sandbox.writeFile("texmf-local/fonts/type1/x/zplb8a.pfb",
                      contents(TexSandbox::kpsewhich({"uplb8a.pfb"})));
    run("mktexlsr", {sandbox.texmflocal()}, sandbox.root());
    const QString folder = fontFolder("take", {"zplr8a.afm", "ZPLR8A.PFB", "zplb8a.afm", "a.txt"});
    class afm2tfmWin* window = dropped(folder);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    QStringList rows;
    for (int row = 0; row < window->Listbox1->rowCount(); ++row)
        rows << window->Listbox1->cell(row, 0) + "|" + window->Listbox1->cell(row, 2);
    EXPECT_EQ(rows, QStringList({"ZPLR8A.PFB|", "zplb8a.afm|10", "zplr8a.afm|10"}));
    EXPECT_EQ(window->fonts.afmlist, QStringList({"zplb8a", "zplr8a"}));
    EXPECT_EQ(window->instpfb, QList<bool>({true, false}));
    EXPECT_EQ(window->prefix, "zpl");
    EXPECT_EQ(window->TextField1->text(), ""); // the database's "-" is never proposed
    EXPECT_EQ(window->TextField2->text(), "URWPalladioL");
    EXPECT_TRUE(window->PushButton2->isEnabled());
    EXPECT_EQ(window->StaticText10->text(), window->docf.shownPath() + "/logfile.txt");
    const QString log = contents(window->docf.shownPath() + "/logfile.txt");
    EXPECT_TRUE(log.startsWith("%%%%%% new program run %%%\n")) << log.toStdString();
    EXPECT_TRUE(log.endsWith("\nDropped font folder " + folder +
                             "\n%%Looking for afm/pfb/pfa files---\nZPLR8A.PFB\nzplb8a.afm\n"
                             "zplr8a.afm\n%% end of font list\n"))
        << log.toStdString();
}

// "OK" of the chooser takes the name picked; its close box writes nothing.
TEST_F(Afm2tfmWinTest, TheFamilyChooser)
{
    const QString folder =
        fontFolder("two", {"zplr8a.afm", "zplr8a.pfb", "zplb8a.afm", "zplb8a.pfb"});
    QFile afm(folder + "/zplb8a.afm");
    QByteArray text = contents(afm.fileName());
    text.replace("FamilyName URW Palladio L", "FamilyName Other Family");
    writeFile(afm.fileName(), text);

    for (int pick : {0, 1, -1}) {
        SCOPED_TRACE(pick);
        QStringList rows;
        ui.onModal([&](QDialog* dialog) {
            auto* chooser = static_cast<class ChooseFontFamily*>(dialog);
            EXPECT_EQ(dialog->windowTitle(), "Choose Font Family");
            for (int i = 0; i < chooser->PopupMenu1->count(); ++i)
                rows << chooser->PopupMenu1->itemText(i);
            EXPECT_EQ(chooser->PopupMenu1->currentIndex(), 0);
            EXPECT_FALSE(chooser->PushButton1->isDefault());
            if (pick < 0) {
                dialog->close();
                return;
            }
            chooser->PopupMenu1->setCurrentIndex(pick);
            chooser->PushButton1->click();
        });
        class afm2tfmWin* window = afm2tfmWin();
        window->TextField2->setText("Typed");
        window->Listbox1_DropObject({folder});
        EXPECT_EQ(rows, QStringList({"OtherFamily", "URWPalladioL"}));
        EXPECT_EQ(window->TextField2->text(), pick < 0 ? "Typed" : rows.value(pick));
        EXPECT_TRUE(window->PushButton2->isEnabled());
        window->close(); // the next folder needs a fresh window
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A map name already in the trees (any case) asks for another name: the prompt comes
// again while the name is taken; Cancel leaves the field as it is.
TEST_F(Afm2tfmWinTest, ATakenMapNameAsksForAnother)
{
    const QString folder = fontFolder("taken", {"zplr8a.afm", "zplr8a.pfb"});
    Module1::mapdict.insert("urwpalladiol.map", "/trees/URWPalladioL.map"); // any case
    Module1::mapdict.insert("Taken.map", "/trees/Taken.map");
    QStringList labels;
    const auto answer = [&](const QString& text, bool ok) {
        ui.onModal([&labels, text, ok](QDialog* dialog) {
            auto* prompt = static_cast<QInputDialog*>(dialog);
            labels << prompt->labelText();
            prompt->setTextValue(text);
            ok ? prompt->accept() : prompt->reject();
        });
    };
    answer("Taken", true);
    answer("ignored", false);
    class afm2tfmWin* window = dropped(folder);
    EXPECT_EQ(labels, QStringList({"WARNING!! There is already a map file using that name:\n"
                                   "/trees/URWPalladioL.map\nChange Font Family Name before "
                                   "dismissing this warning.",
                                   "WARNING!! There is already a map file using that name:\n"
                                   "/trees/Taken.map\nChange Font Family Name before dismissing "
                                   "this warning."}));
    EXPECT_EQ(window->TextField2->text(), "Taken");
    EXPECT_EQ(ui.pendingAnswers(), 0);
}

// The default encoding: the map line as afm2tfm printed it, the TFM that
// pltotf makes of the VPL, the PFA made a PFB in the tree, the family map
// and fd files; no failure shown.
TEST_F(Afm2tfmWinTest, PrepareInTheDefaultEncoding)
{
    class afm2tfmWin* window =
        dropped(fontFolder("default", {"zplr8a.afm", "zplr8a.pfb", "zplri8a.afm", "zplri8a.pfa"}));
    window->TextField1->setText(" urw ");
    const QString work = prepared(window);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    EXPECT_TRUE(ui.modalTitles.isEmpty());
    EXPECT_EQ(window->TextField4->text(), "Prepare finished.");
    EXPECT_EQ(QFileInfo(work).path(), window->docf.shownPath());
    EXPECT_EQ(window->tmpfname, QFileInfo(work).fileName());
    EXPECT_EQ(window->maplines, QStringList({"zplr8a URWPalladioL-Roma <zplr8a.pfb",
                                             "zplri8a URWPalladioL-Ital <zplri8a.pfb"}));
    const QString family = "/urw/URWPalladioL/";
    EXPECT_EQ(contents(work + "/TDS/fonts/tfm" + family + "zplr8a.tfm"),
              referenceTfm("zplr8a", {}));
    EXPECT_EQ(contents(work + "/TDS/fonts/type1" + family + "zplr8a.pfb"),
              contents(TexSandbox::kpsewhich({"uplr8a.pfb"})));
    EXPECT_TRUE(
        contents(work + "/TDS/fonts/type1" + family + "zplri8a.pfb").startsWith("\x80\x01"));
    EXPECT_FALSE(QFileInfo::exists(work + "/zplr8a.vpl"));
    const QString map = contents(work + "/URWPalladioL.map");
    EXPECT_TRUE(map.startsWith("% Created by Kernwick 20"));
    EXPECT_TRUE(map.endsWith("\nzplr8a URWPalladioL-Roma <zplr8a.pfb\n"
                             "zplri8a URWPalladioL-Ital <zplri8a.pfb\n"));
    const QString fd = contents(work + "/uzpl.fd");
    EXPECT_TRUE(fd.contains("\\DeclareFontShape{U}{zpl}{m}{n}{<-> zplr8a}{}\n"
                            "\\DeclareFontShape{U}{zpl}{m}{it}{<-> zplri8a}{}\n\\endinput\n"));
    // Both files carry the one time stamp.
    EXPECT_EQ(map.section('\n', 0, 0).mid(22), fd.section('\n', 0, 0).mid(23).chopped(1));

    // A second "Prepare" makes another work folder.
    const QString second = prepared(window);
    EXPECT_NE(second, work);
    EXPECT_TRUE(QFileInfo(work).isDir());
}

TEST_F(Afm2tfmWinTest, PrepareInLY1)
{
    class afm2tfmWin* window = dropped(fontFolder("ly1", {"zplr8a.afm", "zplr8a.pfb"}));
    window->TextField1->setText("urw");
    window->RadioButton2[1]->setChecked(true);
    window->Listbox1->topLevelItem(0)->setCheckState(3, Qt::Checked); // RAW is ignored
    const QString work = prepared(window);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    EXPECT_EQ(window->maplines, QStringList({"zplr8a URWPalladioL-Roma \" TeXnANSIEncoding "
                                             "ReEncodeFont \" <texnansx.enc <zplr8a.pfb"}));
    EXPECT_TRUE(QFileInfo::exists(work + "/TDS/fonts/tfm/" + window->TextField1->text() +
                                  "/URWPalladioL/zplr8y.tfm"));
    EXPECT_TRUE(QFileInfo::exists(work + "/zplr8y.pl"));
    EXPECT_FALSE(QFileInfo::exists(work + "/zplr7z.tfm"));
    const QString fd = contents(work + "/ly1zpl.fd");
    EXPECT_TRUE(fd.contains("\\ProvidesFile{ly1zpl.fd}\n[ URWPalladioL (LY1 encoding)]\n"
                            "\\DeclareFontFamily{LY1}{zpl}{}\n"))
        << fd.toStdString();
    EXPECT_FALSE(QFileInfo::exists(work + "/uzpl.fd"));
}

// RAW with a design size patches both property lists; 10, 0 and an empty
// cell patch nothing. Options reach afm2tfm as words.
TEST_F(Afm2tfmWinTest, RawFontsDesignSizesAndOptions)
{
    const struct {
        const char* size;
        bool raw;
        const char* options;
        const char* designsize; // in zplr8a.pl
        bool rawPl;             // zplr7z.pl made by tftopl and patched
    } cases[] = {
        {"12", true, "", "(DESIGNSIZE R 12.0)", true},
        {"7.5", false, "", "(DESIGNSIZE R 7.5)", false},
        {"10", true, "", "(DESIGNSIZE R 10.0)", false},
        {"0", true, "", "(DESIGNSIZE R 10.0)", false},
        {"", false, "-s .167", "(DESIGNSIZE R 10.0)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        resetApplication();
        startProgram(ui);
        class afm2tfmWin* window =
            dropped(fontFolder(QString("raw") + c.size, {"zplr8a.afm", "zplr8a.pfb"}));
        window->TextField1->setText("urw");
        window->Listbox1->setCell(0, 2, c.size);
        window->Listbox1->setCell(0, 1, c.options);
        window->Listbox1->topLevelItem(0)->setCheckState(3, c.raw ? Qt::Checked : Qt::Unchecked);
        const QString work = prepared(window);
        EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
        EXPECT_TRUE(contents(work + "/zplr8a.pl").contains(QByteArray(c.designsize) + "\n"));
        EXPECT_EQ(contents(work + "/zplr7z.pl").contains("(DESIGNSIZE R 12.0)\n"), c.rawPl);
        EXPECT_EQ(QFileInfo::exists(work + "/zplr7z.pl"), c.rawPl);
        EXPECT_EQ(QFileInfo::exists(work + "/zplr7z.tfm"), c.raw);
        if (QString(c.options).isEmpty())
            continue;
        EXPECT_EQ(window->maplines.value(0).toStdString(),
                  "zplr8a URWPalladioL-Roma \" .167 SlantFont \" <zplr8a.pfb");
        EXPECT_EQ(contents(work + "/TDS/fonts/tfm/" + window->TextField1->text() +
                           "/URWPalladioL/zplr8a.tfm"),
                  referenceTfm("zplr8a", {"-s", ".167"}));
    }
}

// Shell syntax in the options is three plain words for afm2tfm, which
// refuses them; a design size that is no number stops before any work.
TEST_F(Afm2tfmWinTest, PrepareStopsOnBadRows)
{
    class afm2tfmWin* window = dropped(fontFolder("bad", {"zplr8a.afm", "zplr8a.pfb"}));
    window->TextField1->setText("urw");
    window->Listbox1->setCell(0, 2, "12pt");
    window->PushButton2->click();
    EXPECT_EQ(ui.texts, QStringList{"The DESIGNSIZE (pt) of zplr8a.afm must be a number of "
                                    "points, not \"12pt\"."});
    EXPECT_TRUE(Module1::tmpfolder.isEmpty());
    EXPECT_EQ(window->TextField4->text(), "Prepare failed.");
    saveScreenshot(window, "failure-afm2tfm-prepare");

    ui.texts.clear();
    window->Listbox1->setCell(0, 2, "10");
    window->Listbox1->setCell(0, 1, "; touch x");
    ui.onModal([](QDialog* dialog) { dialog->close(); });
    window->PushButton2->click();
    const QString command = Module1::toolCommandText(
        Platform::texProgram("afm2tfm"), {"./zplr8a.afm", ";", "touch", "x", "-v", "zplr8a"});
    EXPECT_EQ(ui.texts, QStringList{"Error running " + command});
    EXPECT_EQ(ui.modalTitles.size(), 1); // the runner's failure window
    EXPECT_FALSE(window->PushButton3->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(Module1::tmpfolder + "/x"));
    EXPECT_FALSE(QFileInfo::exists(Module1::tmpfolder + "/URWPalladioL.map"));

    // A Prepare that fails after one that succeeded takes back "Install".
    window->Listbox1->setCell(0, 1, "");
    prepared(window);
    ui.texts.clear();
    window->Listbox1->setCell(0, 2, "12pt");
    window->PushButton2->click();
    EXPECT_EQ(ui.texts.size(), 1);
    EXPECT_FALSE(window->PushButton3->isEnabled());
}

// afm2tfm copies the AFM's FontName into the map line, and dvips copies it
// into its PostScript: a name holding a delimiter stops Prepare before the
// map is written.
TEST_F(Afm2tfmWinTest, AFontNameThatIsNoPostScriptNameStopsPrepare)
{
    int n = 0;
    for (const char* name :
         {"Evil\"{}loop", "Evil<evil.pfb", "(Evil)", "Evil%x", "Evil/other", "\"Evil", "Evil[1]"}) {
        SCOPED_TRACE(name);
        resetApplication();
        startProgram(ui);
        ui.texts.clear();
        const QString folder =
            fontFolder("ps" + QString::number(n++), {"zplr8a.afm", "zplr8a.pfb"});
        const QString afm = folder + "/zplr8a.afm";
        QString text = contents(afm);
        text.replace(QRegularExpression("\nFontName [^\n]*"), QString("\nFontName ") + name);
        ASSERT_TRUE(writeFile(afm, text.toLatin1()));
        class afm2tfmWin* window = dropped(folder);
        window->TextField1->setText("urw");
        window->PushButton2->click();
        EXPECT_EQ(ui.texts, QStringList{"The PostScript name \"" + QString(name) +
                                        "\" in zplr8a.afm cannot stand in a font map: a "
                                        "PostScript name holds printable ASCII characters only, "
                                        "without blanks and without ( ) < > [ ] { } / % or \". "
                                        "The font is not installed."});
        EXPECT_FALSE(window->PushButton3->isEnabled());
        EXPECT_TRUE(window->maplines.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(Module1::tmpfolder + "/URWPalladioL.map"));
        EXPECT_EQ(window->TextField4->text(), "Prepare failed.");
    }
}

// The map names each font by its AFM's FontName, read from the AFM as
// afm2tfm reads it (every line, ended by CR, LF or CR LF, the key at the
// line's start, the last line taken) and compared with the font's own: an AFM/font pair either
// stops Prepare before a work folder is made, naming the file, or Prepare stages a map line that
// names the font exactly as the font holds its name.
TEST_F(Afm2tfmWinTest, EachAfmAndFontPairIsRefusedOrMapsTheNameTheFontHolds)
{
    const auto twoFonts = [](const QString& names) {
        return "The FontName lines of zplr8a.afm name more than one font: " + names +
               ". The font map would take the last of them, whichever font the metrics "
               "describe. The font is not installed.";
    };
    QByteArray comments;
    for (int i = 0; i < 60; ++i)
        comments += "Comment line " + QByteArray::number(i) + '\n';
    const QByteArray roman = "FontName URWPalladioL-Roma\n";
    const QByteArray bold = "FontName URWPalladioL-Bold\n";
    const struct {
        const char* what;
        QByteArray afm;
        QByteArray pfb;
        QString message; // "" when Prepare maps the font as URWPalladioL-Roma
    } cases[] = {
        {"blanks in the name", smallUrwAfm("uplr8a", "URW PalladioL Roman"), smallUrwPfb("uplr8a"),
         Platform::postScriptNameRefusal("URW PalladioL Roman", "zplr8a.afm")},
        {"another font's name", smallUrwAfm("uplr8a", "URWPalladioL-Ital"), smallUrwPfb("uplr8a"),
         "The FontName \"URWPalladioL-Ital\" in zplr8a.afm differs from the FontName "
         "\"URWPalladioL-Roma\" in zplr8a.pfb: the font map would ask for a font that zplr8a.pfb "
         "does not hold. The font is not installed."},
        {"another name than a /FontName late in the font",
         smallUrwAfm("uplr8a", "URWPalladioL-Ital"), smallUrwPfb("uplr8a", 80),
         "The FontName \"URWPalladioL-Ital\" in zplr8a.afm differs from the FontName "
         "\"URWPalladioL-Roma\" in zplr8a.pfb: the font map would ask for a font that zplr8a.pfb "
         "does not hold. The font is not installed."},
        {"two FontNames", smallUrwAfmWithLines("uplr8a", roman + bold), smallUrwPfb("uplr8a"),
         twoFonts("\"URWPalladioL-Roma\", \"URWPalladioL-Bold\"")},
        {"a second FontName after the metrics", smallUrwAfm("uplr8a") + bold, smallUrwPfb("uplr8a"),
         twoFonts("\"URWPalladioL-Roma\", \"URWPalladioL-Bold\"")},
        {"an indented FontName, which afm2tfm does not read",
         smallUrwAfmWithLines("uplr8a", "  " + roman), smallUrwPfb("uplr8a"),
         "Unable to find a FontName entry in zplr8a.afm"},
        {"a non-ASCII name", smallUrwAfm("uplr8a", "URWAntiqu\xc3\xa4"), smallUrwPfb("uplr8a"),
         Platform::postScriptNameRefusal(QString::fromUtf8("URWAntiqu\xc3\xa4"), "zplr8a.afm")},
        {"the same FontName twice", smallUrwAfmWithLines("uplr8a", roman + roman),
         smallUrwPfb("uplr8a"), ""},
        {"a FontName past line 51", smallUrwAfmWithLines("uplr8a", comments + roman),
         smallUrwPfb("uplr8a"), ""},
        {"a tab after the key", smallUrwAfmWithLines("uplr8a", "FontName\tURWPalladioL-Roma\n"),
         smallUrwPfb("uplr8a"), ""},
        {"a /FontName late in the font", smallUrwAfm("uplr8a"), smallUrwPfb("uplr8a", 80), ""},
        {"CR line ends, as a classic Mac writes them", smallUrwAfm("uplr8a").replace('\n', '\r'),
         smallUrwPfb("uplr8a"), ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.texts.clear();
        // A good face beside the one of the case, which sorts after it.
        const QString folder = fontFolder("fontname" + QString::number(n++), {});
        ASSERT_TRUE(writeFile(folder + "/zplb8a.afm", smallUrwAfm("uplb8a")));
        ASSERT_TRUE(writeFile(folder + "/zplb8a.pfb", smallUrwPfb("uplb8a")));
        ASSERT_TRUE(writeFile(folder + "/zplr8a.afm", c.afm));
        ASSERT_TRUE(writeFile(folder + "/zplr8a.pfb", c.pfb));
        QPointer<class afm2tfmWin> window = dropped(folder);
        const QStringList workFolders =
            QDir(window->docf.shownPath()).entryList({"tmp*"}, QDir::Dirs);
        window->TextField1->setText("urw");
        window->PushButton2->click();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(ui.texts, QStringList{c.message});
            EXPECT_EQ(QDir(window->docf.shownPath()).entryList({"tmp*"}, QDir::Dirs), workFolders);
            EXPECT_FALSE(window->PushButton3->isEnabled());
            EXPECT_TRUE(window->maplines.isEmpty());
            EXPECT_EQ(window->TextField4->text(), "Prepare failed.");
        } else {
            EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
            EXPECT_TRUE(window->PushButton3->isEnabled());
            // The family's map, which Install puts into the tree.
            const QString map = contents(Module1::tmpfolder + "/URWPalladioL.map");
            EXPECT_TRUE(map.endsWith("\nzplb8a URWPalladioL-Bold <zplb8a.pfb\n"
                                     "zplr8a URWPalladioL-Roma <zplr8a.pfb\n"))
                << map.toStdString();
        }
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(window.isNull()) << "the next case takes a fresh window";
    }
}

// "Personal" with method 0: the tree lands in TEXMFHOME under the supplier
// and the family as typed (blanks and all), updmap-user enables the map
// named without blanks, and a document set in the family embeds the font.
// A second "Install" finds nothing left to sort and says so.
TEST_F(Afm2tfmWinTest, PersonalInstallEnablesTheMapForUpdmapUser)
{
    RecordingPrivileged privileged(true);
    Module1::isadmin = false;
    BPrefs::setValue("useadmin", 1); // not read: "Personal" is the destination shown
    class afm2tfmWin* window = dropped(fontFolder("personal", {"zplr8a.afm", "zplr8a.pfb"}));
    window->TextField1->setText("urw");
    window->TextField2->setText(" URW Palladio ");
    prepared(window);
    window->PushButton3->click();
    EXPECT_EQ(ui.texts, refreshAlerts());
    EXPECT_TRUE(window->PushButton3->isEnabled());
    // The map reaches updmap as a value: the staging state is left alone.
    EXPECT_TRUE(Module1::MapsFound.isEmpty());

    const QString home = Module1::texmfhome;
    EXPECT_EQ(filesBelow(home), QStringList({"fonts/afm/urw/URW Palladio/zplr8a.afm",
                                             "fonts/map/dvips/urw/URW Palladio/URWPalladio.map",
                                             "fonts/tfm/urw/URW Palladio/zplr8a.tfm",
                                             "fonts/type1/urw/URW Palladio/zplr8a.pfb",
                                             "tex/latex/urw/URW Palladio/uzpl.fd"}));
    for (const RecordingPrivileged::Call& call : privileged.calls)
        EXPECT_TRUE(call.text.contains("updmap-user")) << call.text.toStdString();
    const QByteArray listed = run("updmap-user", {"--listmaps"}, sandbox.root()).output;
    EXPECT_TRUE(listed.contains("Map\tURWPalladio.map\tenabled")) << listed.toStdString();
    // The end is told in the window's own status line, not the main window's.
    EXPECT_EQ(window->TextField4->text(), "Install finished.");
    EXPECT_NE(Window1()->TextField2->text(), "Install finished.");

    const QString doc = sandbox.root() + "/doc";
    writeFile(doc + "/test.tex", "\\documentclass{article}\\begin{document}"
                                 "\\fontencoding{U}\\fontfamily{zpl}\\selectfont Hello"
                                 "\\end{document}\n");
    ASSERT_EQ(run("pdflatex", {"-interaction=nonstopmode", "test.tex"}, doc).exitCode, 0)
        << contents(doc + "/test.log").toStdString();
    const QByteArray fonts = Platform::runProgram("pdffonts", {"test.pdf"}, doc).output;
    EXPECT_TRUE(fonts.contains("URWPalladioL-Roma")) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(" yes ")) << fonts.toStdString();

    ui.texts.clear();
    window->PushButton3->click();
    EXPECT_EQ(ui.texts, QStringList{"There are no .afm files to install in " + Module1::tmpfolder});
    EXPECT_FALSE(window->PushButton3->isEnabled());
    EXPECT_EQ(window->TextField4->text(), "Install failed.");
    saveScreenshot(window, "failure-afm2tfm-install-nothing-prepared");
}

// While a second instance's job holds the lock of the user's trees,
// "Install" to "Personal" copies nothing into any personal tree, leaves the
// work folder as "Prepare" made it and "Install" on, and says only that
// another job runs, in a message and on the window's status line. Once that
// job has ended, the same work folder installs.
TEST_F(Afm2tfmWinTest, AnInstallThatAnotherJobKeepsWaitingCopiesNothing)
{
    RecordingPrivileged privileged(true);
    Module1::isadmin = false;
    class afm2tfmWin* window = dropped(fontFolder("waiting", {"zplr8a.afm", "zplr8a.pfb"}));
    window->TextField1->setText("urw");
    const QString work = prepared(window);
    const QStringList folders{Module1::texmfhome, Module1::texmfvar, Module1::texmfconfig, work};
    {
        const OtherJob other(Platform::treeLockFile(Platform::TreeWriter::User));
        const std::string before = treesListing(folders).join('\n').toStdString();
        ui.texts.clear();

        window->PushButton3->click();

        const std::string why = Module1::handOverFailure(HandOver::AnotherRuns).toStdString();
        EXPECT_EQ(ui.texts.join('|').toStdString(), why);
        EXPECT_EQ(window->TextField4->text().toStdString(), why);
        EXPECT_EQ(treesListing(folders).join('\n').toStdString(), before);
        EXPECT_TRUE(window->PushButton3->isEnabled());
        EXPECT_TRUE(privileged.calls.isEmpty());
    }

    window->PushButton3->click();
    EXPECT_EQ(window->TextField4->text(), "Install finished.");
    EXPECT_TRUE(QFileInfo::exists(Module1::texmfhome + "/fonts/type1/urw/URWPalladioL/zplr8a.pfb"));
}

// A family whose fonts are installed already brings no font folder: what
// the install puts into the tree holds no empty folder.
TEST_F(Afm2tfmWinTest, AFamilyWhoseFontsAreInstalledLeavesNoEmptyFolder)
{
    RecordingPrivileged privileged(true);
    Module1::isadmin = false;
    sandbox.writeFile("texmf-local/fonts/type1/x/zplr8a.pfb",
                      contents(TexSandbox::kpsewhich({"uplr8a.pfb"})));
    run("mktexlsr", {sandbox.texmflocal()}, sandbox.root());
    class afm2tfmWin* window = dropped(fontFolder("installedfonts", {"zplr8a.afm"}));
    window->TextField1->setText("urw");
    prepared(window);
    window->PushButton3->click();
    EXPECT_EQ(ui.texts, refreshAlerts());
    const QString home = Module1::texmfhome;
    EXPECT_EQ(filesBelow(home), QStringList({"fonts/afm/urw/URWPalladioL/zplr8a.afm",
                                             "fonts/map/dvips/urw/URWPalladioL/URWPalladioL.map",
                                             "fonts/tfm/urw/URWPalladioL/zplr8a.tfm",
                                             "tex/latex/urw/URWPalladioL/uzpl.fd"}));
    // The tree's own skeleton aside (made when the tree was), every folder
    // of the supplier is filled.
    QDirIterator folders(home, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QString folder = folders.next();
        if (folder.contains("/urw"))
            EXPECT_FALSE(QDir(folder).isEmpty()) << folder.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(home + "/fonts/type1/urw"));
}

// "texlive" copies into TEXMFVAR; an installed map of the family's name stops
// the step after the moves.
TEST_F(Afm2tfmWinTest, ImpermanentInstallAndAnInstalledMap)
{
    RecordingPrivileged privileged(true);
    Module1::isadmin = false;
    class afm2tfmWin* window = dropped(fontFolder("var", {"zplr8a.afm", "zplr8a.pfb"}));
    window->TextField1->setText("urw");
    window->RadioButton3[2]->setChecked(true);
    prepared(window);
    window->PushButton3->click();
    EXPECT_EQ(ui.texts, refreshAlerts());
    ui.texts.clear();
    EXPECT_TRUE(QFileInfo::exists(Module1::texmfvar + "/fonts/tfm/urw/URWPalladioL/zplr8a.tfm"));
    EXPECT_FALSE(QFileInfo::exists(Module1::texmfhome + "/fonts/tfm/urw"));

    // The family's map is installed now: the moves are made, then the step
    // stops.
    const QString installed = TexSandbox::kpsewhich({"URWPalladioL.map"});
    ASSERT_TRUE(installed.startsWith(Module1::texmfvar)) << installed.toStdString();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The intake knows the map too and asks for another name: Cancel.
    ui.onModal([](QDialog* dialog) { dialog->close(); });
    window = dropped(fontFolder("again", {"zplr8a.afm", "zplr8a.pfb"}));
    window->TextField1->setText("urw");
    EXPECT_EQ(ui.pendingAnswers(), 0);
    privileged.calls.clear();
    window->RadioButton3[2]->setChecked(true);
    const QString second = prepared(window);
    window->PushButton3->click();
    // The fd file installed with it is named by the intake and by "Prepare".
    const QString fd = TexSandbox::kpsewhich({"uzpl.fd"});
    ASSERT_TRUE(fd.startsWith(Module1::texmfvar)) << fd.toStdString();
    EXPECT_EQ(ui.texts,
              QStringList({"WARNING!! There are existing .fd files that will be overwritten if "
                           "you install:\n" +
                               fd,
                           "WARNING!!! There is already an fd file named uzpl.fd at\n" + fd +
                               "\nYou should compare the two before running Install.",
                           "There is already a map file by the same name at \n" + installed +
                               "\nYou should change the name of the Font Family and try "
                               "again."}));
    EXPECT_FALSE(window->PushButton3->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(second + "/TDS/fonts/map/dvips/" + window->TextField1->text() +
                                  "/URWPalladioL/URWPalladioL.map"));
    EXPECT_TRUE(privileged.calls.isEmpty());
}

// "System" hands over the copy, mktexlsr of the local tree and updmap's chain
// by method in one hand-over, chained so that a failure stops the rest: the
// user is told once that the commands go to the terminal. A copy that fails
// enables nothing, and the status says that nothing was installed.
TEST_F(Afm2tfmWinTest, SystemInstallHandsOverCopyMktexlsrAndUpdmapAtOnce)
{
    Module1::isadmin = true;
    Window1()->CheckBox1->setChecked(true);
    BPrefs::setValue("method", 2);
    BPrefs::setValue("sudo", 1); // the texts are handed over as they are
    class afm2tfmWin* window = dropped(fontFolder("system", {"zplr8a.afm", "zplr8a.pfb"}));
    window->TextField1->setText("urw");
    ASSERT_TRUE(window->RadioButton3[0]->isChecked());
    {
        RecordingPrivileged privileged;
        const QString work = prepared(window);
        ui.texts.clear();
        window->PushButton3->click();
        ASSERT_EQ(privileged.calls.size(), 1);
        const QString text = privileged.calls[0].text;
        const QList<Platform::Step> steps = privileged.calls[0].chain.steps();
        const Platform::Chain copy =
            Tds::rootCopyToTargetCommand(heldJobFolder(work), "TDS", Module1::texmflocal);
        ASSERT_GE(steps.size(), copy.steps().size() + 2) << text.toStdString();
        EXPECT_EQ(steps.mid(0, copy.steps().size()), copy.steps());
        const QStringList chain = privileged.calls[0].chain.texts().mid(copy.steps().size());
        EXPECT_EQ(chain[0], "/usr/bin/sudo " + shq(Platform::texProgram("mktexlsr")) + " " +
                                shq(Module1::texmflocal));
        const QString updmap = chain.mid(1).join('\n');
        EXPECT_TRUE(updmap.contains("/usr/bin/sudo " + shq(Platform::texProgram("updmap-sys"))))
            << updmap.toStdString();
        EXPECT_TRUE(updmap.contains("--enable 'Map=URWPalladioL.map'"));
        EXPECT_FALSE(updmap.contains("-H"));
        // ls-R and the maps run to their end after the copy, each only after
        // the step before it succeeded.
        for (qsizetype i = copy.steps().size(); i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].rule, Platform::StopRule::RunsToEnd) << steps[i].text.toStdString();
            EXPECT_EQ(steps[i].join, Platform::StepJoin::OnlyAfterOk)
                << steps[i].text.toStdString();
        }
        EXPECT_EQ(ui.texts, QStringList{"Commands are being sent to your terminal window. Your "
                                        "password may be required."});
    }
    {
        RecordingPrivileged privileged(true);
        BPrefs::setValue("sudo", 0);
        // The personal method: the chain is the copy and mktexlsr of the tree,
        // which the sandbox may run; updmap-user would follow it.
        BPrefs::setValue("method", 0);
        Module1::texmflocal = sandbox.root() + "/no/such/tree";
        ui.texts.clear();
        prepared(window);
        window->PushButton3->click();
        ASSERT_EQ(privileged.calls.size(), 1);
        ASSERT_EQ(ui.texts.size(), 1);
        EXPECT_TRUE(ui.texts[0].startsWith("The commands run with administrator rights ended "
                                           "with status 1; the installation is incomplete:\n"))
            << ui.texts[0].toStdString();
        EXPECT_EQ(window->TextField4->text(), "Nothing was installed.");
        saveScreenshot(window, "failure-afm2tfm-install-incomplete");
        EXPECT_FALSE(window->PushButton3->isEnabled());
    }
}

TEST_F(Afm2tfmWinTest, UpdmapArgumentByDestinationAndMethod)
{
    using D = Tds::Tree;
    const struct {
        D destination;
        int method;
        int argument;
    } cases[] = {{D::System, 0, 0},   {D::System, 1, 1},   {D::System, 2, 1},
                 {D::Personal, 1, 0}, {D::Personal, 2, 0}, {D::Impermanent, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Afm2tfmInstall::updmapArgument(c.destination, c.method), c.argument);
}

// "Font info" runs otfinfo in the folder on the row last clicked (row 0
// before any click); a failing run shows an empty box. (otfinfo reads only
// OpenType: an OpenType font stands in for the PFB.)
TEST_F(Afm2tfmWinTest, TheContextualMenuRunsOtfinfo)
{
    const QString folder = fontFolder("info", {"zplr8a.afm"});
    ASSERT_TRUE(
        QFile::copy(TexSandbox::kpsewhich({"lmroman10-regular.otf"}), folder + "/zplr8a.pfb"));
    class afm2tfmWin* window = dropped(folder);
    EXPECT_TRUE(window->Listbox1_ContextualMenuAction(1));
    EXPECT_EQ(ui.texts, QStringList{""}); // otfinfo reads no AFM file
    window->Listbox1_CellClick(1);
    EXPECT_TRUE(window->Listbox1_ContextualMenuAction(1));
    EXPECT_TRUE(ui.texts.value(1).contains("Latin Modern Roman"))
        << ui.texts.value(1).toStdString();
    EXPECT_TRUE(window->Listbox1_ContextualMenuAction(2));
    EXPECT_TRUE(ui.texts.value(2).contains("kern")) << ui.texts.value(2).toStdString();
    window->Listbox1_CellClick(5);
    EXPECT_FALSE(window->Listbox1_ContextualMenuAction(2));
    EXPECT_EQ(ui.texts.size(), 3);
    EXPECT_EQ(ui.fixedTexts, ui.texts) << "otfinfo's columns in the fixed font";
}

} // namespace
