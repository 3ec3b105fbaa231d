#pragma once
// "Get x-height": the user names a font or metric file, or picks one, and
// the window shows its x-height and cap height in its red result line. Shown
// without blocking; at most one. Its title is set by the menu command.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// No Q_OBJECT: the accessor function shares the class's name.
class filechoose : public QDialog {
public:
    filechoose();

    QLabel* StaticText1 = nullptr;        // instructions
    QPlainTextEdit* TextField1 = nullptr; // the font name or path
    QPushButton* PushButton3 = nullptr;   // "Browse"
    QPushButton* PushButton1 = nullptr;   // "Cancel"
    QPushButton* PushButton2 = nullptr;   // "OK"
    QLabel* StaticText2 = nullptr;        // the result line

    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    // Return measures and is consumed; every other key is typed.
    bool TextField1_KeyDown(const QString& key);
    // Measures the font named in the field.
    void go();

private:
    void CreateControls();
    // Measures the file at path by its extension; name is the font's name.
    void measure(const QString& extension, const QString& path, const QString& name);
};

// The open x-height window, or a new one, shown.
filechoose* filechoose();
