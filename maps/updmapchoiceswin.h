#pragma once
// "Basic choices for updmap.cfg": the five basic options of Window1::updmapc
// as radio buttons and check boxes. "OK" writes them back into updmapc and,
// after a click, marks them pending for "Save" on the "updmap diffs" tab. The
// dialog does not block the main window and never touches a file.
#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// No Q_OBJECT: the accessor function shares the class's name.
class updmapchoicesWin : public QDialog {
public:
    updmapchoicesWin();

    bool activated = false;
    // The user clicked a radio button or a check box since the set-up.
    bool changed = false;

    // Check boxes: dvipsPreferOutline, dvipsDownloadBase35,
    // pdftexDownloadBase14, dvipdfmDownloadBase14.
    std::array<QCheckBox*, 4> CheckBox1{};
    QGroupBox* GroupBox1 = nullptr;
    // "URW", "URWkb", "ADOBE", "ADOBEkb".
    std::array<QRadioButton*, 4> RadioButton1{};
    QPushButton* PushButton1 = nullptr; // "Cancel"
    QPushButton* PushButton2 = nullptr; // "OK"

    void RadioButton1_Action();
    void CheckBox1_Action();
    void PushButton1_Action();
    void PushButton2_Action();
    // The set-up from Window1::updmapc, at the first activation only.
    void Event_Activate();

    // Shows the dialog without blocking and brings it to the front.
    void showNonModal();

private:
    void Layout();
    void CreateControls();
};

// The open options dialog, or a new one (not yet shown).
updmapchoicesWin* updmapchoicesWin();
