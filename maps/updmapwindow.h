#pragma once
// "Updmap Window": every known map file with its state for the update method
// of the preferences; the user ticks the maps to switch and "Update" hands one
// command chain over, refreshes the main window and closes.
#include "maps/mapenabling.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class UpdmapListModel;

// No Q_OBJECT: the accessor function shares the class's name.
class UpdmapWindow : public QDialog {
public:
    UpdmapWindow();

    bool activated = false;
    QStringList maplist;    // the names of every known map file, sorted
    QStringList ActiveMaps; // the maps enabled for the update method
    int mrow = 0;           // the row of the last cell click
    QStringList mixedmaps;  // the maps to be enabled as "MixedMap"

    QLabel* Label1 = nullptr;
    QTableView* Listbox1 = nullptr;
    UpdmapListModel* model = nullptr;
    QPushButton* PushButton1 = nullptr; // "Update", the default button
    QPushButton* PushButton2 = nullptr; // "Cancel"
    QLabel* Label2 = nullptr;

    void Listbox1_Open();
    void Listbox1_CellClick(int row);
    void Listbox1_ConstructContextualMenu(QMenu* menu);
    // Acts on row mrow by the entry's first letter: "S" reveals the map file,
    // "P" shows it in the text window.
    void Listbox1_ContextualMenuAction(const QString& entry);
    void PushButton1_Action();
    void PushButton2_Action();
    void Event_Open();
    void Event_Activate();
    // Fills ActiveMaps for the update method.
    void getActiveMaps();

protected:
    // Keeps the columns' shares of the list's width.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void showContextualMenu(const QPoint& position);
    void sizeColumns();
};

// The open map enabling window, or a new one (not yet shown).
UpdmapWindow* UpdmapWindow();
