// The installer window and the intake of a dropped font folder: the
// proposal, the log, refused drops, leftovers of earlier runs by tree, the
// template's tables and faults, the vendor map and the contextual menu.
#include "core/bprefs.h"
#include "core/module1.h"
#include "core/shell.h"
#include "installers/opentype/otfinstwindow.h"
#include "installers/opentype/runfolders.h"
#include "installers/opentype/supportcheck.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "platform/treelock.h"
#include "tests/core/sandboxtrees.h"
#include "tests/fontnames/menucommand.h"
#include "tests/kit/busystop.h"
#include "tests/kit/faketerminal.h"
#include "tests/kit/otherjob.h"
#include "tests/kit/recorders.h"
#include "tests/kit/screenshot.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"
#include "tests/kit/treelisting.h"
#include "tests/kit/treelocks.h"
#include "tests/kit/treemodes.h"
#include "tests/kit/umask.h"
#include "tests/kit/unsafeparent.h"
#include "tests/opentype/workfolderswap.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kUrw = "/usr/share/fonts/opentype/urw-base35/";
const QStringList kNimbus = {"NimbusRoman-Bold.otf", "NimbusRoman-BoldItalic.otf",
                             "NimbusRoman-Italic.otf", "NimbusRoman-Regular.otf"};
const QString kBerryMessage = "The font family 'Nimbus Roman' has no berry name specified in "
                              "otfinst.py\nYou must find this 3 character code and enter it "
                              "manually.";

// The scripted Ui, with what happens while a question is asked.
class AskingUi : public ScriptedUi {
public:
    std::function<void()> whileAsked;
    bool question(const QString& text, Ui::Answer defaultAnswer) override
    {
        if (whileAsked)
            whileAsked();
        return ScriptedUi::question(text, defaultAnswer);
    }
};

class OtfinstWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_appdir = qgetenv("KERNWICK_APPDIR");
        BPrefs::setValue("sudo", 0);
        QDir().mkpath(nimbus());
        for (const QString& name : kNimbus)
            ASSERT_TRUE(QFile::copy(kUrw + name, nimbus() + "/" + name));
    }
    void TearDown() override
    {
        if (m_window)
            m_window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qputenv("KERNWICK_APPDIR", m_appdir);
        Module1::endjoblog();
        BPrefs::resetForTesting();
    }

    QString nimbus() const { return sandbox.root() + "/work/NimbusRoman"; }

    // Puts a template of this text into an application folder of the test's own.
    void useTemplate(const QByteArray& text)
    {
        const QString appdir = sandbox.root() + "/work/app";
        writeFile(appdir + "/otfinst.py", text);
        qputenv("KERNWICK_APPDIR", appdir.toUtf8());
    }
    // The shipped template with its tables replaced.
    QByteArray shippedWithTables(const QByteArray& berry, const QByteArray& scaled)
    {
        QFile file(QDir(QString::fromUtf8(m_appdir)).filePath("otfinst.py"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        const auto replace = [&text](const QByteArray& open, const QByteArray& close,
                                     const QByteArray& with) {
            const qsizetype from = text.indexOf(open) + open.size();
            text.replace(from, text.indexOf(close) - from, "\n" + with + "\n");
        };
        replace("###berrynamemarker", "###endberrynamemarker", berry);
        replace("###scaledmarker", "###endscaledmarker", scaled);
        return text;
    }

    class otfinstWindow* open()
    {
        m_window = otfinstWindow();
        m_window->show();
        return m_window;
    }
    class otfinstWindow* dropNimbus()
    {
        open()->Listbox1_DropObject({nimbus()});
        return m_window;
    }

    static QStringList rows(const ListBox* list)
    {
        QStringList texts;
        for (int i = 0; i < list->rowCount(); ++i)
            texts << list->cell(i, 0);
        return texts;
    }
    static QStringList logLines()
    {
        QFile log(Module1::logfile);
        EXPECT_TRUE(log.open(QIODevice::ReadOnly)) << Module1::logfile.toStdString();
        return QString::fromUtf8(log.readAll()).split('\n');
    }

    TexSandbox sandbox{false};
    SandboxTrees trees;
    AskingUi ui;
    RecordingPrivileged privileged{true};
    QPointer<class otfinstWindow> m_window;
    QByteArray m_appdir;
};

} // namespace

TEST_F(OtfinstWindowTest, AFreshWindowWaitsForADropWithTOneTSOneTicked)
{
    class otfinstWindow* w = open();
    EXPECT_EQ(w->windowTitle(), "oftinst Window");
    EXPECT_TRUE(w->activated);
    EXPECT_FALSE(w->CheckBox1[0]->isChecked());
    EXPECT_TRUE(w->CheckBox1[1]->isChecked());
    EXPECT_FALSE(w->CheckBox1[2]->isChecked());
    for (QPushButton* button :
         {w->PushButton1, w->PushButton2, w->PushButton3, w->PushButton4, w->PushButton6})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    EXPECT_FALSE(w->CheckBox2->isEnabled());
    EXPECT_EQ(w->breakpts.size(), 8);
    EXPECT_EQ(w->origpy, QDir(Platform::appFolder()).filePath("otfinst.py"));
    EXPECT_TRUE(ui.texts.isEmpty());
}

TEST_F(OtfinstWindowTest, TheNimbusDropProposesTheFamilyAndLogsTheFonts)
{
    class otfinstWindow* w = dropNimbus();
    EXPECT_EQ(rows(w->Listbox1), kNimbus);
    EXPECT_EQ(w->fontfilename, kNimbus);
    EXPECT_EQ(w->TextField2->text(), "Nimbus Roman");
    EXPECT_EQ(w->TextField4->text(), "/tex/latex/nimbusroman/");
    EXPECT_EQ(w->TextField5->text(), "");
    EXPECT_EQ(w->TextField3->text(), "") << "Nimbus Roman is not in the shipped table";
    EXPECT_TRUE(w->CheckBox2->isChecked());
    EXPECT_EQ(w->StaticText9->text(), "Ready to run 'Prepare'");
    EXPECT_EQ(w->StaticText10->text(), "~/Documents/logfile.txt");
    EXPECT_TRUE(w->PushButton4->isEnabled());
    EXPECT_FALSE(w->PushButton1->isEnabled());
    EXPECT_FALSE(w->PushButton6->isEnabled());

    // The distribution's Type 1 Nimbus fonts are named, and stay: no question.
    ASSERT_EQ(ui.texts.size(), 2) << ui.texts.join("|").toStdString();
    EXPECT_TRUE(ui.texts[0].startsWith("There appear to be pfb files already installed."));
    EXPECT_FALSE(ui.texts[0].contains("Remove?"));
    EXPECT_EQ(ui.texts[1], kBerryMessage);
    EXPECT_TRUE(privileged.calls.isEmpty());

    EXPECT_EQ(Module1::logfile, sandbox.documents() + "/logfile.txt");
    const QStringList log = logLines();
    ASSERT_GE(log.size(), 10);
    EXPECT_EQ(log[0], "%%%%%% new program run %%%");
    EXPECT_TRUE(QDateTime::fromString(log[1], "yyyy-MM-dd HH:mm:ss").isValid())
        << log[1].toStdString();
    EXPECT_EQ(log[2], "Dropped font folder " + nimbus());
    EXPECT_EQ(log.mid(3, 6), QStringList({"%%Looking for .otf files---"}) + kNimbus +
                                 QStringList({"%% end of font list"}));
    EXPECT_EQ(log.mid(9).join('\n'), kBerryMessage + "\n");
}

TEST_F(OtfinstWindowTest, RefusedDropsSayWhyAndEnableNothing)
{
    writeFile(sandbox.root() + "/work/notes/readme.txt");
    writeFile(sandbox.root() + "/work/nested/sub/A.otf");
    struct Case {
        const char* what;
        QStringList paths;
        QStringList texts;
    };
    const Case cases[] = {
        {"two folders", {nimbus(), nimbus()}, {"You are permitted to drop only a single folder"}},
        {"a file",
         {nimbus() + "/" + kNimbus[0]},
         {"You cannot drop individual files---just a single folder"}},
        {"no .otf",
         {sandbox.root() + "/work/notes"},
         {"There are no .otf files in the folder you dropped."}},
        {"a file, then a folder",
         {nimbus() + "/" + kNimbus[0], nimbus()},
         {"You cannot drop individual files---just a single folder",
          "You are permitted to drop only a single folder"}},
        {".otf only in a sub-folder", {sandbox.root() + "/work/nested"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        class otfinstWindow* w = open();
        w->StaticText10->setText("stale");
        w->Listbox1_DropObject(c.paths);
        EXPECT_EQ(ui.texts, c.texts);
        EXPECT_EQ(w->StaticText10->text(),
                  QString(c.texts.isEmpty() ? "~/Documents/logfile.txt" : ""));
        EXPECT_EQ(w->Listbox1->rowCount(), 0);
        EXPECT_FALSE(w->PushButton4->isEnabled());
        EXPECT_EQ(w->StaticText9->text(), "");
        ui.texts.clear();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OtfinstWindowTest, LeftoversInPersonalAndLocalTreesGoOnlyAfterYes)
{
    const QString personal = Module1::texmfhome + "/fonts/type1/lcdftools/nimbusroman/";
    const QString local = Module1::texmflocal + "/fonts/type1/lcdftools/nimbusroman/";
    writeFile(personal + "NimbusRoman-Regular.pfb");
    writeFile(personal + "NimbusRoman-ItalicLCDFj.pfb");
    writeFile(local + "NimbusRoman-BoldLCDFj.pfb");
    ASSERT_EQ(Platform::runProgram(Platform::texProgram("mktexlsr"), {Module1::texmflocal}, {}, -1)
                  .exitCode,
              0);

    ui.answerNo();
    dropNimbus();
    ASSERT_FALSE(ui.texts.isEmpty());
    const QString question = ui.texts[0];
    EXPECT_EQ(ui.riskyQuestions, QStringList{question});
    EXPECT_TRUE(question.startsWith("There appear to be pfb files already installed. These will "
                                    "not be regenerated by otfinst. Remove?\n"));
    for (const QString& path :
         {personal + "NimbusRoman-Regular.pfb", personal + "NimbusRoman-ItalicLCDFj.pfb",
          local + "NimbusRoman-BoldLCDFj.pfb"})
        EXPECT_TRUE(question.contains(path)) << question.toStdString();
    EXPECT_TRUE(question.contains("and stay:\n/usr/share/fonts/X11/Type1/NimbusRoman-Bold.pfb"))
        << question.toStdString();
    EXPECT_TRUE(QFileInfo::exists(personal + "NimbusRoman-Regular.pfb"));
    EXPECT_TRUE(QFileInfo::exists(local + "NimbusRoman-BoldLCDFj.pfb"));
    EXPECT_TRUE(privileged.calls.isEmpty());

    ui.texts.clear();
    ui.answerYes();
    m_window->Listbox1_DropObject({nimbus()});
    EXPECT_FALSE(QFileInfo::exists(personal + "NimbusRoman-Regular.pfb"));
    EXPECT_FALSE(QFileInfo::exists(personal + "NimbusRoman-ItalicLCDFj.pfb"));
    EXPECT_FALSE(QFileInfo::exists(local + "NimbusRoman-BoldLCDFj.pfb"));
    // One hand-over after authentication, sudo taken away: once the removal
    // has begun, the ls-R of its tree follows it whatever a Stop says.
    ASSERT_EQ(privileged.calls.size(), 1);
    EXPECT_EQ(privileged.calls[0].chain,
              Platform::Chain(
                  {{"/bin/rm -f -- '" + local + "NimbusRoman-BoldLCDFj.pfb'",
                    Platform::StopRule::Commits},
                   {"'" + Platform::texProgram("mktexlsr") + "' '" + Module1::texmflocal + "'",
                    Platform::StopRule::RunsToEnd, Platform::StepJoin::OnlyAfterOk}}))
        << privileged.calls[0].text.toStdString();
    EXPECT_EQ(TexSandbox::kpsewhich({"NimbusRoman-BoldLCDFj.pfb"}), "") << "ls-R was rebuilt";
    EXPECT_TRUE(m_window->PushButton4->isEnabled());
}

TEST_F(OtfinstWindowTest, AFailedPrivilegedRemovalEndsTheDrop)
{
    writeFile(Module1::texmflocal + "/fonts/type1/x/NimbusRoman-Regular.pfb");
    ASSERT_EQ(Platform::runProgram(Platform::texProgram("mktexlsr"), {Module1::texmflocal}, {}, -1)
                  .exitCode,
              0);
    privileged.outcome = HandOver::Dismissed;
    ui.answerYes();
    class otfinstWindow* w = dropNimbus();
    EXPECT_EQ(ui.texts.last(), "Error removing pfb files. Bailing out.");
    EXPECT_EQ(privileged.calls.size(), 1) << "no mktexlsr after a failed removal";
    EXPECT_EQ(rows(w->Listbox1), kNimbus);
    EXPECT_FALSE(w->PushButton4->isEnabled());
}

TEST_F(OtfinstWindowTest, TheTemplatesTablesProposeBerryNameAndScale)
{
    useTemplate(shippedWithTables("berryname = { 'NIMBUS roman' : 'unm', 'Nimbus Roman' : 'xxx' }",
                                  "scaled = { 'Nimbus Roman' : .958, }"));
    class otfinstWindow* w = dropNimbus();
    EXPECT_EQ(w->TextField3->text(), "unm") << "the first match, without regard to case";
    EXPECT_EQ(w->TextField1->text(), ".958");
    EXPECT_FALSE(ui.texts.contains(kBerryMessage));
    EXPECT_EQ(w->pypieces.size(), 9);

    // Read again at the next drop: no repeated rows, and a family missing from the
    // Berry table empties the Berry name (the previous family's would name this
    // one's files); the scale stays.
    w->Listbox1_DropObject({nimbus()});
    EXPECT_EQ(w->berrytable.size(), 2);
    useTemplate(shippedWithTables("berryname = { }", "scaled = { }"));
    w->Listbox1_DropObject({nimbus()});
    EXPECT_EQ(w->TextField3->text(), "");
    EXPECT_EQ(w->TextField1->text(), ".958");
    EXPECT_EQ(ui.texts.last(), kBerryMessage);
}

// A TrueType-flavored font is refused at the drop, before any question, and
// the window that took the drop stays in front.
TEST_F(OtfinstWindowTest, ATrueTypeFlavoredFontIsRefusedAtTheDrop)
{
    RecordingDesktop desktop;
    const QString folder = sandbox.root() + "/work/DejaVu";
    QDir().mkpath(folder);
    ASSERT_TRUE(
        QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", folder + "/DejaVuSans.otf"));
    class otfinstWindow* w = open();
    w->Listbox1_DropObject({folder});
    EXPECT_EQ(ui.texts, QStringList{"The font DejaVuSans.otf is not PostScript flavored (it has no "
                                    "CFF table): pdfTeX cannot use the fonts otfinst would make "
                                    "of it. Drop a folder of PostScript-flavored OpenType fonts."});
    EXPECT_FALSE(w->PushButton4->isEnabled());
    EXPECT_FALSE(w->CheckBox2->isChecked());
    EXPECT_EQ(w->StaticText9->text(), "Refused: not PostScript-flavored fonts");
    saveScreenshot(w, "failure-otfinst-truetype-drop");
    EXPECT_EQ(desktop.raised, QList<const QWidget*>{w});

    // A PostScript-flavored family afterwards is taken.
    w->Listbox1_DropObject({nimbus()});
    EXPECT_TRUE(w->PushButton4->isEnabled());
    EXPECT_TRUE(w->CheckBox2->isChecked());
}

TEST_F(OtfinstWindowTest, ARepeatedMarkerClosesTheWindowAtTheDrop)
{
    useTemplate(shippedWithTables("berryname = { }", "scaled = { } # ###SCALEDMARKER"));
    class otfinstWindow* w = dropNimbus();
    EXPECT_EQ(ui.texts.last(), "Error locating unique ###scaledmarker in otfinst.py");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->TextField2->text(), "") << "the drop ended before the names";
}

TEST_F(OtfinstWindowTest, WithoutTheScriptTheMenuCommandSaysSoAndNoWindowStays)
{
    qputenv("KERNWICK_APPDIR", (sandbox.root() + "/work").toUtf8());
    FrontDesktop desktop;
    QPointer<QWidget> window = runMenuCommand(desktop, "FileOtfinst");
    ASSERT_TRUE(window);
    window->show();
    EXPECT_EQ(ui.texts, QStringList({"The file otfinst.py was not found in the same file as this "
                                     "application. Cannot continue."}));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window) << "closed and discarded";
    resetApplication();
}

TEST_F(OtfinstWindowTest, AVendorMapsOneFamilyIsSavedUnderItsShortNameAndTheNextInstallWorks)
{
    const QString maps = Module1::texmfvar + "/fonts/map/dvips/lcdftools/";
    const QByteArray text = "% Automatically maintained by otftotfm or other programs.\n\n"
                            "T1-minion-regular--base MinionPro-Regular <a.enc\n"
                            "T1-Minion-bold--base MinionPro-Bold <a.enc\n";
    writeFile(maps + "lcdftools.map", text);
    ui.answerYes(); // save
    ui.answerNo();  // view
    class otfinstWindow* w = dropNimbus();
    ASSERT_EQ(ui.texts.size(), 5) << ui.texts.join("|").toStdString();
    EXPECT_EQ(ui.texts[2], "There is an existing map file in " + maps +
                               "lcdftools.map\nThe new map information will be appended to this "
                               "file. If its contents have already been enabled, you should "
                               "delete the file so as to prevent duplication of entries.");
    EXPECT_EQ(ui.texts[3], "There appears to be just one font family in the map file---minion\n"
                           "Save its contents as minion.map?");
    EXPECT_EQ(ui.texts[4], "View contents of existing map file?");
    EXPECT_TRUE(w->PushButton4->isEnabled());

    // What the scripts then leave: the new family appended to the vendor's
    // map. The next "Install" takes that map as the family's.
    writeFile(maps + "lcdftools.map",
              text + "T1-nimbusroman-regular--base NimbusRoman-Regular <a.enc\n");
    writeFile(Module1::texmfvar + "/fonts/tfm/lcdftools/nimbusroman/T1-nimbusroman-regular.tfm");
    writeFile(Module1::texmfhome + "/tex/latex/nimbusroman/nimbusroman.sty");
    BPrefs::setValue("method", 0);
    w->PushButton2_Action();
    EXPECT_EQ(w->StaticText9->text(), "Ready to run 'updmap'") << ui.texts.join("|").toStdString();
    QFile installed(Module1::texmfhome + "/fonts/map/dvips/lcdftools/nimbusroman.map");
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(installed.readAll().contains("T1-nimbusroman-regular--base"));

    // Saved where "Install" does not take it for the new family's map, and
    // "updmap" does not remove it.
    QFile saved(sandbox.documents() + "/minion.map");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), text);
    EXPECT_EQ(QDir(maps).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"lcdftools.map"});

    // A file of that name with other contents is the user's: it stays.
    writeFile(sandbox.documents() + "/minion.map", "mine");
    writeFile(maps + "lcdftools.map", text);
    ui.texts.clear();
    ui.answerYes();
    ui.answerNo();
    w->Listbox1_DropObject({nimbus()});
    EXPECT_TRUE(ui.texts.contains("Could not save " + sandbox.documents() +
                                  "/minion.map: a different file of that name is there already."))
        << ui.texts.join("|").toStdString();
    saved.close();
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "mine");

    // Two families: the advice, then only the question about viewing.
    writeFile(maps + "lcdftools.map", text + "T1-myriad-it--base MyriadPro-It\n");
    ui.texts.clear();
    ui.answerNo();
    w->Listbox1_DropObject({nimbus()});
    EXPECT_EQ(ui.texts.mid(3), QStringList({"There is more than one font family involved. You "
                                            "should manually separate the items into "
                                            "appropriately named .map files.",
                                            "View contents of existing map file?"}));
}

// What has the names of the log and the family map in Documents, when it is
// no plain file, is neither written nor followed, and the user is told: the
// job runs without a log, and the family map was not saved and why. "Prepare"
// then makes the log anew in its folder and leaves what had the name alone.
TEST_F(OtfinstWindowTest, ALogOrFamilyMapRefusedInDocumentsIsToldAsNotWritten)
{
    const QString documents = sandbox.documents();
    const QString theirs = sandbox.root() + "/work/theirs";
    const QString missing = sandbox.root() + "/work/missing";
    writeFile(theirs, "theirs\n");
    const QString linked = ": a symbolic link has that name, and it is not followed.";
    const struct {
        const char* what;
        std::function<bool(const QString&)> plant;
        QString logRefused;
        QString mapRefused;
    } cases[] = {
        {"a link to a file", [&](const QString& at) { return QFile::link(theirs, at); },
         ": it is a symbolic link, which is not followed.", linked},
        {"a dangling link", [&](const QString& at) { return QFile::link(missing, at); },
         ": it is a symbolic link, which is not followed.", linked},
        {"a FIFO",
         [](const QString& at) { return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0; },
         ": it is not a plain file.",
         ": something that is no plain file (a FIFO, a folder or a device) has that name."},
    };
    class otfinstWindow* w = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(documents).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(documents));
        for (const QString& name : {"logfile.txt", "minion.map"})
            ASSERT_TRUE(c.plant(documents + "/" + name));
        writeFile(Module1::texmfvar + "/fonts/map/dvips/lcdftools/lcdftools.map",
                  "% Automatically maintained by otftotfm or other programs.\n\n"
                  "T1-minion-regular--base MinionPro-Regular <a.enc\n");
        ui.texts.clear();
        ui.answerYes(); // save
        ui.answerNo();  // view
        w->Listbox1_DropObject({nimbus()});

        EXPECT_EQ(ui.texts.value(0),
                  "Nothing is written to " + documents + "/logfile.txt" + c.logRefused);
        EXPECT_TRUE(ui.texts.contains("Could not save " + documents + "/minion.map" + c.mapRefused))
            << ui.texts.join("|").toStdString();
        EXPECT_EQ(w->StaticText10->text(), "none: this job runs without a log");
        EXPECT_EQ(ui.pendingAnswers(), 0);
        QFile file(theirs);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "theirs\n");
        EXPECT_FALSE(QFileInfo::exists(missing));
    }

    // The FIFO stays where it is; the log goes on in the script folder.
    w->TextField3->setText("unm");
    w->PushButton4->click();
    ASSERT_FALSE(w->srcfolder.isNull()) << ui.texts.join("|").toStdString();
    EXPECT_EQ(w->StaticText10->text(), w->srcfolder.shownPath());
    const QFileInfo fifo(documents + "/logfile.txt");
    EXPECT_TRUE(fifo.exists() && !fifo.isFile());
    EXPECT_TRUE(QFileInfo(w->srcfolder.shownPath() + "/logfile.txt").isFile());
    EXPECT_EQ(Module1::logfile, w->srcfolder.shownPath() + "/logfile.txt");
}

TEST_F(OtfinstWindowTest, TheContextualMenuActsOnTheRowClickedLast)
{
    class otfinstWindow* w = dropNimbus();
    ui.texts.clear();
    QAction info;
    info.setData(1);
    QAction features;
    features.setData(2);
    w->Listbox1_CellClick(3);
    EXPECT_TRUE(w->Listbox1_ContextualMenuAction(&info));
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(ui.texts[0].contains("NimbusRoman-Regular")) << ui.texts[0].toStdString();
    EXPECT_TRUE(w->Listbox1_ContextualMenuAction(&features));
    EXPECT_TRUE(ui.texts[1].contains("kern\tKerning")) << ui.texts[1].toStdString();
    w->Listbox1_CellClick(4);
    EXPECT_FALSE(w->Listbox1_ContextualMenuAction(&info));
    EXPECT_EQ(ui.texts.size(), 2);
}

TEST_F(OtfinstWindowTest, PrepareRefusesABerryNameThatIsNotThreeCharactersOrNamesThatAreNotPlain)
{
    class otfinstWindow* w = dropNimbus();
    struct Case {
        const char* berry;
        const char* vendor;
        const char* message;
        const char* family = "Nimbus Roman";
    };
    const Case cases[] = {
        {"ab", "", "You must provide the 3 character Berry name for this font before proceeding."},
        {" abcd", "",
         "You must provide the 3 character Berry name for this font before proceeding."},
        {"a/b", "",
         "The name 'a/b' cannot name a folder: use letters, digits, '.', '_' and '-' only."},
        {"unm", "../x",
         "The name '../x' cannot name a folder: use letters, digits, '.', '_' and '-' "
         "only."},
        {"unm", "", "The name '' cannot name a folder: use letters, digits, '.', '_' and '-' only.",
         " "},
        {"unm", "",
         "The name 'it's' cannot name a folder: use letters, digits, '.', '_' and '-' "
         "only.",
         "It's Pro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.berry);
        w->PushButton6->setEnabled(true);
        w->TextField3->setText(c.berry);
        w->TextField2->setText(c.family);
        w->TextField5->setText(c.vendor);
        w->PushButton4->click();
        EXPECT_EQ(ui.texts.last(), c.message);
        EXPECT_FALSE(w->PushButton6->isEnabled());
        EXPECT_FALSE(w->PushButton1->isEnabled());
        EXPECT_TRUE(w->srcfolder.isNull());
    }
    w->TextField3->setText("unm");
    w->TextField2->setText("Nimbus Roman");
    w->TextField5->setText("");
    w->CheckBox1[1]->setChecked(false);
    w->PushButton4->click();
    EXPECT_EQ(ui.texts.last(), "You must select at least one encoding");
    EXPECT_TRUE(w->srcfolder.isNull());
}

TEST_F(OtfinstWindowTest, PrepareWritesOneExecutableScriptPerEncodingAndMovesTheLog)
{
    class otfinstWindow* w = dropNimbus();
    w->TextField3->setText(" unm ");
    w->TextField1->setText("-1");
    w->PushButton4->click();
    EXPECT_EQ(ui.texts.size(), 2) << ui.texts.join("|").toStdString(); // those of the drop
    ASSERT_TRUE(
        QRegularExpression("/otfinst-unm-[1-9]\\d{3}$").match(w->srcfolder.shownPath()).hasMatch())
        << w->srcfolder.shownPath().toStdString();
    EXPECT_EQ(QFileInfo(w->srcfolder.shownPath()).path(), sandbox.documents());
    EXPECT_EQ(w->encbnd, 1);
    EXPECT_EQ(w->TextField1->text(), ".958");
    EXPECT_EQ(w->StaticText10->text(), w->srcfolder.shownPath());
    EXPECT_EQ(w->StaticText9->text(), "Ready to run 'Run otfinst'");
    for (QPushButton* button : {w->PushButton1, w->PushButton4})
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    // "Install" and "updmap" wait for the scripts' output.
    for (QPushButton* button : {w->PushButton2, w->PushButton3, w->PushButton6})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    EXPECT_TRUE(QFileInfo(Module1::texmfhome + "/tex/latex/nimbusroman").isDir());

    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    EXPECT_EQ(QDir(w->srcfolder.shownPath()).entryList(QDir::Files, QDir::Name),
              QStringList({"logfile.txt", "otfinst0", "otfinst1"}));
    for (const char* encoding : {"TS1", "T1"}) {
        const QString script =
            w->srcfolder.shownPath() + "/otfinst" + (encoding == QString("T1") ? "1" : "0");
        EXPECT_EQ(QFileInfo(script).permissions() & mode, mode);
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains(QString("\nencoding = '%1'\n").arg(encoding)));
        EXPECT_TRUE(text.contains("\nlocalfontsdir = '/tex/latex/nimbusroman/'\n"));
        EXPECT_TRUE(text.contains("          'Nimbus Roman' : 'unm',\n          }\n###endberry"));
        EXPECT_FALSE(text.contains("\nthevendor = "));
        EXPECT_TRUE(text.contains("scaled = { 'Nimbus Roman' : .958,\n       }\n"));
    }

    EXPECT_FALSE(QFileInfo::exists(sandbox.documents() + "/logfile.txt"));
    EXPECT_EQ(Module1::logfile, w->srcfolder.shownPath() + "/logfile.txt");
    const QStringList log = logLines();
    EXPECT_EQ(log[0], "%%%%%% new program run %%%");
    const qsizetype prepared = log.indexOf("Using Berry name=unm");
    ASSERT_GT(prepared, 0);
    EXPECT_EQ(
        log.mid(prepared, 10),
        QStringList(
            {"Using Berry name=unm", "Using vendor name: ", "Using family name: Nimbus Roman",
             "Using encodings=TS1,T1",
             "Trying to set localfontsdir to " + Module1::texmfhome + "/tex/latex/nimbusroman/",
             "Creating localfontsdir",
             "Created folder " + w->srcfolder.shownPath() + " for otfinst scripts",
             "Creating otfinst0", "Creating otfinst1", "Making otfinst* files executable."}));
}

namespace {

// What "Prepare" and "Run otfinst" say of an fd/sty folder reached through a link.
QString throughLinkRefusal(const QString& link)
{
    return "The folder for fd and sty files is reached through the link " + link +
           ": it must be a folder of its own inside TEXMFHOME, or the scripts would write into, "
           "and Prepare empty, what lies behind the link.";
}

} // namespace

// "Prepare" empties the family's own folder after a yes, naming it with its
// "/" after TEXMFHOME however the field was typed. A field that names no
// folder of the family's own below tex (TEXMFHOME itself, a folder above it,
// a TDS folder that every package shares, any folder below fonts, where a
// vendor's folders hold every family's fonts and metrics, an installed
// family's or a new one) or one that a link leads elsewhere is refused before
// any question and before anything is made, saying why.
TEST_F(OtfinstWindowTest, PrepareEmptiesOnlyAFamilyFolderOfItsOwnInsideTexmfhome)
{
    const QString home = Module1::texmfhome;
    writeFile(home + "/tex/latex/nimbusroman/old.fd");
    writeFile(home + "/tex/latex/nimbusroman/sub/keep.fd");
    writeFile(home + "/top.txt");
    const QStringList shared = {home + "/tex/latex/other.sty",
                                home + "/tex/generic/other.tex",
                                home + "/fonts/tfm/adobe/other.tfm",
                                home + "/fonts/tfm/kwv11/librebodoni/LibreBodoni-Regular.tfm",
                                home + "/fonts/enc/dvips/lcdftools/a_other.enc",
                                home + "/fonts/map/dvips/lcdftools/lcdftools.map",
                                home + "/fonts/map/pdftex/updmap/pdftex.map",
                                home + "/fonts/type1/lcdftools/other.pfb",
                                home + "/fonts/opentype/lcdftools/other.otf",
                                home + "/fonts/pk/ljfour/public/other.600pk"};
    for (const QString& file : shared)
        writeFile(file);
    class otfinstWindow* w = dropNimbus();
    w->TextField3->setText("unm");
    w->TextField4->setText(" tex/latex/nimbusroman");
    ui.answerYes();
    w->PushButton4->click();
    EXPECT_EQ(ui.texts.last(), "There are already files in " + home +
                                   "/tex/latex/nimbusroman/\nRemove them so they don't interfere "
                                   "with installation?");
    EXPECT_TRUE(ui.riskyQuestions.contains(ui.texts.last()));
    EXPECT_TRUE(
        logLines().contains("Trying to set localfontsdir to " + home + "/tex/latex/nimbusroman"));
    EXPECT_FALSE(QFileInfo::exists(home + "/tex/latex/nimbusroman/old.fd"));
    EXPECT_TRUE(QFileInfo::exists(home + "/tex/latex/nimbusroman/sub/keep.fd"));
    const QStringList scriptFolders =
        QDir(sandbox.documents()).entryList({"otfinst-*"}, QDir::Dirs);
    ASSERT_EQ(scriptFolders.size(), 1);

    const auto belowTex = [](const QString& field) {
        return "The folder for fd and sty files must lie below tex/ in TEXMFHOME, as "
               "tex/latex/<family>, where LaTeX looks for them: " +
               field + " does not.";
    };
    const auto shallow = [](const QString& field) {
        return "The folder for fd and sty files must be a folder of the family's own, three "
               "levels or more inside TEXMFHOME, as tex/latex/<family>: " +
               field + " is shared by every package.";
    };
    const QString notPlain =
        "The folder for fd and sty files must be named with letters, digits, '.', '_' and '-' "
        "between its '/': /tex/../nimbusroman/ is not.";
    const struct {
        const char* field;
        QString link; // put in the place of this folder, leading to TEXMFHOME
        QString message;
    } cases[] = {
        {"",
         {},
         "The folder for fd and sty files is empty: it must name a folder of the "
         "family's own inside TEXMFHOME, as tex/latex/<family>."},
        {"  ",
         {},
         "The folder for fd and sty files is empty: it must name a folder of the "
         "family's own inside TEXMFHOME, as tex/latex/<family>."},
        {"/", {}, belowTex("/")},
        {"/../", {}, belowTex("/../")},
        {"/../../", {}, belowTex("/../../")},
        {"/tex/", {}, shallow("/tex/")},
        {"/tex/latex/", {}, shallow("/tex/latex/")},
        {"tex/latex", {}, shallow("tex/latex")},
        {"tex/generic", {}, shallow("tex/generic")},
        {"/tex/../nimbusroman/", {}, notPlain},
        {"fonts/enc/dvips", {}, belowTex("fonts/enc/dvips")},
        {"fonts/tfm/adobe", {}, belowTex("fonts/tfm/adobe")},
        {"fonts/tfm/kwv11/librebodoni", {}, belowTex("fonts/tfm/kwv11/librebodoni")},
        {"fonts/tfm/kwv11/newfamily", {}, belowTex("fonts/tfm/kwv11/newfamily")},
        {"fonts/enc/dvips/lcdftools", {}, belowTex("fonts/enc/dvips/lcdftools")},
        {"/fonts/map/dvips/lcdftools/", {}, belowTex("/fonts/map/dvips/lcdftools/")},
        {"fonts/map/pdftex/updmap", {}, belowTex("fonts/map/pdftex/updmap")},
        {"fonts/type1/lcdftools", {}, belowTex("fonts/type1/lcdftools")},
        {"fonts/opentype/lcdftools", {}, belowTex("fonts/opentype/lcdftools")},
        {"fonts/pk/ljfour/public", {}, belowTex("fonts/pk/ljfour/public")},
        {"/tex/latex/nimbusroman/", home + "/tex", throughLinkRefusal(home + "/tex")},
        {"/tex/latex/nimbusroman/", home + "/tex/latex/nimbusroman",
         throughLinkRefusal(home + "/tex/latex/nimbusroman")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.link.toStdString());
        if (!c.link.isEmpty()) {
            ASSERT_TRUE(QDir().rename(c.link, c.link + ".real"));
            ASSERT_TRUE(QFile::link(home, c.link));
        }
        w->TextField4->setText(c.field);
        ui.texts.clear();
        ui.riskyQuestions.clear();
        w->PushButton4->click();
        EXPECT_EQ(ui.texts, QStringList{c.message});
        EXPECT_EQ(w->StaticText9->text(), "Prepare failed.");
        EXPECT_FALSE(w->PushButton1->isEnabled());
        EXPECT_EQ(QDir(sandbox.documents()).entryList({"otfinst-*"}, QDir::Dirs), scriptFolders);
        EXPECT_TRUE(QFileInfo::exists(home + "/top.txt"));
        if (!c.link.isEmpty()) {
            ASSERT_TRUE(QFile::remove(c.link));
            ASSERT_TRUE(QDir().rename(c.link + ".real", c.link));
        }
        for (const QString& file : shared)
            EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(home + "/tex/latex/nimbusroman/sub/keep.fd"));
    EXPECT_FALSE(QFileInfo::exists(home + "/fonts/tfm/kwv11/newfamily"));
}

// "Prepare" makes a missing TEXMFHOME and the family's folder in it with a
// tree's modes, whatever the umask.
TEST_F(OtfinstWindowTest, PrepareMakesTheFamilysFolderWithATreesModesUnderAnyUmask)
{
    class otfinstWindow* w = dropNimbus();
    w->TextField3->setText("unm");
    ASSERT_TRUE(QDir(Module1::texmfhome).removeRecursively());
    {
        const Umask strict(077);
        w->PushButton4->click();
    }
    EXPECT_EQ(w->StaticText9->text(), "Ready to run 'Run otfinst'");
    EXPECT_TRUE(QFileInfo(Module1::texmfhome + "/tex/latex/nimbusroman").isDir());
    EXPECT_EQ(entriesWithoutTreeModes(Module1::texmfhome), QStringList());
}

// The folders "Prepare" makes for the scripts it writes, which "Run otfinst"
// runs (as root too), are the user's alone whatever the umask: the Documents
// folder when it makes it, the script folder in it. The log beside the
// scripts is written by its owner alone.
TEST_F(OtfinstWindowTest, TheScriptFolderItsLogAndAMadeDocumentsFolderAreTheUsersAlone)
{
    for (const mode_t mask : {mode_t(000), mode_t(002)}) {
        SCOPED_TRACE(mask);
        ASSERT_TRUE(QDir(sandbox.documents()).removeRecursively());
        {
            const Umask umask(mask);
            class otfinstWindow* w = dropNimbus();
            w->TextField3->setText("unm");
            w->PushButton4->click();
        }
        ASSERT_EQ(m_window->StaticText9->text(), "Ready to run 'Run otfinst'");
        const struct {
            QString path;
            mode_t mode;
        } made[] = {
            {sandbox.documents(), 0700},
            {m_window->srcfolder.shownPath(), 0700},
            {m_window->srcfolder.shownPath() + "/logfile.txt", 0644},
        };
        for (const auto& m : made) {
            struct stat status;
            ASSERT_EQ(::stat(QFile::encodeName(m.path).constData(), &status), 0)
                << m.path.toStdString();
            EXPECT_EQ(status.st_mode & 07777, m.mode) << m.path.toStdString();
        }
        m_window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A Documents folder that another user may write to is no place for scripts
// that are run, as root too: that user could put a folder of their own in
// the script folder's place. "Prepare" makes nothing there and says which
// folder it is and what makes it safe; a group of the user's own that may
// write (umask 002 with a group per user) is no other user.
TEST_F(OtfinstWindowTest, PrepareMakesNoScriptFolderInADocumentsFolderOthersMayWrite)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the Documents folder to another group";
    class otfinstWindow* w = dropNimbus();
    w->TextField3->setText("unm");
    const QByteArray documents = QFile::encodeName(sandbox.documents());
    const struct {
        const char* what;
        gid_t group;
        mode_t mode;
        bool refused;
        bool chmodAdvised; // a folder every user shares keeps its modes
    } cases[] = {
        {"group-writable, another user's group", 65534, 0775, true, true},
        {"writable by every user", 0, 0777, true, true},
        {"shared by every user (sticky)", 0, 01777, true, false},
        {"group-writable, the user's own group", 0, 0775, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chown(documents.constData(), 0, c.group), 0);
        ASSERT_EQ(::chmod(documents.constData(), c.mode), 0);
        ui.texts.clear();
        w->PushButton4->click();
        const QStringList made = QDir(sandbox.documents()).entryList({"otfinst-*"}, QDir::Dirs);
        if (c.refused) {
            EXPECT_EQ(ui.texts, QStringList{unsafeParentRefusal(sandbox.documents())});
            EXPECT_EQ(ui.texts.first().contains("chmod g-w,o-w " + shq(sandbox.documents())),
                      c.chmodAdvised);
            EXPECT_EQ(made, QStringList());
            EXPECT_EQ(w->StaticText9->text(), "Prepare failed.");
            EXPECT_FALSE(w->PushButton1->isEnabled());
        } else {
            EXPECT_EQ(ui.texts, QStringList());
            EXPECT_EQ(made.size(), 1);
            EXPECT_TRUE(w->PushButton1->isEnabled());
        }
    }
}

// A "Prepare" that stops once it has made the script folder (here at a script
// that cannot be written: the template's table holds a tab) takes the folder
// back: however often it is pressed, none stays in Documents. The log stays
// where it was.
TEST_F(OtfinstWindowTest, APrepareThatStopsLeavesNoScriptFolder)
{
    useTemplate(shippedWithTables("berryname = { 'Other\tFamily' : 'oth' }", "scaled = { }"));
    class otfinstWindow* w = dropNimbus();
    w->TextField3->setText("unm");
    for (int press = 0; press < 3; ++press) {
        ui.texts.clear();
        w->PushButton4->click();
        ASSERT_EQ(ui.texts.size(), 1);
        EXPECT_TRUE(ui.texts.first().startsWith(
            "Could not write the otfinst scripts: " + sandbox.documents() + "/otfinst-unm-"))
            << ui.texts.first().toStdString();
        EXPECT_EQ(w->StaticText9->text(), "Prepare failed.");
        EXPECT_FALSE(w->PushButton1->isEnabled());
    }
    EXPECT_EQ(QDir(sandbox.documents()).entryList({"otfinst-*"}, QDir::AllEntries), QStringList());
    EXPECT_EQ(Module1::logfile, sandbox.documents() + "/logfile.txt");
    EXPECT_EQ(logLines().filter("Created folder ").size(), 3);
}

namespace {

// Shell text that names path in the list of what script number k writes, as
// the scripts name each file before they write it.
QString listed(const QString& scriptFolder, int k, const QString& path)
{
    return "printf '%s\\0' " + shq(path) + " >> " +
           shq(scriptFolder + "/" + Otfinst::writtenList(k)) + "\n";
}

// Replaces the prepared script number k with a stand-in that makes the named
// files in the fd/sty folder and ends with status.
void standIn(const QString& scriptFolder, int k, const QString& fdFolder, const QStringList& files,
             int status = 0, const QByteArray& said = {})
{
    QString text = "#!/bin/sh\nmkdir -p " + shq(fdFolder) + "\n";
    for (const QString& file : files)
        text += listed(scriptFolder, k, fdFolder + "/" + file) + "touch " +
                shq(fdFolder + "/" + file) + "\n";
    if (!said.isEmpty())
        text += "cat >&2 <<'END'\n" + said + "END\n";
    text += "exit " + QString::number(status) + "\n";
    const QString script = scriptFolder + "/otfinst" + QString::number(k);
    writeFile(script, text.toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

TEST_F(OtfinstWindowTest, RunOtfinstRunsEachScriptToItsEndThenChecksTheOutput)
{
    class otfinstWindow* w = dropNimbus();
    w->TextField3->setText("unm");
    w->PushButton4->click();
    const QString fd = Module1::texmfhome + "/tex/latex/nimbusroman";
    struct Case {
        const char* what;
        QStringList first;
        QStringList second;
        int status; // of the second script
        QString message;
        QByteArray said = {}; // by the second script, on stderr
    };
    const Case cases[] = {
        {"a script that fails",
         {"TS1unm.fd"},
         {"T1unm.fd"},
         1,
         "Bailing out! The script otfinst1 ended with status 1."},
        {"a script that fails, saying why: the last twelve lines that are not blank",
         {"TS1unm.fd"},
         {"T1unm.fd"},
         2,
         "Bailing out! The script otfinst1 ended with status 1.\n\nThe end of its error output:\n"
         "line 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\nline 10\nline 11\nline 12\n"
         "otfinst: otftotfm failed (1):\n  no glyph",
         "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\nline 10\n\n"
         "line 11\nline 12\notfinst: otftotfm failed (1):\n  no glyph\n\n"},
        {"lining and broken lining figures",
         {"T1unm.fd"},
         {"LY1unmx.fd", "nimbusroman.sty"},
         0,
         "Bailing out! There is a problem with your otf files. It appears that some have correct "
         "lnum tables and some do not."},
        {"complete", {"TS1unm.fd"}, {"T1unm.fd", "T1unmj.fd", "nimbusroman.sty"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(fd).removeRecursively();
        privileged.calls.clear();
        ui.texts.clear();
        standIn(w->srcfolder.shownPath(), 0, fd, c.first);
        standIn(w->srcfolder.shownPath(), 1, fd, c.second, c.status, c.said);
        w->PushButton1->click();
        ASSERT_EQ(privileged.calls.size(), 2);
        EXPECT_TRUE(privileged.calls[0].terminal);
        EXPECT_EQ(privileged.calls[1].text,
                  Otfinst::scriptCommand(w->srcfolder.shownPath(), 1, nimbus()));
        EXPECT_EQ(ui.texts, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(w->PushButton6->isEnabled(), c.message.isEmpty());
        EXPECT_EQ(w->PushButton2->isEnabled(), c.message.isEmpty());
        EXPECT_FALSE(w->PushButton3->isEnabled()) << "updmap waits for Install";
        EXPECT_EQ(w->StaticText9->text(),
                  c.message.isEmpty() ? "Ready to run 'Test' or 'Install'" : "Run otfinst failed.");
    }
    const QStringList log = logLines();
    EXPECT_TRUE(log.contains("This should create .fd and .sty files in " + Module1::texmfhome +
                             "/tex/latex/nimbusroman/ and other font support files in " +
                             Module1::texmfvar));
}

namespace {

// What "Run otfinst" says of a script folder that is no longer the one
// "Prepare" made.
QString replacedText(const QString& folder, const QString& change)
{
    return "The folder " + folder +
           " is no longer the one this program made for the job: " + change +
           ". Nothing in it is run or read.";
}

} // namespace

// The scripts run from the folder "Prepare" made, as root too: a folder that
// took its name since (another folder, a link to one), or one whose owner
// or modes changed, is refused, naming it, and nothing in it runs. A folder
// replaced while a script runs runs no later script, and what the scripts
// wrote is not taken back by the lists that lay in it.
TEST_F(OtfinstWindowTest, RunOtfinstRunsNothingFromAScriptFolderReplacedSincePrepare)
{
    class otfinstWindow* w = dropNimbus();
    w->TextField3->setText("unm");
    const QString fd = Module1::texmfhome + "/tex/latex/nimbusroman";
    const QString ran = sandbox.root() + "/work/ran";
    const QString aside = sandbox.root() + "/work/aside";
    // Scripts that say they ran, in the folder given.
    const auto plant = [&ran](const QString& folder) {
        QDir().mkpath(folder);
        for (const char* name : {"/otfinst0", "/otfinst1"}) {
            writeFile(folder + name, "#!/bin/sh\necho $0 >> " + shq(ran).toUtf8() + "\n");
            QFile::setPermissions(folder + name,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    };
    const struct {
        const char* what;
        std::function<void(const QString&)> replace;
        QString change;
    } cases[] = {
        {"another folder of its name",
         [&](const QString& f) {
             QDir().rename(f, aside);
             plant(f);
             ::chmod(QFile::encodeName(f).constData(), 0700);
         },
         "another folder has taken its place"},
        {"a link to another folder",
         [&](const QString& f) {
             QDir().rename(f, aside);
             plant(sandbox.root() + "/work/other");
             QFile::link(sandbox.root() + "/work/other", f);
         },
         "a symbolic link has taken its place"},
        {"a link to the folder itself",
         [&](const QString& f) {
             QDir().rename(f, aside);
             QFile::link(aside, f);
         },
         "a symbolic link has taken its place"},
        {"its modes opened to its group",
         [](const QString& f) { ::chmod(QFile::encodeName(f).constData(), 0770); },
         "its modes are 770 now, not 700"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w->PushButton4->click();
        ASSERT_TRUE(w->PushButton1->isEnabled());
        const QString scripts = w->srcfolder.shownPath();
        c.replace(scripts);
        privileged.calls.clear();
        ui.texts.clear();
        w->PushButton1->click();
        EXPECT_EQ(ui.texts, QStringList{replacedText(scripts, c.change)});
        EXPECT_TRUE(privileged.calls.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(ran));
        EXPECT_EQ(w->StaticText9->text(), "Run otfinst failed.");
        EXPECT_FALSE(w->PushButton2->isEnabled());
        QFile::remove(scripts);
        QDir(scripts).removeRecursively();
        QDir(aside).removeRecursively();
        QDir(sandbox.root() + "/work/other").removeRecursively();
    }

    // Replaced by the first script, while it runs: the second is not run; the
    // errors of a failing first are not read from the folder in its place.
    const struct {
        int status;
        QString said;
    } during[] = {
        {0, "Bailing out! The script otfinst1 was not run."},
        {1, "Bailing out! The script otfinst0 ended with status 1."},
    };
    for (const auto& c : during) {
        SCOPED_TRACE(c.status);
        w->PushButton4->click();
        const QString scripts = w->srcfolder.shownPath();
        const QString script0 = scripts + "/otfinst0";
        writeFile(script0,
                  ("#!/bin/sh\n" + listed(scripts, 0, fd + "/T1unm.fd") + "touch " +
                   shq(fd + "/T1unm.fd") + "\nmv " + shq(scripts) + " " + shq(aside) +
                   " && mkdir -m 700 " + shq(scripts) + " && echo planted > " +
                   shq(scripts + "/otfinst0.errors") + "\nexit " + QString::number(c.status) + "\n")
                      .toUtf8());
        QFile::setPermissions(script0, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        privileged.calls.clear();
        ui.texts.clear();
        w->PushButton1->click();
        EXPECT_EQ(privileged.calls.size(), 1);
        EXPECT_EQ(ui.texts,
                  QStringList{c.said + "\n\n" +
                              replacedText(scripts, "another folder has taken its place") +
                              " What the scripts wrote is not taken back."});
        EXPECT_TRUE(QFileInfo::exists(fd + "/T1unm.fd")) << "named in a list that is not read";
        EXPECT_EQ(w->StaticText9->text(), "Run otfinst failed.");
        QDir(aside).removeRecursively();
        QFile::remove(fd + "/T1unm.fd");
    }
}

// "Prepare" makes the script folder before it asks whether to empty the
// fd/sty folder, a question the user may take time over: another folder put
// in its place meanwhile gets no script, and the step names it once.
TEST_F(OtfinstWindowTest, PrepareWritesNoScriptIntoAFolderPutInThePlaceOfItsScriptFolder)
{
    writeFile(Module1::texmfhome + "/tex/latex/nimbusroman/old.fd");
    class otfinstWindow* w = dropNimbus();
    w->TextField3->setText("unm");
    ui.answerYes();
    ui.whileAsked = [this] {
        swapWorkFolder(sandbox.documents(), "otfinst-unm-[0-9][0-9][0-9][0-9]");
    };
    ui.texts.clear();
    w->PushButton4->click();
    ui.whileAsked = nullptr;
    const QStringList folders =
        QDir(sandbox.documents()).entryList({"otfinst-unm-????"}, QDir::Dirs);
    ASSERT_EQ(folders.size(), 1);
    const QString scripts = sandbox.documents() + "/" + folders.first();
    ASSERT_TRUE(QFileInfo::exists(scripts + "-made")) << "the folder was never swapped";
    EXPECT_EQ(ui.texts.mid(1),
              QStringList{replacedText(scripts, "another folder has taken its place")});
    EXPECT_TRUE(QDir(scripts).isEmpty());
    EXPECT_TRUE(w->srcfolder.isNull());
    EXPECT_FALSE(w->PushButton1->isEnabled());
}

// "Stop" while a script runs in the terminal ends it there, and the step
// takes back what its scripts had written into TEXMFHOME and TEXMFVAR: no half
// family stays installed. A file that was there before and that a script
// changed cannot be taken back: it is named.
TEST_F(OtfinstWindowTest, AStoppedRunOtfinstLeavesTheTreesAsTheyWere)
{
    class otfinstWindow* w = dropNimbus();
    w->TextField3->setText("unm");
    w->PushButton4->click();
    ASSERT_TRUE(w->PushButton1->isEnabled());
    const QString fd = Module1::texmfhome + "/tex/latex/nimbusroman";
    const QString metrics = Module1::texmfvar + "/fonts/tfm/lcdftools/nimbusroman";
    const QString map = Module1::texmfvar + "/fonts/map/dvips/lcdftools/lcdftools.map";
    const QString pidFile = sandbox.root() + "/work/script.pid";
    writeFile(map, "before");
    // The first script writes its whole part; the second its .sty, its TS1
    // .fd and a metric file, adds to the vendor's map that was there, then
    // runs on.
    standIn(w->srcfolder.shownPath(), 0, fd, {"T1unm.fd"});
    QString second = "#!/bin/sh\nmkdir -p " + shq(fd) + " " + shq(metrics) + "\n";
    for (const QString& file :
         {fd + "/nimbusroman.sty", fd + "/TS1unm.fd", metrics + "/TS1-nimbusroman-regular.tfm"})
        second += listed(w->srcfolder.shownPath(), 1, file) + "touch " + shq(file) + "\n";
    second += listed(w->srcfolder.shownPath(), 1, map) + "echo changed >> " + shq(map) +
              "\necho $$ > " + shq(pidFile) + "\nexec sleep 300\n";
    writeFile(w->srcfolder.shownPath() + "/otfinst1", second.toUtf8());
    QFile::setPermissions(w->srcfolder.shownPath() + "/otfinst1",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QStringList before = treeListing(Module1::texmfhome);

    FakeTerminal terminal;
    Privileged::setInstance(nullptr); // the system's own, with the stand-in terminal
    ui.texts.clear();
    StopPresser presser([&pidFile] { return QFile::exists(pidFile); });
    w->PushButton1->click();
    Privileged::setInstance(&privileged);

    EXPECT_EQ(treeListing(Module1::texmfhome), before);
    EXPECT_FALSE(QFileInfo::exists(Module1::texmfvar + "/fonts/tfm/lcdftools"));
    // The report names the step that was running: the script in its folder.
    EXPECT_EQ(ui.texts, QStringList{"Stopped.\nThe command running was: " +
                                    Otfinst::scriptCommand(w->srcfolder.shownPath(), 1, nimbus()) +
                                    "\nIt was ended; no command after it was run.\n\nThese files "
                                    "were there before the run, which wrote to them, and stay as "
                                    "it left them:\n" +
                                    map})
        << ui.texts.join('|').toStdString();
    EXPECT_EQ(w->StaticText9->text(), "Stopped: Run otfinst");
    EXPECT_FALSE(w->PushButton2->isEnabled());
    EXPECT_FALSE(w->PushButton6->isEnabled());
}

// The script makes a folder beside itself for otftotfm to work in. A stop
// while otftotfm runs (here a stand-in that waits to be stopped) ends the
// script before it could remove that folder: the step removes it.
TEST_F(OtfinstWindowTest, AStoppedRunRemovesTheFolderOtftotfmWorkedIn)
{
    const QString pidFile = sandbox.root() + "/work/otftotfm.pid";
    const QString standIn = sandbox.root() + "/work/bin/otftotfm";
    writeFile(standIn, "#!/bin/sh\necho $$ > " + shq(pidFile).toUtf8() + "\nexec sleep 300\n");
    QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    BPrefs::setValue("otftotfm", standIn);
    class otfinstWindow* w = dropNimbus();
    w->TextField3->setText("unm");
    w->PushButton4->click();
    ASSERT_TRUE(w->PushButton1->isEnabled()) << ui.texts.join('|').toStdString();
    const QString scripts = w->srcfolder.shownPath();
    const auto staged = [&scripts] {
        return QDir(scripts).entryList({"staged-*"}, QDir::AllEntries | QDir::Hidden);
    };

    FakeTerminal terminal;
    Privileged::setInstance(nullptr); // the system's own, with the stand-in terminal
    ui.texts.clear();
    {
        StopPresser presser(
            [&pidFile, &staged] { return QFile::exists(pidFile) && !staged().isEmpty(); });
        w->PushButton1->click();
    }
    Privileged::setInstance(&privileged);

    EXPECT_EQ(ui.texts, QStringList{"Stopped.\nThe command running was: " +
                                    Otfinst::scriptCommand(scripts, 0, nimbus()) +
                                    "\nIt was ended; no command after it was run."})
        << ui.texts.join('|').toStdString();
    EXPECT_EQ(staged(), QStringList());
}

// A run that fails or is stopped takes back the files its scripts wrote, by
// path, and nothing else: what the user saves meanwhile in the family's
// folder, beside it in tex/latex, in the vendor's enc and map folders that
// every family of the vendor shares, in the folder the field names by then
// (a changed field sends the job back to "Prepare", and the scripts keep the
// folder they were prepared with), a font TeX makes in TEXMFVAR and another
// family's encoding that the user edits all stay, unnamed. The box names
// what the run leaves: the vendor's map that was there and that it added
// to, a file of the run that the user turned into a folder, and one reached
// through a link that took the fd/sty folder's place during the run, which
// is not followed. A link on the fd/sty folder's way since "Prepare" keeps
// the scripts from running at all.
TEST_F(OtfinstWindowTest, AFailedOrStoppedRunTakesBackOnlyWhatItsScriptsWrote)
{
    class otfinstWindow* w = dropNimbus();
    w->TextField3->setText("unm");
    const QString home = Module1::texmfhome;
    const QString fd = home + "/tex/latex/nimbusroman";
    const QString moved = fd + ".moved";
    const QString fonts = Module1::texmfvar + "/fonts";
    const QString metrics = fonts + "/tfm/lcdftools/nimbusroman";
    const QString encodings = fonts + "/enc/dvips/lcdftools";
    const QString map = fonts + "/map/dvips/lcdftools/lcdftools.map";
    const QString turned = metrics + "/T1-nimbusroman-bold.tfm";
    const QString edited = encodings + "/a_other.enc"; // another family's, edited in the run
    const QString pidFile = sandbox.root() + "/work/script.pid";
    const QStringList written = {fd + "/T1unm.fd", metrics + "/T1-nimbusroman-regular.tfm",
                                 encodings + "/a_abcdef.enc", turned};
    const QStringList saved = {fd + "/during.sty",
                               home + "/tex/latex/during-top.sty",
                               home + "/tex/latex/mywork2/during.sty",
                               encodings + "/user.enc",
                               QFileInfo(map).path() + "/user.map",
                               turned + "/mine.tfm",
                               fonts + "/pk/ljfour/public/cm/cmr10.600pk"};
    enum class Link { None, DuringTheRun, BeforeTheRun };
    const struct {
        const char* field; // as it stands when the run starts
        Link link;         // in the fd/sty folder's place
        bool stopped;
    } cases[] = {
        {"/tex/latex/nimbusroman/", Link::None, false},
        {"/tex/latex/nimbusroman/", Link::None, true},
        {"", Link::None, false},
        {"/", Link::None, true},
        {"/../", Link::None, false},
        {"/../../victim/", Link::None, false},
        {"/../../victim/", Link::None, true},
        {"/tex/latex/nimbusroman/", Link::DuringTheRun, false},
        {"/tex/latex/nimbusroman/", Link::DuringTheRun, true},
        {"/tex/latex/nimbusroman/", Link::BeforeTheRun, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) +
                     (c.link == Link::DuringTheRun   ? ", a link in the run"
                      : c.link == Link::BeforeTheRun ? ", a link before it"
                                                     : "") +
                     (c.stopped ? ", stopped" : ", failing"));
        w->TextField4->setText("/tex/latex/nimbusroman/");
        w->PushButton4->click();
        ASSERT_TRUE(w->PushButton1->isEnabled());
        QDir(fonts).removeRecursively();
        writeFile(map, "before\n");
        writeFile(edited, "before\n");
        QFile::remove(pidFile);
        // The script names and writes its part, adds to the vendor's map,
        // and, meanwhile, the user saves files, one in the folder the field
        // names (where the link leads, when there is one) and one in a file
        // of the run that they turn into a folder; TeX makes a font.
        const QString named = QDir::cleanPath(c.link == Link::None ? home + '/' + c.field : home);
        QStringList users = saved;
        users << named + "/new.txt";
        QString text = "#!/bin/sh\n";
        for (const QString& file : written)
            text += "mkdir -p " + shq(QFileInfo(file).path()) + "\n" +
                    listed(w->srcfolder.shownPath(), 0, file) + "touch " + shq(file) + "\n";
        text += listed(w->srcfolder.shownPath(), 0, map) +
                "echo 'T1-nimbusroman-regular NimbusRoman-Regular' >> " + shq(map) + "\n";
        text += "rm " + shq(turned) + "\n";
        for (const QString& file : std::as_const(users))
            text +=
                "mkdir -p " + shq(QFileInfo(file).path()) + " && echo mine > " + shq(file) + "\n";
        text += "echo mine >> " + shq(edited) + "\n";
        if (c.link == Link::DuringTheRun)
            text += "mv " + shq(fd) + " " + shq(moved) + " && ln -s " + shq(moved) + " " + shq(fd) +
                    "\n";
        text += c.stopped ? "echo $$ > " + shq(pidFile) + "\nexec sleep 300\n" : "exit 1\n";
        const QString script = w->srcfolder.shownPath() + "/otfinst0";
        writeFile(script, text.toUtf8());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (c.link == Link::BeforeTheRun) {
            ASSERT_TRUE(QDir().rename(fd, moved));
            ASSERT_TRUE(QFile::link(home, fd));
            for (const QString& file : std::as_const(users))
                writeFile(file, "mine");
        }
        w->TextField4->setText(c.field);
        if (c.link == Link::None && c.field != QString("/tex/latex/nimbusroman/")) {
            EXPECT_FALSE(w->PushButton1->isEnabled());
            EXPECT_EQ(w->StaticText9->text(), "Ready to run 'Prepare'");
        }

        ui.texts.clear();
        privileged.calls.clear();
        if (c.stopped) {
            FakeTerminal terminal;
            Privileged::setInstance(nullptr); // the system's own, with the stand-in terminal
            StopPresser presser([&pidFile] { return QFile::exists(pidFile); });
            w->PushButton1_Action();
            Privileged::setInstance(&privileged);
        } else {
            w->PushButton1_Action();
        }

        QStringList left{turned};
        if (c.link == Link::DuringTheRun)
            left << fd + "/T1unm.fd";
        left.sort();
        const QString leftBehind = "\n\nThese files of the run are left behind:\n" +
                                   left.join('\n') +
                                   "\n\nThese files were there before the run, which wrote to "
                                   "them, and stay as it left them:\n" +
                                   map;
        // A stop names the step that was running: the script in its folder.
        const QString said =
            c.link == Link::BeforeTheRun ? throughLinkRefusal(fd)
            : c.stopped                  ? "Stopped.\nThe command running was: " +
                              Otfinst::scriptCommand(w->srcfolder.shownPath(), 0, nimbus()) +
                              "\nIt was ended; no command after it was run." + leftBehind
                        : "Bailing out! The script otfinst0 ended with status 1." + leftBehind;
        EXPECT_EQ(ui.texts, QStringList{said});
        EXPECT_EQ(w->StaticText9->text(),
                  c.stopped ? "Stopped: Run otfinst" : "Run otfinst failed.");
        if (c.link == Link::BeforeTheRun)
            EXPECT_EQ(privileged.calls.size(), 0);
        for (const QString& file : std::as_const(users))
            EXPECT_TRUE(QFileInfo::exists(file)) << "the user's " << file.toStdString();
        for (const QString& file : written.mid(1, 2))
            EXPECT_FALSE(QFileInfo::exists(file)) << "the run's " << file.toStdString();
        EXPECT_EQ(QFileInfo::exists(fd + "/T1unm.fd"), c.link == Link::DuringTheRun)
            << "the run's, behind a link when there is one";
        EXPECT_TRUE(QFileInfo(turned).isDir());
        EXPECT_EQ(QFileInfo(fd).isSymLink(), c.link != Link::None);
        EXPECT_TRUE(QFileInfo(fd).isDir()) << "Prepare made it";
        EXPECT_FALSE(QFileInfo::exists(fonts + "/vf"));
        EXPECT_TRUE(QFileInfo::exists(map));

        if (c.link != Link::None) {
            QFile::remove(fd);
            QDir().rename(moved, fd);
        }
        for (const QString& file : std::as_const(users) + QStringList{fd + "/T1unm.fd"})
            QFile::remove(file);
        QDir(home + "/tex/latex/mywork2").removeRecursively();
    }
}

TEST_F(OtfinstWindowTest, PrepareRefusesAControlCharacterInAnyFieldBeforeItMakesAnything)
{
    class otfinstWindow* w = dropNimbus();
    w->TextField3->setText("unr");
    const QString folder = w->TextField4->text();
    const QString nul(QChar(0));
    const struct {
        QLineEdit* field;
        QString value;
        QString label;
    } cases[] = {
        {w->TextField4, "/tex/latex/nimbus" + nul + "roman/", "folder for fd and sty files"},
        {w->TextField2, "Nimbus\tRoman", "typeface family name"},
        {w->TextField1, "1.05" + nul, "scale factor"},
    };
    for (const auto& c : cases) {
        const QString before = c.field->text();
        c.field->setText(c.value);
        ui.texts.clear();
        w->PushButton4->click();
        EXPECT_EQ(ui.texts, QStringList({"The " + c.label +
                                         " may not hold a control character (a NUL, a line feed, "
                                         "a tab...): it is written into the otfinst scripts."}));
        c.field->setText(before);
    }
    EXPECT_FALSE(w->PushButton1->isEnabled());
    EXPECT_TRUE(QDir(sandbox.documents()).entryList({"otfinst-*"}, QDir::Dirs).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Module1::texmfhome + folder));
}

// A "Prepare" that is refused before it writes its scripts (another job holds
// the lock of the user's trees, or Documents is a folder other users may
// write to) leaves the fd/sty folder as it was: a folder of the user's keeps
// its files, also after a yes to emptying it, and a missing one is not made.
// No script folder is made, and "Run otfinst" stays off.
TEST_F(OtfinstWindowTest, ARefusedPrepareMakesOrEmptiesNoFolderAndWritesNoScripts)
{
    const VariableTrees lockedTrees(Module1::texmfsysvar, Module1::texmfvar);
    ASSERT_TRUE(QDir().mkpath(Module1::texmfvar));
    const QString lockFile = Platform::treeLockFile(Platform::TreeWriter::User);
    ASSERT_FALSE(lockFile.isEmpty());
    const QString documents = sandbox.documents();
    const QByteArray documentsBytes = QFile::encodeName(documents);
    struct stat own;
    ASSERT_EQ(::stat(documentsBytes.constData(), &own), 0);
    const QString fd = Module1::texmfhome + "/tex/latex/nimbusroman";
    // Documents others may write, as it stands when it is refused.
    const auto othersMayWrite = [&documents] { return unsafeParentRefusal(documents); };
    const QString anotherRuns = Module1::handOverFailure(HandOver::AnotherRuns);
    class otfinstWindow* w = dropNimbus();
    w->TextField3->setText("unm");
    w->TextField4->setText("tex/latex/nimbusroman");
    ui.answerYes();
    const struct {
        const char* what;
        bool otherJob;
        bool usersFolder; // the fd/sty folder exists, holding a file of the user's
    } cases[] = {
        {"another job runs, the user's folder", true, true},
        {"another job runs, no folder", true, false},
        {"Documents others may write, the user's folder", false, true},
        {"Documents others may write, no folder", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(fd).removeRecursively());
        if (c.usersFolder)
            ASSERT_TRUE(writeFile(fd + "/mine.sty", "% the user's own\n"));
        std::optional<OtherJob> other;
        if (c.otherJob)
            other.emplace(lockFile);
        ASSERT_EQ(::chmod(documentsBytes.constData(), c.otherJob ? own.st_mode & 07777 : 0777), 0);
        const QStringList before = treesListing({Module1::texmfhome});
        ui.texts.clear();

        w->PushButton4->click();

        EXPECT_EQ(ui.texts.join('|').toStdString(),
                  (c.otherJob ? anotherRuns : othersMayWrite()).toStdString());
        EXPECT_EQ(w->StaticText9->text().toStdString(),
                  (c.otherJob ? anotherRuns : QString("Prepare failed.")).toStdString());
        EXPECT_EQ(treesListing({Module1::texmfhome}).join('\n').toStdString(),
                  before.join('\n').toStdString());
        EXPECT_EQ(QDir(documents).entryList({"otfinst-*"}, QDir::AllEntries), QStringList());
        EXPECT_FALSE(w->PushButton1->isEnabled());
    }
    ASSERT_EQ(::chmod(documentsBytes.constData(), own.st_mode & 07777), 0);
}
