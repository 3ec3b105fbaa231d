#pragma once
// "Glyph adjustments": the MathTime window's modal editor of one glyph row at
// a time. The text font's picture of the glyph carries four guides (left and
// right side, accent marker, subscript point) that the user drags or moves
// with the arrow keys; beside it the mtpro2 glyph it replaces. Leaving a
// glyph ("Next", "Prev", "Done") adds the moves to the row's cells of the
// glyph list at 5 units a pixel; "Done" then builds once, "Cancel" and the
// close box drop the moves of the glyph shown.
#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QString>

class GlyphDrawing;
class MathtimeWin;
class QLabel;
class QPushButton;

// No Q_OBJECT: the accessor function shares the class's name.
class glyphwindow : public QDialog {
public:
    glyphwindow();

    int target = 0;         // the glyph row shown
    QString glyphName;      // its name, shown in Label3
    bool activated = false; // the first glyph is loaded
    QPixmap pic2;           // the mtpro2 glyph
    QPixmap pic1;           // the text font's glyph
    int cw = 0, ch = 0;     // the size of Canvas1, by which both canvases centre
    QString mtpimgs;        // "img" beside the program
    QString masterf;        // the job's master folder
    QPixmap hat, redhat;    // the accent marker, unpicked and picked

    GlyphDrawing* Canvas1 = nullptr;
    QPushButton* PushButton1 = nullptr; // "Done"
    QPushButton* PushButton2 = nullptr; // "Cancel"
    QWidget* Canvas2 = nullptr;         // the mtpro2 glyph
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;           // the glyph's name
    QPushButton* PushButton3 = nullptr; // "Next"
    QPushButton* PushButton4 = nullptr; // "Prev"

    // Takes the folders from the MathTime window and loads the markers.
    void Event_Open();
    // The first activation loads the glyph target.
    void Event_Activate();
    // The left and right arrow keys move the picked guide; true when taken.
    bool Event_KeyDown(int key);
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void PushButton4_Action();

    // glyphName from target.
    void getchar();
    // Loads the glyph target from the master folder and the glyph list.
    void Drawpics();
    // Adds the moves of the glyph shown to its cells of the glyph list.
    void Save();

private:
    void CreateControls();
    // Arrow keys reach Event_KeyDown before the focused button moves the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Loads the glyph of the row step rows away, after saving the one shown.
    void step(int rows);

    QPointer<MathtimeWin> m_opener;
    QLabel* m_reference = nullptr; // pic2 on Canvas2
};

// The open editor, or a new one (not yet shown).
class glyphwindow* glyphwindow();
