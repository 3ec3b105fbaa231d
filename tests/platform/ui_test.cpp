// The Qt dialogs behind the Ui seam, answered from the keyboard.
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Runs action on the modal window once it shows.
void whenModalShows(std::function<void(QWidget*)> action)
{
    // The zero timer only fires once an event loop runs, which here is the dialog's own nested
    // loop. So this must be called before the Ui call that blocks, and once per dialog, since the
    // timer is single-shot. The action is copied into the timer because this function returns
    // before it runs; locals that the action captures by reference stay alive because the test is
    // still inside the Ui call.
    QTimer::singleShot(0, [action] {
        QWidget* modal = QApplication::activeModalWidget();
        // A failed assertion returns from this lambda only, so the action never gets a null
        // window.
        ASSERT_NE(modal, nullptr);
        action(modal);
    });
}

} // namespace

TEST(QtUi, QuestionAnswersYesOnReturnAndNoOnEscape)
{
    whenModalShows([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_TRUE(Ui::question("Proceed?"));
    whenModalShows([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_FALSE(Ui::question("Proceed?"));
}

// Return presses the default button: No for a question whose Yes destroys.
TEST(QtUi, ARiskyQuestionAnswersNoOnReturn)
{
    whenModalShows([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_FALSE(Ui::riskyQuestion("Remove?"));
    whenModalShows([](QWidget* box) {
        auto* question = static_cast<QMessageBox*>(box);
        // Return would press No here, so Yes is clicked directly to reach the true answer.
        question->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(Ui::riskyQuestion("Remove?"));
}

TEST(QtUi, MessageShowsItsTextAsPlainText)
{
    QString shown;
    whenModalShows([&](QWidget* box) {
        // The text is read before the key press closes the box. Its "<b>" would be taken as a tag
        // if the label treated it as rich text, so the plain format keeps the path readable.
        shown = static_cast<QMessageBox*>(box)->text();
        EXPECT_EQ(static_cast<QMessageBox*>(box)->textFormat(), Qt::PlainText);
        QTest::keyClick(box, Qt::Key_Return);
    });
    Ui::message("Item not found: /a/<b>.map");
    EXPECT_EQ(shown, "Item not found: /a/<b>.map");
}

// A program's report in columns: its text in the fixed font, as plain text.
// The box asks for the system's fixed font. Which face the machine's fonts
// give for it (and whether that face calls itself fixed-pitch) is theirs.
TEST(QtUi, AFixedMessageShowsItsTextInTheFixedFont)
{
    const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const bool fixed : {false, true}) {
        // Starts as the opposite of what is expected: for fixed = false it is true, and the check
        // after the box wants false. If the action stops before the font comparison, the test
        // fails instead of passing on a default.
        bool inFixedFont = !fixed;
        whenModalShows([&](QWidget* box) {
            // Qt gives the text label inside a QMessageBox this object name; the lookup relies on
            // it, hence the null check that follows.
            const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), "Family:\tLatin <Modern>");
            inFixedFont = label->font() == fixedFont;
            QTest::keyClick(box, Qt::Key_Return);
        });
        if (fixed)
            Ui::fixedMessage("Family:\tLatin <Modern>");
        else
            Ui::message("Family:\tLatin <Modern>");
        EXPECT_EQ(inFixedFont, fixed);
    }
}

// A box with a short text is as wide as its window title needs beside the
// title bar's icon and three buttons (each about as wide as the bar is high):
// the title is not cut. So for every kind of box.
TEST(QtUi, EveryBoxIsWideEnoughForItsTitle)
{
    // The application name is shared by the whole process, so it is saved here and put back after
    // the loop for the tests that follow.
    const QString name = QApplication::applicationName();
    QApplication::setApplicationName("Kernwick");
    for (const char* kind : {"message", "fixed message", "question"}) {
        SCOPED_TRACE(kind);
        int width = 0;
        int needed = 0;
        whenModalShows([&](QWidget* box) {
            width = box->width();
            // Needed width is the title's text width plus four bar heights, one for the icon and
            // three for the buttons. With a 24 pixel bar and a 70 pixel title that is 70 + 96 =
            // 166.
            needed = QFontMetrics(QFontDatabase::systemFont(QFontDatabase::TitleFont))
                         .horizontalAdvance(box->windowTitle()) +
                     4 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
            EXPECT_EQ(box->windowTitle(), "Kernwick");
            // Escape closes all three kinds of box; for the question it means No, and that answer
            // is ignored.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        // Converting to std::string compares the characters; comparing two const char pointers
        // would compare addresses.
        if (std::string(kind) == "message")
            Ui::message("No files were copied");
        else if (std::string(kind) == "fixed message")
            Ui::fixedMessage("No files");
        else
            Ui::question("Go?");
        EXPECT_GE(width, needed);
    }
    QApplication::setApplicationName(name);
}

TEST(QtUi, FileDialogsGiveThePathOrNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("a.map");
    // Leaves an empty a.map on disk so that the dialog can select an existing file. The temporary
    // QFile closes at the end of the statement.
    QFile(file).open(QIODevice::WriteOnly);

    whenModalShows([&](QWidget* dialog) {
        static_cast<QFileDialog*>(dialog)->selectFile(file);
        // The call goes through QDialog, where accept is public; being virtual, it still runs
        // QFileDialog's own version.
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it
    });
    EXPECT_EQ(Ui::chooseFile("Choose", dir.path(), "Maps (*.map)"), file);
    whenModalShows([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(Ui::chooseFolder("Choose", dir.path()), "");
}

TEST(QtUi, TheFolderChooserShowsItsTitlePromptAndButton)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Filled while the dialog is open and checked after chooseFolder returns, when the dialog can
    // no longer be relied on to exist.
    QString title, directory;
    QStringList buttons, labels;
    whenModalShows([&](QWidget* dialog) {
        title = dialog->windowTitle();
        directory = static_cast<QFileDialog*>(dialog)->directory().path();
        for (const QPushButton* button : dialog->findChildren<QPushButton*>())
            buttons << button->text();
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            labels << label->text();
        static_cast<QDialog*>(dialog)->accept();
    });
    // Nothing is selected before accepting, so the result is the folder the chooser started in.
    EXPECT_EQ(Ui::chooseFolder("Select target folder for TDS", dir.path()), dir.path());
    // With no third argument the window title is this default, and the caller's prompt appears in
    // a label instead.
    EXPECT_EQ(title, "Select Folder");
    EXPECT_EQ(directory, dir.path());
    EXPECT_TRUE(buttons.contains("Select")) << buttons.join('|').toStdString();
    EXPECT_TRUE(labels.contains("Select target folder for TDS")) << labels.join('|').toStdString();

    whenModalShows([&](QWidget* dialog) {
        title = dialog->windowTitle();
        static_cast<QDialog*>(dialog)->reject();
    });
    // The third argument replaces the window title; rejecting the dialog gives an empty path.
    EXPECT_EQ(Ui::chooseFolder("Select target folder for output", dir.path(),
                               "Select Folder to save into"),
              "");
    EXPECT_EQ(title, "Select Folder to save into");
}

TEST(QtUi, AnInstalledBackendTakesOverUntilRemoved)
{
    struct Counting : Ui::Backend {
        int messages = 0;
        void message(const QString&) override { ++messages; }
        bool question(const QString&, Ui::Answer) override { return false; }
        QString chooseFolder(const Ui::FolderChooser&) override { return {}; }
        QString chooseFile(const QString&, const QString&, const QString&) override { return {}; }
        QString saveFile(const QString&, const QString&) override { return {}; }
        int runModal(QDialog*) override { return 0; }
    } counting;
    // The address check below shows that the seam uses this very object and not a copy. It lives
    // on the test's stack, so it has to be uninstalled before the test ends.
    Ui::setBackend(&counting);
    // No modal action is queued, because the counting backend returns at once without opening a
    // window.
    Ui::message("counted");
    EXPECT_EQ(&Ui::backend(), &counting);
    Ui::setBackend(nullptr);
    EXPECT_EQ(counting.messages, 1);
    EXPECT_NE(&Ui::backend(), &counting);
}
