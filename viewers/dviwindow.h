#pragma once
// The DVI lister "Drop DVI file on listbox": a DVI file dropped on its list is
// listed opcode by opcode, or only its font changes; "Save" writes the listing
// beside the file.
#include <QDialog>
#include <QString>
#include <QStringList>

class DviListModel;
class QCheckBox;
class QPushButton;
class QTreeView;

// No Q_OBJECT: the accessor function shares the class's name.
class DVIwindow : public QDialog {
public:
    DVIwindow();

    QString dvif;           // the held file; empty while none is held
    bool activated = false; // set at the first activation

    QTreeView* Listbox1 = nullptr;      // the listing, and the drop target
    QCheckBox* CheckBox1 = nullptr;     // "Show only font changes"
    QPushButton* PushButton1 = nullptr; // "Save"
    DviListModel* listModel = nullptr;  // the rows of Listbox1

    void Listbox1_DropObject(const QStringList& paths);
    void CheckBox1_Action();
    void PushButton1_Action();
    void Event_Activate();
    // Lists the held file into the list under the check box's state.
    void processdvi();
    // Writes the list as the listing file and tells the user its name.
    void Savetofile();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    // Holds path, or none; "Save" needs a held file.
    void hold(const QString& path);
    void applyColumnWidths();
};

// The open DVI lister, or a new one.
DVIwindow* DVIwindow();
