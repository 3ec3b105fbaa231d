#pragma once
// The main window: a tab panel with seven tabs and the "Preferences" and
// "Quit" buttons below it. Other parts of the program reach it through the
// accessor Window1().
#include "maps/optionsrewrite.h"
#include "platform/chain.h"
#include "platform/workfolder.h"

#include <QMainWindow>
#include <QStringList>
#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class ListBox;
class TabPanel;
namespace MapDiffs {
struct MapEntry;
}
namespace Module1 {
struct MapRow;
struct ScanResult;
} // namespace Module1

// No Q_OBJECT: the accessor function shares the class's name, and the window
// connects its controls with lambdas.
class Window1 : public QMainWindow {
public:
    Window1();
    ~Window1() override;

    // Gives the window the program's menu bar, above its content area.
    void attachMenuBar(QMenuBar* bar);

    // The window as a whole: its events, the set-up and refresh that fill
    // every tab, and the "Preferences" and "Quit" buttons below the tabs.
    bool activated = false;
    // True once the quit has begun: the window closes only then.
    bool closingForQuit = false;
    QWidget* central = nullptr;
    TabPanel* TabPanel1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    void Event_Open();
    void Event_Activate();
    void PushButton1_Action(); // "Preferences"
    void PushButton2_Action(); // "Quit"
    void showprefs();
    void Setupwin();
    void Clearitems();
    // The refresh cycle after a change to the map files or updmap.cfg:
    // Clearitems, Module1::init, Setupwin (unless the scan ended the program).
    void Refresh();

    // The path and map lists of the "Current Setup", "Map", "Font maps" and
    // "Deprecated" tabs share the row last clicked.
    int mrow = 0;
    // The list whose cell was clicked last: mrow is a row of this list only.
    ListBox* mrowList = nullptr;
    // The lists of the "Current Setup", "Deprecated" and "Font maps" tabs.
    void Listbox_CellClick(ListBox* list, int row);
    void Listbox_DoubleClick(ListBox* list);
    void Listbox_ContextualMenuAction(ListBox* list, int tag);
    // The text of a column of the row last clicked, when it was clicked in
    // list and the list still has it; "" otherwise.
    QString recordedCell(const ListBox* list, int column) const;
    // Appends rows of label, path and date to one of the "Map" tab's lists.
    static void addMapRows(ListBox* list, const QList<Module1::MapRow>& rows);

    // The "Current Setup" tab: administrator access and the search path.
    QLabel* StaticText4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText6 = nullptr;
    QLabel* StaticText9 = nullptr;
    QLabel* StaticText10 = nullptr;
    QLabel* StaticText17 = nullptr;
    ListBox* Listbox2 = nullptr;
    QLabel* StaticText32 = nullptr;
    void CheckBox1_Action();

    // The "Map" tab: the master maps and the copies of updmap.cfg.
    QLabel* StaticText18 = nullptr;
    std::array<ListBox*, 3> Listbox1{};
    QLabel* StaticText8 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText19 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText20 = nullptr;
    // The personal and the system copy found; the "updmap diffs" tab and the
    // options read them too.
    QString percfg; // empty: none
    QString syscfg; // empty: none
    // The three lists of the "Map" tab, by index (maps/window1_maplists.cpp):
    // a click records the row, a double-click reveals its path, and the
    // contextual menu acts on the row under the pointer.
    void Listbox1_DoubleClick(int index);
    void Listbox1_ConstructContextualMenu(int index, QMenu* menu, const QPoint& position);
    void Listbox1_ContextualMenuAction(int index, int tag);
    // The copies of updmap.cfg on the "Map" tab, the explanation of the master
    // maps, the preselection of the "updmap diffs" tab and the options check.
    void findupdmap();

    // The "updmap diffs" tab (maps/window1_diffs.cpp) and the "Other updmap
    // settings" it opens (maps/window1_options.cpp).
    QLabel* StaticText21 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    std::array<QRadioButton*, 2> RadioButton1{};
    QLabel* StaticText22 = nullptr;
    QLabel* StaticText23 = nullptr;
    QPlainTextEdit* TextArea1 = nullptr;
    QPlainTextEdit* TextArea2 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton5 = nullptr;
    QPushButton* PushButton12 = nullptr;
    bool dirty1 = false;
    bool dirty2 = false;
    std::array<QString, 5> updmapc;
    bool updmapcchanged = false;
    // The copy whose options "Other updmap settings" read last, and the values
    // read: where changeconfigoptions writes them.
    Module1::OptionsTarget updmapctarget;
    void connectDiffsTab();
    void RadioButton1_Action(QRadioButton* button);
    // Shows what the copy chosen by index (0 system, 1 personal) changes
    // against the distribution's, as updmap lists it, and fills both tabs'
    // areas.
    void configs(int index);
    void PushButton3_Action(); // "Save"
    void PushButton5_Action(); // "Explain"
    // "Other updmap settings".
    void PushButton12_Action();
    // Reads the five basic options of the copy chosen on the "updmap diffs" tab
    // into updmapc.
    void UpdmapOpts();
    // Writes the pending options of updmapc into the copy they were read from
    // (updmapctarget): its option lines rewritten, the options it lacks set
    // with updmap's --setoption; mapCommands (the chain that ends in the run
    // of updmap) follow in the same hand-over, so that one "Save" runs updmap
    // once. Called by "Save" while updmapcchanged is true; false when they
    // were not written (the user has been told why).
    bool changeconfigoptions(const Platform::Chain& mapCommands);
    // The map entries of lines; each line that is not a plain map entry is
    // named in a message and left out.
    static QList<MapDiffs::MapEntry> checkedMapEntries(const QStringList& lines);
    // Hands a command chain over and refreshes; nothing when it is empty.
    void runMapChain(const Platform::Chain& chain);

    // The "Apply diffs" tab (maps/window1_applydiffs.cpp).
    QLabel* StaticText29 = nullptr;
    QLabel* StaticText30 = nullptr;
    QLabel* StaticText31 = nullptr;
    QPlainTextEdit* TextArea3 = nullptr;
    QPlainTextEdit* TextArea4 = nullptr;
    QPushButton* PushButton9 = nullptr;
    QPushButton* PushButton10 = nullptr;
    void connectApplyDiffsTab();
    // Fills the "Apply diffs" areas from the difference files.
    void loaddisenable();
    void PushButton9_Action();  // "Apply"
    void PushButton10_Action(); // "Explain"

    // The "Font maps" tab: the map files of the local and personal trees.
    QLabel* StaticText13 = nullptr;
    ListBox* Listbox4 = nullptr;
    QLabel* StaticText14 = nullptr;
    ListBox* Listbox5 = nullptr;
    QLabel* StaticText15 = nullptr;
    ListBox* Listbox6 = nullptr;
    QPushButton* PushButton13 = nullptr;

    // The "Deprecated" tab: map files in the old dvips location.
    QLabel* StaticText11 = nullptr;
    QLabel* StaticText12 = nullptr;
    ListBox* Listbox3 = nullptr;

    // The "Install" tab: the intake (tds/window1_install.cpp), installation
    // into a tree and the tree-moving button (tds/window1_installtree.cpp).
    QLabel* StaticText24 = nullptr;
    ListBox* Listbox7 = nullptr;
    QLineEdit* TextField2 = nullptr;
    QLabel* StaticText25 = nullptr;
    std::array<QLineEdit*, 2> TextField1{};
    QPushButton* PushButton8 = nullptr;
    QPushButton* PushButton7 = nullptr;
    QLabel* StaticText26 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    std::array<QRadioButton*, 4> RadioButton2{};
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton11 = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* StaticText27 = nullptr;
    QPushButton* PushButton6 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QStringList dropped; // paths of the items dropped on the "Install" list
    QStringList toplevel;
    int TDSResult = 0;
    int TextWindowReturn = 0;
    QStringList pathlist;
    bool NotFontTDS = false;
    Platform::WorkFolder madeTds; // the work folder "Make TDS" made last, as it was made
    void Listbox7_Open();
    // Adds the dropped items not listed yet (paths compared without regard to case).
    void Listbox7_DropObject(const QStringList& paths);
    void PushButton4_Action(); // "Explain"
    void PushButton8_Action(); // "Make TDS"
    // Checks the top level of the work folder named name in documents; false
    // when cancelled.
    bool checkTDS(const Platform::WorkFolder& documents, const QString& name);
    void PushButton7_Action(); // "Install"
    // Installs the staged tree into the chosen location's tree; true when done.
    bool install();
    void PushButton6_Action(); // moves font material between trees
    void Setcaption();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Window settings and the menu bar.
    void Layout();
    // Every control of the seven tabs and the two buttons below them.
    void CreateControls();
    void connectControls();
    // The rows the start-up scan found for the "Map", "Deprecated" and "Font
    // maps" tabs, and the note of the "Deprecated" tab when it found any.
    void showScan(const Module1::ScanResult& scan);
    // The lists of the "Current Setup", "Deprecated" and "Font maps" tabs.
    void connectPathLists();
    // The rows of the "Current Setup" tab: the search path with the names of
    // the tree variables.
    void listSearchPath();
    // The lists of the "Map" tab.
    void connectMapLists();
    // "Delete file" on a row of the "Map" tab's list index whose path is path.
    void deleteMapListFile(int index, const QString& path);
    // The help tags of the "Personal" and "texlive" install locations.
    void setTreeTags();
    // Offers the install locations the user can use: "System" with the
    // administrator access in use (shown but disabled, with the reason, for a
    // user without that access), else "Personal".
    void showInstallLocations();
    void selectUsableInstallLocation();
    // The "Install" tab's drops and buttons.
    void connectInstallTab();
};

// The main window, created at the first call.
Window1* Window1();
// Whether the main window exists (without creating it).
bool mainWindowExists();
