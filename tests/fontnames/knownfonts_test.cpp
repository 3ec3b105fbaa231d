// "Known fonts": the source entries and their tree placeholders, the line
// match before the first "@", the search over the source files, and the
// window with its search field, "Refresh" and "Specify sources".
#include "fontnames/fontdbwindow.h"
#include "fontnames/knownfontsearch.h"
#include "fontnames/sourcewindow.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "tests/fontnames/menucommand.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The names and paths are parallel lists: a tree's path stands at the index of its name. The
// fixture below relies on TEXMFLOCAL being at index 6 and TEXMFDIST at index 7.
const QStringList kTreeNames = {"TEXMFCONFIG", "TEXMFVAR",  "TEXMFHOME",  "TEXMFSYSCONFIG",
                                "TEXMFSYSVAR", "TEXMFMAIN", "TEXMFLOCAL", "TEXMFDIST"};
const QStringList kTreePaths = {"/c",  "/v", "/h", "/sc",
                                "/sv", "/m", "/l", "/usr/local/texlive/2010/texmf-dist"};

// The path of the tree takes the place of the braces and the rest of the entry follows as it is.
// An entry without a brace is returned unchanged. When the name is unknown, the rest is dropped
// and only the name comes back; an unclosed or empty brace gives an empty path.
TEST(KnownFontSearch, SourcePathOfAnEntry)
{
    const struct {
        const char* entry;
        const char* path;
    } cases[] = {
        {"{TEXMFDIST}/fonts/map/fontname/adobe.map",
         "/usr/local/texlive/2010/texmf-dist/fonts/map/fontname/adobe.map"},
        {"{texmflocal}/x.map", "/l/x.map"}, // names compared without regard to case
        {"{TEXMFLOCAL}x.map", "/lx.map"},   // no separator is inserted
        {"{TEXMFDIST}", "/usr/local/texlive/2010/texmf-dist"},
        {"/usr/local/texlive/2010/texmf-dist/fonts/map/fontname/adobe.map",
         "/usr/local/texlive/2010/texmf-dist/fonts/map/fontname/adobe.map"},
        {"{NOTATREE}/x.map", "NOTATREE"}, // the bare name
        {"{TEXMFDIST/fonts/map/fontname/adobe.map", ""},
        {"{}/x.map", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KnownFontSearch::sourcePath(c.entry, kTreeNames, kTreePaths).toStdString(),
                  c.path)
            << c.entry;
    }
}

// Only the part before the first "@" is both searched and returned. The "pagd8a" line therefore
// keeps its two blanks but loses "@r{demi}", and the "ptmr8a" line is passed over because its
// AvantGarde comes after the "@". A "\r" at the end of a line stays in the result.
TEST(KnownFontSearch, LinesHoldingTheTextBeforeTheirFirstAt)
{
    const QString text = "pagk8a    AvantGarde-Book      A    004    agw_____\n"
                         "pagd8a    AvantGarde-Demi  @r{demi}\n"
                         "@c AvantGarde is a comment\n"
                         "ptmr8a    Times-Roman      @r{see AvantGarde}\n"
                         "pagko8a   AVANTGARDE-BookOblique\r\n"
                         "x@avantgarde then avantgarde\n"
                         "\n";
    EXPECT_EQ(KnownFontSearch::matchingLines(text, "avantgarde"),
              QStringList({"pagk8a    AvantGarde-Book      A    004    agw_____",
                           "pagd8a    AvantGarde-Demi  ", "pagko8a   AVANTGARDE-BookOblique\r"}));
    // "r{" is in the text twice, but each time behind an "@".
    EXPECT_EQ(KnownFontSearch::matchingLines(text, "r{"), QStringList());
    EXPECT_EQ(KnownFontSearch::matchingLines(text, ""), QStringList())
        << "an empty text finds none";
}

// Gives each test its own source files in a temporary TEXMFLOCAL tree and restores the global
// lists that the window reads.
class KnownFontsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BPrefs::resetForTesting();
        // The order here, sources, names, paths, is the order in which TearDown reads them back by
        // index.
        m_saved = {Module1::sources, Module1::texmfnames, Module1::texmflist};
        Module1::texmfnames = kTreeNames;
        Module1::texmflist = kTreePaths;
        // From here on "{TEXMFLOCAL}/one.map" leads to the file written below.
        Module1::texmflist[6] = dir.path(); // TEXMFLOCAL
        write("one.map", "pagk8a    AvantGarde-Book      A    004    agw_____\n"
                         "pagd8a    AvantGarde-Demi  @r{demi}\n"
                         "ptmr8a    Times-Roman\n");
        write("two.map", "pagk8a    AvantGarde-Book      A    004    agw_____\n");
    }
    void TearDown() override
    {
        for (QWidget* window : Platform::openWindows())
            window->close();
        // A window that deletes itself on close does so through a posted DeferredDelete event,
        // which would wait for an event loop that no longer runs here. Sending it now destroys
        // such windows before the globals are restored and the next test begins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Module1::sources = m_saved[0];
        Module1::texmfnames = m_saved[1];
        Module1::texmflist = m_saved[2];
        BPrefs::resetForTesting();
    }

    // Opening for writing empties an existing file, so a test can call this again to replace a
    // source. The file is closed on return, which makes the text visible to the next search.
    void write(const QString& name, const QByteArray& text)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The word "class" is needed because a function of the same name, FontDBWindow(), hides the
    // type.
    static QString results(class FontDBWindow* window) { return window->TextArea1->toPlainText(); }

    TexSandbox sandbox{false};
    ScriptedUi ui;
    QTemporaryDir dir;
    std::array<QStringList, 3> m_saved;
};

// Two of the six entries name a readable file by a full path. The first gives two lines and the
// last gives one. The AvantGarde-Book line appears twice in the result, since equal lines from
// different sources are not merged.
TEST_F(KnownFontsTest, SearchesEverySourceInOrderAndSkipsWhatNamesNoFile)
{
    const QStringList sources = {
        "{TEXMFLOCAL}/one.map",
        "{TEXMFLOCAL/two.map",       // no "}": skipped
        dir.filePath("missing.map"), // nothing there
        "{TEXMFLOCAL}",              // a folder
        "two.map",                   // relative
        dir.filePath("two.map"),     // a full path
    };
    EXPECT_EQ(
        KnownFontSearch::search(sources, Module1::texmfnames, Module1::texmflist, "AVANTGARDE"),
        QStringList({"pagk8a    AvantGarde-Book      A    004    agw_____",
                     "pagd8a    AvantGarde-Demi  ",
                     "pagk8a    AvantGarde-Book      A    004    agw_____"}));
    EXPECT_TRUE(
        KnownFontSearch::search({}, Module1::texmfnames, Module1::texmflist, "Times").isEmpty());
}

TEST_F(KnownFontsTest, TheDistributionsFontnameFilesKnowAvantGarde)
{
    // The invented path at index 7 is replaced by the one kpsewhich reports, so this test reads
    // the installed adobe.map.
    Module1::texmflist[7] = TexSandbox::kpsewhich({"-var-value=TEXMFDIST"});
    const QStringList lines =
        KnownFontSearch::search({"{TEXMFDIST}/fonts/map/fontname/adobe.map"}, Module1::texmfnames,
                                Module1::texmflist, "avantgarde");
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.contains("pagd8a    AvantGarde-Demi                   A    004    agd_____"))
        << lines.join('\n').toStdString();
    // The lines come back already cut at their "@", so the text must be in the part that is left.
    for (const QString& line : lines)
        EXPECT_TRUE(line.contains("AvantGarde", Qt::CaseInsensitive)) << line.toStdString();
}

// The text is trimmed for the search only; the field keeps its blanks. Key_Enter is the key of the
// numeric pad and starts no search, while Key_Return does.
TEST_F(KnownFontsTest, ReturnAndRefreshSearchForTheTrimmedText)
{
    Module1::sources = {"{TEXMFLOCAL}/one.map", "{TEXMFLOCAL}/two.map"};
    class FontDBWindow* window = FontDBWindow();
    window->show();
    EXPECT_EQ(window->windowTitle().toStdString(), "Known fonts");
    EXPECT_TRUE(results(window).isEmpty()) << "a new window searches nothing";

    QTest::keyClicks(window->TextField1, "  avantgarde ");
    QTest::keyClick(window->TextField1, Qt::Key_Enter); // typed as usual: no search
    EXPECT_TRUE(results(window).isEmpty());
    QTest::keyClick(window->TextField1, Qt::Key_Return);
    EXPECT_EQ(window->TextField1->text().toStdString(), "  avantgarde ");
    EXPECT_EQ(results(window).toStdString(), "pagk8a    AvantGarde-Book      A    004    agw_____\n"
                                             "pagd8a    AvantGarde-Demi  \n"
                                             "pagk8a    AvantGarde-Book      A    004    agw_____");

    // The files are read anew at every search.
    write("two.map", "ptmr8a    Times-Roman\n");
    // Setting the text does not search; the click does. Both files now hold a Times-Roman line, so
    // it is listed twice.
    window->TextField1->setText("times");
    window->PushButton2->click();
    EXPECT_EQ(results(window).toStdString(), "ptmr8a    Times-Roman\nptmr8a    Times-Roman");

    // A search without a match must clear the lines of the one before.
    window->TextField1->setText("nothing like it");
    window->PushButton2->click();
    EXPECT_TRUE(results(window).isEmpty());
}

TEST_F(KnownFontsTest, AnEmptySearchTextListsNothingAndSaysSo)
{
    Module1::sources = {"{TEXMFLOCAL}/one.map"};
    class FontDBWindow* window = FontDBWindow();
    // Three blanks trim to an empty text. As every line contains the empty text, a plain
    // comparison would list the whole file, so the window shows a hint with "Search for:" instead.
    window->TextField1->setText("   ");
    window->refresh();
    EXPECT_FALSE(results(window).contains("AvantGarde"));
    EXPECT_TRUE(results(window).contains("Search for:")) << results(window).toStdString();
    EXPECT_TRUE(ui.texts.isEmpty()) << "no message box";
}

TEST_F(KnownFontsTest, SpecifySourcesSearchesAgainAfterOkOrCancel)
{
    Module1::sources = {"{TEXMFLOCAL}/one.map"};
    class FontDBWindow* window = FontDBWindow();
    window->TextField1->setText("AvantGarde-Book");

    // The answer is scripted before the click, because the click does not return until the modal
    // dialog is closed.
    ui.onModal([](QDialog* dialog) {
        auto* sources = dynamic_cast<class SourceWindow*>(dialog);
        ASSERT_NE(sources, nullptr);
        sources->TextArea1->setPlainText("{TEXMFLOCAL}/one.map\n{TEXMFLOCAL}/two.map");
        sources->PushButton2->click(); // Cancel
    });
    window->PushButton1->click();
    EXPECT_EQ(ui.modalTitles, QStringList({"Source files for font names"}));
    // Nothing had been searched before the dialog, so this line shows that Cancel is followed by a
    // search too. A single line means that the edited list was dropped: with two.map added there
    // would be two.
    EXPECT_EQ(results(window).toStdString(), "pagk8a    AvantGarde-Book      A    004    agw_____");

    ui.onModal([](QDialog* dialog) {
        auto* sources = dynamic_cast<class SourceWindow*>(dialog);
        ASSERT_NE(sources, nullptr);
        sources->TextArea1->setPlainText("{TEXMFLOCAL}/two.map\n{TEXMFLOCAL}/one.map");
        sources->PushButton1->click(); // OK
    });
    window->PushButton1->click();
    // Both files give the same line, so the results below could not show a changed order. The list
    // itself is compared for that reason.
    EXPECT_EQ(Module1::sources, QStringList({"{TEXMFLOCAL}/two.map", "{TEXMFLOCAL}/one.map"}));
    EXPECT_EQ(results(window).toStdString(), "pagk8a    AvantGarde-Book      A    004    agw_____\n"
                                             "pagk8a    AvantGarde-Book      A    004    agw_____");
    // Zero means that both scripted answers were used, so each click opened its dialog.
    EXPECT_EQ(ui.pendingAnswers(), 0);
}

TEST_F(KnownFontsTest, MenuCommandShowsTheWindow)
{
    FrontDesktop desktop;
    QWidget* window = runMenuCommand(desktop, "ViewKnownfonts");
    EXPECT_NE(window, nullptr);
    // Asking for the window again must give the one the command opened, not a second one.
    EXPECT_EQ(window, FontDBWindow());
    resetApplication();
}

} // namespace
