// The sources dialog of "Known fonts": the list shown one entry per line,
// what "OK" stores in Module1::sources and "sourcemaps" (and the preferences
// file), "Cancel", and how the dialog follows a resize.
#include "fontnames/sourcelist.h"
#include "fontnames/sourcewindow.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "core/readprefs.h"
#include "platform/windowlist.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Blanks are trimmed once, at the two ends of the whole text, and not line by line: the second
// case becomes "a\n\nb \nc" and then splits into four entries, with the blank after b kept. A text
// of blanks alone gives no entries, where splitting an empty string would give one empty entry.
TEST(SourceList, EntriesOfAnEditedText)
{
    const struct {
        const char* text;
        QStringList entries;
    } cases[] = {
        {"a\nb", {"a", "b"}},
        {"  \n a\n\nb \nc\n\n\n", {"a", "", "b ", "c"}}, // outer blanks go, inner ones stay
        {"a\n\n\nb", {"a", "", "", "b"}},
        {"", {}},
        {" \n\t\n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SourceList::fromText(c.text), c.entries) << c.text;
    // An empty entry survives the joining as two tabs in a row.
    EXPECT_EQ(SourceList::toPreference({"a", "", "b "}).toStdString(), "a\t\tb ");
}

// Module1::sources and the preferences are shared by the whole process, so each test starts from
// the defaults and the saved list goes back afterwards.
class SourceWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BPrefs::resetForTesting();
        m_saved = Module1::sources;
        Module1::sources = Module1::defaultSourceMaps();
    }
    void TearDown() override
    {
        for (QWidget* window : Platform::openWindows())
            window->close();
        // No event loop runs between tests, so deletions that closing has posted are delivered
        // here, while the sandbox still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Module1::sources = m_saved;
        BPrefs::resetForTesting();
    }

    // Runs the dialog modally; edit acts on it before a button is pressed.
    void runDialog(const std::function<void(class SourceWindow*)>& edit)
    {
        // The handler is queued first, because runModal returns only when the dialog has ended.
        // "class" is needed in the type since the function SourceWindow() hides the class name.
        ui.onModal([edit](QDialog* dialog) { edit(dynamic_cast<class SourceWindow*>(dialog)); });
        Ui::runModal(SourceWindow());
        EXPECT_EQ(ui.pendingAnswers(), 0);
    }

    // Drops what is held in memory first, so a value that was set but never written to the file is
    // not seen; later reads in the same test start from the file too.
    static QString stored()
    {
        BPrefs::resetForTesting(); // as the file holds it
        return BPrefs::textValue("sourcemaps");
    }

    TexSandbox sandbox{false};
    ScriptedUi ui;
    QStringList m_saved;
};

TEST_F(SourceWindowTest, ShowsTheDefaultListOneEntryPerLine)
{
    class SourceWindow* dialog = SourceWindow();
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Source files for font names");
    EXPECT_EQ(dialog->TextArea1->toPlainText().toStdString(),
              "{TEXMFDIST}/fonts/map/fontname/adobe.map\n"
              "{TEXMFDIST}/fonts/map/fontname/monotype.map\n"
              "{TEXMFDIST}/fonts/map/fontname/apple.map\n"
              "{TEXMFDIST}/fonts/map/fontname/bitstrea.map\n"
              "{TEXMFDIST}/fonts/map/fontname/urw.map\n"
              "{TEXMFDIST}/fonts/map/fontname/yandy.map\n"
              "{TEXMFDIST}/fonts/map/fontname/special.map\n"
              "{TEXMFDIST}/fonts/map/fontname/typeface.map");
    EXPECT_FALSE(dialog->PushButton1->isDefault());
    EXPECT_FALSE(dialog->PushButton2->isDefault());
    EXPECT_TRUE(dialog->StaticText2->text().contains("will expand (in 2010) to"));
}

TEST_F(SourceWindowTest, OkStoresTheTabJoinedListAndWritesTheFile)
{
    // Unchanged: the same list again, and the file is written.
    ASSERT_FALSE(QFileInfo::exists(BPrefs::PrefsFile()));
    runDialog([](class SourceWindow* dialog) { dialog->PushButton1->click(); });
    EXPECT_EQ(Module1::sources, Module1::defaultSourceMaps());
    EXPECT_EQ(stored(), Module1::defaultSourceMaps().join('\t'));

    runDialog([](class SourceWindow* dialog) {
        dialog->TextArea1->setPlainText("  {TEXMFLOCAL}/a.map\n\n/b.map \n{TEXMFDIST}/c.map\n\n\n");
        dialog->PushButton1->click();
    });
    // The outer blanks and the three last line feeds are gone; the empty second entry and the
    // blank after "/b.map" stay.
    EXPECT_EQ(Module1::sources,
              QStringList({"{TEXMFLOCAL}/a.map", "", "/b.map ", "{TEXMFDIST}/c.map"}));
    EXPECT_EQ(stored().toStdString(), "{TEXMFLOCAL}/a.map\t\t/b.map \t{TEXMFDIST}/c.map");

    // The next start loads the same list.
    Module1::sources.clear();
    // The list was cleared and stored() has reset the preferences, so a match can only come from
    // the file.
    Module1::readprefs();
    EXPECT_EQ(Module1::sources,
              QStringList({"{TEXMFLOCAL}/a.map", "", "/b.map ", "{TEXMFDIST}/c.map"}));
}

TEST_F(SourceWindowTest, AClearedListStaysEmpty)
{
    runDialog([](class SourceWindow* dialog) {
        dialog->TextArea1->clear();
        dialog->PushButton1->click();
    });
    EXPECT_TRUE(Module1::sources.isEmpty());
    // The empty list is recorded as a key with an empty value. That lets readprefs tell it from a
    // first start, where no key exists and the defaults apply.
    EXPECT_TRUE(BPrefs::HasKey("sourcemaps"));
    EXPECT_EQ(stored(), "");
    Module1::readprefs();
    EXPECT_TRUE(Module1::sources.isEmpty()) << "the defaults do not come back";
}

TEST_F(SourceWindowTest, CancelStoresNothing)
{
    BPrefs::setValue("sourcemaps", "kept");
    runDialog([](class SourceWindow* dialog) {
        dialog->TextArea1->setPlainText("/x.map");
        dialog->PushButton2->click();
    });
    EXPECT_EQ(Module1::sources, Module1::defaultSourceMaps());
    // Read directly and not through stored(): "kept" was set in memory only, and the reset there
    // would lose it.
    EXPECT_EQ(BPrefs::textValue("sourcemaps"), "kept");
    EXPECT_FALSE(QFileInfo::exists(BPrefs::PrefsFile()));

    // A new dialog shows the list afresh.
    EXPECT_EQ(SourceWindow()->TextArea1->toPlainText(), Module1::defaultSourceMaps().join('\n'));
}

TEST_F(SourceWindowTest, EnlargingGrowsTheListAndKeepsTheButtonsInTheCorner)
{
    class SourceWindow* dialog = SourceWindow();
    // Qt holds back the resize event of a hidden widget, so the dialog is shown before its
    // geometry is taken.
    dialog->show();
    const QRect list = dialog->TextArea1->geometry();
    const QRect help = dialog->StaticText2->geometry();
    const QRect ok = dialog->PushButton1->geometry();
    dialog->resize(dialog->width() + 100, dialog->height() + 50);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->TextArea1->geometry(), list.adjusted(0, 0, 100, 50));
    // Top and bottom both move down by 50 and the right edge by 100: the help text gets wider but
    // keeps its height, while the list above takes up the added height.
    EXPECT_EQ(dialog->StaticText2->geometry(), help.adjusted(0, 50, 100, 50));
    EXPECT_EQ(dialog->PushButton1->geometry(), ok.translated(100, 50));
}

} // namespace
