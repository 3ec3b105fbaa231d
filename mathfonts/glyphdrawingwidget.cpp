/*
 * Paints a glyph with its guides and turns mouse input into guide moves. The positions and the
 * pick live in m_guides: the mouse handlers and nudge change them there and ask for a repaint, and
 * paintEvent only reads them. showGlyph starts a new round by loading a placement for the picture
 * and the canvas size.
 */
#include "mathfonts/glyphdrawingwidget.h"

#include <QMouseEvent>
#include <QPainter>

using MathFonts::Guide;

GlyphDrawing::GlyphDrawing(MathFonts::GuideRules rules, QWidget* parent)
    : QWidget(parent), m_guides(rules)
{
    setFocusPolicy(Qt::NoFocus);
    // Qt then does not erase the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GlyphDrawing::setMarkers(const QPixmap& marker, const QPixmap& pickedMarker)
{
    m_marker = marker;
    m_pickedMarker = pickedMarker;
    update();
}

void GlyphDrawing::showGlyph(const QPixmap& picture, const MathFonts::GuidePlacement& placement)
{
    m_picture = picture;
    // Ends a drag still under way, so its further mouse moves cannot shift the new glyph's guides.
    m_pressed = false;
    m_guides.load(placement, picture.size(), size());
    update();
}

bool GlyphDrawing::nudge(int step)
{
    if (!m_guides.nudge(step))
        return false;
    update();
    return true;
}

void GlyphDrawing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_guides.hasPicture())
        return;
    painter.drawPixmap(m_guides.pictureAt(), m_picture);
    // The band is whitened after the picture and before the guides, so it covers the picture but
    // never a guide.
    if (const QRect band = m_guides.band(); !band.isEmpty())
        painter.fillRect(band, Qt::white);

    const auto colour = [this](Guide guide) {
        return m_guides.picked() == guide ? Qt::red : Qt::black;
    };
    painter.setPen(colour(Guide::Left));
    painter.drawLine(m_guides.leftGuide());
    painter.setPen(colour(Guide::Right));
    painter.drawLine(m_guides.rightGuide());
    const QPixmap& marker = m_guides.picked() == Guide::Accent ? m_pickedMarker : m_marker;
    if (!marker.isNull())
        painter.drawPixmap(m_guides.markerAt(), marker);
    // Three pixel columns, from the line's x to the right.
    const QLine subscript = m_guides.subscriptGuide();
    // QRect includes both corners: with x1 at 40 the columns 40, 41 and 42 are filled. y2 serves
    // as the top and y1 as the bottom.
    painter.fillRect(
        QRect(QPoint(subscript.x1(), subscript.y2()), QPoint(subscript.x1() + 2, subscript.y1())),
        colour(Guide::Subscript));
}

void GlyphDrawing::mousePressEvent(QMouseEvent* event)
{
    // A left click with Control held counts as contextual, so it starts no drag.
    const bool contextual =
        event->button() == Qt::RightButton || event->modifiers().testFlag(Qt::ControlModifier);
    m_pressed = !contextual && event->button() == Qt::LeftButton;
    if (!m_pressed)
        return;
    m_guides.press(event->position().toPoint());
    update();
}

void GlyphDrawing::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    m_guides.drag(event->position().toPoint().x());
    update();
}

void GlyphDrawing::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button during a drag does not end it.
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    m_guides.release(event->position().toPoint().x());
    update();
}
