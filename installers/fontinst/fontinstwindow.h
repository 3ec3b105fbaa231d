#pragma once
// "Fontinst Helper": installs one Type 1 family through fontinst's
// \latinfamily. The user drops fonts and AFM files, checks the proposed
// supplier, family and Berry prefix, and presses the steps in turn: "Process"
// stages the family and has TeX run the drivers, "Make" builds the fonts and
// the TDS tree, "Install" copies it into a TeX tree, "Test" typesets a sample.
#include "installers/fontinst/fontinstfiles.h"
#include "platform/workfolder.h"

#include <QDialog>
#include <QString>
#include <array>

class ListBox;
class QCheckBox;
class QFile;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// No Q_OBJECT: the accessor function shares the class's name.
class FontInstWindow : public QDialog {
public:
    FontInstWindow();

    // The install locations, in the order of RadioButton2.
    enum Location { System = 0, Personal = 1, Other = 2, Texlive = 3 };

    bool activated = false;
    FontinstFiles files;             // what the intake took, with Process's Berry names
    QString tmpfname;                // the name of the work folder of the last Process
    Platform::WorkFolder workFolder; // the folder: Make and Install work there
    QString FontFamilyFull;          // the family name of the first AFM file
    QString berryname;               // the Berry family prefix the drivers use
    int hasexpert = 0;               // 0 none, 1 expert fonts, 2 expert and small caps
    QString family;                  // the family name without blanks (Make)

    QLabel* StaticText1 = nullptr; // explanation
    ListBox* Listbox1 = nullptr;
    QLineEdit* TextField2 = nullptr; // status line
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText2 = nullptr;
    std::array<QLineEdit*, 2> TextField1{}; // supplier, family name
    QLabel* StaticText4 = nullptr;
    QLineEdit* TextField3 = nullptr;    // Berry family prefix
    QPushButton* PushButton3 = nullptr; // "Process"
    QPushButton* PushButton4 = nullptr; // "Make"
    QPushButton* PushButton2 = nullptr; // "Install"
    QGroupBox* GroupBox1 = nullptr;
    std::array<QRadioButton*, 4> RadioButton2{};
    QCheckBox* CheckBox2 = nullptr;     // "Monowidth"
    QPushButton* PushButton1 = nullptr; // "Explain"
    QPushButton* PushButton5 = nullptr; // "Test"

    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void PushButton4_Action();
    void PushButton5_Action();
    void Listbox1_DropObject(const QStringList& items);
    void Event_Activate();
    void Event_Close();

    // Stages the family and hands the TeX runs over; true when Make may follow.
    bool process();
    // Builds the fonts, the package and the TDS tree; true when the tree is built.
    bool Make();
    // Installs the tree at the chosen location; true when it was installed.
    bool install();
    // Typesets a sample sheet of the installed family.
    void Test();
    // The first-activation set-up.
    void initwin();

private:
    void CreateControls();
    void CreateStepControls();
    // "Make" and "Install" act on what Process made of the list: a new drop,
    // or a Process that has not succeeded, takes them back.
    void disarmLaterSteps();
    // Shows the names the intake or Process proposed.
    void showNames(const QString& prefix, const QString& supplier, const QString& familyField);

    QFile* m_log = nullptr; // the job log this window opened, while open
};

// The open fontinst window, or a new one.
FontInstWindow* FontInstWindow();
