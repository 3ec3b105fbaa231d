#pragma once
// The guides of a glyph adjustment editor, without a window: where the glyph's
// picture, the left and right side guides, the accent marker and the
// subscript guide stand on the editor's canvas, which guide a press picks, and
// how drags and arrow keys move the picked one. One pixel of a glyph picture
// stands for 5 font units; the editors turn their metrics into the pixel
// placement of GuidePlacement and the moves back into adjustments.
//
// The canvas: the glyph box runs from the glyph's origin (the left guide) to
// the right guide and is centred across the canvas; the glyph area is the
// picture with a strip above it and is centred down the canvas. A white band
// over the top of the box keeps the marker clear of the picture.
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <array>

namespace MathFonts {

inline constexpr int kUnitsPerPixel = 5;

// Font units as whole pixels, halves away from zero. The units are held
// within the range of int first, so that a few pixel distances still add up
// within it.
int toPixels(qint64 units);

enum class Guide { None, Left, Right, Accent, Subscript };

// What the editors differ in besides their metrics.
struct GuideRules {
    int strip = 0;      // rows of the glyph area above the picture
    int accentRows = 0; // the marker is picked only above this row of the glyph area
};

// Where the guides stand before any move, in pixels right of the glyph's
// origin, where the left guide stands.
struct GuidePlacement {
    int picture = 0;   // the picture's left edge
    int right = 0;     // the right guide
    int subscript = 0; // the subscript guide
    int accent = 0;    // the accent point, right of the middle between the side guides
    int band = 0;      // width of the white band
};

// The pixels each guide was moved since the glyph was loaded; positive to the right.
struct GuideMoves {
    int left = 0;
    int right = 0;
    int accent = 0;
    int subscript = 0;
};

class GlyphGuides {
public:
    static constexpr int kBandHeight = 35;
    // The accent point lies this far right of the marker picture's left edge.
    static constexpr int kMarkerPoint = 31;
    // A press picks a guide less than this many pixels away (the marker: 10 times).
    static constexpr int kReach = 4;

    explicit GlyphGuides(GuideRules rules);

    // Lays a glyph out on a canvas of the given size: picture is the size of
    // its picture, empty when it has none. Clears the moves and the pick.
    void load(const GuidePlacement& placement, QSize picture, QSize canvas);

    bool hasPicture() const { return m_hasPicture; }
    // The top left corner of the picture.
    QPoint pictureAt() const;
    // The white band; empty when the box is too narrow for one.
    QRect band() const;
    QLine leftGuide() const;
    QLine rightGuide() const;
    // The left edge of the marker picture; its top is the glyph area's top.
    QPoint markerAt() const;
    // Drawn 3 pixels wide.
    QLine subscriptGuide() const;

    // A press at a canvas point picks the first guide in reach, in the order
    // left guide, right guide (not in the lowest 15 rows of the glyph area and
    // below), accent marker (near the top only), subscript guide (in the lowest
    // 33 rows and below), or none. Nothing is picked without a picture.
    Guide press(QPoint at);
    // The pointer moved to x while pressed, or was released there: the picked
    // guide follows it. A release keeps the pointer's last position.
    void drag(int x);
    void release(int x);
    // An arrow key: moves the picked guide by step pixels; false when none is picked.
    bool nudge(int step);

    Guide picked() const { return m_picked; }
    const GuideMoves& moves() const { return m_moves; }

    // The glyph area's top and height, and the box's left edge (the origin).
    int areaTop() const { return m_top; }
    int areaHeight() const { return m_height; }
    int origin() const { return m_origin; }

private:
    void move(int pixels);
    // The accent point's x, exactly (a half where the side guides are an odd
    // distance apart).
    double accentPoint() const;

    GuideRules m_rules;
    GuidePlacement m_placement;
    bool m_hasPicture = false;
    int m_origin = 0; // px
    int m_top = 0;    // py
    int m_height = 0; // the glyph area: the picture and its strip
    GuideMoves m_moves;
    Guide m_picked = Guide::None;
    int m_lastX = 0;
};

// The glyph's four adjustment cells (Left, Right, Subscript, Accent) after the
// moves: moving the left guide left enlarges Left, every other guide moved
// right enlarges its value, by 5 units a pixel. A cell is read by the number
// it begins with (none counts 0) and always written back as a whole number,
// held within the range of int.
std::array<QString, 4> committedCells(const std::array<QString, 4>& cells, const GuideMoves& moves);

// The row after (step 1) or before (step -1) row among count rows, wrapping
// round at both ends.
int steppedRow(int row, int step, int count);

} // namespace MathFonts
