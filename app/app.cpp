/*
 * Ties menu commands to the windows and tools they open, and runs the program's opening, quitting
 * and Window menu rebuild. A menu item hands its name to dispatch, which finds the handler in a
 * table filled by _ApplicationAddMenuHandlers and calls it; most handlers bring a window to the
 * front. The Window menu works by position instead: its rebuild and its handler both read
 * Platform::openWindows, so item i stands for window i. The application object must exist before
 * handlers are bound, because they capture its pointer. On quitting, the windows close first, then
 * Event_Close runs, and the event loop is stopped last.
 */
#include "app/app.h"

#include "app/menubar1.h"
#include "catalogue/catalogfdwindow.h"
#include "catalogue/duplicateswindow.h"
#include "catalogue/fdsearch.h"
#include "catalogue/kpsewhichwin.h"
#include "catalogue/makesample.h"
#include "core/bprefs.h"
#include "core/init.h"
#include "core/joblog.h"
#include "core/maintenance.h"
#include "core/mapscan.h"
#include "core/module1.h"
#include "core/programhooks.h"
#include "fontnames/adobeafmwin.h"
#include "fontnames/filechoosewindow.h"
#include "fontnames/fontdbwindow.h"
#include "fontnames/toberrywin.h"
#include "installers/afm2tfm/afm2tfmwin.h"
#include "installers/afm2tfm/grabfsfontwin.h"
#include "installers/fontinst/fontinstwindow.h"
#include "installers/opentype/lcdftoolswindow.h"
#include "installers/opentype/minionproinstall.h"
#include "installers/opentype/otfinstwindow.h"
#include "mainwindow/aboutwindow.h"
#include "mainwindow/mainwindowface.h"
#include "mainwindow/window1.h"
#include "maps/searchmapwindow.h"
#include "maps/updmapwindow.h"
#include "mathfonts/alphabets/mathalphabetwin.h"
#include "mathfonts/mathtime/mathtimewin.h"
#include "platform/desktop.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "removal/uninstallfontwin.h"
#include "tracer/samplerequest.h"
#include "tracer/tracestywindow.h"
#include "viewers/dviwindow.h"
#include "viewers/tfmwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Null outside the object's life, which callers such as the menu bar test for. The keyword class
// is needed because the function App hides the class of the same name.
class App* g_app = nullptr;

// The Window menu's text for a window: its title, "Main Window" for the main one.
QString windowMenuText(const QWidget* window)
{
    const QString title = window->windowTitle();
    // The main window is recognised by its title alone, in any letter case, so a change of that
    // title must be made here too.
    if (title.compare(u"Kernwick"_s, Qt::CaseInsensitive) == 0)
        return u"Main Window"_s;
    // replace works in place and title is const, hence the copy. "Maps & fonts" becomes "Maps &&
    // fonts", which a menu shows with one ampersand.
    QString text = title;
    return text.replace(u'&', u"&&"_s); // no access keys from titles
}

} // namespace

App::App()
{
    // The hooks below capture this object, so they must not outlast it; the destructor takes them
    // back.
    g_app = this;
    Module1::programHooks.quit = [this](int exitCode) { quit(exitCode); };
    Module1::programHooks.quitRequested = [this] { return quitRequested(); };
}

App::~App()
{
    // If another App has been constructed since, the global pointer and the hooks belong to that
    // one and must survive this object's end.
    if (g_app != this)
        return;
    g_app = nullptr;
    Module1::programHooks.quit = nullptr;
    Module1::programHooks.quitRequested = nullptr;
}

class App* App()
{
    return g_app;
}

// Runs before the event loop starts, while _Startup holds back the main window's activation. If
// the scan calls the quit hook, main finds quitRequested true and returns the exit code without
// starting the loop.
void App::Event_Open()
{
    // The start-up scan tells every competing pair of map files.
    Module1::scannedMaps.clear();
    Module1::init();
}

// Runs after the windows have closed, so that anything their close handlers still log or change in
// the preferences comes before the log is ended and the preferences are saved.
void App::Event_Close()
{
    if (Module1::logtos)
        Module1::endjoblog();
    BPrefs::Save();
}

// Cuts the array down to element 0, then appends one item for each further window: with three
// windows open, elements 1 and 2 are added. The texts are set afterwards from the same list, so
// that item and window positions agree.
void App::Event_EnableMenuItems()
{
    class MenuBar1* bar = MenuBar1();
    const QList<QWidget*> windows = Platform::openWindows();
    const int n = int(windows.size());

    // Remove every element but 0, whatever an earlier rebuild left.
    for (int i = bar->aWindowCount() - 1; i >= 1; --i)
        bar->removeWindowItem(i);
    for (int i = 1; i < n; ++i)
        bar->addWindowItem();
    CountWindowMenuItems = n;

    QAction* first = bar->aWindow(0);
    // Element 0 cannot be removed, so with no window open it is hidden and disabled instead. The
    // next rebuild that finds a window shows it again.
    if (n == 0) {
        first->setVisible(false);
        first->setEnabled(false);
        return;
    }
    first->setVisible(true);
    for (int i = 0; i < n; ++i) {
        QAction* item = bar->aWindow(i);
        item->setText(windowMenuText(windows.at(i)));
        item->setEnabled(true);
    }
}

bool App::dispatch(const QString& itemName, int index)
{
    const auto handler = m_handlers.constFind(itemName);
    if (handler == m_handlers.constEnd())
        return false;
    // A handler must not register another one while it runs: the insertion may move the stored
    // function that is being called.
    return (*handler)(index);
}

bool App::hasHandler(const QString& itemName) const
{
    return m_handlers.contains(itemName);
}

// A second registration under the same name replaces the first. The command states are refreshed
// at once, so the menu item becomes enabled as soon as its handler is known.
void App::registerHandler(const QString& itemName, Handler handler)
{
    m_handlers.insert(itemName, std::move(handler));
    MenuBar1()->updateCommandStates();
}

// Two flags mark the course of a quit. m_quitting is set on entry and turns away a nested call,
// for instance from a close handler, so the first caller's exit code stands. m_quitRequested is
// set only after Event_Close, so quitRequested stays false while windows are closing.
void App::quit(int exitCode)
{
    if (m_quitting)
        return;
    m_quitting = true;
    // Must be set before closeOpenWindows reaches the main window. The existence test comes first
    // because Window1() can create the window.
    if (mainWindowExists())
        Window1()->closingForQuit = true;
    closeOpenWindows();
    Event_Close();
    // Both values are stored before the call to exit, since during start-up there is no loop to
    // stop and main reads them instead.
    m_quitRequested = true;
    m_exitCode = exitCode;
    QCoreApplication::exit(exitCode); // does nothing before the event loop runs
}

// Works from its own list of guarded pointers, because closing one window can delete others. The
// main window is kept out of that list and closed last.
void App::closeOpenWindows()
{
    QPointer<QWidget> mainWindow;
    if (mainWindowExists())
        mainWindow = Window1();
    QList<QPointer<QWidget>> others;
    for (QWidget* window : Platform::openWindows()) {
        if (window != mainWindow)
            others << window;
    }
    // A close handler may close other windows; each is closed once at most.
    for (const QPointer<QWidget>& window : std::as_const(others)) {
        // A window closed in the meantime is either deleted, and then null here, or hidden, and
        // then fails isVisible. The result of close is not used, so a window that refuses does not
        // stop the quit.
        if (window && window->isVisible())
            window->close();
    }
    if (mainWindow)
        mainWindow->close();
}

bool App::_FileDeleteHiddenFolder_Action()
{
    Module1::deletehiddenfolder();
    return true;
}

// The deletion stands first in the condition, so it is attempted even without a main window; the
// refresh follows only if it returned true.
bool App::_FileDeleteTexmfvar_Action()
{
    // The user is asked first; afterwards the main window shows the maps in use anew.
    if (Module1::deleteTexmfvar(true) && mainWindowExists())
        Window1()->Refresh();
    return true;
}

// The pattern of most handlers here: an accessor function supplies the window, bringToFront shows
// it, and true travels back through dispatch as "handled".
bool App::_FileAbout_Action()
{
    Desktop::instance().bringToFront(AboutWindow());
    return true;
}

bool App::_FileConvertnamestoBerryform_Action()
{
    Desktop::instance().bringToFront(ToBerryWin());
    return true;
}

bool App::_FileAfm2tfm_Action()
{
    Desktop::instance().bringToFront(afm2tfmWin());
    return true;
}

bool App::_FileGrabFSFontFamily_Action()
{
    // A window that could not read the catalogue has said why and is gone.
    if (class GrabFSFont* window = GrabFSFont())
        Desktop::instance().bringToFront(window);
    return true;
}

bool App::_FileFindAllDuplicates_Action()
{
    Desktop::instance().bringToFront(DuplicatesWindow());
    return true;
}

bool App::_ViewTraceSty_Action()
{
    Desktop::instance().bringToFront(TraceSty());
    return true;
}

bool App::_ViewTFM_Action()
{
    Desktop::instance().bringToFront(TFMWindow());
    return true;
}

bool App::_InfoExamineDVI_Action()
{
    Desktop::instance().bringToFront(DVIwindow());
    return true;
}

bool App::_ViewKnownfonts_Action()
{
    Desktop::instance().bringToFront(FontDBWindow());
    return true;
}

bool App::_ViewAdobeAFMs_Action()
{
    Desktop::instance().bringToFront(AdobeAFMWin());
    return true;
}

bool App::_ViewSearchTeXTrees_Action()
{
    Desktop::instance().bringToFront(kpsewhichwin());
    return true;
}

bool App::_InfoGetxheight_Action()
{
    class filechoose* window = filechoose();
    // Set on each run of the command, before the window comes to the front, so the title is right
    // for a window that was already open too.
    window->setWindowTitle(u"Specify Font (extension optional)"_s);
    Desktop::instance().bringToFront(window);
    return true;
}

bool App::_InfoCataloguefdfiles_Action()
{
    // Built once per run, unless the last build found no .fd file.
    if (Module1::fdCatalogueNeeded())
        showFdReport(Module1::fdsearch());
    // Must come after the build: a new catalogue window counts the table's rows in its constructor
    // and would otherwise show the old number.
    Desktop::instance().bringToFront(CatalogfdWindow());
    return true;
}

bool App::_FileFontinst_Action()
{
    Desktop::instance().bringToFront(FontInstWindow());
    return true;
}

bool App::_FileUninstallFontFamily_Action()
{
    Desktop::instance().bringToFront(UninstallFontWin());
    return true;
}

// Runs its window modally, so the handler does not return until the user has finished with it.
bool App::_ViewSearchmaps_Action()
{
    Ui::runModal(searchmapwindow());
    return true;
}

bool App::_InfoEnabledisablemaps_Action()
{
    Desktop::instance().bringToFront(UpdmapWindow());
    return true;
}

bool App::_FileOtfinst_Action()
{
    Desktop::instance().bringToFront(otfinstWindow());
    return true;
}

bool App::_InfoOtfInfo_Action()
{
    Desktop::instance().bringToFront(lcdftoolsWindow());
    return true;
}

bool App::_FileInstallMinionPro_Action()
{
    Module1::InstallMinionPro(MainWindow::updmapHooks());
    return true;
}

bool App::_FileFontinstMath_Action()
{
    // A window that failed its opening checks has said why and is gone.
    if (class MathtimeWin* window = MathtimeWin())
        Desktop::instance().bringToFront(window);
    return true;
}

bool App::_FileAddmathalphabet_Action()
{
    // A window whose set-up failed has said why and is gone.
    if (class MathAlphabetWin* window = MathAlphabetWin())
        Desktop::instance().bringToFront(window);
    return true;
}

bool App::_aWindow_Action(int index)
{
    // The list is read anew, so a window may have gone since the menu was built. An index past the
    // end then does nothing, and the click still counts as handled. The match of item and window
    // relies on the list keeping its order between rebuild and click.
    const QList<QWidget*> windows = Platform::openWindows();
    if (index >= 0 && index < windows.size())
        Desktop::instance().bringToFront(windows.at(index));
    return true;
}

// Each name must equal, letter for letter, the object name that MenuBar1 gives the item; otherwise
// the item stays disabled. The lambdas are stored in the application object's own table, so the
// pointer they capture lives as long as they do.
void _ApplicationAddMenuHandlers()
{
    class App* app = App();
    app->registerHandler(u"FileDeleteHiddenFolder"_s,
                         [app](int) { return app->_FileDeleteHiddenFolder_Action(); });
    app->registerHandler(u"FileDeleteTexmfvar"_s,
                         [app](int) { return app->_FileDeleteTexmfvar_Action(); });
    app->registerHandler(u"FileAbout"_s, [app](int) { return app->_FileAbout_Action(); });
    app->registerHandler(u"FileConvertnamestoBerryform"_s,
                         [app](int) { return app->_FileConvertnamestoBerryform_Action(); });
    app->registerHandler(u"FileAfm2tfm"_s, [app](int) { return app->_FileAfm2tfm_Action(); });
    app->registerHandler(u"FileGrabFSFontFamily"_s,
                         [app](int) { return app->_FileGrabFSFontFamily_Action(); });
    app->registerHandler(u"FileFindAllDuplicates"_s,
                         [app](int) { return app->_FileFindAllDuplicates_Action(); });
    app->registerHandler(u"ViewTraceSty"_s, [app](int) { return app->_ViewTraceSty_Action(); });
    app->registerHandler(u"ViewTFM"_s, [app](int) { return app->_ViewTFM_Action(); });
    app->registerHandler(u"InfoExamineDVI"_s, [app](int) { return app->_InfoExamineDVI_Action(); });
    app->registerHandler(u"ViewKnownfonts"_s, [app](int) { return app->_ViewKnownfonts_Action(); });
    app->registerHandler(u"ViewAdobeAFMs"_s, [app](int) { return app->_ViewAdobeAFMs_Action(); });
    app->registerHandler(u"ViewSearchTeXTrees"_s,
                         [app](int) { return app->_ViewSearchTeXTrees_Action(); });
    app->registerHandler(u"InfoGetxheight"_s, [app](int) { return app->_InfoGetxheight_Action(); });
    app->registerHandler(u"InfoCataloguefdfiles"_s,
                         [app](int) { return app->_InfoCataloguefdfiles_Action(); });
    // The package tracer's "Sample" button typesets through the sample sheet.
    SampleRequest::setGenerator(Module1::makesampleFor);
    app->registerHandler(u"FileUninstallFontFamily"_s,
                         [app](int) { return app->_FileUninstallFontFamily_Action(); });
    app->registerHandler(u"ViewSearchmaps"_s, [app](int) { return app->_ViewSearchmaps_Action(); });
    app->registerHandler(u"InfoEnabledisablemaps"_s,
                         [app](int) { return app->_InfoEnabledisablemaps_Action(); });
    app->registerHandler(u"FileFontinst"_s, [app](int) { return app->_FileFontinst_Action(); });
    app->registerHandler(u"FileOtfinst"_s, [app](int) { return app->_FileOtfinst_Action(); });
    app->registerHandler(u"InfoOtfInfo"_s, [app](int) { return app->_InfoOtfInfo_Action(); });
    app->registerHandler(u"FileInstallMinionPro"_s,
                         [app](int) { return app->_FileInstallMinionPro_Action(); });
    app->registerHandler(u"FileFontinstMath"_s,
                         [app](int) { return app->_FileFontinstMath_Action(); });
    app->registerHandler(u"FileAddmathalphabet"_s,
                         [app](int) { return app->_FileAddmathalphabet_Action(); });
    // The one handler that uses the index; the others ignore it.
    app->registerHandler(u"aWindow"_s, [app](int index) { return app->_aWindow_Action(index); });
}
