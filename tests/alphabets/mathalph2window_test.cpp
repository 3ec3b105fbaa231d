// The window "Edit Glyph Metrics": opened from the glyph list's contextual
// menu, its amounts added to the letter's cells, the build after a change,
// and the preview typeset in the newest work folder.
#include "mathfonts/alphabets/mathalph2window.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/workfolder.h"
#include "tests/alphabets/alphabetfixture.h"
#include "tests/kit/failingtexprogram.h"
#include "tests/kit/unsafeparent.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <functional>

#include <sys/stat.h>

namespace {

// Sets up the two ends the editor works between: the alphabet window, whose list holds the
// letters' amounts, and the newest work folder, where previews are typeset. The two are made
// separately, so a test can leave out newestBuild to see what the editor does before a first
// build.
class MathAlph2Test : public AlphabetTest {
protected:
    // The math alphabet window with master loaded: a package "mycal" of kind
    // 0, the small letter a with Right 12.
    QPointer<class MathAlphabetWin> openJob(const QString& master)
    {
        EXPECT_TRUE(MathTimeStandIn::installSupportTree(texmf));
        QPointer<class MathAlphabetWin> window = MathAlphabetWin();
        EXPECT_TRUE(window);
        if (!window)
            return window;
        // Both files have to be in the folder before it is dropped on the list, since the drop is
        // what loads them.
        EXPECT_TRUE(writeFile(master + "/settings",
                              "srctfmname=cmr10\nsrctfmpath=\nnewtfm=mycal\nnewsty=mycal\nkind=0\n"
                              "spacing=50\nspacingmethod=0\nspacingactive=0\n"));
        // A letter and its four amounts, in the order of the cells; amounts of 0 show as empty
        // cells, as a later test checks.
        EXPECT_TRUE(writeFile(master + "/adjustments", "a:0:12:0:0\n"));
        window->Listbox2_DropObject({master});
        EXPECT_TRUE(window->ready);
        // Capitals fill rows 0 to 25 and small letters rows 26 to 51, so the small a is row 26.
        EXPECT_EQ(window->Listbox1->rowCount(), 52);
        return window;
    }

    // A work folder of a build as the preview needs it: named in
    // newesttmp.txt, holding the package (a stand-in that changes nothing).
    QString newestBuild()
    {
        // Makes sure that the program's Documents folder is the sandbox's: the preview looks there
        // for newesttmp.txt, and the user's own folder must stay out of the tests.
        EXPECT_EQ(Platform::documentsFolder(), sandbox.documents());
        const QString work = Platform::makeWorkFolder(sandbox.documents());
        EXPECT_FALSE(work.isEmpty());
        EXPECT_TRUE(writeFile(work + "/mycal.sty", "\\ProvidesPackage{mycal}\n"));
        // The sandbox has no font maps: without these dvips would make
        // bitmap fonts.
        EXPECT_TRUE(writeFile(work + "/psfonts_t1.map",
                              "cmr10 CMR10 <cmr10.pfb\ncmsy10 CMSY10 <cmsy10.pfb\n"));
        // The file holds the bare name of the folder, not its path; the preview looks for that
        // name in Documents.
        EXPECT_TRUE(writeFile(sandbox.documents() + "/newesttmp.txt",
                              QFileInfo(work).fileName().toUtf8() + "\n"));
        return work;
    }

    // The contextual menu's item on the row selected (none for -1).
    static QAction* menuItem(class MathAlphabetWin* window, QMenu& menu, int row)
    {
        // Drops any selection from an earlier call, so that -1 really means no row.
        window->Listbox1->clearSelection();
        if (row >= 0)
            window->Listbox1->setCurrentItem(window->Listbox1->topLevelItem(row));
        // Sends the signal by hand, which fills the menu without popping it up. Each call needs a
        // fresh menu, because exactly one item is expected below.
        emit window->Listbox1->constructContextualMenu(&menu, QPoint(5, 5));
        EXPECT_EQ(menu.actions().size(), 1);
        // An empty menu gives a null item here, which the next line and the callers check for.
        QAction* item = menu.actions().value(0);
        EXPECT_EQ(item ? item->text() : QString(), "Show glyph with background");
        return item;
    }

    // The editor on row, shown without its first preview.
    static QPointer<class MathAlph2> editorOn(class MathAlphabetWin* window, int row)
    {
        // Here too a function hides the class of the same name. It returns the editor as a guarded
        // pointer, which turns null once the window is deleted.
        QPointer<class MathAlph2> editor = MathAlph2(window);
        // Must be set before show, or the first activation would start a preview.
        editor->activated = true;
        editor->glyphnum = row;
        editor->show();
        return editor;
    }

    // The four amounts of a row, from columns 1 to 4; column 0 is left out.
    static QStringList cells(const class MathAlphabetWin* window, int row)
    {
        QStringList texts;
        for (int column = 1; column <= 4; ++column)
            texts << window->Listbox1->cell(row, column);
        return texts;
    }

    // A closed window is deleted later, from the event loop, and the tests run none at that point.
    // Sending the pending deletions makes them happen now, so that a guarded pointer can be
    // checked for null.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(MathAlph2Test, AMasterPathWithABlankAQuoteAndADollarWorksThroughout)
{
    // A shell gives a blank, a quote and a dollar sign a meaning of their own, so a path that
    // reached one unquoted would break.
    const QString master = folder("it's a $job");
    QPointer<class MathAlphabetWin> window = openJob(master);
    ASSERT_TRUE(window);
    ASSERT_EQ(cells(window, 26), QStringList({"", "12", "", ""}));
    const QString work = newestBuild();

    // A text to recognise: a preview that works must not replace the report of the last build.
    window->TextArea1->setPlainText("Running process fontinst ---Finished");
    QMenu menu;
    QAction* item = menuItem(window, menu, 26);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    // The item has already opened the editor, so this call returns that window.
    QPointer<class MathAlph2> editor = MathAlph2(window);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), "Edit Glyph Metrics");
    EXPECT_EQ(editor->glyphnum, 26);
    int builds = 0;
    // Counts the builds instead of running them. Later turns of the test can therefore check how
    // often a build was asked for.
    editor->rebuild = [&builds] { ++builds; };

    // The first activation typeset the small a in the new alphabet.
    EXPECT_TRUE(ui.texts.isEmpty()) << qPrintable(ui.texts.join('\n'));
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running process fontinst ---Finished")
        << "a preview that works leaves the build's report";
    // Finding the source in this folder shows that newesttmp.txt was followed.
    QFile source(work + "/tmp.tex");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray document = source.readAll();
    EXPECT_TRUE(document.contains("\\usepackage{mycal}\n"));
    EXPECT_TRUE(document.contains("$\\hat{\\mathcal{a}}\\pnode{P}$"));
    ASSERT_FALSE(editor->pic.isNull());
    EXPECT_EQ(editor->Canvas1->size(), QSize(589, 586));
    // The picture is centred on the canvas with whole-number division: one 200 wide would start at
    // (589 - 200) / 2 = 194.
    EXPECT_EQ(editor->tx, (589 - editor->pic.width()) / 2);
    EXPECT_EQ(editor->ty, (586 - editor->pic.height()) / 2);

    // Refresh with an amount: the cell, one build, the fields emptied, a new
    // preview.
    editor->TextField1[1]->setText("-4");
    ASSERT_TRUE(editor->PushButton5->isEnabled());
    // With the old picture gone, a tmp.png found after the click must come from a new run.
    QFile::remove(work + "/tmp.png");
    editor->PushButton5->click();
    EXPECT_EQ(cells(window, 26), QStringList({"", "8", "", ""}));
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(editor->TextField1[1]->text(), "");
    EXPECT_FALSE(editor->PushButton5->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(work + "/tmp.png")) << "previewed again";

    // Amounts that round to 0: no build, yet the fields empty and a preview.
    editor->TextField1[0]->setText("0.4");
    editor->TextField1[3]->setText("-0.4");
    QFile::remove(work + "/tmp.png");
    editor->PushButton5->click();
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(editor->TextField1[0]->text() + editor->TextField1[3]->text(), "");
    EXPECT_TRUE(QFileInfo::exists(work + "/tmp.png"));

    // Done: "<-" on Accent, the window gone before the build.
    editor->PushButton1[3]->click();
    EXPECT_EQ(editor->TextField1[3]->text(), "-2");
    // Done hides the editor before it asks for the build, but the object must still exist then,
    // since this check reads it. It is deleted only when settle runs.
    editor->rebuild = [&builds, &editor] {
        EXPECT_FALSE(editor->isVisible());
        ++builds;
    };
    editor->PushButton4->click();
    EXPECT_EQ(cells(window, 26), QStringList({"", "8", "", "-2"}));
    EXPECT_EQ(builds, 2);
    settle();
    EXPECT_FALSE(editor);
    EXPECT_TRUE(ui.texts.isEmpty()) << qPrintable(ui.texts.join('\n'));
    EXPECT_EQ(window->masterfolder, master);
}

TEST_F(MathAlph2Test, StepButtonsStepByTwoAndRefreshFollowsTheFields)
{
    QPointer<class MathAlphabetWin> window = openJob(folder("job"));
    ASSERT_TRUE(window);
    QPointer<class MathAlph2> editor = editorOn(window, 0);
    EXPECT_FALSE(editor->PushButton5->isEnabled()) << "disabled at creation";
    EXPECT_TRUE(editor->pic.isNull());

    // The buttons in PushButton1 take off 2 and those in PushButton2 add 2, each to the field with
    // the same index.
    editor->PushButton1[2]->click();
    EXPECT_EQ(editor->TextField1[2]->text(), "-2");
    EXPECT_TRUE(editor->PushButton5->isEnabled());
    editor->PushButton2[2]->click();
    EXPECT_EQ(editor->TextField1[2]->text(), "0");
    // A field reading 0 counts as no change, just like an empty one.
    EXPECT_FALSE(editor->PushButton5->isEnabled());
    editor->TextField1[0]->setText("0.4");
    // The button looks at the amount as typed: 0.4 enables it although adding it would change
    // nothing.
    EXPECT_TRUE(editor->PushButton5->isEnabled()) << "unrounded";
    editor->PushButton2[0]->click();
    // A step keeps the fraction, 0.4 + 2 = 2.4.
    EXPECT_EQ(editor->TextField1[0]->text(), "2.4");
}

TEST_F(MathAlph2Test, DoneAddsTheFieldsToItsRowAndBuildsOnlyWhenACellChanged)
{
    QPointer<class MathAlphabetWin> window = openJob(folder("job"));
    ASSERT_TRUE(window);
    // One row of the list with its four cells before, the texts typed into the fields, the cells
    // expected after Done and the number of builds expected.
    struct Case {
        const char* what;
        int row;
        QStringList before;
        QStringList fields;
        QStringList after;
        int builds;
    };
    // Halves round away from 0, so -1.5 gives -2 and 2.5 gives 3, and a text that is no number
    // counts as 0. A cell that nothing is added to keeps its text, empty or not. The rows 0, 25,
    // 26 and 51 are the first and last of the capitals and of the small letters.
    const Case cases[] = {
        {"12 and -4 give 8", 25, {"12", "", "", "3"}, {"-4", "", "", ""}, {"8", "", "", "3"}, 1},
        {"empty cells count as 0",
         26,
         {"", "", "", ""},
         {"2", "-1.5", "2.5", "x"},
         {"2", "-2", "3", ""},
         1},
        {"all empty: no build", 0, {"5", "", "", ""}, {"", "", "", ""}, {"5", "", "", ""}, 0},
        {"all round to 0: no build",
         51,
         {"", "7", "", ""},
         {"0.4", "-0.4", "0", "abc"},
         {"", "7", "", ""},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int column = 1; column <= 4; ++column)
            window->Listbox1->setCell(c.row, column, c.before[column - 1]);
        // The neighbour is the row above, or row 1 for row 0, which has none above it.
        const QStringList neighbours = cells(window, c.row == 0 ? 1 : c.row - 1);
        QPointer<class MathAlph2> editor = editorOn(window, c.row);
        int builds = 0;
        editor->rebuild = [&builds] { ++builds; };
        for (int k = 0; k < 4; ++k)
            editor->TextField1[k]->setText(c.fields[k]);
        editor->PushButton4->click();
        EXPECT_EQ(cells(window, c.row), c.after);
        EXPECT_EQ(cells(window, c.row == 0 ? 1 : c.row - 1), neighbours) << "only its row";
        EXPECT_EQ(builds, c.builds);
        // The editor must be gone before the next turn, since asking for an editor while one is
        // open returns the open one.
        settle();
        EXPECT_FALSE(editor) << "closed";
    }

    // Uses the same 12 and -4 as the first case, so that Cancel is seen to drop a change that Done
    // would have made.
    window->Listbox1->setCell(3, 1, "12");
    QPointer<class MathAlph2> editor = editorOn(window, 3);
    int builds = 0;
    editor->rebuild = [&builds] { ++builds; };
    editor->TextField1[0]->setText("-4");
    editor->PushButton3->click();
    settle();
    EXPECT_FALSE(editor);
    EXPECT_EQ(window->Listbox1->cell(3, 1), "12") << "Cancel changes nothing";
    EXPECT_EQ(builds, 0);
    EXPECT_TRUE(ui.texts.isEmpty()) << qPrintable(ui.texts.join('\n'));
}

TEST_F(MathAlph2Test, TheMenuItemWantsASelectedRowAndReusesTheOpenWindow)
{
    QPointer<class MathAlphabetWin> window = openJob(folder("job"));
    ASSERT_TRUE(window);
    {
        QMenu menu;
        QAction* item = menuItem(window, menu, -1);
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->isEnabled());
        // Called directly, because a disabled item cannot show that the method itself does nothing
        // without a selected row.
        window->showGlyphMetrics();
        EXPECT_TRUE(Platform::openWindows().size() == 1) << "no row, no editor";
    }
    {
        QMenu menu;
        // Triggering opens the editor and starts its first preview, which fails because no
        // newesttmp.txt exists in this test.
        menuItem(window, menu, 3)->trigger();
    }
    QPointer<class MathAlph2> editor = MathAlph2(window);
    EXPECT_EQ(editor->glyphnum, 3);
    // No build has named its work folder yet.
    EXPECT_EQ(ui.texts, QStringList{"Bailing out! Cannot locate file newesttmp.txt which points "
                                    "to most recent fontinst data."});
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running Makeglyphpic---FAILED");
    // Typed to see whether the fields survive a change of letter.
    editor->TextField1[1]->setText("6");
    {
        QMenu menu;
        menuItem(window, menu, 30)->trigger();
    }
    // The second trigger moves the open editor to row 30 instead of making another.
    EXPECT_EQ(MathAlph2(window), editor.data());
    EXPECT_EQ(editor->glyphnum, 30);
    EXPECT_EQ(editor->TextField1[1]->text(), "6") << "the fields keep their text";
    // There is still no newesttmp.txt, so another preview would have added a second message.
    EXPECT_EQ(ui.texts.size(), 1) << "no second first preview";
}

TEST_F(MathAlph2Test, APreviewThatCannotBeMadeSaysWhyAndKeepsTheEarlierPicture)
{
    QPointer<class MathAlphabetWin> window = openJob(folder("job"));
    ASSERT_TRUE(window);
    const QString work = newestBuild();
    QPointer<class MathAlph2> editor = editorOn(window, 0);
    // Makes a good preview first, so that there is a picture to keep and an EPS left over from it.
    editor->Makeglyphpic();
    ASSERT_FALSE(editor->pic.isNull());
    ASSERT_TRUE(ui.texts.isEmpty()) << qPrintable(ui.texts.join('\n'));
    // The key changes when another picture is loaded, so an equal key later means that the same
    // picture is still shown.
    const qint64 shown = editor->pic.cacheKey();
    const QString stale = work + "/tmp.eps";
    ASSERT_TRUE(QFileInfo::exists(stale));

    {
        // ps2eps ends well but makes no EPS: eps2png finds none.
        FailingTexProgram emptyPs2eps(sandbox.root() + "/texbin", "ps2eps", 0);
        editor->Makeglyphpic();
    }
    EXPECT_FALSE(QFileInfo::exists(stale)) << "the earlier run's EPS does not pass for new";
    EXPECT_EQ(ui.texts, QStringList{"Failed to process tmp.tex. See tmp.log in " + work});
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running Makeglyphpic---FAILED");
    EXPECT_EQ(editor->pic.cacheKey(), shown);

    struct Case {
        const char* what;
        // Null and empty differ here: a null value leaves the file out, while an empty one would
        // write an empty file.
        QByteArray pointer; // newesttmp.txt; none when null
        QString styName;
        QString message;
    };
    const QString rule = "Bailing out---the sty name must contain only =, -, _, numbers, upper and "
                         "lower case letters only: ";
    // The first two rows spoil the pointer and the last two the package name. A refused name is
    // reported by its first character that is not allowed, so x passes and the brace is named; a
    // blank is spelled out as <space>.
    const Case cases[] = {
        {"no pointer", QByteArray(), "mycal",
         "Bailing out! Cannot locate file newesttmp.txt which points to most recent fontinst "
         "data."},
        {"a folder outside", "../x", "mycal",
         "Bailing out! Cannot locate folder ../x containing fontinst data."},
        {"a blank in the name", QFileInfo(work).fileName().toUtf8(), "my cal",
         rule + "<space> is invalid"},
        {"TeX in the name", QFileInfo(work).fileName().toUtf8(), "x}\\input{/etc/passwd",
         rule + "} is invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.texts.clear();
        QFile::remove(sandbox.documents() + "/newesttmp.txt");
        if (!c.pointer.isNull()) {
            ASSERT_TRUE(writeFile(sandbox.documents() + "/newesttmp.txt", c.pointer));
        }
        // Removes the source left by the good preview; otherwise its presence below would prove
        // nothing.
        QFile::remove(work + "/tmp.tex");
        window->TextField3->setText(c.styName);
        editor->Makeglyphpic();
        EXPECT_EQ(ui.texts, QStringList{c.message});
        EXPECT_EQ(window->TextArea1->toPlainText(), "Running Makeglyphpic---FAILED");
        EXPECT_FALSE(QFileInfo::exists(work + "/tmp.tex")) << "nothing typeset";
        // The picture of the first, good preview outlasts each refusal.
        EXPECT_EQ(editor->pic.cacheKey(), shown);
    }
}

// newesttmp.txt is read only in a Documents folder that no other user may
// write to, and never through a link (here to a file that names the build's
// own work folder): nothing is typeset in what another user could name.
TEST_F(MathAlph2Test, APreviewReadsNoPointerThroughALinkOrInADocumentsFolderOthersMayWrite)
{
    QPointer<class MathAlphabetWin> window = openJob(folder("job"));
    ASSERT_TRUE(window);
    const QString work = newestBuild();
    QPointer<class MathAlph2> editor = editorOn(window, 0);
    const QString documents = sandbox.documents();
    const QString pointer = documents + "/newesttmp.txt";
    const QString elsewhere = sandbox.root() + "/jobs/pointer.txt";
    // The file names the real work folder, so its content would be accepted; the refusal has to
    // come from how it is reached.
    ASSERT_TRUE(writeFile(elsewhere, QFileInfo(work).fileName().toUtf8() + "\n"));
    // Each row sets the case up and gives the text the user is to see.
    const struct {
        const char* what;
        std::function<QString()> make;
    } rows[] = {
        {"a link at newesttmp.txt",
         [&] {
             EXPECT_TRUE(QFile::remove(pointer));
             EXPECT_TRUE(QFile::link(elsewhere, pointer));
             return "Nothing is read from " + pointer +
                    ": it is a symbolic link, which is not followed.";
         }},
        {"a Documents folder others may write to",
         [&] {
             EXPECT_TRUE(QFile::remove(pointer));
             // A real file takes the link's place, which leaves the folder's mode as the one thing
             // wrong.
             EXPECT_TRUE(QFile::copy(elsewhere, pointer));
             // Mode 01777 lets everyone write and sets the sticky bit, as on a shared temporary
             // folder. The sticky bit keeps users from removing each other's files but not from
             // adding new ones, and the folder is refused all the same.
             EXPECT_EQ(::chmod(QFile::encodeName(documents).constData(), 01777), 0);
             return unsafeParentRefusal(documents);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Runs the row's setup and must come before the preview; the value it returns is the
        // message expected.
        const QString message = row.make();
        ui.texts.clear();
        editor->Makeglyphpic();
        EXPECT_EQ(ui.texts, QStringList{message});
        EXPECT_EQ(window->TextArea1->toPlainText(), "Running Makeglyphpic---FAILED");
        EXPECT_FALSE(QFileInfo::exists(work + "/tmp.tex")) << "nothing typeset";
        // No preview has worked in this test, so there is no earlier picture to keep.
        EXPECT_TRUE(editor->pic.isNull());
    }
}

} // namespace
