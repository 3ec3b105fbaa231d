// The TFM examiner window: its catalogue and work folder on opening, the
// filter and the refresh, the resolution shown for a chosen name, "Show the
// PL"/"Show the VPL", the font table, the close, and its menu command.
#include "viewers/tfmwindow.h"

#include "app/app.h"
#include "app/startup.h"
#include "mainwindow/textwindow.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "tests/app/appreset.h"
#include "tests/core/sandboxtrees.h"
#include "tests/fontnames/mapsandbox.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/viewers/tfmfixtures.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

namespace {

// Fixture for the examiner's window tests. The font trees are built once for the suite and shared,
// while the window, the scripted answers and the recorded desktop calls belong to one test. The
// class has the same name as the function TFMWindow(), which hides it, so the tests write "class
// TFMWindow" wherever they mean the type.
class TFMWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Both objects must stand before any path below is built, since Module1::texmfhome is read
        // for each one. TearDownTestSuite deletes them in the reverse order.
        sandbox = new MapSandbox;
        trees = new SandboxTrees;
        const QString vf = Module1::texmfhome + "/fonts/vf/kernwick/test";
        // zzkwa maps to zzkwb and cmr10, and zzkwb maps on to cmmi10, so resolving zzkwa takes two
        // levels and ends at cmmi10 and cmr10.
        TfmFixtures::makeVirtualFont(vf, "zzkwa", {"zzkwb", "cmr10"});
        TfmFixtures::makeVirtualFont(vf, "zzkwb", {"cmmi10"});
        // zzkwc names itself, which makes a cycle, and also zzkwnone, a font for which no file is
        // written here.
        TfmFixtures::makeVirtualFont(vf, "zzkwc", {"zzkwc", "zzkwnone"});
        // This TFM has no VF beside it and its content cannot be parsed, so it serves both as the
        // non-virtual entry and as the input on which the tools fail.
        writeFile(Module1::texmfhome + "/fonts/tfm/kernwick/test/zzkwjunk.tfm", "not a tfm");
        // The personal tree's own ls-R, which the examiner must leave alone.
        writeFile(Module1::texmfhome + "/ls-R", kUserLsR);
    }
    static void TearDownTestSuite()
    {
        delete trees;
        delete sandbox;
    }
    void TearDown() override
    {
        for (QWidget* open : Platform::openWindows())
            open->close();
        // No event loop runs between tests, so the deferred deletions are delivered by hand.
        // Otherwise a closed window could live on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    class TFMWindow* refreshed(const QString& filter)
    {
        // TFMWindow() hands back the window already open, if there is one, so a pointer from an
        // earlier call stays good across refreshes within a test.
        class TFMWindow* window = TFMWindow();
        window->TextField1->setText(filter);
        window->PushButton2->click();
        return window;
    }

    static QStringList popup(const class TFMWindow* window)
    {
        QStringList names;
        for (int i = 0; i < window->PopupMenu1->count(); ++i)
            names << window->PopupMenu1->itemText(i);
        return names;
    }

    static QStringList listing(const class TFMWindow* window)
    {
        QStringList rows;
        for (int row = 0; row < window->Listbox1->rowCount(); ++row)
            rows << window->Listbox1->cell(row, 0) + "|" + window->Listbox1->cell(row, 1) + "|" +
                        window->Listbox1->cell(row, 2);
        return rows;
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        // The marker makes an absent file differ from an empty one in a comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    static constexpr const char* kUserLsR = "% ls-R -- the user's own\n./:\nls-R\n";
    // Static because SetUpTestSuite runs without a fixture object; the two members after these are
    // made anew for each test.
    static MapSandbox* sandbox;
    static SandboxTrees* trees;
    ScriptedUi ui;
    RecordingDesktop desktop;
};

MapSandbox* TFMWindowTest::sandbox = nullptr;
SandboxTrees* TFMWindowTest::trees = nullptr;

TEST_F(TFMWindowTest, OpensWithItsCatalogueAnEmptyPopupAndAPrivateWorkFolder)
{
    QPointer<class TFMWindow> window = TFMWindow();
    EXPECT_EQ(window->windowTitle(), "Examine TFM");
    // The question marks are escaped because two of them followed by a quote form a trigraph,
    // which would change the text where trigraphs are read.
    EXPECT_TRUE(window->Label1->text().contains("A '\?\?\?\?' entry in the Real font listing"));
    EXPECT_EQ(window->PopupMenu1->count(), 0);
    EXPECT_FALSE(window->PushButton3->isEnabled());
    EXPECT_EQ(window->PushButton3->text(), "Show the PL");
    EXPECT_FALSE(window->PushButton1->isEnabled()) << "no font table before a resolution";
    EXPECT_FALSE(window->CheckBox1->isEnabled());
    EXPECT_EQ(window->trees[2], Module1::texmfhome);
    EXPECT_TRUE(window->treeexists[0] && window->treeexists[2]);

    // Copied, because the folder's name is still needed after the window has been destroyed.
    const QString work = window->tmpf;
    EXPECT_TRUE(QRegularExpression("^tmp[0-9]{7}$").match(QFileInfo(work).fileName()).hasMatch());
    EXPECT_EQ(QFileInfo(work).absolutePath(),
              QFileInfo(Platform::temporaryFolder()).absoluteFilePath());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(work).constData(), &info), 0);
    // Only the owner has any rights on the work folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    std::vector<TfmCatalogue::Entry> rows;
    QString error;
    ASSERT_TRUE(window->tfmdb->query("zzkw%", rows, &error));
    // The four are zzkwa, zzkwb, zzkwc and zzkwjunk; zzkwnone is merely named inside zzkwc and is
    // not catalogued.
    EXPECT_EQ(rows.size(), 4u);

    // Closing removes the work folder and no ls-R file.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_EQ(readFile(Module1::texmfhome + "/ls-R"), kUserLsR);
    EXPECT_FALSE(QFileInfo::exists(Module1::texmfvar + "/ls-R"));
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
}

TEST_F(TFMWindowTest, TheFilterNarrowsThePopupAndBadFiltersAreRefused)
{
    class TFMWindow* window = refreshed("zzkw");
    EXPECT_EQ(popup(window), QStringList({"zzkwa", "zzkwb", "zzkwc", "zzkwjunk"}));
    // One flag for each popup entry, in the same order: true where the name has a virtual font,
    // false for zzkwjunk.
    EXPECT_EQ(window->vflist, QList<bool>({true, true, true, false}));
    EXPECT_EQ(window->PopupMenu1->currentIndex(), 0);
    EXPECT_TRUE(window->CheckBox1->isChecked());
    // The refresh has already resolved the first entry, zzkwa. zzkwb is missing from the rows
    // because it is virtual itself and is replaced by its base font cmmi10.
    EXPECT_EQ(listing(window), QStringList({"cmmi10|CMMI10|cmmi10.pfb", "cmr10|CMR10|cmr10.pfb"}));

    // Return in the field refreshes and is not typed.
    window->TextField1->setText("*kwj*");
    QTest::keyClick(window->TextField1, Qt::Key_Return);
    EXPECT_EQ(window->TextField1->text(), "*kwj*");
    EXPECT_EQ(popup(window), QStringList({"zzkwjunk"}));
    EXPECT_FALSE(window->CheckBox1->isChecked());

    // A star in the middle, two at the end, and three in all: each breaks the rule in its own way.
    for (const char* bad : {"zz*kw", "zzkw**", "***"}) {
        SCOPED_TRACE(bad);
        refreshed(bad);
        EXPECT_EQ(ui.texts, QStringList({"You may use at most 2 * characters, and only at the "
                                         "beginning and end"}));
        ui.texts.clear();
        // A refusal also clears what the last good filter left. The first pass shows this, as it
        // starts with zzkwjunk still in the popup.
        EXPECT_EQ(window->PopupMenu1->count(), 0);
        EXPECT_EQ(window->Listbox1->rowCount(), 0);
        EXPECT_FALSE(window->CheckBox1->isChecked());
        EXPECT_FALSE(window->PushButton1->isEnabled());
        EXPECT_FALSE(window->PushButton3->isEnabled());
    }
    // A quote is part of the pattern; nothing matches and nothing is said.
    refreshed("it's*");
    EXPECT_EQ(window->PopupMenu1->count(), 0);
    EXPECT_TRUE(ui.texts.isEmpty());
    // Blanks around the filter are dropped; with them kept, the star would not be at the
    // beginning.
    refreshed("  *junk  ");
    EXPECT_EQ(popup(window), QStringList({"zzkwjunk"}));
}

TEST_F(TFMWindowTest, AChoiceShowsItsBaseFontsAndFollowsTheMap)
{
    class TFMWindow* window = refreshed("zzkw");
    // A cycle ends; a font without a map line disables the font table.
    window->PopupMenu1->setCurrentIndex(2);
    EXPECT_EQ(listing(window), QStringList({"zzkwnone|????|????"}));
    // vfbase holds the fonts met on the way, zzkwc itself included and only once despite the
    // cycle, whereas the listing shows just the real font.
    EXPECT_EQ(window->vfbase, QStringList({"zzkwc", "zzkwnone"}));
    EXPECT_TRUE(window->nomapflag);
    EXPECT_FALSE(window->PushButton1->isEnabled());
    EXPECT_EQ(window->PushButton3->text(), "Show the VPL");

    // Debian's Times: the virtual font ptmr7t stands on ptmr8r.
    window = refreshed("ptmr7t");
    // The rest of the block depends on this choice, so the test stops here if Debian's font is not
    // found.
    ASSERT_EQ(window->PopupMenu1->currentText(), "ptmr7t");
    EXPECT_TRUE(window->CheckBox1->isChecked());
    EXPECT_EQ(listing(window), QStringList({"ptmr8r|NimbusRomNo9L-Regu|utmr8a.pfb"}));
    EXPECT_TRUE(window->PushButton1->isEnabled());

    // "Show the VPL" opens the VPL of the resolution; "Show the PL" makes one each time.
    window->PushButton3->click();
    EXPECT_EQ(desktop.opened, QStringList({window->tmpf + "/ptmr7t.vpl"}));
    EXPECT_TRUE(readFile(window->tmpf + "/ptmr7t.vpl").contains("(FONTNAME ptmr8r)"));
    window = refreshed("cmr10");
    EXPECT_EQ(window->PushButton3->text(), "Show the PL");
    window->PushButton3->click();
    window->PushButton3->click();
    // The first entry is the VPL opened above, so it is skipped; two clicks give two more.
    EXPECT_EQ(desktop.opened.mid(1),
              QStringList({window->tmpf + "/cmr10.pl", window->tmpf + "/cmr10.pl"}));
    EXPECT_TRUE(readFile(window->tmpf + "/cmr10.pl").contains("(FAMILY CMR)"));

    // A file that is no TFM: tftopl fails and says so.
    window = refreshed("zzkwjunk");
    EXPECT_EQ(listing(window), QStringList({"zzkwjunk|????|????"}));
    window->PushButton3->click();
    EXPECT_EQ(ui.texts, QStringList({"Error making pl---sorry."}));
    // Still the one VPL and two PL files: a failed conversion opens nothing.
    EXPECT_EQ(desktop.opened.size(), 3);
}

TEST_F(TFMWindowTest, TheFontTableIsTypesetAndOpenedOrItsFailureShown)
{
    class TFMWindow* window = refreshed("cmr10");
    window->PushButton1->click();
    EXPECT_EQ(readFile(window->tmpf + "/test.tex"),
              "\\documentclass{article}\n\\usepackage{lmodern}\n\\usepackage{fonttable}\n"
              "\\pagestyle{empty}\n\\parindent0pt\n\\begin{document}\n"
              "Font table for: cmr10.tfm\n\\fonttable{cmr10}\n\\end{document}\n");
    EXPECT_EQ(desktop.opened, QStringList({window->tmpf + "/test.pdf"}));
    EXPECT_TRUE(QFileInfo(window->tmpf + "/test.pdf").isFile());

    // pdflatex cannot load a broken TFM: the failed-command window, no PDF opened.
    window = refreshed("zzkwjunk");
    QString report;
    // The answer has to be set before PrepareTest, which does not return until the modal dialog is
    // closed. The handler copies the text while the dialog still exists, then rejects it.
    ui.onModal([&report](QDialog* dialog) {
        report = static_cast<class TextWindow*>(dialog)->TextArea1->toPlainText();
        dialog->reject();
    });
    // Called directly and not through PushButton1: a font without a map line disables that button,
    // and click() on a disabled button does nothing.
    window->PrepareTest();
    EXPECT_TRUE(report.startsWith("While trying to run command: cd ")) << report.toStdString();
    EXPECT_TRUE(report.contains("pdflatex' 'test'"));
    // The single entry is the cmr10 table from the first half.
    EXPECT_EQ(desktop.opened.size(), 1);
}

// Uses no fixture, so it resets the application itself at both ends. The instance must exist and
// its menu handlers be added before a command can be dispatched.
TEST(TFMWindowMenu, ViewTfmShowsTheOneWindow)
{
    resetApplication();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    ASSERT_TRUE(App()->dispatch("ViewTFM"));
    class TFMWindow* window = TFMWindow();
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(App()->dispatch("ViewTFM"));
    // The second command must reuse the first window; a new one would give another pointer.
    EXPECT_EQ(TFMWindow(), window);
    resetApplication();
}

} // namespace
