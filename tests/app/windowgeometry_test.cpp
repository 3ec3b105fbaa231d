// Every window of the program opens within the available geometry of a
// 1280 x 800 screen, frame and all, with the program started as it starts.
#include "app/startup.h"
#include "catalogue/catalogfdwindow.h"
#include "catalogue/duplicateswindow.h"
#include "catalogue/kpsewhichwin.h"
#include "fontnames/adobeafmwin.h"
#include "fontnames/filechoosewindow.h"
#include "fontnames/fontdbwindow.h"
#include "fontnames/sourcewindow.h"
#include "fontnames/toberrywin.h"
#include "mainwindow/aboutwindow.h"
#include "mainwindow/prefswindow.h"
#include "mainwindow/textwindow.h"
#include "mainwindow/window1.h"
#include "maps/searchmapwindow.h"
#include "maps/updmapchoiceswin.h"
#include "maps/updmapwindow.h"
#include "removal/uninstallfontwin.h"
#include "tds/tdswindow.h"
#include "tests/app/appreset.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"
#include "tracer/custominputdialog.h"
#include "tracer/tracestywindow.h"
#include "viewers/dviwindow.h"
#include "viewers/tfmwindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScreen>

#include <functional>
#include <memory>

TEST(WindowGeometry, EveryWindowOpensWithinTheScreen)
{
    TexSandbox sandbox(false);
    ScriptedUi ui;
    resetApplication();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    _MakeDefaultView();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // ctest gives the tests this screen (tests/CMakeLists.txt).
    ASSERT_EQ(screen->geometry().size(), QSize(1280, 800));
    const QRect available = screen->availableGeometry();

    int tdsResult = 0;
    std::unique_ptr<TDSwindow> tds;
    const std::pair<const char*, std::function<QWidget*()>> windows[] = {
        {"main window", [] { return Window1(); }},
        {"text window", [] { return TextWindow(); }},
        {"preferences", [] { return PrefsWindow(); }},
        {"about", [] { return AboutWindow(); }},
        {"updmap window", [] { return UpdmapWindow(); }},
        {"updmap options", [] { return updmapchoicesWin(); }},
        {"search maps", [] { return searchmapwindow(); }},
        {"TDS check",
         [&] {
             tds = std::make_unique<TDSwindow>(tdsResult);
             return tds.get();
         }},
        {"trace .sty", [] { return TraceSty(); }},
        {"custom input", [] { return CustomInput(); }},
        {"search TeX trees", [] { return kpsewhichwin(); }},
        {"duplicates", [] { return DuplicatesWindow(); }},
        {"fd catalogue", [] { return CatalogfdWindow(); }},
        {"uninstall font family", [] { return UninstallFontWin(); }},
        {"examine DVI", [] { return DVIwindow(); }},
        {"TFM", [] { return TFMWindow(); }},
        {"known fonts", [] { return FontDBWindow(); }},
        {"Berry names", [] { return ToBerryWin(); }},
        {"x-height", [] { return filechoose(); }},
        {"source", [] { return SourceWindow(); }},
        {"Adobe AFMs", [] { return AdobeAFMWin(); }},
    };
    for (const auto& [name, open] : windows) {
        SCOPED_TRACE(name);
        QPointer<QWidget> window = open();
        ASSERT_NE(window, nullptr);
        window->show();
        QApplication::processEvents();
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(available.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        if (window && window != Window1())
            window->close();
    }
    resetApplication();
}
