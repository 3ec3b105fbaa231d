#pragma once
// The window "Other substitutions": for any glyph row of the MathTime job the
// name of another TFM whose glyph replaces the text family's. It shows the
// master folder's "subs", writes it anew on "Done" when the table changed and
// has the MathTime window measure, render and build again.
#include <QDialog>

class ListBox;
class MathtimeWin;
class QLabel;
class QPushButton;

// No Q_OBJECT: the accessor function shares the class's name.
class OtherSubs : public QDialog {
public:
    explicit OtherSubs(class MathtimeWin* mathtime);

    bool activated = false;
    int dirty = 0; // 1: the table changed since it was filled

    QLabel* Label1 = nullptr;
    ListBox* Listbox1 = nullptr;        // glyph row, substitute TFM
    QPushButton* PushButton1 = nullptr; // "Cancel"
    QPushButton* PushButton2 = nullptr; // "Done"

    // Fills the table from "subs" at the first activation only.
    void Event_Activate();
    void Listbox1_Open();
    void Listbox1_Change();
    void PushButton1_Action();
    // "Done": writes "subs" and rebuilds when the table changed, then closes.
    void PushButton2_Action();

private:
    void CreateControls();
    // Writes "subs" from the table; false after telling the user why not.
    bool writeSubs();

    class MathtimeWin* const m_mathtime; // the parent: it outlives the window
};

// The open "Other substitutions" window of the MathTime window, or a new one.
class OtherSubs* OtherSubs(class MathtimeWin* mathtime);
