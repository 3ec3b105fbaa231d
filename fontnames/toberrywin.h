#pragma once
// "Convert filenames to Berry form": the user drops one folder, sees the base
// names of its AFM, PFB and PFA files with a proposed Berry name each, may
// edit the proposals, and "OK" renames the files. Shown without blocking; at
// most one.
#include <QDialog>
#include <QStringList>

class ListBox;
class QLabel;
class QPushButton;

// No Q_OBJECT: the accessor function shares the class's name.
class ToBerryWin : public QDialog {
public:
    ToBerryWin();

    QString masterfolder; // the folder of the last accepted drop; "" for none
    QStringList fn;       // the participating files of that folder
    QStringList slst;     // their base names, sorted; element k is row k

    QLabel* Label1 = nullptr;
    ListBox* Listbox1 = nullptr;        // "Original name", "Berry name" (editable)
    QPushButton* PushButton1 = nullptr; // "OK": renames, then closes
    QPushButton* PushButton2 = nullptr; // "Cancel"

    void Listbox1_Open();
    void Listbox1_DropObject(const QStringList& items);
    void PushButton1_Action();
    void PushButton2_Action();

private:
    void CreateControls();
    // Forgets the folder and empties the list.
    void clear();
};

// The open renamer window, or a new one, shown.
ToBerryWin* ToBerryWin();
