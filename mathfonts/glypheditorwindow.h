#pragma once
// "Glyph adjustments": what the modal glyph adjustment editors share. A
// glyph's picture carries four guides (left and right side, accent marker,
// subscript point) that the user drags or moves with the arrow keys; "Next"
// and "Prev" step through the opener's glyph rows, wrapping round at both
// ends. Leaving a glyph ("Next", "Prev", "Done") adds its moves to the row's
// four cells of the opener's glyph list at 5 units a pixel; "Done" then has
// the opener build once, "Cancel" and the close box drop the moves of the
// glyph shown. Each editor gives its frame, its guide rules, its rows and how
// a glyph is loaded, saved and built.
#include "mathfonts/glyphguides.h"

#include <QDialog>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>

class GlyphDrawing;
class ListBox;
class QPushButton;

class GlyphEditorWindow : public QDialog {
public:
    // Where an editor's controls stand; the buttons are 80 by 20 pixels.
    struct Frame {
        QSize size;
        QRect canvas;
        int buttonTop = 0;
        std::array<int, 4> buttonLefts{}; // "Done", "Cancel", "Next", "Prev"
        MathFonts::GuideRules rules;
    };

    int target = 0;         // the glyph row shown
    bool activated = false; // the first glyph is loaded
    QPixmap pic1;           // the glyph's picture
    int cw = 0, ch = 0;     // the size of Canvas1
    QString mtpimgs;        // "img" beside the program
    QString masterf;        // the job's master folder
    QPixmap hat, redhat;    // the accent marker, unpicked and picked

    GlyphDrawing* Canvas1 = nullptr;
    QPushButton* PushButton1 = nullptr; // "Done"
    QPushButton* PushButton2 = nullptr; // "Cancel"
    QPushButton* PushButton3 = nullptr; // "Next"
    QPushButton* PushButton4 = nullptr; // "Prev"

    // The first activation takes the canvas's size and loads the glyph target.
    void Event_Activate();
    // The left and right arrow keys (codes 28 and 29) move the picked guide;
    // true when the key is taken.
    bool Event_KeyDown(const QString& key);
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void PushButton4_Action();

    // Loads the glyph target.
    virtual void Drawpics() = 0;
    // Adds the moves of the glyph shown to its row of the opener.
    virtual void Save() = 0;

protected:
    explicit GlyphEditorWindow(const Frame& frame);

    // The number of glyph rows that "Next" and "Prev" step through.
    virtual int rowCount() const = 0;
    // Has the opener build once; "Done" calls it after the editor closed.
    virtual void build() = 0;

    // The accent marker's pictures from mtpimgs; one that cannot be read
    // stays null and is not drawn.
    void loadMarkers(const QString& marker, const QString& pickedMarker);
    // Shows the picture at path (none when it cannot be read) at placement.
    void showGlyph(const QString& path, const MathFonts::GuidePlacement& placement);
    // Adds the moves to the four adjustment cells (columns 1 to 4) of row
    // target in list and returns the cells written.
    std::array<QString, 4> commitRow(ListBox* list) const;
    bool hasRow() const { return target >= 0 && target < rowCount(); }
    // Paints widget's background white, as the editors' window and canvases are.
    static void whiten(QWidget* widget);

private:
    void CreateControls(const Frame& frame);
    // Loads the glyph of the row step rows away, after saving the one shown.
    void step(int rows);
};
