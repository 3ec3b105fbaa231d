#pragma once
// "LCDFtools Window": what otfinfo reports of one OpenType font dropped on its
// list: PostScript and family names, flavour, scripts and language systems,
// tables, and the features of the selected script. It opens and writes no
// file, so closing it leaves every log as it was.
#include <QDialog>
#include <QString>
#include <array>

class ListBox;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class TabPanel;

namespace OtfInfo {
enum class Query;
}

// No Q_OBJECT: the accessor function shares the class's name.
class lcdftoolsWindow : public QDialog {
public:
    lcdftoolsWindow();

    // The font shown: its name and folder. A refused drop keeps them, so that
    // the lists and the queries of the contextual menu keep to one font.
    QString fontfilename;
    QString fontfolder;
    int mrow = 0; // the row of Listbox1 clicked last

    QLabel* StaticText1 = nullptr; // help text
    ListBox* Listbox1 = nullptr;   // the dropped font; the drop target
    TabPanel* TabPanel1 = nullptr; // "Info", "Tables", "Features"
    QLabel* Label1 = nullptr;      // "Flavor:"
    QGroupBox* GroupBox1 = nullptr;
    std::array<QRadioButton*, 2> RadioButton1{}; // "PostScript", "TrueType"
    QLabel* Label2 = nullptr;                    // "PostScript Name:"
    QLineEdit* TextField1 = nullptr;             // the PostScript name
    QLabel* Label3 = nullptr;                    // "Available script and language systems:"
    ListBox* Listbox2 = nullptr;                 // scripts and language systems
    QLabel* Label4 = nullptr;                    // "The font contains the following tables:"
    ListBox* Listbox3 = nullptr;                 // tables with their sizes
    QLabel* Label5 = nullptr;                    // the feature list's label
    ListBox* Listbox4 = nullptr;                 // features of the selected script
    QLabel* Label6 = nullptr;                    // "Font Family:"
    QLineEdit* TextField2 = nullptr;             // the family name

    void Listbox1_DropObject(const QStringList& paths);
    void Listbox1_CellClick(int row);
    void Listbox1_ConstructContextualMenu(QMenu* menu);
    bool Listbox1_ContextualMenuAction(QAction* item);
    void Listbox2_Change();
    // Fills Listbox4 with the features of the selected script, "latn" when none is.
    void Features();

private:
    void CreateControls();
    void createInfoPage(QWidget* page);
    void createListPages();
    // Runs an otfinfo query on file in fontfolder; the output, or "" when it
    // failed (shown first when report).
    QString query(OtfInfo::Query which, const QString& file, bool report,
                  const QString& script = {}) const;
    void showScripts();
    void showTables();
};

// The open information window, or a new one.
lcdftoolsWindow* lcdftoolsWindow();
