#pragma once
// "Glyph adjustments": the MathTime window's modal editor of one glyph row at
// a time (see GlyphEditorWindow). Beside the text font's picture of the glyph
// stands the mtpro2 glyph it replaces, and the glyph's name under it.
#include "mathfonts/glypheditorwindow.h"

#include <QPixmap>
#include <QPointer>
#include <QString>

class MathtimeWin;
class QLabel;

// No Q_OBJECT: the accessor function shares the class's name.
class glyphwindow : public GlyphEditorWindow {
public:
    glyphwindow();

    QString glyphName; // the name of the glyph target, shown in Label3
    QPixmap pic2;      // the mtpro2 glyph

    QWidget* Canvas2 = nullptr; // the mtpro2 glyph
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr; // the glyph's name

    // Takes the folders from the MathTime window and loads the markers.
    void Event_Open();
    // glyphName from target.
    void getchar();
    // Loads the glyph target from the master folder and the glyph list.
    void Drawpics() override;
    // Adds the moves of the glyph shown to its cells of the glyph list.
    void Save() override;

protected:
    int rowCount() const override;
    void build() override;

private:
    void CreateControls();

    QPointer<MathtimeWin> m_opener;
    QLabel* m_reference = nullptr; // pic2 on Canvas2
};

// The open editor, or a new one (not yet shown).
class glyphwindow* glyphwindow();
