// The x-height window and the measurement of font files behind it: the
// heights of AFM, Type 1 and TrueType files, the work folder that goes away,
// names with shell characters, each kind of entry in the field, Return,
// "Browse" and the menu command.
#include "fontnames/filechoosewindow.h"

#include "app/app.h"
#include "app/startup.h"
#include "core/bprefs.h"
#include "core/filetypes1.h"
#include "core/module1.h"
#include "fontnames/processfnt.h"
#include "tests/app/appreset.h"
#include "tests/fontnames/mapsandbox.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace Module1;

namespace {

// Records where the open-file dialog starts and what it filters.
class BrowsingUi : public ScriptedUi {
public:
    QString startFolder;
    QString filter;
    // Notes the arguments, then lets ScriptedUi answer, so paths queued with answerPath still
    // work.
    QString chooseFile(const QString& title, const QString& start, const QString& f) override
    {
        startFolder = start;
        filter = f;
        return ScriptedUi::chooseFile(title, start, f);
    }
};

// One sandbox serves the whole suite, while the application is reset after each test. Files a test
// writes therefore stay for the following ones, and the documents folder has to be empty again
// each time.
class FileChooseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_sandbox = std::make_unique<MapSandbox>();
        // Other suites in the same process may have set up the file types already.
        if (!FileTypes1::initialized())
            FileTypes1::_Initialize();
    }
    // Ends the sandbox with the suite instead of leaving it to the destruction of statics at
    // program exit.
    static void TearDownTestSuite() { s_sandbox.reset(); }
    void TearDown() override
    {
        resetApplication();
        // Checked here so that each test answers for its own leftovers, including those that end
        // in an error message.
        EXPECT_TRUE(QDir(s_sandbox->documents()).isEmpty()) << "a work folder was left behind";
    }

    // A copy of an installed file at a path below the sandbox.
    static QString copyOf(const QString& installed, const QString& relativePath)
    {
        // The TeX installation supplies the file. If it can't be opened, the failure names it,
        // rather than leaving only a wrong height further on.
        QFile file(TexSandbox::kpsewhich({installed}));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << installed.toStdString();
        return s_sandbox->writeFile(relativePath, file.readAll());
    }

    // The window shows its result, or nothing, in this label. filechoose() hands out the current
    // window, or a fresh one once the last was closed.
    static QString label() { return filechoose()->StaticText2->text(); }

    // Types the entry and presses "OK".
    static void enter(const QString& entry)
    {
        // click() runs the button's handler before it returns, so callers can check the label and
        // messages straight away.
        filechoose()->TextField1->setPlainText(entry);
        filechoose()->PushButton2->click();
    }

    static std::unique_ptr<MapSandbox> s_sandbox;
};

std::unique_ptr<MapSandbox> FileChooseTest::s_sandbox;

TEST_F(FileChooseTest, FontFilesAreMeasuredInAWorkFolderThatGoes)
{
    ScriptedUi ui;
    // Copied into the sandbox first. Without the installed font the copy is empty, and the height
    // comparison below fails.
    const QString ttf = s_sandbox->writeFile("fonts/DejaVuSans.ttf", [] {
        QFile font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        return font.open(QIODevice::ReadOnly) ? font.readAll() : QByteArray();
    }());
    // Extension as passed, path, expected result. The copies of cmr10.pfb must all give 431 and
    // 683, since neither the case of the extension nor the characters in the path may change a
    // measurement.
    const std::tuple<const char*, QString, const char*> cases[] = {
        {".pfb", TexSandbox::kpsewhich({"cmr10.pfb"}), "x-height=431, Capheight=683"},
        {".PFB", copyOf("cmr10.pfb", "fonts/CMR10.PFB"), "x-height=431, Capheight=683"},
        {".afm", TexSandbox::kpsewhich({"utmr8a.afm"}), "x-height=450, Capheight=662"},
        {".ttf", ttf, "x-height=546, Capheight=729"},
        // Names with quotes, blanks and shell syntax are names only.
        {".pfb", copyOf("cmr10.pfb", "it's a $(touch PWNED) `touch PWNED`/-c;r10.pfb"),
         "x-height=431, Capheight=683"},
    };
    for (const auto& [extension, path, expected] : cases) {
        EXPECT_EQ(processfnt(extension, path), expected) << path.toStdString();
        // Checked after each file, so that a leftover is blamed on the path that caused it and not
        // just on the test.
        EXPECT_TRUE(QDir(s_sandbox->documents()).isEmpty()) << path.toStdString();
    }
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
    // Had a shell expanded the odd name above, its touch would have created a file PWNED, so the
    // whole sandbox is searched for one.
    QDirIterator all(s_sandbox->root(), {"PWNED"}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(all.hasNext());
}

TEST_F(FileChooseTest, AFileThatCannotBeCopiedIsSaid)
{
    ScriptedUi ui;
    const QString missing = s_sandbox->root() + "/missing.afm";
    // The folder exists and only the file is missing. The result is empty, and the single message
    // carries the system's own reason.
    EXPECT_EQ(processfnt(".afm", missing), "");
    EXPECT_EQ(ui.texts, QStringList{"Could not read " + missing + ": No such file or directory"});
}

TEST_F(FileChooseTest, EachKindOfEntry)
{
    ScriptedUi ui;
    // An absolute path to a real TFM whose base name TeX can't look up.
    const QString outsideTfm = copyOf("cmr10.tfm", "outside/kwout.tfm");
    const QString outsidePfb = copyOf("cmr10.pfb", "outside/my fonts/cm.pfb");
    // A real Type 1 font, but the path has no extension: the result is an empty label and no
    // message.
    const QString noExtension = copyOf("cmr10.pfb", "outside/cmr10");
    // messages is the complete list expected for the entry, so an empty one demands silence.
    struct Case {
        QString entry;
        const char* label;
        QStringList messages;
    };
    const Case cases[] = {
        {"utmr8a", "x-height=450, Capheight=662", {}},     // its AFM
        {"utmr8a.tfm", "x-height=450, Capheight=662", {}}, // still its AFM first
        {"ptmr8t", "x-height=450, Capheight=662", {}},     // a TFM only: traced
        {"  cmr10 ", "x-height=431, Capheight=683", {}},
        {outsidePfb, "x-height=431, Capheight=683", {}},
        // Traced, but found nowhere: neither height is known.
        {outsideTfm,
         "x-height=unknown, Capheight=unknown",
         {"No tfm or vf found for kwout", "No tfm or vf found for kwout"}},
        {noExtension, "", {}},
        {"a.b.tfm", "", {"Can't have two periods in a tex filename"}},
        {"kwnone",
         "",
         {"Unable to find kwnone.tfm, kwnone.afm,kwnone.ttf, kwnone.pfb or kwnone.pfa"}},
    };
    for (const Case& c : cases) {
        // Without this, an entry that should clear the label could pass merely because it was
        // blank already.
        filechoose()->StaticText2->setText("stale");
        enter(c.entry);
        EXPECT_EQ(label(), c.label) << c.entry.toStdString();
        EXPECT_EQ(ui.texts, c.messages) << c.entry.toStdString();
        EXPECT_TRUE(filechoose()->isVisible());
        // The field keeps the entry exactly as typed: "  cmr10 " is measured as cmr10 but retains
        // its blanks.
        EXPECT_EQ(filechoose()->TextField1->toPlainText(), c.entry);
        // One ScriptedUi serves every case, so the two messages about kwout would otherwise count
        // against the next entry.
        ui.texts.clear();
    }
}

TEST_F(FileChooseTest, BlanksAndOKCloseTheWindow)
{
    ScriptedUi ui;
    // The word "class" is needed because the function filechoose hides the type of the same name.
    // The QPointer turns null once the window is deleted, so it can be tested afterwards.
    QPointer<class filechoose> window = filechoose();
    enter(" \n\t ");
    EXPECT_FALSE(window && window->isVisible());
    // The closed window is deleted through a posted event. No event loop runs here, so the event
    // has to be delivered by hand before the pointer can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(filechoose()->TextField1->toPlainText(), ""); // a fresh window
    EXPECT_TRUE(ui.texts.isEmpty());
}

TEST_F(FileChooseTest, ReturnMeasuresWithoutALineBreak)
{
    ScriptedUi ui;
    QPlainTextEdit* field = filechoose()->TextField1;
    field->setPlainText("cmr10");
    // With the cursor at the end, a Return that reached the editor would leave "cmr10\n" in the
    // field.
    field->moveCursor(QTextCursor::End);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->toPlainText(), "cmr10");
    EXPECT_EQ(label(), "x-height=431, Capheight=683");
}

TEST_F(FileChooseTest, BrowseStartsInTheLastFolderAndMeasuresThePick)
{
    BrowsingUi ui;
    const QString picked = copyOf("utmr8a.afm", "picked/times.afm");
    tfmfolder = s_sandbox->home();

    // An empty path stands for a cancelled dialog. It must leave the typed text and the remembered
    // folder as they were.
    ui.answerPath(""); // cancelled: nothing changes
    filechoose()->TextField1->setPlainText("typed");
    filechoose()->PushButton3->click();
    EXPECT_EQ(ui.startFolder, s_sandbox->home());
    EXPECT_EQ(ui.filter, FileTypes1::Font().nameFilter());
    EXPECT_EQ(filechoose()->TextField1->toPlainText(), "typed");
    EXPECT_EQ(tfmfolder, s_sandbox->home());

    ui.answerPath(picked);
    // A pick needs no "OK": it fills the field and measures at once.
    filechoose()->PushButton3->click();
    EXPECT_EQ(filechoose()->TextField1->toPlainText(), picked);
    EXPECT_EQ(label(), "x-height=450, Capheight=662");
    // The folder of the pick is remembered twice, in tfmfolder for the next dialog and in the
    // preference PathToTFM.
    EXPECT_EQ(tfmfolder, s_sandbox->root() + "/picked");
    EXPECT_EQ(BPrefs::textValue("PathToTFM"), s_sandbox->root() + "/picked");

    // Cancelled again, since only the start folder matters this time: it must have moved from home
    // to "picked".
    ui.answerPath("");
    filechoose()->PushButton3->click();
    EXPECT_EQ(ui.startFolder, s_sandbox->root() + "/picked");
    EXPECT_TRUE(ui.texts.isEmpty());
}

TEST_F(FileChooseTest, MenuCommandTitlesAndShowsTheWindow)
{
    // Start from a clean state, then create the application and add its menu handlers, so that the
    // command is dispatched by name as the menu does it.
    resetApplication();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    // Stands in for the desktop and counts how often a window is brought to the front; one command
    // must do so exactly once.
    RecordingDesktop desktop;
    EXPECT_TRUE(App()->dispatch("InfoGetxheight"));
    EXPECT_TRUE(filechoose()->isVisible());
    EXPECT_EQ(filechoose()->windowTitle(), "Specify Font (extension optional)");
    EXPECT_EQ(desktop.broughtToFront, 1);
    filechoose()->PushButton1->click(); // "Cancel"
    EXPECT_TRUE(Platform::openWindows().isEmpty());
}

} // namespace
