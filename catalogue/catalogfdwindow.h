#pragma once
// "Existing fd files": the catalogue of .fd files, one row per file name
// ordered by Berry name, narrowed by a text that Berry, Path or Remarks
// holds; a double-click reveals a row's file. Reads the catalogue only.
#include <QDialog>
#include <QStringList>

class ListBox;
class QLabel;
class QLineEdit;
class QPushButton;

// No Q_OBJECT: the accessor function shares the class's name.
class CatalogfdWindow : public QDialog {
public:
    CatalogfdWindow();

    bool activated = false;
    int mrow = 0; // the row of the last click on a cell

    ListBox* Listbox1 = nullptr;        // "Enc", "Berry", "Parent", "Path", "Remarks"
    QLabel* StaticText2 = nullptr;      // "Find:"
    QLineEdit* TextField1 = nullptr;    // the filter
    QPushButton* PushButton1 = nullptr; // "Go"
    QLabel* StaticText1 = nullptr;      // "Unique .fd files:"
    QLineEdit* TextField2 = nullptr;    // the number of catalogue rows

    // Return applies the filter and is consumed; other keys are typed.
    bool TextField1_KeyDown(const QString& key);
    void PushButton1_Action();
    void Listbox1_CellClick(int row, int column);
    // Reveals the file of row mrow.
    void Listbox1_DoubleClick();
    void Event_Open();
    void Event_Activate();
    // Lists the rows that hold filter; every row for "".
    void getfds(const QString& filter);

private:
    void CreateControls();
};

// The open catalogue window, or a new one.
CatalogfdWindow* CatalogfdWindow();

// Shows the report of a catalogue run (Module1::fdsearch) modally in the text
// window; nothing when it is empty.
void showFdReport(const QStringList& report);
