// The fontinst window: its first activation, drops, and "Process" through to
// the TeX runs in the terminal, with real fontinst and with stand-ins for tex
// whose status the test chooses; the job log it closes; its menu command.
#include "installers/fontinst/fontinstwindow.h"

#include "app/app.h"
#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "core/shell.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/shq.h"
#include "platform/windowlist.h"
#include "tests/fontinst/fontinsttest.h"
#include "tests/kit/busystop.h"
#include "tests/kit/faketerminal.h"
#include "tests/kit/recorders.h"
#include "tests/kit/screenshot.h"
#include "tests/kit/smallurwfont.h"

#include <functional>
#include <optional>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>

namespace {

// Drives the fontinst window from a drop through process() and checks its buttons, fields, status
// line and the commands it hands over. process() makes a work folder, writes two drivers and hands
// over one tex run for each, the family driver first; Make is enabled only after both succeed and
// pltotf-script.tex exists. RecordingPrivileged notes the commands and, when constructed with
// true, runs them, either with real tex or with the script from fakeTex. The window, the job log,
// the preferences and KERNWICK_TEXBIN outlive a single step, so tests that loop close the window
// and flush its deletion before the next round.
class FontInstWindowTest : public FontinstTest {
protected:
    void TearDown() override
    {
        // Also catches a window left open by an ASSERT that returned early from a test.
        for (QWidget* window : Platform::openWindows())
            window->close();
        // Closing only schedules the window's deletion, and no event loop runs here to carry it
        // out. Without this line the window would live on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Module1::endjoblog();
        qunsetenv("KERNWICK_TEXBIN");
        FontinstTest::TearDown();
    }

    // The window, shown, so that its first activation has run.
    class FontInstWindow* open()
    {
        // The function and the class share one name, and the function hides the class; hence the
        // word "class" wherever the type is meant. In FontInstWindow::Other it is not needed,
        // because a name before "::" is never looked up as a function.
        class FontInstWindow* window = FontInstWindow();
        window->show();
        return window;
    }

    static QStringList rows(const class FontInstWindow* window)
    {
        QStringList texts;
        for (int row = 0; row < window->Listbox1->rowCount(); ++row)
            texts << window->Listbox1->cell(row, 0);
        return texts;
    }

    // Which step buttons are enabled: Process, Make, Install, Explain, Test.
    static QList<bool> enabled(const class FontInstWindow* window)
    {
        // The button numbers do not follow this order. {true, false, false, true, true}, the state
        // after a drop, means Process on, Make and Install off.
        return {window->PushButton3->isEnabled(), window->PushButton4->isEnabled(),
                window->PushButton2->isEnabled(), window->PushButton1->isEnabled(),
                window->PushButton5->isEnabled()};
    }

    // A tex in the sandbox that ends with the given status on the family
    // driver and on the map driver; the map run writes pltotf-script.tex
    // when asked.
    void fakeTex(int familyStatus, int mapStatus, bool writesScript)
    {
        const QString bin = sandbox.root() + "/bin";
        // The family driver ends in -drv.tex and leaves through the case branch, so it never
        // reaches the line that writes the script. The map run writes it before exiting, so a
        // failing map run can still leave a script behind. arg() fills the lowest number left, so
        // %3 gets the third value although it stands before %2.
        writeFile(bin + "/tex", QString("#!/bin/sh\n"
                                        "case \"$1\" in\n"
                                        "*-drv.tex) exit %1 ;;\n"
                                        "esac\n"
                                        "%3\n"
                                        "exit %2\n")
                                    .arg(familyStatus)
                                    .arg(mapStatus)
                                    .arg(writesScript ? "echo x > pltotf-script.tex" : "")
                                    .toUtf8());
        QFile::setPermissions(bin + "/tex", QFile::ReadOwner | QFile::ExeOwner);
        // Platform::texProgram then resolves tex to this script, so call this before process().
        qputenv("KERNWICK_TEXBIN", bin.toLocal8Bit());
    }

    // A small family of two fonts with their AFM files in drops/<folder>.
    QString smallFamily(const QString& folder)
    {
        for (const char* name : {"zplr8a", "zplb8a"}) {
            // These AFM files hold two names and no metrics, which is enough for the intake and
            // the checks of process() but not for real fontinst. Use this family with fakeTex or
            // with a recorder that runs nothing.
            writeFile(dropPath(folder + "/" + name + ".pfb"));
            writeAfm(folder + "/" + name + ".afm", QString("Z-") + name, "Z Serif");
        }
        return dropPath(folder);
    }

    static QString texRun(const QString& folder, const QString& driver)
    {
        // The tex path is resolved at the time of this call, so KERNWICK_TEXBIN must still be what
        // it was during process() for the texts to match.
        return "cd " + shq(folder) + " && " + shq(Platform::texProgram("tex")) + " " + shq(driver);
    }
};

// System is offered, as in the main window's Install tab, only to a user with
// administrator rights; another sees why in its tooltip.
TEST_F(FontInstWindowTest, AFreshWindowEnablesOnlyExplainAndTest)
{
    // Each pair is the method preference and whether Personal is then offered: only method 0
    // offers it.
    const QList<std::pair<int, bool>> methods = {{0, true}, {1, false}, {2, false}};
    // A static shared by all tests. The loop uses EXPECT throughout, as a failed ASSERT would
    // return before the value is put back.
    const bool wasAdmin = Module1::isadmin;
    for (const auto& [method, personal] : methods) {
        for (const bool admin : {true, false}) {
            SCOPED_TRACE(method);
            SCOPED_TRACE(admin);
            Module1::isadmin = admin;
            BPrefs::setValue("method", method);
            // QPointer turns null when the window is destroyed, which the last check of the round
            // relies on. Each combination needs a new window, since the preference and the rights
            // are set before it opens.
            QPointer<class FontInstWindow> window = open();
            EXPECT_EQ(window->windowTitle(), "Fontinst Helper");
            EXPECT_EQ(enabled(window), QList<bool>({false, false, false, true, true}));
            EXPECT_TRUE(window->RadioButton2[FontInstWindow::Other]->isChecked());
            EXPECT_EQ(window->RadioButton2[FontInstWindow::Personal]->isEnabled(), personal);
            QRadioButton* system = window->RadioButton2[FontInstWindow::System];
            EXPECT_EQ(system->isEnabled(), admin);
            EXPECT_EQ(system->toolTip(), admin ? Module1::texmflocal
                                               : "Installing into the system tree needs "
                                                 "administrator access, which your account does "
                                                 "not have.");
            EXPECT_FALSE(window->CheckBox2->isChecked());
            EXPECT_EQ(FontInstWindow(), window.data()) << "one window at a time";
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(window.isNull());
        }
    }
    Module1::isadmin = wasAdmin;
}

TEST_F(FontInstWindowTest, ADropListsTheFilesEnablesProcessAndReplacesEditedNames)
{
    RecordingDesktop desktop;
    class FontInstWindow* window = open();
    writeFile(dropPath("empty/readme.txt"));
    window->Listbox1_DropObject({dropPath("empty")});
    // Process is enabled by the drop itself, even when nothing in the folder was taken.
    EXPECT_EQ(enabled(window), QList<bool>({true, false, false, true, true}));
    EXPECT_TRUE(rows(window).isEmpty());

    // Typed before the drop, so that the proposal has something to replace.
    window->TextField3->setText("abc");
    window->TextField1[1]->setText("Edited");
    const QString pal = copyFamily("pal", {"uplr8a", "uplb8a"});
    window->Listbox1_DropObject({pal});
    // The second drop of the same folder must add no rows.
    window->Listbox1_DropObject({pal});
    EXPECT_EQ(rows(window), QStringList({"uplb8a.afm", "uplr8a.afm", "uplb8a.pfb", "uplr8a.pfb"}));
    EXPECT_EQ(window->TextField3->text(), "upl");
    EXPECT_EQ(window->TextField1[0]->text(), "urw");
    // Unlike FontFamilyFull, which reads "URW Palladio L", the proposed family has no spaces; it
    // later names a folder.
    EXPECT_EQ(window->TextField1[1]->text(), "URWPalladioL");
    // Each drop keeps the window that took it in front, not the main window.
    EXPECT_EQ(desktop.raised, QList<const QWidget*>(3, window));

    // Escape asks before it closes the window with its list; No keeps both.
    ui.texts.clear();
    // The answer has to be ready first, because the question is asked while the key click is being
    // handled.
    ui.answerNo();
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(ui.riskyQuestions,
              QStringList{"Close this window? Its list and fields will be lost."});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(rows(window).size(), 4);
}

TEST_F(FontInstWindowTest, ProcessRunsFontinstOnTheFamilyAndEnablesMake)
{
    // With true the recorder runs the commands, so this test goes through real tex and fontinst.
    RecordingPrivileged privileged(true);
    class FontInstWindow* window = open();
    window->Listbox1_DropObject(
        {copyFamily("pal", {"uplr8a", "uplri8a", "uplb8a", "uplbi8a"}, "zpl")});
    ASSERT_TRUE(window->process()) << ui.texts.join('|').toStdString();

    const QString folder = window->workFolder.shownPath();
    EXPECT_EQ(Module1::tmpfolder, folder);
    ASSERT_EQ(privileged.calls.size(), 2);
    EXPECT_TRUE(privileged.calls[0].terminal);
    // The order matters: the family run records its transforms in zpl.rec, and fontinst's map run
    // works from such a record.
    EXPECT_EQ(privileged.calls[0].text, texRun(folder, "zpl-drv.tex"));
    EXPECT_EQ(privileged.calls[1].text, texRun(folder, "zpl.tex"));
    // What "Make" works on.
    const QDir work(folder);
    EXPECT_TRUE(work.exists("pltotf-script.tex"));
    EXPECT_TRUE(work.exists("zplmap.tex"));
    // An .fd file describes the family in one encoding, so this count does not follow from the
    // four fonts dropped.
    EXPECT_EQ(work.entryList({"*.fd"}).size(), 4);
    EXPECT_EQ(work.entryList({"*.vpl"}).size(), 22);
    for (const char* name : {"zplr8a", "zplri8a", "zplb8a", "zplbi8a"}) {
        EXPECT_TRUE(work.exists(QString(name) + ".pfb")) << name;
        EXPECT_TRUE(work.exists(QString(name) + ".afm")) << name;
    }
    QFile driver(work.filePath("zpl-drv.tex"));
    ASSERT_TRUE(driver.open(QIODevice::ReadOnly));
    // Compared byte for byte. The recording has to open before \latinfamily and close after it, or
    // the record would miss part of the family.
    EXPECT_EQ(driver.readAll(), QByteArray("\\input fontinst.sty\n"
                                           "\\needsfontinstversion{1.933}\n"
                                           "\\recordtransforms{zpl.rec}\n"
                                           "\\latinfamily{zpl}{}\n"
                                           "\\endrecordtransforms\n"
                                           "\\bye\n"));
    // Install stays off: there is no tree to install until Make has built one.
    EXPECT_EQ(enabled(window), QList<bool>({true, true, false, true, true}));
    EXPECT_EQ(window->TextField2->text(),
              "Created " + window->tmpfname + " for fontinst...prep done...");
    EXPECT_EQ(window->FontFamilyFull, "URW Palladio L");
    EXPECT_EQ(window->berryname, "zpl");
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
}

TEST_F(FontInstWindowTest, MakeIsEnabledOnlyWhenBothTexRunsSucceeded)
{
    struct Case {
        int familyStatus;
        int mapStatus;
        bool writesScript;
        int runs;
        QString status;
    };
    // A failed family run stops the chain, so the first row has one hand-over. In the second the
    // script is written before tex exits with 3, so the status alone must refuse it. In the third
    // both runs end with 0, and only the missing script tells.
    const QList<Case> cases = {
        {1, 0, true, 1, "...tex zpl-drv.tex failed with status 1..."},
        {0, 3, true, 2, "...tex zpl.tex failed with status 3..."},
        {0, 0, false, 2, "...the TeX runs left no pltotf-script.tex..."},
        {0, 0, true, 2, "...prep done..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        RecordingPrivileged privileged(true);
        fakeTex(c.familyStatus, c.mapStatus, c.writesScript);
        class FontInstWindow* window = open();
        window->Listbox1_DropObject({smallFamily("small")});
        EXPECT_EQ(window->process(), c.status == "...prep done...");
        EXPECT_EQ(privileged.calls.size(), c.runs);
        EXPECT_EQ(window->PushButton4->isEnabled(), c.status == "...prep done...");
        EXPECT_EQ(window->TextField2->text(),
                  "Created " + window->tmpfname + " for fontinst" + c.status);
        // The name carries both statuses, so the failing rows give -10, -03 and -00-noscript and
        // do not overwrite one another.
        if (c.status != "...prep done...")
            saveScreenshot(window, "failure-fontinst-process-" + QString::number(c.familyStatus) +
                                       QString::number(c.mapStatus) +
                                       (c.writesScript ? "" : "-noscript"));
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// "Stop" while tex runs in the terminal, or the terminal window closed, ends
// that run there and then: Process tells it as a stop (naming the run, and
// the closed window), runs no second tex, and offers no Make.
TEST_F(FontInstWindowTest, StopEndsTheTexRunInTheTerminal)
{
    const struct {
        const char* name;
        bool closed; // the window closed instead of "Stop"
        QString stopped;
        QString status;
    } cases[] = {
        {"Stop", false, "Stopped.", "...Stopped: tex zpl-drv.tex..."},
        {"the window closed", true, "Stopped by closing the terminal window.",
         "...Stopped by closing the terminal: tex zpl-drv.tex..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTerminal terminal(FakeTerminal::Closing::Late);
        Privileged::setInstance(nullptr); // the system's own, with the stand-in terminal
        const QString bin = sandbox.root() + "/bin";
        const QString pidFile = sandbox.root() + "/tex.pid";
        // Both the presser and the closer wait for this file. One left from the first case would
        // set off the stop before the second tex has started.
        QFile::remove(pidFile);
        // exec keeps the shell's process number, so the number written is that of the sleep
        // itself. Its 300 seconds far exceed the 10 waited below, so an end seen there comes from
        // the stop.
        writeFile(bin + "/tex",
                  ("#!/bin/sh\necho $$ > " + shq(pidFile) + "\nexec sleep 300\n").toUtf8());
        QFile::setPermissions(bin + "/tex", QFile::ReadOwner | QFile::ExeOwner);
        qputenv("KERNWICK_TEXBIN", bin.toLocal8Bit());
        class FontInstWindow* window = open();
        window->Listbox1_DropObject({smallFamily("small")});
        ui.texts.clear();
        // Optional, so that the case of the closed window has no presser beside the closer.
        std::optional<StopPresser> presser;
        QTimer closer;
        if (c.closed) {
            // process() does not return until the run ends, so the close has to come from a timer
            // that fires meanwhile. windowOpen() keeps it from closing the window twice.
            QObject::connect(&closer, &QTimer::timeout, [&] {
                if (QFile::exists(pidFile) && terminal.windowOpen())
                    terminal.closeWindow();
            });
            closer.start(20);
        } else {
            presser.emplace([&pidFile] { return QFile::exists(pidFile); });
        }

        EXPECT_FALSE(window->process());
        EXPECT_EQ(window->TextField2->text(),
                  "Created " + window->tmpfname + " for fontinst" + c.status);
        // The step that ran: the tex run in the work folder.
        EXPECT_EQ(ui.texts,
                  QStringList{c.stopped + "\nThe command running was: cd " +
                              shq(window->workFolder.shownPath()) + " && " + shq(bin + "/tex") +
                              " 'zpl-drv.tex'\nIt was ended; no command after it was "
                              "run."})
            << ui.texts.join('|').toStdString();
        EXPECT_FALSE(window->PushButton4->isEnabled());
        // The tex run is gone, not left to run on after the stop.
        QFile file(pidFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const qint64 pid = file.readAll().trimmed().toLongLong();
        bool ended = false;
        for (int waited = 0; waited < 10000 && !ended; waited += 20) {
            QFile stat(QString("/proc/%1/stat").arg(pid));
            // In /proc the state follows the program's name in parentheses, as in "123 (sleep) Z
            // 1". A missing file means the process is gone; Z means it has ended but its parent
            // has not yet collected it. Both count as ended.
            ended = !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
            if (!ended)
                QThread::msleep(20);
        }
        EXPECT_TRUE(ended) << "tex ran on";
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// "Make" and "Install" work on what Process made: a later drop, or a later
// Process that fails, takes them back until Process has succeeded again.
TEST_F(FontInstWindowTest, ADropOrAFailedProcessTakesBackMakeAndInstall)
{
    RecordingPrivileged privileged(true);
    // One window serves both cases, so the second starts from the state the first left.
    class FontInstWindow* window = open();
    const struct {
        const char* what;
        std::function<void()> step;
    } cases[] = {
        {"a drop", [&] { window->Listbox1_DropObject({smallFamily("other")}); }},
        {"a failed Process",
         [&] {
             fakeTex(0, 3, true);
             EXPECT_FALSE(window->process());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to a tex that succeeds: the step of the second case installs one whose map run
        // fails.
        fakeTex(0, 0, true);
        window->Listbox1_DropObject({smallFamily("small")});
        ASSERT_TRUE(window->process()) << ui.texts.join('|').toStdString();
        window->PushButton2->setEnabled(true); // as a built tree leaves it
        // With every button on, the check after the step can only pass if the step itself turned
        // Make and Install off.
        ASSERT_EQ(enabled(window), QList<bool>({true, true, true, true, true}));
        c.step();
        // Process stays on, so the user can try again at once.
        EXPECT_EQ(enabled(window), QList<bool>({true, false, false, true, true}));
    }
}

// A refused Process makes no work folder, and its status line names none:
// not the one of an earlier Process either.
TEST_F(FontInstWindowTest, ARefusedProcessLeavesNoWorkFolderAndNamesNone)
{
    // A face whose AFM names another font than its font does.
    writeFile(dropPath("other/zplri8a.pfb"), smallUrwPfb("uplri8a"));
    // The AFM says Roma while the font made from uplri8a says Ital; this mismatch alone makes
    // Process refuse.
    writeFile(dropPath("other/zplri8a.afm"), smallUrwAfm("uplri8a", "URWPalladioL-Roma"));
    RecordingPrivileged privileged(true);
    fakeTex(0, 0, true);
    class FontInstWindow* window = open();
    window->Listbox1_DropObject({smallFamily("small")});
    window->PushButton3->click();
    ASSERT_EQ(window->TextField2->text(),
              "Created " + window->tmpfname + " for fontinst...prep done...");
    // Kept as names, not as a count: the later comparison then also notices a folder that was
    // replaced by a new one.
    const QStringList made = workFolders();
    ASSERT_EQ(made.size(), 1);

    window->Listbox1_DropObject({dropPath("other")});
    window->PushButton3->click();
    EXPECT_EQ(ui.texts, QStringList({"The FontName \"URWPalladioL-Roma\" in zplri8a.afm differs "
                                     "from the FontName \"URWPalladioL-Ital\" in zplri8a.pfb: "
                                     "the font map would ask for a font that zplri8a.pfb does "
                                     "not hold. The font is not installed."}));
    EXPECT_EQ(window->TextField2->text(), "Process failed.");
    EXPECT_EQ(workFolders(), made);
    // Make was enabled by the first Process; the refusal must not leave it on for the old work
    // folder.
    EXPECT_EQ(enabled(window), QList<bool>({true, false, false, true, true}));
}

TEST_F(FontInstWindowTest, ARefusedHandOverIsShownAndLeavesMakeOff)
{
    RecordingPrivileged privileged;
    privileged.outcome = HandOver::NoTerminal;
    class FontInstWindow* window = open();
    window->Listbox1_DropObject({smallFamily("small")});
    EXPECT_FALSE(window->process());
    // One call, not two: after the refused hand-over the map run is not tried.
    EXPECT_EQ(privileged.calls.size(), 1);
    EXPECT_EQ(ui.texts, QStringList({Module1::handOverFailure(HandOver::NoTerminal)}));
    EXPECT_FALSE(window->PushButton4->isEnabled());
}

TEST_F(FontInstWindowTest, APrefixOfOtherThanThreeLettersOrDigitsWritesNoDriver)
{
    // Fonts with TFM files and no AFM file: the prefix field keeps what is typed.
    writeFile(dropPath("tfm/zplr8a.pfb"));
    writeFile(dropPath("tfm/zplr8a.tfm"));
    // zp and zplr fail by length; "a;b" and "a b" have three characters, but one is neither letter
    // nor digit. " ZpL " is trimmed to ZpL and keeps its case.
    const QList<std::pair<QString, QString>> cases = {
        {"zp", ""}, {"zplr", ""}, {"a;b", ""}, {"a b", ""}, {" ZpL ", "ZpL"}};
    for (const auto& [typed, accepted] : cases) {
        SCOPED_TRACE(typed.toStdString());
        RecordingPrivileged privileged;
        class FontInstWindow* window = open();
        window->Listbox1_DropObject({dropPath("tfm")});
        // Set after the drop, because a drop can write its own proposal into the field.
        window->TextField3->setText(typed);
        ui.texts.clear();
        // The result is not checked: this recorder runs no tex, so even the accepted prefix gets
        // no pltotf-script.tex. The messages, drivers and hand-overs decide instead.
        window->process();
        const QStringList drivers =
            QDir(window->workFolder.shownPath()).entryList({"*.tex"}, QDir::Files);
        if (accepted.isEmpty()) {
            EXPECT_EQ(ui.texts,
                      QStringList({"The berry family name must consist of exactly 3 letters"}));
            EXPECT_TRUE(drivers.isEmpty());
            EXPECT_TRUE(privileged.calls.isEmpty());
        } else {
            EXPECT_TRUE(ui.texts.isEmpty());
            // entryList sorts by name, and '-' comes before '.', so the -drv file is first.
            EXPECT_EQ(drivers, QStringList({accepted + "-drv.tex", accepted + ".tex"}));
            EXPECT_EQ(privileged.calls.size(), 2);
        }
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FontInstWindowTest, ClosingEndsTheJobLogOnlyWhenThisWindowOpenedIt)
{
    RecordingPrivileged privileged;
    // With false, process() opens the log and closing the window must end it; with true, the log
    // was there before and must stay open.
    for (const bool openedElsewhere : {false, true}) {
        SCOPED_TRACE(openedElsewhere);
        if (openedElsewhere)
            Module1::makelogfile(sandbox.documents());
        class FontInstWindow* window = open();
        window->Listbox1_DropObject({smallFamily("small")});
        window->process();
        ASSERT_TRUE(Module1::logtos);
        window->close();
        // Checked before the deletion is flushed, so it is the closing that has to end the log,
        // not the destructor.
        EXPECT_EQ(bool(Module1::logtos), openedElsewhere);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Ends the log that the second round leaves open on purpose.
        Module1::endjoblog();
    }
}

TEST_F(FontInstWindowTest, TheMenuCommandShowsTheWindow)
{
    class App app;
    // Registers the menu handlers; it has to run before dispatch can find FileFontinst.
    _ApplicationAddMenuHandlers();
    ASSERT_TRUE(app.dispatch("FileFontinst"));
    QPointer<class FontInstWindow> window = FontInstWindow();
    EXPECT_TRUE(window->isVisible());
    // A marker: had the second command made a new window or set this one up afresh, the text would
    // be lost.
    window->TextField3->setText("kept");
    ASSERT_TRUE(app.dispatch("FileFontinst"));
    EXPECT_EQ(FontInstWindow(), window.data());
    EXPECT_EQ(window->TextField3->text(), "kept");
}

} // namespace
