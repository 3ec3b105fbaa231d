#pragma once
// The application object: the menu bar, the handler registry of the menu
// commands, the open, close and menu-enabling events, and the one quit path.
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class MenuBar1;

// No Q_OBJECT: the accessor function shares the class's name.
class App : public QObject {
public:
    App();
    ~App() override;

    int CountWindowMenuItems = 0;
    class MenuBar1* menuBar = nullptr;

    // The application has opened: runs the start-up scan.
    void Event_Open();
    // The application is quitting: ends an open job log, saves the preferences.
    void Event_Close();
    // The menus are about to be enabled: rebuilds the Window menu.
    void Event_EnableMenuItems();

    // Runs the handler registered under a menu item's name (with the item's
    // index for the Window menu). False when no handler is registered.
    bool dispatch(const QString& itemName, int index = 0);
    bool hasHandler(const QString& itemName) const;

    // The one quit path: closes every open window (their close handlers run),
    // raises Event_Close, then ends the event loop with the exit code. Before
    // the event loop has started, the caller returns the code instead.
    void quit(int exitCode = 0);
    bool quitRequested() const { return m_quitRequested; }
    int exitCode() const { return m_exitCode; }

    using Handler = std::function<bool(int index)>;
    void registerHandler(const QString& itemName, Handler handler);

    // Menu handlers, each returning true (handled).
    bool _FileDeleteHiddenFolder_Action();
    bool _FileDeleteTexmfvar_Action();
    bool _FileAbout_Action();
    bool _ViewTraceSty_Action();
    bool _ViewTFM_Action();
    bool _InfoExamineDVI_Action();
    bool _FileFindAllDuplicates_Action();
    bool _FileConvertnamestoBerryform_Action();
    bool _FileAfm2tfm_Action();
    bool _FileGrabFSFontFamily_Action();
    bool _ViewKnownfonts_Action();
    bool _ViewAdobeAFMs_Action();
    bool _ViewSearchTeXTrees_Action();
    bool _InfoGetxheight_Action();
    bool _InfoCataloguefdfiles_Action();
    bool _FileUninstallFontFamily_Action();
    bool _ViewSearchmaps_Action();
    bool _InfoEnabledisablemaps_Action();
    bool _FileFontinst_Action();
    bool _FileOtfinst_Action();
    bool _InfoOtfInfo_Action();
    bool _FileInstallMinionPro_Action();
    bool _FileFontinstMath_Action();
    bool _FileAddmathalphabet_Action();
    bool _aWindow_Action(int index);

private:
    void closeOpenWindows();

    QHash<QString, Handler> m_handlers;
    bool m_quitting = false;
    bool m_quitRequested = false;
    int m_exitCode = 0;
};

// The running application object (null before start-up made it).
App* App();

// Binds the menu item names to the application's handlers; called once at
// start-up, after the application object has its menu bar.
void _ApplicationAddMenuHandlers();
