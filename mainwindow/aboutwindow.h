#pragma once
// The about box: the program's name and version, and a notice that it is free
// software offered without any warranty. Shown without blocking; at most one.
#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;

// No Q_OBJECT: the accessor function shares the class's name.
class AboutWindow : public QDialog {
public:
    AboutWindow();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* PushButton1 = nullptr; // "OK"

    void PushButton1_Action();

protected:
    // Return and Escape press nothing: "OK" is neither default nor cancel button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
};

// The open about box, or a new one, shown.
AboutWindow* AboutWindow();
