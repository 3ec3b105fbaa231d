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
#include "mathfonts/alphabets/mathalph2window.h"
#include "mathfonts/alphabets/mathalphabetwin.h"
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
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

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

// Chooses the File menu's command of that name; false when there is none.
inline bool chooseFileCommand(const QString& name)
{
    for (QAction* command : MenuBar1()->FileMenu->actions()) {
        if (command->objectName() == name) {
            command->trigger();
            QApplication::processEvents();
            return true;
        }
    }
    return false;
}

// The middle of the name cell (the first column) of a glyph list's row.
inline QPoint nameCell(const ListBox* glyphs, int row)
{
    return {glyphs->header()->sectionViewportPosition(0) + glyphs->columnWidth(0) / 2,
            glyphs->visualItemRect(glyphs->topLevelItem(row)).center().y()};
}

// Copies files of the application folder into folder; each pair names the
// source and its name in folder.
inline void copyAppFiles(const QString& folder, const QList<std::pair<QString, QString>>& files)
{
    const QDir app(Platform::appFolder());
    for (const auto& [from, to] : files) {
        QFile source(app.filePath(from));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << source.fileName().toStdString();
        writeFile(folder + "/" + to, source.readAll());
    }
}

// A MathTime master folder as an earlier build leaves it: the text glyphs'
// metrics and the picture of the first glyph, here the reference font's own
// numbers and picture from the application folder.
inline QString mathTimeMaster()
{
    const QString master = TexSandbox::current()->documents() + "/MathTime master";
    copyAppFiles(master, {{"mt2vitals.txt", "metrics"}, {"img/mtp1.png", "imgs/gl1.png"}});
    return master;
}

// The windows that a click inside the MathTime window opens: the glyph
// adjustment editor, modal, on a double-click on a glyph's name, and "Other
// substitutions" from its button.
inline void visitMathTimeWindows(ScriptedUi& ui, const WindowVisit& visit)
{
    SCOPED_TRACE("MathTime");
    ASSERT_TRUE(chooseFileCommand("FileFontinstMath"));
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
    QTest::mouseDClick(mathtime->Listbox1->viewport(), Qt::LeftButton, {},
                       nameCell(mathtime->Listbox1, 0));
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

// A math alphabet master folder as a finished job leaves it: its settings
// (a calligraphic alphabet made from the Euler script font), an adjustment,
// the base font's letter metrics and the pictures of the 52 letters. The
// reference font's numbers and pictures from the application folder stand in
// for the measured ones; its first 52 rows are the same letters.
inline QString mathAlphabetMaster()
{
    const QString master = TexSandbox::current()->documents() + "/Math alphabet master";
    const QString base = TexSandbox::kpsewhich({"eusm10.tfm"});
    EXPECT_FALSE(base.isEmpty());
    writeFile(master + "/settings", "srctfmname=eusm10\nsrctfmpath=" + base.toUtf8() +
                                        "\nnewtfm=euscal\nnewsty=euscal\nkind=0\nspacing=50\n"
                                        "spacingmethod=0\nspacingactive=0\n");
    writeFile(master + "/adjustments", "A:0:12:0:0\n");
    QFile vitals(QDir(Platform::appFolder()).filePath("mt2vitals.txt"));
    EXPECT_TRUE(vitals.open(QIODevice::ReadOnly)) << vitals.fileName().toStdString();
    QByteArray metrics;
    for (int row = 0; row < 52 && !vitals.atEnd(); ++row)
        metrics += vitals.readLine();
    writeFile(master + "/metrics", metrics);
    QList<std::pair<QString, QString>> pictures;
    for (int number = 1; number <= 52; ++number)
        pictures.append(
            {QString("img/mtp%1.png").arg(number), QString("imgs/gl%1.png").arg(number)});
    copyAppFiles(master, pictures);
    return master;
}

// A real right-click on the glyph list's row, then its contextual menu's
// entry chosen with the keyboard.
inline void chooseFromContextualMenu(ListBox* glyphs, int row, const QString& entry)
{
    const QPoint position = nameCell(glyphs, row);
    QTest::mousePress(glyphs->viewport(), Qt::RightButton, {}, position);
    QTest::mouseRelease(glyphs->viewport(), Qt::RightButton, {}, position);
    // Shared: without a menu the timer fires after this returns.
    const auto chosen = std::make_shared<bool>(false);
    QTimer::singleShot(0, [chosen, entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            if (action->text() == entry && action->isEnabled()) {
                menu->setActiveAction(action);
                *chosen = true;
            }
        }
        if (*chosen)
            QTest::keyClick(menu, Qt::Key_Return);
        else
            menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, position,
                            glyphs->viewport()->mapToGlobal(position));
    QApplication::sendEvent(glyphs->viewport(), &event);
    EXPECT_TRUE(*chosen) << entry.toStdString() << " was not in the menu, or disabled";
}

// "Add Math Alphabet" with a finished job's master folder dropped on it and
// built with "Process", as a user comes back to a job, and the windows that a
// click in its glyph list opens: the glyph adjustment editor, modal, on a
// double-click on a letter's name, and "Edit Glyph Metrics" from the
// contextual menu of a selected letter. The build named the newest work
// folder, so the metrics window's preview is typeset from it for real.
inline void visitMathAlphabetWindows(ScriptedUi& ui, const WindowVisit& visit)
{
    SCOPED_TRACE("Add Math Alphabet");
    const qsizetype shown = ui.texts.size();
    ASSERT_TRUE(chooseFileCommand("FileAddmathalphabet"));
    QPointer<class MathAlphabetWin> window = MathAlphabetWin();
    ASSERT_TRUE(window && window->isVisible());
    window->Listbox2_DropObject({mathAlphabetMaster()});
    ASSERT_TRUE(window->ready);
    ASSERT_FALSE(window->needglyphs) << "the letter pictures were not found";
    QTest::mouseClick(window->PushButton1, Qt::LeftButton);
    ASSERT_TRUE(window->PushButton2->isEnabled())
        << "the build failed: " << window->TextArea1->toPlainText().toStdString() << "\n"
        << ui.texts.join("\n").toStdString();
    visit("AddMathAlphabetJob", window);

    int visited = 0;
    ui.onModal([&](QDialog* editor) {
        visit("MathAlphabetGlyphAdjustments", editor);
        ++visited;
        editor->reject();
    });
    QTest::mouseDClick(window->Listbox1->viewport(), Qt::LeftButton, {},
                       nameCell(window->Listbox1, 0));
    EXPECT_EQ(visited, 1) << "the double-click opened no glyph editor";
    ui.forgetModalHandlers();

    const QSet<QWidget*> before = shownWindows();
    chooseFromContextualMenu(window->Listbox1, 0, "Show glyph with background");
    QApplication::processEvents();
    const QSet<QWidget*> opened = shownWindows() - before;
    ASSERT_EQ(opened.size(), 1) << "Edit Glyph Metrics";
    const auto* metrics = dynamic_cast<class MathAlph2*>(*opened.begin());
    ASSERT_NE(metrics, nullptr);
    EXPECT_FALSE(metrics->pic.isNull())
        << "no preview: " << window->TextArea1->toPlainText().toStdString() << "\n"
        << ui.texts.join("\n").toStdString();
    visit("EditGlyphMetrics", *opened.begin());
    EXPECT_EQ(ui.texts.mid(shown), QStringList()) << "the job's windows said something";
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
    everywindow::visitMathAlphabetWindows(ui, visit);
}
