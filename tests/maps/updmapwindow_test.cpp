// Info > "Enable-disable maps" in the TeX sandbox, with the real updmap-sys and
// updmap-user: the marks against updmap's own list, a map really disabled with
// the personal method, the exact chains of the system methods, the personal
// maps and messages by method, and the list's contextual menu.
#include "app/app.h"
#include "core/bprefs.h"
#include "core/module1.h"
#include "mainwindow/textwindow.h"
#include "mainwindow/window1.h"
#include "maps/mapdiffs.h"
#include "maps/updmaplistmodel.h"
#include "maps/updmapwindow.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "tests/app/appreset.h"
#include "tests/kit/failingtexprogram.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/texsandbox.h"
#include "tests/maps/maptestfiles.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

const QString kWarning = "WARNING: You have a personal updmap.cfg but your preference is to "
                         "update with sudo -H updmap-sys.\nYour personal updmap.cfg will not be "
                         "updated, but it will take precedence.\nSuggest you Cancel, then remove "
                         "your personal updmap.cfg.";
const QString kTerminal =
    "Commands are being sent to your terminal window. Your password may be required.";

// The maps that updmap lists with the state given ("enabled", "disabled").
QStringList listed(const QString& program, const QString& state)
{
    const Platform::ProcessResult run =
        Platform::runProgram(Platform::texProgram(program), {"--listmaps"}, QString(), -1,
                             Platform::ErrorChannel::Apart);
    EXPECT_EQ(run.exitCode, 0);
    QStringList names;
    for (const QString& line : QString::fromUtf8(run.output).split('\n')) {
        const QStringList fields = line.split('\t');
        if (fields.size() >= 3 && fields[2] == state)
            names << fields[1];
    }
    return names;
}

class UpdmapWindowTest : public ::testing::Test {
protected:
    void SetUp() override { resetApplication(); }
    void TearDown() override
    {
        EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
        resetApplication();
    }

    // Starts the program in the sandbox with the update method.
    void start(int method)
    {
        startProgram(ui);
        BPrefs::setValue("method", method);
    }

    // The window as the menu command shows it.
    class UpdmapWindow* open()
    {
        EXPECT_TRUE(App()->dispatch("InfoEnabledisablemaps"));
        class UpdmapWindow* window = UpdmapWindow();
        EXPECT_TRUE(window->isVisible());
        return window;
    }

    static int rowOf(const class UpdmapWindow* window, const QString& name)
    {
        const QList<Module1::MapListRow>& rows = window->model->rows();
        for (int row = 0; row < rows.size(); ++row)
            if (rows[row].name == name)
                return row;
        ADD_FAILURE() << "no row " << name.toStdString();
        return -1;
    }

    // A map file of the local tree, before the start-up scan lists it.
    static void addLocalMap()
    {
        writeFile(TexSandbox::kpsewhich({"-var-value=TEXMFLOCAL"}) +
                      "/fonts/map/dvips/kw/kwlocal.map",
                  "kwlocalr KwLocal\n");
    }

    // A click in the middle of a cell, as the user gives it.
    static void click(class UpdmapWindow* window, int row, int column)
    {
        const QModelIndex index = window->model->index(row, column);
        window->Listbox1->scrollTo(index);
        QTest::mouseClick(window->Listbox1->viewport(), Qt::LeftButton, {},
                          window->Listbox1->visualRect(index).center());
    }

    TexSandbox sandbox;
    ScriptedUi ui;
};

} // namespace

TEST_F(UpdmapWindowTest, MarksMatchUpdmapSysAndTicksFollowClicks)
{
    start(2);
    class UpdmapWindow* window = open();
    EXPECT_EQ(window->windowTitle(), "Updmap Window");
    EXPECT_EQ(window->model->headerData(3, Qt::Horizontal).toString(), "MixedMap");

    const QStringList enabled = listed("updmap-sys", "enabled");
    ASSERT_FALSE(enabled.isEmpty());
    int marked = 0;
    for (const Module1::MapListRow& row : window->model->rows()) {
        EXPECT_EQ(row.enabled, enabled.contains(row.name)) << row.name.toStdString();
        EXPECT_FALSE(row.change);
        marked += row.enabled ? 1 : 0;
    }
    EXPECT_GT(marked, 10);
    EXPECT_EQ(window->maplist.size(), Module1::mapdict.size());
    // cm.map is a MixedMap of the distribution's updmap.cfg.
    const int cm = rowOf(window, "cm.map");
    EXPECT_EQ(window->model->data(window->model->index(cm, 1)).toString(), "X");
    EXPECT_TRUE(window->model->rows()[cm].mixed);

    // A click anywhere in a check-box cell ticks it; another unticks it.
    click(window, cm, UpdmapListModel::ChangeColumn);
    EXPECT_TRUE(window->model->rows()[cm].change);
    EXPECT_EQ(window->mrow, cm);
    click(window, cm, UpdmapListModel::MixedColumn);
    EXPECT_FALSE(window->model->rows()[cm].mixed);
    click(window, cm, UpdmapListModel::ChangeColumn);
    EXPECT_FALSE(window->model->rows()[cm].change);

    // No tick: "Update" runs nothing and the window stays.
    RecordingPrivileged privileged;
    window->PushButton1->click();
    EXPECT_TRUE(privileged.calls.isEmpty());
    EXPECT_TRUE(window->isVisible());

    // The menu command again brings the same window, its ticks kept.
    click(window, cm, UpdmapListModel::ChangeColumn);
    EXPECT_EQ(open(), window);
    EXPECT_TRUE(window->model->rows()[cm].change);
}

TEST_F(UpdmapWindowTest, PersonalMethodReallyDisablesAMap)
{
    start(0);
    BPrefs::setValue("sudo", 0);
    const QString personal =
        TexSandbox::kpsewhich({"-var-value=TEXMFCONFIG"}) + "/web2c/updmap.cfg";
    ASSERT_FALSE(QFileInfo::exists(personal));
    QPointer<class UpdmapWindow> window = open();
    EXPECT_EQ(window->Label2->text(), "No personal updmap.cfg yet: the first change makes it.");
    EXPECT_FALSE(QFileInfo::exists(personal)) << "opening the window copies nothing";
    EXPECT_TRUE(listed("updmap-user", "enabled").contains("charter.map"));
    const int charter = rowOf(window, "charter.map");
    EXPECT_TRUE(window->model->rows()[charter].enabled);
    window->model->setData(window->model->index(charter, UpdmapListModel::ChangeColumn),
                           Qt::Checked, Qt::CheckStateRole);

    RecordingPrivileged privileged(true);
    Module1::sudoStatus = -1;
    window->PushButton1->click();
    // The personal chain asks for no administrator rights: it runs as the user.
    EXPECT_TRUE(privileged.calls.isEmpty());
    EXPECT_EQ(Module1::sudoStatus, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull() || !window->isVisible()) << "closed after the update";

    // The refresh cycle repeats the start-up alerts: the master maps are personal now.
    ui.texts.clear();
    EXPECT_TRUE(listed("updmap-user", "disabled").contains("charter.map"));
    EXPECT_TRUE(QFileInfo::exists(personal));
    // The refresh cycle read the new state: the personal master maps are active now.
    EXPECT_TRUE(Module1::psfonts.startsWith(TexSandbox::kpsewhich({"-var-value=TEXMFVAR"})));

    // A fresh window shows the map as no longer enabled.
    EXPECT_FALSE(open()->model->rows()[rowOf(UpdmapWindow(), "charter.map")].enabled);
}

// The "updmap diffs" tab shows what the personal copy changes as updmap lists
// it (not every distribution map the copy does not repeat), and follows a
// change made in this window at once, with "Personal" chosen before and after.
TEST_F(UpdmapWindowTest, TheDiffsTabShowsWhatTheCopyChangesAndFollowsAChange)
{
    ASSERT_EQ(Platform::runProgram(Platform::texProgram("updmap-user"),
                                   {"--nohash", "--nomkmap", "--disable", "euler.map"}, {}, -1)
                  .exitCode,
              0);
    start(0);
    BPrefs::setValue("sudo", 0);
    class Window1* main = Window1();
    ASSERT_TRUE(main->RadioButton1[1]->isChecked());
    const auto shown = [](const QPlainTextEdit* area) {
        QStringList lines = MapDiffs::areaLines(area->toPlainText());
        lines.removeAll(QString());
        return lines;
    };
    EXPECT_EQ(shown(main->TextArea1), QStringList{"Map euler.map"});
    EXPECT_TRUE(shown(main->TextArea2).isEmpty());

    QPointer<class UpdmapWindow> window = open();
    window->model->setData(
        window->model->index(rowOf(window, "charter.map"), UpdmapListModel::ChangeColumn),
        Qt::Checked, Qt::CheckStateRole);
    RecordingPrivileged privileged(true);
    window->PushButton1->click();
    ui.texts.clear(); // the refresh cycle's start-up alerts

    ASSERT_TRUE(main->RadioButton1[1]->isChecked());
    EXPECT_EQ(shown(main->TextArea1), QStringList({"Map charter.map", "Map euler.map"}));
    EXPECT_EQ(Module1::main_user, QStringList({"Map charter.map", "Map euler.map"}));
    // Save without edits writes the two deletions, and runs nothing.
    main->PushButton3->click();
    QFile disable(sandbox.home() + "/disable.txt");
    ASSERT_TRUE(disable.open(QIODevice::ReadOnly));
    EXPECT_EQ(disable.readAll(), "Map charter.map\nMap euler.map\n");
    EXPECT_TRUE(privileged.calls.isEmpty());
}

// updmap cannot list the maps: the window says so, and "Update", which would
// take every map for disabled, switches nothing.
TEST_F(UpdmapWindowTest, UnlistableMapsSwitchNothing)
{
    start(1);
    const FailingTexProgram broken(sandbox.root() + "/bin/broken", "updmap-sys");
    QPointer<class UpdmapWindow> window = open();
    EXPECT_EQ(ui.texts, QStringList{"The maps could not be listed: updmap-sys --listmaps ended "
                                    "with status 3.\nthis updmap is broken\nNo map can be "
                                    "switched here until they can be listed."});
    ui.texts.clear();
    EXPECT_FALSE(window->PushButton1->isEnabled());
}

TEST_F(UpdmapWindowTest, SystemMethodsHandOverTheirExactChains)
{
    const QString sys = shq(Platform::texProgram("updmap-sys"));
    const QString mktexlsr = "/usr/bin/sudo " + shq(Platform::texProgram("mktexlsr"));
    addLocalMap();
    for (const int method : {1, 2}) {
        SCOPED_TRACE(method);
        start(method);
        BPrefs::setValue("sudo", 1);
        class UpdmapWindow* window = open();
        // cm.map enabled, to be disabled; kwlocal.map of the local tree, not
        // enabled, to be enabled as a MixedMap.
        const int cm = rowOf(window, "cm.map");
        const int kw = rowOf(window, "kwlocal.map");
        window->model->setData(window->model->index(cm, UpdmapListModel::ChangeColumn), Qt::Checked,
                               Qt::CheckStateRole);
        window->model->setData(window->model->index(kw, UpdmapListModel::ChangeColumn), Qt::Checked,
                               Qt::CheckStateRole);
        window->model->setData(window->model->index(kw, UpdmapListModel::MixedColumn), Qt::Checked,
                               Qt::CheckStateRole);
        RecordingPrivileged privileged;
        window->PushButton1->click();
        const QString prefix = method == 1 ? "/usr/bin/sudo -H " : "/usr/bin/sudo ";
        ASSERT_EQ(privileged.calls.size(), 1);
        EXPECT_TRUE(privileged.calls[0].terminal);
        const Platform::Chain& chain = privileged.calls[0].chain;
        EXPECT_EQ(chain.texts(),
                  QStringList(
                      {mktexlsr, "echo y | " + prefix + sys + " --nohash --nomkmap --syncwithtrees",
                       prefix + sys + "  --nohash --nomkmap --disable 'cm.map'",
                       prefix + sys + "  --nohash --nomkmap --enable 'MixedMap=kwlocal.map'",
                       prefix + sys + " "}));
        // Each rewrites what TeX reads: a Stop lets it run to its end, and a
        // failed one stops the rest.
        for (const Platform::Step& step : chain.steps()) {
            EXPECT_EQ(step.rule, Platform::StopRule::RunsToEnd) << step.text.toStdString();
            if (&step != &chain.steps().first())
                EXPECT_EQ(step.join, Platform::StepJoin::OnlyAfterOk) << step.text.toStdString();
        }
        EXPECT_EQ(ui.texts, QStringList{kTerminal});
        ui.texts.clear();
        resetApplication();
    }
}

TEST_F(UpdmapWindowTest, PersonalMapsAndMessagesByMethod)
{
    const QString home = TexSandbox::kpsewhich({"-var-value=TEXMFHOME"});
    writeFile(home + "/fonts/map/dvips/kw/kwhome.map", "kwhomer KwHome\n");
    writeFile(TexSandbox::kpsewhich({"-var-value=TEXMFCONFIG"}) + "/web2c/updmap.cfg",
              "#! MixedMap kwhome.map\n");
    for (const int method : {1, 2, 0}) {
        SCOPED_TRACE(method);
        start(method);
        ASSERT_TRUE(Module1::hasPcfg);
        class UpdmapWindow* window = open();
        window->Event_Activate(); // a second activation shows nothing
        const bool listedHome = window->model
                                    ->match(window->model->index(0, 0), Qt::DisplayRole,
                                            "kwhome.map", 1, Qt::MatchExactly)
                                    .size() == 1;
        EXPECT_EQ(listedHome, method != 1);
        EXPECT_EQ(window->maplist.contains("kwhome.map"), true);
        EXPECT_EQ(ui.texts, method == 1 ? QStringList{kWarning} : QStringList());
        EXPECT_EQ(window->Label2->text(),
                  method == 1 ? "Map files in personal folders not listed." : "");
        if (method != 1) {
            EXPECT_TRUE(window->model->rows()[rowOf(window, "kwhome.map")].mixed)
                << "a disabled MixedMap line of the personal copy";
        }
        ui.texts.clear();
        resetApplication();
    }
}

TEST_F(UpdmapWindowTest, PersonalMasterMapsWithASystemMethodMarkNothing)
{
    start(1);
    Module1::hasPmaps = true;
    class UpdmapWindow* window = open();
    EXPECT_EQ(ui.texts, QStringList{"ALERT!! You have copies of pdftex.map, etc, in your personal "
                                    "areas. This is inconsistent with your updmap preference.\n"
                                    "You should delete the personal versions before proceeding."});
    ui.texts.clear();
    EXPECT_FALSE(window->model->rows().isEmpty());
    for (const Module1::MapListRow& row : window->model->rows())
        EXPECT_FALSE(row.enabled) << row.name.toStdString();
    Module1::hasPmaps = false;
}

TEST_F(UpdmapWindowTest, ContextualMenuRevealsAndPreviewsTheClickedMap)
{
    addLocalMap();
    start(2);
    class UpdmapWindow* window = open();
    RecordingDesktop desktop;
    const int kw = rowOf(window, "kwlocal.map");
    click(window, kw, 0);
    EXPECT_EQ(window->mrow, kw);

    window->Listbox1_ContextualMenuAction("Show file in file manager");
    EXPECT_EQ(desktop.revealed, QStringList{Module1::mapdict.value("kwlocal.map")});

    window->Listbox1_ContextualMenuAction("Preview");
    class TextWindow* text = TextWindow();
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->TextArea1->toPlainText(), "kwlocalr KwLocal\n");
    EXPECT_EQ(text->saveable, 0);

    // The file has gone since the window was filled.
    QFile::remove(Module1::mapdict.value("kwlocal.map"));
    window->Listbox1_ContextualMenuAction("Show file in file manager");
    EXPECT_EQ(ui.texts, QStringList{"Item not found: " + Module1::mapdict.value("kwlocal.map")});
    ui.texts.clear();
    EXPECT_EQ(desktop.revealed.size(), 1);
}
