#pragma once
// "Known fonts": lists the lines of TeX Live's fontname map files that hold
// the typed text before their first "@". "Specify sources" edits the list of
// files, then searches again. Shown without blocking; at most one.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// No Q_OBJECT: the accessor function shares the class's name.
class FontDBWindow : public QDialog {
public:
    FontDBWindow();

    QLabel* StaticText1 = nullptr;       // explanation
    QPushButton* PushButton1 = nullptr;  // "Specify sources"
    QPlainTextEdit* TextArea1 = nullptr; // the result lines
    QLabel* StaticText2 = nullptr;       // "TeX name"
    QLabel* StaticText3 = nullptr;       // "PostScript name"
    QLabel* StaticText4 = nullptr;       // "Name/ID used by Font Supplier"
    QLineEdit* TextField1 = nullptr;     // the search text
    QLabel* StaticText5 = nullptr;       // "Search for:"
    QPushButton* PushButton2 = nullptr;  // "Refresh"

    void PushButton1_Action();
    // Return runs the search and is consumed; other keys are typed.
    bool TextField1_KeyDown(const QString& key);
    void PushButton2_Action();
    // Searches the source files for the text of TextField1.
    void refresh();

private:
    void CreateControls();
};

// The open known-fonts window, or a new one.
FontDBWindow* FontDBWindow();
