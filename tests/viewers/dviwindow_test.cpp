// The DVI lister window: its first state, the drop and its refusals, the
// question before a new file, the check box, the heading that does not sort,
// "Save" beside the file or into a chosen folder, and its menu command.
#include "viewers/dviwindow.h"

#include "app/app.h"
#include "app/startup.h"
#include "platform/paths.h"
#include "platform/stripe.h"
#include "tests/app/appreset.h"
#include "tests/kit/eventwait.h"
#include "tests/kit/folderofbytes.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/unsafeparent.h"
#include "tests/viewers/dvibytes.h"
#include "tests/viewers/listingbytes.h"
#include "viewers/dvidecoder.h"
#include "viewers/dvilistingfile.h"
#include "viewers/dvilistmodel.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

DviBytes page(const QByteArray& text)
{
    DviBytes dvi;
    dvi.pre("x").bop().fntDef1(0, 10, 10, "cmr10").op(171).text(text).op(141).op(142).op(140);
    return dvi.post().postPost();
}

class DVIwindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = DVIwindow();
        window->show();
    }
    void TearDown() override
    {
        for (QWidget* open : Platform::openWindows())
            open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString writeDvi(const QString& name, const DviBytes& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data());
        return path;
    }

    QStringList rows() const
    {
        const DviListing& listing = window->listModel->listing();
        QStringList texts;
        for (qsizetype i = 0; i < listing.rowCount(); ++i)
            texts << listing.cell(i, 0) + "|" + listing.cell(i, 1) + "|" + listing.cell(i, 2);
        return texts;
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    ScriptedUi ui;
    QTemporaryDir dir;
    QPointer<class DVIwindow> window;
};

const QStringList kNarrowed = {"247|pre|x",        "139|bop|", "243|fdef1(0)|cmr10*1000",
                               "171|usefnt(0)|Hi", "140|eop|", "248|post|",
                               "249|post_post|"};

TEST_F(DVIwindowTest, OpensEmptyNarrowedAndWithItsHeadings)
{
    EXPECT_EQ(window->windowTitle(), "Drop DVI file on listbox");
    EXPECT_TRUE(window->CheckBox1->isChecked());
    EXPECT_EQ(window->CheckBox1->text(), "Show only font changes");
    EXPECT_EQ(window->PushButton1->text(), "Save");
    EXPECT_FALSE(window->PushButton1->isEnabled()) << "nothing to save before a drop";
    EXPECT_EQ(window->listModel->rowCount(), 0);
    EXPECT_NE(dynamic_cast<StripeDelegate*>(window->Listbox1->itemDelegate()), nullptr);
    const int width = window->Listbox1->viewport()->width();
    EXPECT_NEAR(window->Listbox1->columnWidth(0), width * 0.10, 1);
    EXPECT_NEAR(window->Listbox1->columnWidth(2), width * 0.75, 1);
    EXPECT_EQ(DVIwindow(), window.data()) << "one window at a time";

    // A change of the check box with no file held lists nothing.
    window->CheckBox1->setChecked(false);
    EXPECT_EQ(window->listModel->rowCount(), 0);
    EXPECT_TRUE(ui.texts.isEmpty());
}

TEST_F(DVIwindowTest, ADroppedFileIsListedAndTheCheckBoxListsItAgain)
{
    const QString dvi = writeDvi("paper.dvi", page("Hi"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dvi)});
    QWidget* target = window->Listbox1->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_EQ(window->dvif, dvi);
    EXPECT_EQ(rows(), kNarrowed);
    EXPECT_TRUE(window->PushButton1->isEnabled());

    window->CheckBox1->setChecked(false);
    EXPECT_EQ(rows().size(), kNarrowed.size() + 2); // push and pop too
    EXPECT_TRUE(rows().contains("141|push|"));
    window->CheckBox1->setChecked(true);
    EXPECT_EQ(rows(), kNarrowed);

    // A click on a heading leaves the rows in file order.
    QHeaderView* header = window->Listbox1->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(rows(), kNarrowed);
    EXPECT_TRUE(ui.texts.isEmpty());
}

TEST_F(DVIwindowTest, ADroppedFileKeepsTheViewerInFront)
{
    RecordingDesktop desktop;
    window->Listbox1_DropObject({writeDvi("front.dvi", page("Hi"))});
    EXPECT_EQ(desktop.raised, QList<const QWidget*>{window.data()});
}

TEST_F(DVIwindowTest, RefusesSeveralItemsAndFoldersAndAsksBeforeANewFile)
{
    const QString first = writeDvi("first.dvi", page("Hi"));
    const QString second = writeDvi("second.dvi", page("Yo"));

    window->Listbox1_DropObject({first, second});
    window->Listbox1_DropObject({dir.path()});
    EXPECT_EQ(ui.texts, QStringList({"You may drop only a single file. Please start over.",
                                     "You may drop only a single file, not a folder. Please "
                                     "start over."}));
    EXPECT_TRUE(window->dvif.isEmpty());
    EXPECT_EQ(window->listModel->rowCount(), 0);
    ui.texts.clear();

    window->Listbox1_DropObject({first});
    ui.answerNo();
    window->Listbox1_DropObject({second});
    EXPECT_EQ(window->dvif, first);
    EXPECT_TRUE(rows().contains("171|usefnt(0)|Hi"));

    ui.answerYes();
    window->Listbox1_DropObject({second});
    EXPECT_EQ(window->dvif, second);
    EXPECT_TRUE(rows().contains("171|usefnt(0)|Yo"));

    // Yes, then a refusal: no file is held, the earlier listing stays.
    ui.answerYes();
    window->Listbox1_DropObject({first, second});
    EXPECT_TRUE(window->dvif.isEmpty());
    EXPECT_FALSE(window->PushButton1->isEnabled());
    EXPECT_TRUE(rows().contains("171|usefnt(0)|Yo"));
    EXPECT_EQ(ui.texts, QStringList({"Examine new dvi?", "Examine new dvi?", "Examine new dvi?",
                                     "You may drop only a single file. Please start over."}));

    // Any name is listed; one that cannot be read is reported and not held.
    const QString odd = writeDvi("notes", DviBytes().text("plain text"));
    ui.texts.clear();
    window->Listbox1_DropObject({odd});
    EXPECT_EQ(rows(), QStringList({"||plain text"}));
    QFile::remove(odd);
    window->CheckBox1->setChecked(false);
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(ui.texts.first().startsWith("Cannot read notes: "));
    EXPECT_TRUE(window->dvif.isEmpty());
}

TEST_F(DVIwindowTest, SavesBesideTheFileAndNeverOverTheDviItself)
{
    const QString dvi = writeDvi("paper.dvi", page("Hi"));
    window->Listbox1_DropObject({dvi});
    window->PushButton1->click();
    EXPECT_EQ(ui.texts, QStringList({"Saved as paper.sav"}));
    EXPECT_EQ(readFile(dir.filePath("paper.sav")), listingBytes(window->listModel->listing()));
    EXPECT_TRUE(readFile(dir.filePath("paper.sav")).startsWith("247\tpre\tx\n139\tbop\t\n"));

    // A file whose listing would have its own name.
    const QString sav = writeDvi("notes.sav", page("Hi"));
    ui.answerYes();
    window->Listbox1_DropObject({sav});
    ui.texts.clear();
    window->PushButton1->click();
    EXPECT_EQ(ui.texts, QStringList({"Saved as notes.sav.sav"}));
    EXPECT_EQ(readFile(sav), page("Hi").data());
    EXPECT_EQ(readFile(dir.filePath("notes.sav.sav")), listingBytes(window->listModel->listing()));
}

TEST_F(DVIwindowTest, AFolderThatCannotTakeTheListingAsksForAnother)
{
    // The folder of the held file is gone: the user chooses another or gives up.
    QTemporaryDir gone;
    const QString dvi = gone.filePath("paper.dvi");
    {
        QFile file(dvi);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(page("Hi").data());
    }
    window->Listbox1_DropObject({dvi});
    ASSERT_TRUE(gone.remove());

    ui.answerPath("");
    window->Savetofile();
    EXPECT_EQ(ui.texts, QStringList({"Save aborted."}));

    ui.texts.clear();
    ui.answerPath(dir.path());
    window->Savetofile();
    EXPECT_EQ(ui.texts, QStringList({"Saved as paper.sav"}));
    EXPECT_TRUE(QFile::exists(dir.filePath("paper.sav")));

    // A chosen folder that cannot be written is reported, not taken as saved.
    ui.texts.clear();
    ui.answerPath(dir.filePath("missing"));
    window->Savetofile();
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(ui.texts.first().startsWith("Could not save paper.sav: "));
}

// A DVI file in a folder that others may write to (a shared sticky folder
// such as /tmp, or one open to all): the listing is not saved beside it, and
// no chmod of that folder is asked for. The chooser opens at Documents with a
// line that says why, and the listing is saved where the user chose.
TEST_F(DVIwindowTest, ADviInAFolderOthersMayWriteIsSavedInAFolderChosenFromDocuments)
{
    const QString documents = Platform::documentsFolder();
    const struct {
        const char* what;
        const char* folder; // in dir
        mode_t mode;
        const char* shown; // the folder's name as the line shows it
    } rows[] = {
        {"sticky, as /tmp is", "shared", 01777, "shared"},
        {"open to all", "open", 0777, "open"},
        {"a line feed in its name", "sha\nred", 01777, "sha\\x0ared"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString folder = dir.filePath(row.folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        if (!window->dvif.isEmpty())
            ui.answerYes(); // to "Examine new dvi?"
        window->Listbox1_DropObject({writeDvi(QString(row.folder) + "/paper.dvi", page("Hi"))});
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), row.mode), 0);
        QFile::remove(QDir(documents).filePath("paper.sav"));
        ui.texts.clear();
        ui.folderChoosers.clear();
        ui.answerPath(documents);
        window->Savetofile();
        ASSERT_EQ(ui.folderChoosers.size(), 1);
        const Ui::FolderChooser& chooser = ui.folderChoosers.first();
        EXPECT_EQ(chooser.title, "Select Folder to save into");
        EXPECT_EQ(chooser.prompt.toStdString(),
                  ("The listing is not saved beside the DVI file: other users may write to its "
                   "folder " +
                   dir.filePath(row.shown) + ".\nSelect target folder for output")
                      .toStdString());
        EXPECT_EQ(chooser.startFolder, QFileInfo(documents).canonicalFilePath());
        EXPECT_EQ(ui.texts, QStringList({"Saved as paper.sav"}));
        EXPECT_EQ(readFile(QDir(documents).filePath("paper.sav")),
                  listingBytes(window->listModel->listing()));
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList({"paper.dvi"}));
    }
}

// A DVI file reached through a link whose folder's real name is no UTF-8:
// the listing is saved beside it, in that folder.
TEST_F(DVIwindowTest, SavesBesideAFileWhoseFolderIsNamedInNoUtf8)
{
    const FolderOfBytes folder(QFile::encodeName(dir.path()) + "/d\xff");
    const QByteArray& real = folder.path();
    ASSERT_EQ(::symlink(real.constData(), QFile::encodeName(dir.filePath("link")).constData()), 0);
    window->Listbox1_DropObject({writeDvi("link/paper.dvi", page("Hi"))});
    window->Savetofile();
    EXPECT_EQ(ui.texts, QStringList({"Saved as paper.sav"}));
    struct stat status;
    EXPECT_EQ(::lstat(real + "/paper.sav", &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
}

// "Save" writes its listing as a job writes its files: a folder that users
// other than its owner may write to, chosen, is refused with the gateway's
// text and gets nothing; the chooser opens at Documents only while the
// gateway hands Documents out.
TEST_F(DVIwindowTest, AFolderOthersMayWriteIsRefusedAndGetsNothing)
{
    const QString documents = Platform::documentsFolder();
    const QString shared = dir.filePath("shared");
    const struct {
        const char* where;
        const char* dvi; // in dir; its folder "gone" is removed before "Save"
        QString unsafe;  // made writable for every user
        QString chosen;
    } rows[] = {
        {"a folder chosen", "gone/paper.dvi", shared, shared},
        {"Documents, chosen", "gone/paper.dvi", documents, documents},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        ASSERT_TRUE(QDir().mkpath(shared));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("gone")));
        if (!window->dvif.isEmpty())
            ui.answerYes(); // to "Examine new dvi?"
        window->Listbox1_DropObject({writeDvi(row.dvi, page("Hi"))});
        QDir(dir.filePath("gone")).removeRecursively();
        const QStringList before =
            QDir(row.unsafe).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        ASSERT_EQ(::chmod(QFile::encodeName(row.unsafe).constData(), 0777), 0);
        ui.texts.clear();
        ui.folderChoosers.clear();
        ui.answerPath(row.chosen);
        window->Savetofile();
        const QString refusal = unsafeParentRefusal(row.unsafe);
        ASSERT_EQ(::chmod(QFile::encodeName(row.unsafe).constData(), 0700), 0);
        EXPECT_EQ(ui.texts.join('|').toStdString(), refusal.toStdString());
        EXPECT_EQ(QDir(row.unsafe).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        ASSERT_EQ(ui.folderChoosers.size(), 1);
        // A Documents that others may write is no place to start from.
        EXPECT_EQ(ui.folderChoosers.first().startFolder,
                  row.unsafe == documents ? QString() : QFileInfo(documents).canonicalFilePath());
    }
}

// What stands at the listing's name beside the DVI file: a link to a file
// of the user's (0600), a link to where a file would be made, a FIFO. Nothing is written through
// any of them and nothing hangs: the name then holds the listing as a plain file of the user's. A
// folder there is refused.
TEST_F(DVIwindowTest, NothingIsWrittenThroughWhatStandsAtTheListingsName)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("private");
    const QString missing = elsewhere.filePath("made-by-link");
    const QString dvi = writeDvi("paper.dvi", page("Hi"));
    const QString sav = dir.filePath("paper.sav");
    const QByteArray native = QFile::encodeName(sav);
    const QString shown = QFileInfo(dir.path()).canonicalFilePath() + "/paper.sav";
    window->Listbox1_DropObject({dvi});
    const QByteArray listing = listingBytes(window->listModel->listing());
    const struct {
        const char* what;
        std::function<void()> plant;
        QString told;
    } rows[] = {
        {"a link to a file", [&] { ASSERT_TRUE(QFile::link(target, sav)); }, "Saved as paper.sav"},
        {"a dangling link", [&] { ASSERT_TRUE(QFile::link(missing, sav)); }, "Saved as paper.sav"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(native.constData(), 0666), 0); }, "Saved as paper.sav"},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(sav)); },
         "Nothing is written to " + shown + ": it is not a plain file."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("the user's own\n");
        }
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
        QFile::remove(missing);
        ::unlink(native.constData());
        ::rmdir(native.constData());
        row.plant();
        ui.texts.clear();
        {
            // A save that waits on the FIFO fails in time: its other end is
            // opened, and left open, so that the save writes and returns.
            const Watchdog watchdog(
                "the save to return",
                [native] {
                    struct stat status;
                    return ::lstat(native.constData(), &status) == 0 && S_ISFIFO(status.st_mode)
                               ? std::string("a FIFO at the listing's name")
                               : std::string("no FIFO at the listing's name");
                },
                [native] { ::open(native.constData(), O_RDONLY | O_NONBLOCK); });
            window->PushButton1->click();
        }
        EXPECT_EQ(ui.texts.join('|').toStdString(), row.told.toStdString());
        EXPECT_EQ(readFile(target), "the user's own\n");
        struct stat status;
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        EXPECT_FALSE(QFileInfo::exists(missing));
        if (row.told.startsWith("Saved")) {
            ASSERT_EQ(::lstat(native.constData(), &status), 0);
            EXPECT_TRUE(S_ISREG(status.st_mode));
            EXPECT_EQ(status.st_uid, ::geteuid());
            EXPECT_EQ(readFile(sav), listing);
        }
    }
}

TEST(DVIwindowMenu, ExamineDviShowsTheOneWindow)
{
    resetApplication();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    ASSERT_TRUE(App()->dispatch("InfoExamineDVI"));
    class DVIwindow* window = DVIwindow();
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(App()->dispatch("InfoExamineDVI"));
    EXPECT_EQ(DVIwindow(), window);
    resetApplication();
}

} // namespace
