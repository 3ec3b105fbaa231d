#pragma once
// Opens every window of the program in turn, as a user reaches it, once the
// program has started: each window that a command of the File and Info menus
// opens (the command chosen from its menu, so that a new command's window is
// reached too), then the windows that other windows open, and those that a
// click inside a tool window opens, clicked as a user clicks. Each is handed
// to visit while it is shown, then closed.
#include "app/menubar1.h"
#include "fontnames/sourcewindow.h"
#include "installers/afm2tfm/choosefontfamilydialog.h"
#include "mainwindow/prefswindow.h"
#include "mainwindow/textwindow.h"
#include "mainwindow/window1.h"
#include "maps/updmapchoiceswin.h"
#include "mathfonts/mathtime/mathtimewin.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "tds/tdswindow.h"
#include "tests/kit/fontsitestandin.h"
#include "tests/kit/mathtimestandin.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"
#include "tracer/custominputdialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using WindowVisit = std::function<void(const QString& name, QWidget* window)>;

// The MathTime window opens only where its fonts are: a stand-in in the
// sandbox's personal tree. The FontSite window opens only where it finds the
// CD and its support files: a stand-in in the sandbox's home folder.
inline void installWindowPrerequisites()
{
    const QString texmf = MathTimeStandIn::sandboxTexmfHome();
    ASSERT_TRUE(MathTimeStandIn::install(texmf));
    ASSERT_TRUE(MathTimeStandIn::installSupportTree(texmf));
    FontSiteStandIn::Layout fontsite;
    QString error;
    ASSERT_TRUE(
        FontSiteStandIn::build(TexSandbox::current()->home() + "/Downloads", &fontsite, &error))
        << error.toStdString();
}

namespace everywindow {

// The windows shown now, but the main window.
inline QSet<QWidget*> shownWindows()
{
    QSet<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget->isVisible() && widget != Window1() &&
            (type == Qt::Window || type == Qt::Dialog))
            shown.insert(widget);
    }
    return shown;
}

// Closing defers the deletion of a window, so every pointer stays good
// until the posted deletions run.
inline void closeAll(const QSet<QWidget*>& windows)
{
    for (QWidget* window : windows)
        window->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Chooses every command of the menu and visits the windows it opened; a
// modal one is visited while it runs, through the scripted Ui.
inline void visitMenu(QMenu* menu, ScriptedUi& ui, const WindowVisit& visit)
{
    // Commands that open no window of their own: Quit, the deletions, which
    // ask first, and the MinionPro installation, which asks for its fonts'
    // folder and reports in the main window.
    const QStringList withoutWindow = {"FileQuit", "FileDeleteHiddenFolder", "FileDeleteTexmfvar",
                                       "FileInstallMinionPro"};
    for (QAction* command : menu->actions()) {
        const QString name = command->objectName();
        if (command->isSeparator() || !command->isEnabled() || withoutWindow.contains(name))
            continue;
        SCOPED_TRACE(name.toStdString());
        int visited = 0;
        ui.onModal([&](QDialog* dialog) {
            dialog->show();
            QApplication::processEvents();
            visit(name, dialog);
            ++visited;
            dialog->reject();
        });
        const QSet<QWidget*> before = shownWindows();
        command->trigger();
        QApplication::processEvents();
        const QSet<QWidget*> opened = shownWindows() - before;
        for (QWidget* window : opened) {
            visit(opened.size() == 1 ? name : name + "-" + window->windowTitle(), window);
            ++visited;
        }
        EXPECT_GT(visited, 0) << "the command opened no window";
        ui.forgetModalHandlers(); // the handler of a command that ran none
        closeAll(shownWindows());
    }
}

// A MathTime master folder as an earlier build leaves it: the text glyphs'
// metrics and the picture of the first glyph, here the reference font's own
// numbers and picture from the application folder.
inline QString mathTimeMaster()
{
    const QDir app(Platform::appFolder());
    const QString master = TexSandbox::current()->documents() + "/MathTime master";
    const std::pair<QString, QString> files[] = {{"mt2vitals.txt", "metrics"},
                                                 {"img/mtp1.png", "imgs/gl1.png"}};
    for (const auto& [from, to] : files) {
        QFile source(app.filePath(from));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << source.fileName().toStdString();
        writeFile(master + "/" + to, source.readAll());
    }
    return master;
}

// The windows that a click inside the MathTime window opens: the glyph
// adjustment editor, modal, on a double-click on a glyph's name, and "Other
// substitutions" from its button.
inline void visitMathTimeWindows(ScriptedUi& ui, const WindowVisit& visit)
{
    SCOPED_TRACE("MathTime");
    const QList<QAction*> commands = MenuBar1()->FileMenu->actions();
    const auto command = std::find_if(commands.begin(), commands.end(), [](QAction* action) {
        return action->objectName() == "FileFontinstMath";
    });
    ASSERT_NE(command, commands.end());
    (*command)->trigger();
    QApplication::processEvents();
    QPointer<class MathtimeWin> mathtime = MathtimeWin();
    ASSERT_TRUE(mathtime && mathtime->isVisible());
    mathtime->Listbox2_DropObject({mathTimeMaster()});
    ASSERT_TRUE(mathtime->ready);

    int visited = 0;
    ui.onModal([&](QDialog* editor) {
        visit("MathTimeGlyphAdjustments", editor);
        ++visited;
        editor->reject();
    });
    const ListBox* glyphs = mathtime->Listbox1;
    const QPoint firstName(glyphs->header()->sectionViewportPosition(0) +
                               glyphs->columnWidth(0) / 2,
                           glyphs->visualItemRect(glyphs->topLevelItem(0)).center().y());
    QTest::mouseDClick(glyphs->viewport(), Qt::LeftButton, {}, firstName);
    EXPECT_EQ(visited, 1) << "the double-click opened no glyph editor";
    ui.forgetModalHandlers();

    const QSet<QWidget*> before = shownWindows();
    QTest::mouseClick(mathtime->PushButton9, Qt::LeftButton);
    QApplication::processEvents();
    const QSet<QWidget*> opened = shownWindows() - before;
    ASSERT_EQ(opened.size(), 1) << "Other substitutions";
    visit("OtherSubstitutions", *opened.begin());
    closeAll(shownWindows());
}

} // namespace everywindow

inline void visitEveryWindow(ScriptedUi& ui, const WindowVisit& visit)
{
    everywindow::visitMenu(MenuBar1()->FileMenu, ui, visit);
    everywindow::visitMenu(MenuBar1()->ViewMenu, ui, visit);

    // Opened by other windows.
    int tdsResult = 0;
    std::unique_ptr<TDSwindow> tds;
    const std::pair<const char*, std::function<QWidget*()>> windows[] = {
        {"TextWindow", [] { return TextWindow(); }},
        {"Preferences", [] { return PrefsWindow(); }},
        {"UpdmapOptions", [] { return updmapchoicesWin(); }},
        {"TDSCheck",
         [&] {
             tds = std::make_unique<TDSwindow>(tdsResult);
             return tds.get();
         }},
        {"CustomInput", [] { return CustomInput(); }},
        {"Source", [] { return SourceWindow(); }},
        {"ChooseFontFamily", [] { return ChooseFontFamily(); }},
    };
    for (const auto& [name, open] : windows) {
        SCOPED_TRACE(name);
        QPointer<QWidget> window = open();
        ASSERT_NE(window, nullptr);
        window->show();
        QApplication::processEvents();
        visit(name, window);
        everywindow::closeAll(everywindow::shownWindows());
    }

    // Opened by a click inside a tool window.
    everywindow::visitMathTimeWindows(ui, visit);
}
