#pragma once
// The preferences dialog, shown modally by the main window.
#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// No Q_OBJECT: the accessor function shares the class's name.
class PrefsWindow : public QDialog {
public:
    PrefsWindow();

    QCheckBox* CheckBox1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    std::array<QRadioButton*, 3> RadioButton1{};
    QLabel* StaticText2 = nullptr;
    QLineEdit* TextField1 = nullptr;
    QLineEdit* TextField2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText5 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    std::array<QRadioButton*, 2> RadioButton2{};
    QPushButton* PushButton1 = nullptr; // "Save"
    QPushButton* PushButton2 = nullptr; // "Cancel"
    QPushButton* PushButton3 = nullptr; // "Explain difference files"
    QCheckBox* CheckBox2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* TextField3 = nullptr;
    QCheckBox* CheckBox3 = nullptr;

    void load();
    void save();
    void CheckBox1_Action();
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();

private:
    void CreateControls();
    // Shows or hides the two system-wide methods and the note about them.
    void showSystemMethods(bool shown);
};

// The open preferences dialog, or a new, filled one.
PrefsWindow* PrefsWindow();
