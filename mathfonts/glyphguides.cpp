/*
 * Works out where a glyph's guides stand on the canvas and turns presses, drags and key steps into
 * pixel moves. load must come first: it fixes the origin and top that the positions are measured
 * from, and clears the pick and the moves. press picks a guide, then drag, release and nudge add
 * to that guide's move, and positions are computed afresh from placement plus move. committedCells
 * converts the moves into cell texts.
 */
#include "mathfonts/glyphguides.h"

#include "mathfonts/cellnumbers.h"

#include <cmath>
#include <cstdlib>

namespace MathFonts {

int toPixels(qint64 units)
{
    // For example, 13 units give 2.6 and so 3 pixels, while -12 units give -2.
    return int(std::lround(clampedInt(double(units)) / double(kUnitsPerPixel)));
}

GlyphGuides::GlyphGuides(GuideRules rules) : m_rules(rules) {}

void GlyphGuides::load(const GuidePlacement& placement, QSize picture, QSize canvas)
{
    m_placement = placement;
    m_hasPicture = !picture.isEmpty();
    m_height = (m_hasPicture ? picture.height() : 0) + m_rules.strip;
    // Integer division truncates toward zero, also for a box wider than the canvas.
    m_origin = (canvas.width() - placement.right) / 2;
    m_top = (canvas.height() - m_height) / 2;
    m_moves = {};
    m_picked = Guide::None;
}

QPoint GlyphGuides::pictureAt() const
{
    return {m_origin + m_placement.picture, m_top + m_rules.strip};
}

QRect GlyphGuides::band() const
{
    if (m_placement.band <= 0)
        return {};
    return {m_origin + 2, m_top, m_placement.band, kBandHeight};
}

QLine GlyphGuides::leftGuide() const
{
    const int x = m_origin + m_moves.left;
    return {x, m_top, x, m_top + m_height};
}

QLine GlyphGuides::rightGuide() const
{
    const int x = m_origin + m_placement.right + m_moves.right;
    return {x, m_top, x, m_top + m_height};
}

double GlyphGuides::accentPoint() const
{
    // The middle shifts by half the sum of both side moves, so moving one side guide by 10 carries
    // the accent point 5 along.
    return m_origin + (m_placement.right + m_moves.right + m_moves.left) / 2.0 +
           m_placement.accent + m_moves.accent;
}

QPoint GlyphGuides::markerAt() const
{
    return {int(std::trunc(accentPoint() - kMarkerPoint)), m_top};
}

QLine GlyphGuides::subscriptGuide() const
{
    // Three pixels wide around x - 1.
    const int x = m_origin + m_placement.subscript + m_moves.subscript - 1;
    const int bottom = m_top + m_height;
    return {x, bottom + 15, x, bottom - 30};
}

Guide GlyphGuides::press(QPoint at)
{
    m_lastX = at.x();
    m_picked = Guide::None;
    if (!m_hasPicture)
        return m_picked;
    const int x = at.x() - m_origin;
    const int y = at.y() - m_top;
    // The reach is strict: 3 pixels away still picks, 4 does not. The right guide gives up the
    // lowest 15 rows so that a subscript guide close to it can be picked there.
    if (std::abs(x - m_moves.left) < kReach)
        m_picked = Guide::Left;
    else if (y < m_height - 15 && std::abs(x - m_placement.right - m_moves.right) < kReach)
        m_picked = Guide::Right;
    else if (y < m_rules.accentRows && std::abs(at.x() - accentPoint()) < 10 * kReach)
        m_picked = Guide::Accent;
    else if (y > m_height - 34 && std::abs(x - m_placement.subscript - m_moves.subscript) < kReach)
        m_picked = Guide::Subscript;
    return m_picked;
}

void GlyphGuides::move(int pixels)
{
    switch (m_picked) {
    case Guide::Left:
        m_moves.left += pixels;
        break;
    case Guide::Right:
        m_moves.right += pixels;
        break;
    case Guide::Accent:
        m_moves.accent += pixels;
        break;
    case Guide::Subscript:
        m_moves.subscript += pixels;
        break;
    case Guide::None:
        break;
    }
}

void GlyphGuides::drag(int x)
{
    // Only the step since the last position is added: a press at 100, drags to 104 and 110 and a
    // release at 111 give 4 + 6 + 1 = 11.
    move(x - m_lastX);
    m_lastX = x;
}

void GlyphGuides::release(int x)
{
    // The pick survives the release, so nudge can go on moving the same guide.
    move(x - m_lastX);
}

bool GlyphGuides::nudge(int step)
{
    if (m_picked == Guide::None)
        return false;
    move(step);
    return true;
}

std::array<QString, 4> committedCells(const std::array<QString, 4>& cells, const GuideMoves& moves)
{
    // The order is that of the cells, subscript before accent, unlike GuideMoves. A left move of
    // -3 on a cell of 10 gives 10 + 5 * 3 = 25.
    const std::array<double, 4> change = {-double(moves.left), double(moves.right),
                                          double(moves.subscript), double(moves.accent)};
    std::array<QString, 4> committed;
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        const double value = cellNumber(cells[cell]) + kUnitsPerPixel * change[cell];
        committed[cell] = QString::number(clampedInt(std::round(value)));
    }
    return committed;
}

int steppedRow(int row, int step, int count)
{
    // In C++ the remainder keeps the sign of the dividend, so count is added before the second
    // one: row 0, step -1, count 106 gives -1, then 105. count must not be 0.
    return ((row + step) % count + count) % count;
}

} // namespace MathFonts
