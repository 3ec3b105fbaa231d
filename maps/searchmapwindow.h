#pragma once
// "Search fonts maps": the modal dialog that asks for a text and where to look,
// and the search behind it, which reports into the text window as it goes and
// closes the dialog when it has finished. One search per opening.
#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// No Q_OBJECT: the accessor function shares the class's name.
class searchmapwindow : public QDialog {
public:
    searchmapwindow();

    QLabel* StaticText1 = nullptr;      // what the tool does
    QLabel* StaticText2 = nullptr;      // "for text:"
    QLineEdit* TextField1 = nullptr;    // the search text
    QPushButton* PushButton1 = nullptr; // "Start", the default button
    QPushButton* PushButton2 = nullptr; // "Cancel"
    QGroupBox* GroupBox1 = nullptr;     // "Search:"
    // 0 "texmf trees only", 1 "texmf trees plus home directory".
    std::array<QRadioButton*, 2> RadioButton1{};
    QLabel* StaticText3 = nullptr;  // the status, in red
    QCheckBox* CheckBox1 = nullptr; // "Case-sensitive search"

    // Return starts the search and is consumed; other keys are typed.
    bool TextField1_KeyDown(const QString& key);
    void PushButton1_Action();
    void PushButton2_Action();
    void RadioButton1_Open(int index);
    void CheckBox1_Open();
    // Starts the search with the text less the blanks at its ends.
    void go();

private:
    void CreateControls();
};

// The open search dialog, or a new one (not yet shown).
searchmapwindow* searchmapwindow();

namespace Module1 {
// Searches the map files for text (wholeHome not 0: stage E walks the whole
// home folder; caseSensitive 0: case is ignored), shows the report in the text
// window as it grows and closes the open search dialog at the end.
void searchmaps(const QString& text, int wholeHome, int caseSensitive);
} // namespace Module1
