#pragma once
// "Search TeX Trees": asks for a file-name pattern ("*" as wild card), lists
// the paths of the matching files of the TeX trees in the text window, and
// closes. One search per window.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// No Q_OBJECT: the accessor function shares the class's name.
class kpsewhichwin : public QDialog {
public:
    kpsewhichwin();

    QLabel* StaticText1 = nullptr;      // what the tool does
    QLabel* StaticText2 = nullptr;      // "Search term:"
    QLineEdit* TextField1 = nullptr;    // the pattern
    QPushButton* PushButton1 = nullptr; // "Cancel"
    QPushButton* PushButton2 = nullptr; // "OK", the default button

    // Return runs the search and is consumed; other keys are typed.
    bool TextField1_KeyDown(const QString& key);
    void PushButton1_Action();
    void PushButton2_Action();
    // Searches for the pattern (unless it is empty) and closes the window.
    void go();

private:
    void CreateControls();
};

// The open search window, or a new one.
kpsewhichwin* kpsewhichwin();
