#pragma once
// "Font Uninstaller": the user picks the system tree or the personal trees, a
// supplier and a family; choosing the family settles the removal (trees,
// folders, save folder, map file) and, with exactly one map file found and a
// save folder when one is wanted, runs it at once; otherwise "Go" runs it
// once a map is named or chosen, asking for the save folder again when there
// is none.
#include "platform/workfolder.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

// No Q_OBJECT: the accessor function shares the class's name.
class UninstallFontWin : public QDialog {
public:
    UninstallFontWin();

    bool activated = false;
    QStringList suppliers;      // the supplier list's rows
    QStringList families;       // the family list's rows
    QStringList srcdirs;        // the trees the removal visits
    Platform::WorkFolder savef; // the folder "TDS" made for the saved files
    QStringList rmlst;          // the family's folders, relative to each tree
    QString mapname;            // the family's map file
    QString mappath;

    QLabel* Label1 = nullptr; // introduction
    QGroupBox* GroupBox1 = nullptr;
    std::array<QRadioButton*, 2> RadioButton1{}; // "System", "Personal"
    QComboBox* PopupMenu1 = nullptr;             // suppliers
    QLabel* Label2 = nullptr;                    // "Supplier:"
    QComboBox* PopupMenu2 = nullptr;             // families
    QLabel* Label3 = nullptr;                    // "Family Name:"
    QComboBox* PopupMenu3 = nullptr;             // the choice among several map files
    QLabel* Label4 = nullptr;                    // "Choose map file:"
    QLabel* Label5 = nullptr;                    // "Location:"
    QTextEdit* TextArea1 = nullptr;              // status
    QCheckBox* CheckBox1 = nullptr;              // "Save uninstalled files to a TDS"
    QLineEdit* TextField1 = nullptr;             // a map name typed by the user
    QLabel* Label6 = nullptr;                    // "Specify name:"
    QPushButton* PushButton1 = nullptr;          // "Go"

    // The tree choice: 0 "System", 1 "Personal".
    void RadioButton1_Action(int index);
    // The supplier choice: fills the family list.
    void PopupMenu1_Change();
    // The family choice: settles the removal.
    void PopupMenu2_Change();
    void PushButton1_Action();
    void Event_Activate();

    // Fills the supplier list for tree index 0 or 1; no row is chosen.
    void Fillout(int index);
    // Fills the family list for the supplier; no row is chosen.
    void Filloutfamilies(const QString& supplier);
    // The supplier folders of a tree, and the family folders of a supplier there.
    QStringList getsuppliers(const QString& tree) const;
    QStringList getfamilies(const QString& tree, const QString& supplier) const;
    // Runs the removal that the family choice settled.
    void Doit();

private:
    // What the last complete family choice was made for.
    struct Plan {
        bool system = false;
        QString supplier;
        QString family;
    };

    void CreateControls();
    void showMapControls(bool choice, bool name);
    // The map file named by the map controls (when the plan showed them);
    // false when nothing may be removed.
    bool settleMap();
    // Whether the lists and the location still show what the plan was made for.
    bool planIsCurrent() const;

    std::optional<Plan> m_plan;
};

// The open uninstaller, or a new one.
UninstallFontWin* UninstallFontWin();
