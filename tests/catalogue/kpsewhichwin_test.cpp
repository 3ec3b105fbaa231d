// "Search TeX Trees": the pattern goes to the tree search, the paths to the
// text window as a plain viewer, and the window closes; Return, "Cancel",
// empty patterns, a text window left in Save mode, and patterns a shell would
// read.
#include "catalogue/kpsewhichwin.h"

#include "mainwindow/textwindow.h"
#include "platform/windowlist.h"
#include "tests/core/sandboxtrees.h"
#include "tests/fontnames/menucommand.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives the search window the way a user would and then reads the outcome from the text window.
// SetUp puts one matching .fd file in the local tree and one in the home tree; searchWindow()
// types a pattern, and a test starts the search by button, by key or by calling go(). The windows
// outlive the calls that make them, so TearDown closes whatever is open and carries out the
// pending deletions before the next test.
class KpsewhichWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two names differ only in their t1 and ot1 prefixes, so "t1kwtest.fd" finds the local
        // file alone while "*kwtest.fd" finds both.
        local = make(Module1::texmflocal + "/tex/latex/kwtest/t1kwtest.fd");
        home = make(Module1::texmfhome + "/tex/latex/kwtest/ot1kwtest.fd");
    }
    void TearDown() override
    {
        for (QWidget* window : Platform::openWindows())
            window->close();
        // No event loop runs between tests, so deletions asked for with deleteLater() have to be
        // delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QString make(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        return path;
    }

    // A new search window with the pattern typed in.
    static class kpsewhichwin* searchWindow(const QString& pattern)
    {
        // The function kpsewhichwin() hides the class of the same name, so the type has to be
        // written with the word "class"; TextWindow is used the same way.
        class kpsewhichwin* window = kpsewhichwin();
        window->show();
        QTest::keyClicks(window->TextField1, pattern);
        return window;
    }

    static bool textWindowOpen()
    {
        // Looks through the open windows instead of calling TextWindow(), which hands back a
        // window even when no search has run.
        for (QWidget* window : Platform::openWindows())
            if (dynamic_cast<class TextWindow*>(window))
                return true;
        return false;
    }

    // Members are constructed in this order and before SetUp runs, so the sandbox and trees exist
    // by the time SetUp reads texmflocal and texmfhome.
    TexSandbox sandbox{false};
    SandboxTrees trees;
    ScriptedUi ui; // no message may come up
    QString local;
    QString home;
};

TEST_F(KpsewhichWinTest, ListsTheMatchingPathsInAViewerAndCloses)
{
    // The blanks around the pattern and its capitals must not matter: it has to match ot1kwtest.fd
    // and t1kwtest.fd. The QPointer turns null once the window is deleted, which a plain pointer
    // could not show.
    QPointer<class kpsewhichwin> window = searchWindow("  *KWTEST.fd ");
    EXPECT_EQ(window->windowTitle().toStdString(), "Search TeX Trees");
    window->PushButton2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the search window closes";

    class TextWindow* text = TextWindow();
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->TextArea1->toPlainText().split('\n', Qt::SkipEmptyParts),
              QStringList({home, local}));
    EXPECT_EQ(text->saveable, 0);
    EXPECT_FALSE(text->AllowActiveLine);
    EXPECT_TRUE(text->PushButton1->isHidden());
    EXPECT_EQ(text->windowTitle().toStdString(), "Text Window");

    // A fresh window comes next, with an empty field.
    EXPECT_TRUE(kpsewhichwin()->TextField1->text().isEmpty());
}

TEST_F(KpsewhichWinTest, FindsTheDistributionsFdFiles)
{
    searchWindow("t1ptm.fd")->go();
    const QStringList paths =
        TextWindow()->TextArea1->toPlainText().split('\n', Qt::SkipEmptyParts);
    // Other trees may hold copies of the same file, so the test asks only that kpsewhich's answer
    // is among the paths, and then checks the name of each one.
    EXPECT_TRUE(paths.contains(TexSandbox::kpsewhich({"t1ptm.fd"})))
        << paths.join('\n').toStdString();
    for (const QString& path : paths)
        EXPECT_TRUE(path.endsWith("t1ptm.fd", Qt::CaseInsensitive)) << path.toStdString();
}

TEST_F(KpsewhichWinTest, ReturnRunsOneSearchAndEnterTheDefaultButton)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        class TextWindow* text = TextWindow();
        // Cleared before the counter is connected, so that this change is not counted as a search.
        text->TextArea1->clear();
        int searches = 0;
        QObject::connect(text->TextArea1, &QPlainTextEdit::textChanged, text->TextArea1,
                         [&searches] { ++searches; });
        QPointer<class kpsewhichwin> window = searchWindow("t1kwtest.fd");
        QTest::keyClick(window->TextField1, key);
        // The count is of text changes: a key handled both by the field and by the default button
        // would fill the text twice and give 2.
        EXPECT_EQ(searches, 1);
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        EXPECT_EQ(text->TextArea1->toPlainText().trimmed(), local);
        text->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(KpsewhichWinTest, EmptyPatternsAndCancelSearchNothing)
{
    searchWindow("   ")->go();
    EXPECT_TRUE(Platform::openWindows().isEmpty()) << "closed, and no text window";

    // This pattern would find files, so the missing text window shows that PushButton1 closes
    // without searching.
    searchWindow("*.fd")->PushButton1->click();
    EXPECT_TRUE(Platform::openWindows().isEmpty());

    // Nothing found: an empty text window all the same.
    searchWindow("no-such-file-kw.fd")->go();
    EXPECT_TRUE(textWindowOpen());
    EXPECT_TRUE(TextWindow()->TextArea1->toPlainText().isEmpty());
}

TEST_F(KpsewhichWinTest, NeverWritesIntoTheFileOfATextWindowInSaveMode)
{
    const QString file = sandbox.writeFile("notes.txt", "my notes\n");
    Module1::showtext(file, true, false);
    ASSERT_EQ(TextWindow()->saveable, 1);

    searchWindow("t1kwtest.fd")->go();
    class TextWindow* text = TextWindow();
    EXPECT_EQ(text->TextArea1->toPlainText().trimmed(), local);
    // Calls the button's action directly, although a viewer hides the button: had the search left
    // the window tied to notes.txt, the path list would now replace the notes.
    text->PushButton1_Action();
    QFile notes(file);
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "my notes\n");
}

TEST_F(KpsewhichWinTest, PatternsAreNeverShellText)
{
    // A touch run by a shell would leave its file in the current folder, so that is moved to an
    // empty one which can be searched afterwards.
    QTemporaryDir cwd;
    const QString old = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    for (const char* pattern : {"$(touch PWNED)*.fd", "`touch PWNED`", "a;touch PWNED", "'*.fd"})
        searchWindow(pattern)->go();
    // Goes back before cwd is destroyed, since its destructor removes the folder.
    QDir::setCurrent(old);

    for (const QString& folder : {cwd.path(), sandbox.root(), Module1::texmflocal}) {
        QDirIterator it(folder, {"PWNED"}, QDir::Files, QDirIterator::Subdirectories);
        // The streamed part is evaluated only when the check fails, so next() is called only when
        // there is a file to name.
        EXPECT_FALSE(it.hasNext()) << it.next().toStdString();
    }
    EXPECT_TRUE(ui.texts.isEmpty());
}

TEST_F(KpsewhichWinTest, MenuCommandShowsTheWindow)
{
    FrontDesktop desktop;
    QWidget* window = runMenuCommand(desktop, "ViewSearchTeXTrees");
    EXPECT_NE(window, nullptr);
    // While the window is open, kpsewhichwin() returns that same window; a new one comes only
    // after it has closed.
    EXPECT_EQ(window, kpsewhichwin());
    resetApplication();
}

} // namespace
