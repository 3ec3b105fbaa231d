#pragma once
// The canvas of a glyph adjustment editor: the glyph's picture with its side
// guides, its accent marker and its subscript guide over it, placed by
// MathFonts::GlyphGuides. A press picks a guide (drawn red; the marker shows
// its red picture), dragging moves it sideways; a contextual click is not
// taken. The canvas takes no keyboard focus: its window hands it the arrow
// keys.
#include "mathfonts/glyphguides.h"

#include <QPixmap>
#include <QWidget>

class GlyphDrawing : public QWidget {
public:
    GlyphDrawing(MathFonts::GuideRules rules, QWidget* parent);

    // The accent marker and its picked form; a null picture is not drawn.
    void setMarkers(const QPixmap& marker, const QPixmap& pickedMarker);
    // Lays out and shows a glyph on the canvas at its present size; a null
    // picture shows nothing. Clears the moves and the pick.
    void showGlyph(const QPixmap& picture, const MathFonts::GuidePlacement& placement);
    // Moves the picked guide by step pixels; false when none is picked.
    bool nudge(int step);

    const MathFonts::GlyphGuides& guides() const { return m_guides; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    MathFonts::GlyphGuides m_guides;
    QPixmap m_picture;
    QPixmap m_marker;
    QPixmap m_pickedMarker;
    bool m_pressed = false; // a press was taken; its drags and release follow
};
