// Map enabling and its Update, repeated as a user does it, with the busy
// hand-over: while updmap runs, the program goes on painting, its buttons take
// no clicks (double clicks included) and nothing runs twice; afterwards every
// button of the main window answers again. Run under the sanitizers as well
// (scripts/sanitize), where a fault of the nested waiting would show.
#include "app/app.h"
#include "core/bprefs.h"
#include "mainwindow/window1.h"
#include "maps/updmapchoiceswin.h"
#include "maps/updmaplistmodel.h"
#include "maps/updmapwindow.h"
#include "platform/busywindow.h"
#include "platform/tabpanel.h"
#include "tests/app/appreset.h"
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
    class Window1* main = Window1();

    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        SCOPED_TRACE(repeat);
        ASSERT_TRUE(App()->dispatch("InfoEnabledisablemaps"));
        QPointer<class UpdmapWindow> window = UpdmapWindow();
        const int charter = rowOf(window, "charter.map");
        ASSERT_GE(charter, 0);
        window->model->setData(window->model->index(charter, UpdmapListModel::ChangeColumn),
                               Qt::Checked, Qt::CheckStateRole);
        main->TabPanel1->setValue(2); // "updmap diffs", where the first two buttons are
        const qsizetype textsBefore = ui.texts.size();
        const qsizetype modalsBefore = ui.modalTitles.size();

        QString busyText;
        bool heldBack = false;
        QTimer::singleShot(0, [&] {
            if (auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget()))
                busyText = busy->text();
            userClick(window->PushButton1, true);
            userClick(main->PushButton12); // "Other updmap settings"
            userClick(main->PushButton5);  // "Explain"
            userClick(main->PushButton1);  // "Preferences"
            heldBack = !optionsDialogShown() && ui.texts.size() == textsBefore &&
                       ui.modalTitles.size() == modalsBefore;
        });
        userClick(window->PushButton1); // "Update"

        EXPECT_TRUE(busyText.startsWith("Running:\n")) << busyText.toStdString();
        EXPECT_TRUE(busyText.contains("updmap-user")) << busyText.toStdString();
        EXPECT_TRUE(heldBack);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull() || !window->isVisible()) << "closed after the update";
        ui.texts.clear(); // what the refresh cycle says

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
    }
    resetApplication();
}
