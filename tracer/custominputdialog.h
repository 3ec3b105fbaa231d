#pragma once
// The dialog that asks for the one math object a trace follows when the math
// alphabet choice is "Custom". Its buttons write the answer into the tracer
// window's custom; the close box leaves it as it was.
#include <QDialog>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// No Q_OBJECT: the accessor function shares the class's name.
class CustomInput : public QDialog {
public:
    CustomInput();

    QPushButton* PushButton1 = nullptr; // "Go"
    QPushButton* PushButton2 = nullptr; // "Cancel"
    QLabel* StaticText1 = nullptr;
    QLineEdit* TextField1 = nullptr;

    void PushButton1_Action();
    void PushButton2_Action();

protected:
    // Escape does not cancel.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
};

// The open dialog, or a new one with an empty entry.
CustomInput* CustomInput();
