// The renamer window: the drop and its refusals, the question before a new
// folder, editing the proposals, "OK" and "Cancel", and its menu command.
#include "fontnames/toberrywin.h"

#include "app/app.h"
#include "app/startup.h"
#include "platform/listbox.h"
#include "tests/app/appreset.h"
#include "tests/fontnames/fontnamesfixture.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// ToBerryWin() hands back the window that is already open, so one left over from a test would
// bring its rows and master folder into the next. TearDown therefore closes and deletes the
// windows, and only then lets the base class undo its own set-up.
class ToBerryWinTest : public FontNamesTest {
protected:
    void TearDown() override
    {
        for (QWidget* window : Platform::openWindows())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FontNamesTest::TearDown();
    }

    // A new folder holding the files, each with its name as its contents.
    QString folderWith(const QStringList& names)
    {
        // The counter gives each call its own folder, "1", "2" and so on, so one test can hold
        // several without mixing their files.
        const QString folder = m_root.filePath(QString::number(++m_folders));
        QDir().mkpath(folder);
        for (const QString& name : names) {
            QFile file(QDir(folder).filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            // An AFM file, in either case of its ending, gets a FontName line instead of its name;
            // "Times-Roman" is also the proposal that the ptmr8a rows expect.
            file.write(name.endsWith("afm", Qt::CaseInsensitive) ? "FontName Times-Roman\n"
                                                                 : name.toUtf8());
        }
        return folder;
    }

    // Sorted without regard to case, so "ptmr8a.afm" comes before "PTMR8A.PFB" in the expected
    // lists, where a plain sort would put the capitals first.
    static QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    }

    static QStringList rows(class ToBerryWin* window)
    {
        QStringList texts;
        for (int row = 0; row < window->Listbox1->rowCount(); ++row)
            texts << window->Listbox1->cell(row, 0) + " -> " + window->Listbox1->cell(row, 1);
        return texts;
    }

    ScriptedUi ui;
    QTemporaryDir m_root;
    int m_folders = 0;
};

TEST_F(ToBerryWinTest, OpensEmptyWithItsControls)
{
    QPointer<class ToBerryWin> window = ToBerryWin();
    // The test never calls show(): ToBerryWin() opens the window itself.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Convert filenames to Berry form");
    EXPECT_EQ(window->Listbox1->headerItem()->text(0).toStdString(), "Original name");
    EXPECT_EQ(window->Listbox1->headerItem()->text(1).toStdString(), "Berry name");
    EXPECT_TRUE(window->PushButton1->isDefault());
    EXPECT_EQ(window->Listbox1->rowCount(), 0);
    EXPECT_EQ(ToBerryWin(), window.data()) << "one window at a time";
}

TEST_F(ToBerryWinTest, RefusesAnythingButASingleFolder)
{
    class ToBerryWin* window = ToBerryWin();
    const QString first = folderWith({"ptmr8a.afm"});
    const QString second = folderWith({"x.afm"});

    window->Listbox1_DropObject({first, second});
    EXPECT_EQ(window->Listbox1->rowCount(), 0);
    EXPECT_TRUE(window->masterfolder.isEmpty());

    // Nothing is held, so nothing is asked.
    window->Listbox1_DropObject({QDir(first).filePath("ptmr8a.afm")});
    EXPECT_EQ(window->Listbox1->rowCount(), 0);
    // The texts are compared as a whole list, so a question asked besides the two refusals would
    // fail here.
    EXPECT_EQ(ui.texts, QStringList({
                            "You may drop only a single folder. Please start over.",
                            "You may drop only a single folder, not a file. Please start over.",
                        }));

    // "OK" now renames nothing and closes.
    window->PushButton1_Action();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(filesIn(first), QStringList({"ptmr8a.afm"}));
}

TEST_F(ToBerryWinTest, AskedBeforeANewFolderReplacesTheRows)
{
    class ToBerryWin* window = ToBerryWin();
    const QString first = folderWith({"ptmr8a.afm", "PTMR8A.PFB", "readme.txt"});
    const QString second = folderWith({"tir_____.pfb"});
    window->Listbox1_DropObject({first});
    // Three files make one row: the AFM and the PFB share a base name that differs only in case,
    // and readme.txt is not a font file.
    EXPECT_EQ(rows(window), QStringList({"ptmr8a -> Times-Roman"}));

    // The answer is queued before the drop, since the question is put while the drop is being
    // handled.
    ui.answerNo();
    window->Listbox1_DropObject({second});
    EXPECT_EQ(window->masterfolder, first);
    EXPECT_EQ(rows(window), QStringList({"ptmr8a -> Times-Roman"}));

    ui.answerYes();
    window->Listbox1_DropObject({second});
    EXPECT_EQ(window->masterfolder, second);
    EXPECT_EQ(rows(window), QStringList({"tir_____ -> ptmr8a"}));
    // Two questions for three drops: the first found no rows to replace.
    EXPECT_EQ(ui.texts,
              QStringList({"Replace with new master folder?", "Replace with new master folder?"}));

    window->PushButton1_Action();
    // "OK" works on the folder held last; the one it replaced keeps its files.
    EXPECT_EQ(filesIn(second), QStringList({"ptmr8a.pfb"}));
    EXPECT_EQ(filesIn(first), QStringList({"ptmr8a.afm", "PTMR8A.PFB", "readme.txt"}));
}

TEST_F(ToBerryWinTest, OkRenamesAsEditedAndReportsWhatItSkipped)
{
    class ToBerryWin* window = ToBerryWin();
    const QString folder = folderWith({"Times.AFM", "times.pfb", "x.pfb", "y.afm", "taken.afm"});
    window->Listbox1_DropObject({folder});
    // Five files give four rows, because Times.AFM and times.pfb fall together under "Times". The
    // order ignores case, and the row numbers used below follow it.
    ASSERT_EQ(window->slst, QStringList({"taken", "Times", "x", "y"}));

    // An emptied name leaves the row's files alone, so taken.afm is still there when row 3 asks
    // for that name.
    window->Listbox1->setCell(0, 1, "");
    window->Listbox1->setCell(1, 1, "ptmr8a");
    window->Listbox1->setCell(2, 1, "MyName");
    window->Listbox1->setCell(3, 1, "taken");
    window->PushButton1_Action();

    EXPECT_FALSE(window->isVisible());
    // Row 1 renames both of its files, and the ending .AFM comes out in lower case; y.afm stays
    // because its new name is in use.
    EXPECT_EQ(filesIn(folder),
              QStringList({"MyName.pfb", "ptmr8a.afm", "ptmr8a.pfb", "taken.afm", "y.afm"}));
    EXPECT_EQ(ui.texts,
              QStringList({"These files were not renamed:\ny.afm: taken.afm exists already"}));
}

TEST_F(ToBerryWinTest, CancelRenamesNothing)
{
    class ToBerryWin* window = ToBerryWin();
    const QString folder = folderWith({"tir_____.pfb"});
    window->Listbox1_DropObject({folder});
    window->PushButton2->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(filesIn(folder), QStringList({"tir_____.pfb"}));
    // The next window is a fresh one.
    EXPECT_EQ(ToBerryWin()->Listbox1->rowCount(), 0);
}

TEST_F(ToBerryWinTest, TakesAFolderDroppedFromTheFileManager)
{
    class ToBerryWin* window = ToBerryWin();
    const QString folder = folderWith({"tir_____.pfb"});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder)});
    // In a Qt item view, drag and drop events arrive at the viewport and not at the view itself.
    QWidget* target = window->Listbox1->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // Qt creates drag events as ignored, so being accepted is the list's own doing.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_EQ(rows(window), QStringList({"tir_____ -> ptmr8a"}));

    // Text is no file.
    QMimeData text;
    text.setText("tir_____.pfb");
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(ToBerryWinTest, OnlyTheBerryNameIsEditableAndHeadingsDoNotSort)
{
    class ToBerryWin* window = ToBerryWin();
    window->Listbox1_DropObject({folderWith({"zz.pfb", "aa.pfb", "Mm.pfb"})});
    ListBox* list = window->Listbox1;
    const QStyleOptionViewItem option;
    // The delegate is asked directly, as the view would ask it when editing starts; null means
    // that the cell cannot be edited.
    QWidget* nameEditor =
        list->itemDelegate()->createEditor(list->viewport(), option, list->model()->index(0, 0));
    QWidget* berryEditor =
        list->itemDelegate()->createEditor(list->viewport(), option, list->model()->index(0, 1));
    EXPECT_EQ(nameEditor, nullptr);
    EXPECT_NE(berryEditor, nullptr);
    // The view did not open this editor itself and so will not close it; it would stay a child of
    // the viewport.
    delete berryEditor;

    const QStringList before = rows(window);
    QHeaderView* header = list->header();
    // Clicks just inside the first heading, at half its height, where a sortable list would
    // reorder its rows.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(rows(window), before);
    // The files were given as zz, aa, Mm; the rows are in name order from the start.
    EXPECT_EQ(before.first().left(2), "aa");
}

TEST_F(ToBerryWinTest, MenuCommandShowsTheWindow)
{
    // The handlers are bound to a new application instance, so the old one is cleared first and
    // the instance is made before the binding.
    resetApplication();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    RecordingDesktop desktop;
    EXPECT_TRUE(App()->dispatch("FileConvertnamestoBerryform"));
    EXPECT_TRUE(ToBerryWin()->isVisible());
    // Counts what the command itself did; the call to ToBerryWin() above would open a window even
    // if the command had not.
    EXPECT_EQ(desktop.broughtToFront, 1);
    // Leaves no instance with bound handlers to the tests that follow.
    resetApplication();
}

} // namespace
