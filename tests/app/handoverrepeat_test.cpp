// Map enabling and its Update, repeated as a user does it, with the busy
// hand-over: while updmap runs, the program goes on painting, its buttons take
// no clicks (double clicks included) and nothing runs twice; afterwards every
// button of the main window answers again. Run under the sanitizers as well
// (scripts/sanitize), where a fault of the nested waiting would show; and
// through a terminal window closed early or late.
#include "app/app.h"
#include "core/bprefs.h"
#include "mainwindow/window1.h"
#include "maps/updmapchoiceswin.h"
#include "maps/updmapcommand.h"
#include "maps/updmaplistmodel.h"
#include "maps/updmapwindow.h"
#include "platform/busywindow.h"
#include "platform/tabpanel.h"
#include "platform/treelock.h"
#include "tests/app/appreset.h"
#include "tests/kit/eventwait.h"
#include "tests/kit/faketerminal.h"
#include "tests/kit/heldcommand.h"
#include "tests/kit/jobturn.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace {

constexpr int kRepeats = 4;

// The open options dialog, without making one.
bool optionsDialogShown()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (dynamic_cast<class updmapchoicesWin*>(window) && window->isVisible())
            return true;
    }
    return false;
}

// A click as the window system delivers it, so that a modal window holds it
// back as it holds back the user's.
void userClick(QWidget* widget, bool doubleClick = false)
{
    QWindow* window = widget->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint at = widget->mapTo(widget->window(), widget->rect().center());
    if (doubleClick)
        QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
}

int rowOf(const class UpdmapWindow* window, const QString& name)
{
    const QList<Module1::MapListRow>& rows = window->model->rows();
    for (int row = 0; row < rows.size(); ++row)
        if (rows[row].name == name)
            return row;
    return -1;
}

// One round: "Enable-disable maps", a map change and Update. While the
// hand-over runs, the busy window starts with busyIntro and names updmap-user,
// and clicks on Update (double), "Other updmap settings", Explain and
// Preferences do nothing; afterwards the window is gone and each of the three
// buttons answers. Returns what the program said during the round.
QStringList updateRound(ScriptedUi& ui, const QString& busyIntro)
{
    class Window1* main = Window1();
    QStringList said;
    [&] {
        ASSERT_TRUE(App()->dispatch("InfoEnabledisablemaps"));
        QPointer<class UpdmapWindow> window = UpdmapWindow();
        const int charter = rowOf(window, "charter.map");
        ASSERT_GE(charter, 0);
        window->model->setData(window->model->index(charter, UpdmapListModel::ChangeColumn),
                               Qt::Checked, Qt::CheckStateRole);
        main->TabPanel1->setValue(2); // "updmap diffs", where the first two buttons are
        ui.texts.clear();
        const qsizetype modalsBefore = ui.modalTitles.size();

        QString busyText;
        bool waited = false;
        bool heldBack = false;
        atTheJobsFirstTurn([&] {
            waited = true;
            if (auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget()))
                busyText = busy->text();
            const qsizetype textsAtWait = ui.texts.size();
            userClick(window->PushButton1, true);
            userClick(main->PushButton12); // "Other updmap settings"
            userClick(main->PushButton5);  // "Explain"
            userClick(main->PushButton1);  // "Preferences"
            heldBack = !optionsDialogShown() && ui.texts.size() == textsAtWait &&
                       ui.modalTitles.size() == modalsBefore;
        });
        userClick(window->PushButton1); // "Update"

        ASSERT_TRUE(waited);
        EXPECT_TRUE(busyText.startsWith(busyIntro + "\n")) << busyText.toStdString();
        EXPECT_TRUE(busyText.contains("updmap-user")) << busyText.toStdString();
        EXPECT_TRUE(heldBack);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull() || !window->isVisible()) << "closed after the update";
        said = ui.texts; // with what the refresh cycle says
        ui.texts.clear();

        // Every button answers again.
        userClick(main->PushButton12);
        EXPECT_TRUE(optionsDialogShown());
        ui.texts.clear();
        userClick(main->PushButton5);
        ASSERT_EQ(ui.texts.size(), 1);
        EXPECT_TRUE(ui.texts.first().startsWith("If you press Save"));
        ui.onModal([](QDialog* dialog) { dialog->reject(); });
        userClick(main->PushButton1);
        EXPECT_EQ(ui.modalTitles.size(), modalsBefore + 1);
        EXPECT_EQ(ui.modalTitles.last(), "Preferences");
        ui.texts.clear();
        updmapchoicesWin()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }();
    return said;
}

} // namespace

TEST(HandOverRepeat, ButtonsAnswerAfterEachUpdateAndWaitWhileItRuns)
{
    resetApplication();
    TexSandbox sandbox;
    ScriptedUi ui;
    startProgram(ui);
    // The personal method: updmap-user runs as the user, in the sandbox.
    BPrefs::setValue("method", 0);
    BPrefs::setValue("sudo", 0);
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        SCOPED_TRACE(repeat);
        updateRound(ui, "Running:");
    }
    resetApplication();
}

// The same rounds through the terminal (the personal method: no sudo), whose
// window the user closes before any command has run, or leaves alone: a
// successful update closes it by itself. "Before any command" is while the
// chain script takes the trees' lock, its first outside command (the taker's
// "prepare" run; the program's own take before the hand-over goes on), held
// there until the window has been closed.
TEST(HandOverRepeat, ButtonsAnswerAfterATerminalClosedEarlyOrLate)
{
    if (!HeldCommand::available())
        GTEST_SKIP() << "needs root to hold a command by a stand-in";
    const struct {
        const char* name;
        bool closedFirst; // the window closed before updmap began
    } cases[] = {
        {"early", true},
        {"late", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetApplication();
        TexSandbox sandbox;
        ScriptedUi ui;
        startProgram(ui);
        BPrefs::setValue("method", 0);
        BPrefs::setValue("sudo", 1);
        const QString lockFile = Platform::treeLockFile(Platform::TreeWriter::User);
        ASSERT_TRUE(lockFile.startsWith(sandbox.root() + "/")) << lockFile.toStdString();
        for (int repeat = 0; repeat < 2; ++repeat) {
            SCOPED_TRACE(repeat);
            FakeTerminal terminal(FakeTerminal::Closing::Late);
            std::unique_ptr<HeldCommand> taker;
            std::unique_ptr<EventWatch> closing;
            if (c.closedFirst) {
                taker = std::make_unique<HeldCommand>(
                    sandbox.root() + "/held" + QString::number(repeat), "/usr/bin/python3",
                    QStringList{"prepare " + lockFile}, HeldRuns::FromScripts);
                closing = std::make_unique<EventWatch>(
                    [&terminal, &taker] {
                        if (!taker->held() || !terminal.windowOpen())
                            return false;
                        terminal.closeWindow();
                        taker->release();
                        return true;
                    },
                    [&taker] { taker->release(); },
                    "the chain's lock take to be held in an open terminal window");
            }
            const QStringList said =
                updateRound(ui, "Waiting for the commands in the terminal window:");
            ASSERT_FALSE(said.isEmpty());
            EXPECT_EQ(said.first(), "Commands are being sent to your terminal window.");
            // A window closed before anything ran is told once, as such: no
            // failure of updmap follows it.
            EXPECT_EQ(said.contains(QStringLiteral(
                          "Stopped by closing the terminal window before any command was run.")),
                      c.closedFirst)
                << said.join("\n").toStdString();
            EXPECT_FALSE(said.contains(Module1::updmapFailure(129)))
                << said.join("\n").toStdString();
            // After a successful update the window closes by itself; the
            // program did not wait for that.
            EXPECT_TRUE(waitForEvent([&terminal] { return !terminal.windowOpen(); },
                                     "the terminal window to close"));
        }
        resetApplication();
    }
}
