#pragma once
// The window "Edit Glyph Metrics": amounts typed or stepped for the four
// adjustments (Left, Right, Subscript, Accent) of one letter, added to that
// letter's cells in the glyph list of "Add Math Alphabet", whose build then
// runs again; a preview shows the letter as the newest build sets it.
#include <QDialog>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <functional>

class MathAlphabetWin;
class QLabel;
class QLineEdit;
class QPushButton;

// No Q_OBJECT: the accessor function shares the class's name.
class MathAlph2 : public QDialog {
public:
    explicit MathAlph2(class MathAlphabetWin* opener);

    bool activated = false;
    int glyphnum = 0; // the math alphabet row being edited, set by the opener
    QPixmap pic;      // the preview; null until one was made
    int tx = 0;       // where pic lies in Canvas1
    int ty = 0;
    // The build that follows a change of the glyph list: the opener's.
    std::function<void()> rebuild;

    QWidget* Canvas1 = nullptr;
    QLabel* Label1 = nullptr;                     // "Left:"
    QLabel* Label2 = nullptr;                     // "Right:"
    QLabel* Label3 = nullptr;                     // "Subscript:"
    QLabel* Label4 = nullptr;                     // "Accent:"
    std::array<QPushButton*, 4> PushButton1 = {}; // "<-" of each row
    std::array<QPushButton*, 4> PushButton2 = {}; // "->" of each row
    std::array<QLineEdit*, 4> TextField1 = {};    // the amount of each row
    QLabel* Label5 = nullptr;                     // the help text
    QPushButton* PushButton3 = nullptr;           // "Cancel"
    QPushButton* PushButton4 = nullptr;           // "Done"
    QPushButton* PushButton5 = nullptr;           // "Refresh"

    // The first activation makes the first preview.
    void Event_Activate();
    void PushButton1_Action(int index);
    void PushButton2_Action(int index);
    void TextField1_TextChange();
    void PushButton3_Action();
    // "Done": the amounts into the glyph list, the window closed, then the
    // build when a cell changed.
    void PushButton4_Action();
    // "Refresh": the amounts into the glyph list and the fields emptied, the
    // build when a cell changed, then a new preview.
    void PushButton5_Action();
    // Makes the preview of the letter glyphnum and shows it centred.
    void Makeglyphpic();

private:
    void CreateControls();
    // Adds the fields to the glyph list's row glyphnum; true when a cell changed.
    bool applyFields();
    // The opener's status area; "---FAILED" ends it after a failed preview.
    void setStatus(const QString& text, bool append);

    const QPointer<class MathAlphabetWin> m_opener; // the parent: it outlives the window
};

// The open "Edit Glyph Metrics" window of the math alphabet window, or a new
// one; not shown yet, so that the opener can set the row first.
class MathAlph2* MathAlph2(class MathAlphabetWin* opener);
