#pragma once
// "TDS Checker": the modal dialog that shows one report of the TDS check and
// lets the user open the work folder, then continue or cancel.
#include <QDialog>

class QLabel;
class QPushButton;

class TDSwindow : public QDialog {
public:
    // The buttons leave their answer in result: 0 "Cancel", 1 "Continue".
    TDSwindow(int& result, QWidget* parent = nullptr);

    QLabel* StaticText1 = nullptr;      // the report
    QPushButton* PushButton1 = nullptr; // "Cancel"
    QPushButton* PushButton2 = nullptr; // "Continue"
    QPushButton* PushButton3 = nullptr; // "Show Folder"

    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();

    // The dialog closes through its buttons only.
    void reject() override;

private:
    void CreateControls();
    int& m_result;
};
