// The shared text window: its modes and answers, the two forms of showtext,
// Save mode, and the path-line menu with its deletion rules.
#include "core/bprefs.h"
#include "core/module1.h"
#include "core/pathline.h"
#include "core/shell.h"
#include "mainwindow/mainwindowface.h"
#include "mainwindow/textwindow.h"
#include "mainwindow/window1.h"
#include "platform/shq.h"
#include "platform/treelock.h"
#include "tests/kit/filesizelimit.h"
#include "tests/kit/otherjob.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"
#include "tests/kit/treelocks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>

#include <functional>

namespace {

// The title a window gets when showtext's file form is called with false, true. The test of that
// form compares it whole, so a change of wording in the window has to be made here too.
const QString kPathLineTitle = "Triple-click a line to select it, then right-click for menu";

// The text windows that are open now (without making one).
QList<class TextWindow*> openTextWindows()
{
    // The word "class" is needed wherever the type is meant, because a function of the same name
    // hides it; TextWindow() alone is a call that hands out the shared window and makes one when
    // there is none.
    QList<class TextWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The cast drops other top-level widgets, such as the main window. The visibility test
        // drops a text window that has been closed but whose object still exists, so an empty list
        // means that nothing is on screen.
        if (auto* window = dynamic_cast<class TextWindow*>(widget); window && window->isVisible())
            windows << window;
    }
    return windows;
}

// A file that cannot be opened gives a marker, not an empty array, so a comparison can tell a
// missing file from an empty one. The Save mode test counts on the marker to show that the chosen
// file was not written.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Opens the file because setFileTime works on an open one. Noon lies far from midnight, so the day
// that is printed later stays the day given here. A failed ASSERT leaves only this helper; the
// calling test goes on.
void setModified(const QString& path, const QDate& date)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(date, QTime(12, 0)), QFileDevice::FileModificationTime));
}

// A sandbox HOME with its personal trees known to the module, a scripted Ui
// and the main window that receives the answers of confirmations.
class TextWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These are static members that outlive the test, so TearDown has to put them back. It
        // does so by index: the order home, var, config must be the same in both places.
        savedTrees = {Module1::texmfhome, Module1::texmfvar, Module1::texmfconfig};
        // The sandbox is a member and so already exists when SetUp runs; the variables read here
        // name its trees, not those of the person running the tests.
        Module1::texmfhome = qEnvironmentVariable("TEXMFHOME");
        Module1::texmfvar = qEnvironmentVariable("TEXMFVAR");
        Module1::texmfconfig = qEnvironmentVariable("TEXMFCONFIG");
        BPrefs::resetForTesting();
        // With "sudo" at 0 a privileged deletion goes without a terminal and without the sudo
        // prefix. The tests start from that, and the one that needs the other way sets 1 itself.
        BPrefs::setValue("sudo", 0);
        Window1()->TextWindowReturn = 0;
    }

    void TearDown() override
    {
        for (class TextWindow* window : openTextWindows())
            window->close();
        // An object passed to deleteLater goes only when its DeferredDelete event is delivered. A
        // null receiver delivers those of all objects, so no window waiting for deletion lives on
        // into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Module1::texmfhome = savedTrees[0];
        Module1::texmfvar = savedTrees[1];
        Module1::texmfconfig = savedTrees[2];
        BPrefs::resetForTesting();
    }

    // Runs the window modally; the handler acts on it as the user would.
    void runModal(class TextWindow* window, std::function<void(class TextWindow*)> handler)
    {
        // The handler must be registered before the modal call, which blocks until the dialog is
        // done. It gets a null pointer if the dialog that comes up is not a text window.
        ui.onModal(
            [handler](QDialog* dialog) { handler(dynamic_cast<class TextWindow*>(dialog)); });
        Ui::runModal(window);
    }

    // Writes a small file at an absolute path inside the sandbox.
    QString writeAt(const QString& path)
    {
        // The sandbox takes a path relative to its root and returns the full one, so the absolute
        // path is made relative first.
        return sandbox.writeFile(QDir(sandbox.root()).relativeFilePath(path), "x");
    }

    // Members are built in this order and destroyed in reverse, so the sandbox is there before the
    // scripted Ui and outlasts it.
    TexSandbox sandbox{false};
    ScriptedUi ui;
    QStringList savedTrees;
};

TEST_F(TextWindowTest, ConfirmationLeavesItsAnswerInTheMainWindow)
{
    const struct {
        const char* how;
        std::function<void(class TextWindow*)> answer;
        // 7 is a value that neither button writes. Cancel and Escape turn it into 0, which shows
        // that they answer; the close box leaves 7, which shows that it writes nothing.
        int expected; // the main window's value was 7 before
    } cases[] = {
        {"OK", [](class TextWindow* w) { w->PushButton1->click(); }, 2},
        {"Cancel", [](class TextWindow* w) { w->PushButton2->click(); }, 0},
        {"Escape", [](class TextWindow* w) { QTest::keyClick(w->TextArea1, Qt::Key_Escape); }, 0},
        {"close box", [](class TextWindow* w) { w->close(); }, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        class TextWindow* window = TextWindow();
        // Mode 2 is the confirmation. It has to be set before the window is first shown, since
        // that is when the buttons get their names and become visible; a window already activated
        // keeps the buttons it has.
        window->saveable = 2;
        window->TextArea1->setPlainText("files to overwrite");
        Window1()->TextWindowReturn = 7;
        runModal(window, [&c](class TextWindow* w) {
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->PushButton1->text(), "OK");
            EXPECT_EQ(w->PushButton2->text(), "Cancel");
            EXPECT_TRUE(w->PushButton1->isVisible());
            EXPECT_TRUE(w->PushButton2->isVisible());
            c.answer(w);
        });
        EXPECT_EQ(Window1()->TextWindowReturn, c.expected);
        EXPECT_TRUE(openTextWindows().isEmpty());

        // The closed window is gone: the next one starts afresh.
        class TextWindow* next = TextWindow();
        EXPECT_EQ(next->saveable, 0);
        EXPECT_FALSE(next->activated);
        EXPECT_TRUE(next->TextArea1->toPlainText().isEmpty());
        next->close();
    }
}

// The list of files a step would overwrite is only shown, and the keys a
// reader presses in it never confirm: Return cancels wherever the focus is,
// also after Tab has moved it to "OK"; only a click or Space on "OK" does.
TEST_F(TextWindowTest, OverwriteQuestionCannotBeEditedAndReturnCancels)
{
    const QStringList files{"/tree/fonts/afm/a.afm", "/tree/fonts/tfm/a.tfm"};
    // MainWindow::confirm is expected to show one file per line, so the joined list is also the
    // text that must still be there after the typing.
    const QString shown = files.join('\n');
    const struct {
        const char* keys;
        std::function<void(class TextWindow*)> press;
        bool confirmed;
    } cases[] = {
        {"Return", [](class TextWindow* w) { QTest::keyClick(w->TextArea1, Qt::Key_Return); },
         false},
        {"Enter", [](class TextWindow* w) { QTest::keyClick(w->TextArea1, Qt::Key_Enter); }, false},
        {"Tab, Return",
         [](class TextWindow* w) {
             QTest::keyClick(w->TextArea1, Qt::Key_Tab);
             // Shows that Tab left the text area and put no tab character into it. Without this
             // check the Return that follows could be pressed with the focus elsewhere and prove
             // nothing about "OK".
             ASSERT_EQ(w->focusWidget(), w->PushButton1);
             QTest::keyClick(w->PushButton1, Qt::Key_Return);
         },
         false},
        {"Space on OK", [](class TextWindow* w) { QTest::keyClick(w->PushButton1, Qt::Key_Space); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Both results are kept outside the handler because the dialog may be gone once confirm
        // returns. If the handler stops early at its ASSERT, afterTyping stays empty and the
        // comparison after the call fails as well.
        QString afterTyping;
        bool stillOpen = false;
        ui.onModal([&](QDialog* dialog) {
            auto* w = dynamic_cast<class TextWindow*>(dialog);
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->TextArea1->isReadOnly());
            EXPECT_TRUE(w->PushButton2->isDefault());
            EXPECT_FALSE(w->PushButton1->isDefault());
            // The blank between the letters matters: Space confirms when "OK" has the focus, but
            // typed into the text area it must neither confirm nor change the list.
            QTest::keyClicks(w->TextArea1, "x y");
            QTest::keyClick(w->TextArea1, Qt::Key_Backspace);
            afterTyping = w->TextArea1->toPlainText();
            c.press(w);
            stillOpen = w->isVisible();
            // A key that failed to end the dialog must not leave confirm waiting, so the handler
            // closes it; stillOpen has already recorded the failure.
            if (stillOpen)
                w->close();
        });

        EXPECT_EQ(MainWindow::confirm("The following files will be overwritten", files),
                  c.confirmed);
        EXPECT_EQ(afterTyping, shown);
        EXPECT_FALSE(stillOpen);
    }
}

TEST_F(TextWindowTest, TextFormMakesAPlainViewerThatLaterUsersShare)
{
    Module1::showtext("first report");
    class TextWindow* window = TextWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->activated);
    EXPECT_EQ(window->windowTitle(), "Text Window");
    EXPECT_TRUE(window->PushButton1->isHidden());
    EXPECT_TRUE(window->PushButton2->isHidden());
    EXPECT_EQ(window->width(), 765);
    EXPECT_EQ(window->TextArea1->toPlainText(), "first report");
    EXPECT_EQ(window->orig, "first report");

    Module1::showtext("second report");
    // The same pointer means that the second text replaced the first in the window already open.
    // The count below also rules out a second window beside it.
    EXPECT_EQ(TextWindow(), window);
    EXPECT_EQ(window->TextArea1->toPlainText(), "second report");
    EXPECT_EQ(openTextWindows().size(), 1);
}

TEST_F(TextWindowTest, ViewerUsedLaterForAConfirmationShowsNoButtons)
{
    Module1::showtext("a search result");
    class TextWindow* window = TextWindow();
    // The mode is changed after showtext has already activated the window, which is too late for
    // the buttons: they stay hidden and the first keeps the name "Save".
    window->saveable = 2;
    window->TextArea1->setPlainText("While trying to run command: false");
    Window1()->TextWindowReturn = 0;
    runModal(window, [](class TextWindow* w) {
        EXPECT_TRUE(w->PushButton1->isHidden());
        EXPECT_TRUE(w->PushButton2->isHidden());
        EXPECT_EQ(w->PushButton1->text(), "Save"); // never renamed
        // Escape belongs to the hidden cancel button: nothing happens.
        QTest::keyClick(w->TextArea1, Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
        w->close();
    });
    // The close box writes no answer, so the 0 set before the window ran is what remains, and 0 is
    // also the value of Cancel. A caller that sets 0 first therefore reads this as a refusal.
    EXPECT_EQ(Window1()->TextWindowReturn, 0);
}

TEST_F(TextWindowTest, SaveModeWritesTheEditedTextAndKeepsTheWindowWhenItCannot)
{
    const QString file = sandbox.writeFile("notes/updmap.cfg", "Map old.map\n");
    // With true, false the file form opens the file for editing: saveable becomes 1 and f keeps
    // the path that "Save" writes to. The call with false, true further down gives the viewer with
    // the path-line menu instead.
    Module1::showtext(file, true, false);
    class TextWindow* window = TextWindow();
    EXPECT_EQ(window->saveable, 1);
    EXPECT_EQ(window->f, file);
    EXPECT_EQ(window->orig, "Map old.map\n");
    EXPECT_FALSE(window->PushButton1->isHidden());
    EXPECT_EQ(window->PushButton1->text(), "Save");

    window->TextArea1->setPlainText("Map new.map\nMap other.map\n");
    window->PushButton1->click();
    EXPECT_EQ(readAll(file), "Map new.map\nMap other.map\n");
    EXPECT_TRUE(openTextWindows().isEmpty());
    EXPECT_TRUE(ui.texts.isEmpty());

    // A file that cannot be written: told, and the edited text stays on screen.
    Module1::showtext(file, true, false);
    window = TextWindow();
    // The target is changed after loading, so that reading succeeds and only the save fails, here
    // because the folder does not exist.
    window->f = sandbox.root() + "/no such folder/updmap.cfg";
    window->TextArea1->setPlainText("edited");
    window->PushButton1->click();
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(ui.texts[0].startsWith("Cannot save file " + window->f));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->TextArea1->toPlainText(), "edited");
    window->close();
    // Messages pile up in ui.texts, and each part of this test expects exactly one, so the list is
    // emptied between the parts.
    ui.texts.clear();

    // A write cut short (a full disk): told, and the old file stays whole.
    Module1::showtext(file, true, false);
    window = TextWindow();
    window->TextArea1->setPlainText(QString(100, u'x'));
    {
        // 100 characters against a limit of 16 make the write fail partway. The limit lasts only
        // for the click, so nothing after it is affected. The 26 bytes saved earlier must all
        // still be there, which writing straight over the old file would not achieve.
        const FileSizeLimit limit(16);
        window->PushButton1->click();
    }
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(ui.texts[0].startsWith("Cannot save file " + file));
    EXPECT_EQ(readAll(file), "Map new.map\nMap other.map\n");
    EXPECT_TRUE(window->isVisible());
    window->close();
    ui.texts.clear();

    // A file in a folder others may write to: refused as a place, and the
    // text goes into the file the user chooses instead (none: kept on screen).
    const QString shared = sandbox.root() + "/shared";
    ASSERT_TRUE(QDir().mkpath(shared));
    // The value is in hexadecimal, one digit each for owner, user, group and others, and 7 is
    // read, write and execute. It is not an octal mode.
    ASSERT_TRUE(QFile::setPermissions(shared, QFileDevice::Permissions(0x7777)));
    const QString chosen = sandbox.root() + "/notes/chosen.cfg";
    // The empty answer stands for a user who chooses no file, and it must come first, while
    // chosen.cfg does not exist yet: the window stays and readAll gives its marker. With the
    // second answer the window closes and the file holds "moved".
    for (const QString& answer : {QString(), chosen}) {
        Module1::showtext(file, true, false);
        window = TextWindow();
        window->f = shared + "/updmap.cfg";
        window->TextArea1->setPlainText("moved");
        ui.answerPath(answer);
        window->PushButton1->click();
        ASSERT_EQ(ui.texts.size(), 1);
        EXPECT_TRUE(ui.texts[0].startsWith("Cannot save file " + shared +
                                           "/updmap.cfg: users other than its owner may write "
                                           "to its folder " +
                                           shared))
            << ui.texts[0].toStdString();
        EXPECT_TRUE(ui.texts[0].endsWith("\n\nChoose another file to save the text in."));
        EXPECT_TRUE(QDir(shared).isEmpty());
        EXPECT_EQ(window->isVisible(), answer.isEmpty());
        EXPECT_EQ(readAll(chosen), answer.isEmpty() ? QByteArray("<unreadable>") : "moved");
        window->close();
        ui.texts.clear();
    }
}

TEST_F(TextWindowTest, TextFormNeverLeavesItsTextSaveableIntoTheOpenFile)
{
    const QString file = sandbox.writeFile("notes/updmap.cfg", "Map mine.map\n");
    Module1::showtext(file, true, false);
    // The text looks like a path, but the form with one argument takes it as text to show. It
    // reuses the window that was in Save mode, so the mode and the file name have to be cleared
    // with it.
    Module1::showtext("/usr/share/texmf/fonts/map/found.map\n");
    class TextWindow* window = TextWindow();
    EXPECT_EQ(window->saveable, 0);
    EXPECT_TRUE(window->f.isEmpty());
    EXPECT_TRUE(window->PushButton1->isHidden());
    EXPECT_TRUE(window->PushButton2->isHidden());
    // Calls the action directly, as the hidden button cannot be clicked by a user. Even then the
    // file must keep its content, because hiding the button alone would not protect it.
    window->PushButton1_Action();
    EXPECT_EQ(readAll(file), "Map mine.map\n");
}

TEST_F(TextWindowTest, FileFormShowsTheFileOrTellsWhyNot)
{
    const QString file = sandbox.writeFile("dups.txt", "caf\xc3\xa9.tfm\r\n/a/b\n");
    Module1::showtext(file, false, true);
    class TextWindow* window = TextWindow();
    EXPECT_EQ(window->saveable, 0);
    EXPECT_TRUE(window->AllowActiveLine);
    EXPECT_EQ(window->windowTitle(), kPathLineTitle);
    EXPECT_TRUE(window->PushButton1->isHidden());
    // The two bytes c3 a9 are one letter in UTF-8, and the carriage return is kept: orig holds the
    // file's text as it was read, not as an editor would normalise it.
    EXPECT_EQ(window->orig, QString::fromUtf8("caf\xc3\xa9.tfm\r\n/a/b\n"));
    window->close();

    // A missing file and a folder both fail to read. Each gives one message and no window, which
    // can be checked only because the window above was closed first.
    for (const QString& bad : {sandbox.root() + "/missing.txt", sandbox.root()}) {
        SCOPED_TRACE(bad.toStdString());
        ui.texts.clear();
        Module1::showtext(bad, false, true);
        EXPECT_EQ(ui.texts, QStringList{"Cannot read file " + bad});
        EXPECT_TRUE(openTextWindows().isEmpty());
    }
}

TEST(PathLine, MenuDependsOnTheFlagAndTheSelectionAsSelected)
{
    using PathLine::Menu;
    // U+2029 is what a text cursor returns for a line end in its selection, so a triple-clicked
    // line ends with it. The selection must begin with a slash as it stands; a leading blank is
    // not trimmed here, though pathOf would trim it.
    const struct {
        bool allow;
        const char* selection;
        Menu expected;
    } cases[] = {
        {false, "/usr/share/texmf/fonts/tfm/a.tfm", Menu::None},
        {false, "", Menu::None},
        {true, "", Menu::Standard},
        {true, "/usr/share/texmf/fonts/tfm/a.tfm\u2029", Menu::PathItems},
        {true, " /usr/share/texmf/fonts/tfm/a.tfm", Menu::None}, // a blank first
        {true, "a.tfm", Menu::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        EXPECT_EQ(PathLine::menuFor(c.allow, QString::fromUtf8(c.selection)), c.expected);
    }
    EXPECT_EQ(PathLine::pathItems(),
              (QStringList{"Show file in file manager", "Delete this file", "Preview", "Info"}));
}

TEST(PathLine, PathAndParagraphOfASelection)
{
    EXPECT_EQ(PathLine::pathOf(QString::fromUtf8("/a b/c.tfm\u2029")), "/a b/c.tfm");
    EXPECT_EQ(PathLine::pathOf("  /x/y.fd \t\n"), "/x/y.fd");

    // Groups are parted by an empty line, as in a list of duplicates. The heading stands directly
    // above the first group and so counts as a line of its paragraph.
    const QString text =
        "Duplicates\n/t1/a.fd\n/t2/a.fd\n\n/t1/b.fd\n/t3/b.fd\n\n/t1/c.fd\n/t2/c.fd";
    const struct {
        const char* selected; // the line whose last character is the last selected
        QString text;
        QStringList expected;
    } cases[] = {
        {"/t2/a.fd", text, {"Duplicates", "/t1/a.fd", "/t2/a.fd"}},
        {"/t1/b.fd", text, {"/t1/b.fd", "/t3/b.fd"}},
        {"/t1/c.fd", text, {"/t1/c.fd", "/t2/c.fd"}},        // last group: to the end
        {"/t1/c.fd", text + "\n", {"/t1/c.fd", "/t2/c.fd"}}, // its line end ends a line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        const int start = c.text.indexOf(c.selected);
        ASSERT_GE(start, 0);
        // For "/t2/a.fd" the start is 20 and the length 8, so the last character is at 27 and the
        // line feed at 28. Both positions must give the first group, although the empty line
        // follows at 29.
        const int lastWithoutLineEnd = start + int(qstrlen(c.selected)) - 1;
        EXPECT_EQ(PathLine::paragraphOf(c.text, lastWithoutLineEnd), c.expected);
        // A triple-click also takes the line end.
        EXPECT_EQ(PathLine::paragraphOf(c.text, lastWithoutLineEnd + 1), c.expected);
    }
}

TEST_F(TextWindowTest, InfoListsTheDateOfEachParagraphLineAndTheCopyTeXUses)
{
    const QString first = sandbox.writeFile("old/article.cls", "%");
    const QString second = sandbox.writeFile("new/article.cls", "%");
    setModified(first, QDate(2001, 2, 3));
    setModified(second, QDate(2010, 11, 12));
    const QString message = PathLine::infoMessage(second, {first, second});
    const QString head = "article.cls: respective modification dates are:\n"
                         "   2001-02-03\n"
                         "   2010-11-12\n";
    EXPECT_TRUE(message.startsWith(head)) << message.toStdString();
    // The folder of the copy depends on the TeX installation, so only its form is checked. The
    // match starts right after the head, which means that this one line is all that may follow the
    // dates.
    EXPECT_TRUE(QRegularExpression("^TeX uses only /\\S*/article\\.cls$")
                    .match(message.mid(head.size()))
                    .hasMatch())
        << message.toStdString();

    // A line naming no item says so; a name TeX does not know adds nothing.
    const QString unknown = sandbox.writeFile("zz-kernwick-none.tfm", "");
    setModified(unknown, QDate(2020, 1, 31));
    // Each line of the paragraph gets one line of the answer, in the same order, so that a reader
    // can match them up. The heading and the vanished file both become "(not found)".
    EXPECT_EQ(PathLine::infoMessage(unknown, {"Duplicated names", unknown, "/gone/x.tfm"}),
              "zz-kernwick-none.tfm: respective modification dates are:\n"
              "   (not found)\n"
              "   2020-01-31\n"
              "   (not found)\n");
}

TEST(PathLine, PersonalTreesAndInside)
{
    // The arguments are the home folder, then the home, var and config trees. With all three trees
    // empty the home folder itself counts as the personal tree.
    EXPECT_EQ(PathLine::personalTrees("/home/u", "", "", ""), QStringList{"/home/u"});
    // The fourth entry is the parent of the var tree, added because it lies inside the home
    // folder.
    EXPECT_EQ(PathLine::personalTrees("/home/u", "/home/u/texmf", "/home/u/.texlive2023/texmf-var",
                                      "/home/u/.texlive2023/texmf-config"),
              (QStringList{"/home/u/texmf", "/home/u/.texlive2023/texmf-var",
                           "/home/u/.texlive2023/texmf-config", "/home/u/.texlive2023"}));
    // TEXMFVAR outside the home folder: its parent is nobody's personal tree.
    EXPECT_EQ(PathLine::personalTrees("/home/u", "", "/var/tex/texmf-var", ""),
              QStringList{"/var/tex/texmf-var"});

    const QStringList trees{"/home/u/texmf"};
    EXPECT_TRUE(PathLine::isInside("/home/u/texmf/fonts/a.tfm", trees));
    // The tree's own folder is not inside it. The next two cases rule out a plain comparison of
    // beginnings: "texmf-old" shares the letters but not the folder, and ".." leads back out.
    EXPECT_FALSE(PathLine::isInside("/home/u/texmf", trees));
    EXPECT_FALSE(PathLine::isInside("/home/u/texmf-old/a.tfm", trees));
    EXPECT_FALSE(PathLine::isInside("/home/u/texmf/../x.tfm", trees));
}

TEST_F(TextWindowTest, DeletingASystemFileHandsOverExactlyOneQuotedPath)
{
    // The name's words, unquoted, would name other files of the folder.
    const QString fonts = sandbox.texmflocal() + "/fonts";
    // The quote, the semicolon and the blanks each mean something to a shell. Split at them, the
    // name would yield words such as "a" and "b.tfm", which exist as files beside it and must
    // survive.
    const QString path = writeAt(fonts + "/it's a; b.tfm");
    const QStringList bystanders{writeAt(fonts + "/it"), writeAt(fonts + "/a"),
                                 writeAt(fonts + "/b.tfm")};

    {
        RecordingPrivileged privileged; // records only: the file stays
        const PathLine::DeleteResult result = PathLine::deleteFile(path);
        ASSERT_EQ(privileged.calls.size(), 1);
        EXPECT_FALSE(privileged.calls[0].terminal);
        // The "--" ends the options of rm, and shq makes the whole path one word for the shell. As
        // nothing is run here the file remains, and the result has to say so.
        EXPECT_EQ(privileged.calls[0].text, "/bin/rm -f -- " + shq(path));
        EXPECT_FALSE(result.deleted);
        EXPECT_EQ(result.message, "File not deleted");
    }
    {
        BPrefs::setValue("sudo", 1);
        RecordingPrivileged privileged;
        PathLine::deleteFile(path);
        ASSERT_EQ(privileged.calls.size(), 1);
        EXPECT_TRUE(privileged.calls[0].terminal);
        EXPECT_EQ(privileged.calls[0].text, "/usr/bin/sudo /bin/rm -f -- " + shq(path));
        BPrefs::setValue("sudo", 0);
    }
    {
        // With true the recorder also carries out the command, so this block checks the real
        // effect: the file is gone, its neighbours are not, and the user is reminded to run
        // mktexlsr.
        RecordingPrivileged privileged(true);
        const PathLine::DeleteResult result = PathLine::deleteFile(path);
        EXPECT_TRUE(result.deleted);
        EXPECT_EQ(result.message, "You should run 'sudo mktexlsr' when finished with deletions");
        EXPECT_FALSE(QFileInfo::exists(path));
        for (const QString& other : bystanders)
            EXPECT_TRUE(QFileInfo::exists(other)) << other.toStdString();
    }
}

// Names built to make the hand-over delete another file: "/usr/bin/sudo "
// inside the path (through a link to another folder), "~/" inside it
// (through a link "a " to the root) and a tab inside it. Run as the real
// hand-over runs them, only the chosen file goes.
TEST_F(TextWindowTest, DeletingASystemFileDeletesThatFileAndNothingElse)
{
    const QString tree = sandbox.texmflocal();
    const QString elsewhere = sandbox.root() + "/elsewhere";
    const QString secret = writeAt(elsewhere + "/secret");
    const QString victim = writeAt(sandbox.home() + "/victim.txt");
    // Differs from the third chosen file only in having a line feed where that one has a tab, so a
    // hand-over that changed one into the other would delete this file.
    const QString lineFeedTwin = writeAt(tree + "/tab/a\nb");
    QDir().mkpath(tree + "/k/usr/bin");
    QDir().mkpath(tree + "/t");
    // If "/usr/bin/sudo " were cut out of the first path, "/k/usr/bin/sudo /out/secret" would
    // become "/k/out/secret", which leads through this link to the file in the other folder.
    ASSERT_TRUE(QFile::link(elsewhere, tree + "/k/out"));
    // If "~/" were expanded in the second path, "/t/a ~/victim.txt" would become "/t/a " followed
    // by the home folder's path, and this link to the root would lead it to the real victim.txt.
    ASSERT_TRUE(QFile::link("/", tree + "/t/a "));
    const QString chosen[] = {writeAt(tree + "/k/usr/bin/sudo /out/secret"),
                              writeAt(tree + "/t/a ~/victim.txt"), writeAt(tree + "/tab/a\tb")};
    RecordingPrivileged privileged(true);
    for (const QString& path : chosen) {
        SCOPED_TRACE(path.toStdString());
        const PathLine::DeleteResult result = PathLine::deleteFile(path);
        EXPECT_TRUE(result.deleted) << result.message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    for (const QString& other : {secret, victim, lineFeedTwin})
        EXPECT_TRUE(QFileInfo::exists(other)) << other.toStdString();
}

TEST_F(TextWindowTest, InfoNeverReadsANameAsAnOption)
{
    const QString path = sandbox.writeFile("x/--version", "%");
    setModified(path, QDate(2020, 1, 31));
    // The whole message is compared: if the name were read as an option, the output of a version
    // query could show up after the date.
    EXPECT_EQ(PathLine::infoMessage(path, {path}),
              "--version: respective modification dates are:\n   2020-01-31\n");
}

TEST_F(TextWindowTest, DeletingAPersonalFileMissingFileOrFolder)
{
    RecordingPrivileged privileged;
    const QString impermanent = QFileInfo(Module1::texmfvar).absolutePath();
    // The parent of the var tree counts as personal only when it lies inside the home folder, so
    // the second path below depends on this.
    ASSERT_TRUE(impermanent.startsWith(sandbox.home() + "/"));
    for (const QString& own :
         {Module1::texmfhome + "/fonts/tfm/a.tfm", impermanent + "/fonts/map/b.map"}) {
        SCOPED_TRACE(own.toStdString());
        writeAt(own);
        const PathLine::DeleteResult result = PathLine::deleteFile(own);
        EXPECT_TRUE(result.deleted);
        EXPECT_TRUE(result.message.isEmpty()); // no mktexlsr hint
        EXPECT_FALSE(QFileInfo::exists(own));
    }

    const QString missing = sandbox.texmflocal() + "/fonts/none.tfm";
    EXPECT_EQ(PathLine::deleteFile(missing).message, "Cannot delete file " + missing);
    // A folder of a system tree is never handed to rm.
    EXPECT_EQ(PathLine::deleteFile(sandbox.texmflocal()).message,
              "Cannot delete file " + sandbox.texmflocal());
    // A personal folder cannot be removed as a file: the failure is reported.
    const QString ownFolder = Module1::texmfhome + "/fonts/tfm";
    const PathLine::DeleteResult folder = PathLine::deleteFile(ownFolder);
    EXPECT_FALSE(folder.deleted);
    // The error number differs between systems, so any number is accepted. The path is escaped
    // because characters such as dots have a meaning in a pattern.
    EXPECT_TRUE(QRegularExpression("^Error \\d+ trying to delete " +
                                   QRegularExpression::escape(ownFolder) + "$")
                    .match(folder.message)
                    .hasMatch())
        << folder.message.toStdString();
    EXPECT_TRUE(QFileInfo(ownFolder).isDir());
    // Covers the whole test: personal files are deleted without the privileged hand-over, and a
    // missing file or a system folder is refused before it.
    EXPECT_TRUE(privileged.calls.isEmpty());
}

// Right-clicks the selected line of the window and chooses the item from the
// menu that pops up.
void chooseFromPathLineMenu(class TextWindow* window, const QString& item)
{
    // Sending the signal directly leaves the selection as the test made it. The call returns with
    // the menu still open, so the menu can be inspected and an item triggered afterwards.
    emit window->TextArea1->customContextMenuRequested(QPoint(5, 5));
    QMenu* menu = window->TextArea1->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    QStringList texts;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
        texts << action->text();
        if (action->text() == item)
            chosen = action;
    }
    EXPECT_EQ(texts,
              (QStringList{"Show file in file manager", "Delete this file", "Preview", "Info"}));
    ASSERT_NE(chosen, nullptr);
    menu->hide();
    chosen->trigger();
    // The menu is a child of the text area and is looked up as such. Deleting it now keeps the
    // next call on the same window from finding the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(TextWindowTest, PathLineMenuActsOnTheSelectedLine)
{
    RecordingDesktop desktop;
    RecordingPrivileged privileged;
    const QString own = Module1::texmfhome + "/fonts/tfm/zz-kernwick-a.tfm";
    const QString other = Module1::texmfhome + "/fonts/tfm/zz-kernwick-b.tfm";
    for (const QString& path : {own, other})
        writeAt(path);
    const QString text = "Duplicates\n" + own + "\n" + other + "\n";

    // The order counts: "Delete this file" comes last because it removes the file that the items
    // before it act on.
    const struct {
        const char* item;
        std::function<void()> check;
    } cases[] = {
        {"Show file in file manager", [&] { EXPECT_EQ(desktop.revealed, QStringList{own}); }},
        {"Preview", [&] { EXPECT_EQ(desktop.opened, QStringList{own}); }},
        {"Info",
         [&] {
             ASSERT_EQ(ui.texts.size(), 1);
             // The heading line gives "(not found)", and the date of the file just written begins
             // with the 2 of its year, which avoids fixing today's date in the test.
             EXPECT_TRUE(ui.texts[0].startsWith("zz-kernwick-a.tfm: respective modification "
                                                "dates are:\n   (not found)\n   2"));
         }},
        {"Delete this file",
         [&] {
             EXPECT_FALSE(QFileInfo::exists(own));
             EXPECT_TRUE(QFileInfo::exists(other));
             EXPECT_EQ(TextWindow()->TextArea1->toPlainText(), "Duplicates\n" + other + "\n");
             EXPECT_TRUE(ui.texts.isEmpty());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ui.texts.clear();
        Module1::showtext("");
        class TextWindow* window = TextWindow();
        window->AllowActiveLine = true;
        window->TextArea1->setPlainText(text);
        QTextCursor cursor(window->TextArea1->document());
        cursor.setPosition(text.indexOf(own));
        // One position past the path takes in the line end, as a triple-click does. The deletion
        // must then remove the whole line and leave no empty one behind.
        cursor.setPosition(text.indexOf(own) + own.size() + 1, QTextCursor::KeepAnchor);
        window->TextArea1->setTextCursor(cursor);
        chooseFromPathLineMenu(window, c.item);
        c.check();
    }
    EXPECT_TRUE(privileged.calls.isEmpty());
}

// While another job holds the lock of the user's trees, "Delete this file" on
// a line that names a file of a personal tree deletes nothing: the file and
// its line stay, and the user is told only that another job runs. Once that
// job has ended, the same line deletes the file.
TEST_F(TextWindowTest, ARefusedPathLineDeleteDeletesNothing)
{
    RecordingPrivileged privileged;
    const VariableTrees lockedTrees(sandbox.texmfsysvar(), Module1::texmfvar);
    ASSERT_TRUE(QDir().mkpath(Module1::texmfvar));
    const QString lockFile = Platform::treeLockFile(Platform::TreeWriter::User);
    ASSERT_FALSE(lockFile.isEmpty());
    // One file in the home tree and one in the var tree, since the same user lock must hold back
    // deletions in both.
    for (const QString& own : {Module1::texmfhome + "/fonts/tfm/zz-kernwick-a.tfm",
                               Module1::texmfvar + "/fonts/tfm/zz-kernwick-b.tfm"}) {
        SCOPED_TRACE(own.toStdString());
        writeAt(own);
        const QString text = "Duplicates\n" + own + "\n";
        Module1::showtext("");
        class TextWindow* window = TextWindow();
        window->AllowActiveLine = true;
        window->TextArea1->setPlainText(text);
        const auto deleteLine = [&] {
            QTextCursor cursor(window->TextArea1->document());
            cursor.setPosition(text.indexOf(own));
            cursor.setPosition(text.indexOf(own) + own.size() + 1, QTextCursor::KeepAnchor);
            window->TextArea1->setTextCursor(cursor);
            chooseFromPathLineMenu(window, "Delete this file");
        };
        {
            // The other job holds the lock until the end of this block. The second deletion below
            // runs after that, in the same window and on the same line, so the lock is the only
            // difference.
            const OtherJob other(lockFile);
            ui.texts.clear();
            deleteLine();
            // Joining all messages makes the comparison fail both when none came and when another
            // was added to the expected one.
            EXPECT_EQ(ui.texts.join('|').toStdString(),
                      Module1::handOverFailure(HandOver::AnotherRuns).toStdString());
            EXPECT_TRUE(QFileInfo::exists(own));
            EXPECT_EQ(window->TextArea1->toPlainText(), text);
        }
        ui.texts.clear();
        deleteLine();
        EXPECT_EQ(ui.texts, QStringList());
        EXPECT_FALSE(QFileInfo::exists(own));
        EXPECT_EQ(window->TextArea1->toPlainText(), "Duplicates\n");
    }
    EXPECT_TRUE(privileged.calls.isEmpty());
}

} // namespace
