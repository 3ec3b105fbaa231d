#pragma once
// "Choose Font Family": the afm2tfm installer's intake asks here which of the
// family names of a folder's AFM files to use. "OK" writes the one chosen
// into the installer's family field; the close box writes nothing.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// No Q_OBJECT: the accessor function shares the class's name.
class ChooseFontFamily : public QDialog {
public:
    ChooseFontFamily();

    QLabel* Label1 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    QPushButton* PushButton1 = nullptr; // "OK"

    void PushButton1_Action();
};

// The open family chooser, or a new one with an empty pop-up menu.
ChooseFontFamily* ChooseFontFamily();
