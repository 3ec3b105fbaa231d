/*
 * Runs a modal editor that steps through the rows of a glyph list. The first activation draws the
 * glyph in row target; the canvas then collects guide moves from the mouse and the arrow keys.
 * Done, Next and Prev call Save before they go on, and commitRow combines the moves with the row's
 * cells. Done also starts a build, while Cancel only closes the window.
 */
#include "mathfonts/glypheditorwindow.h"

#include "mathfonts/glyphdrawingwidget.h"
#include "platform/geometry.h"
#include "platform/keydownfilter.h"
#include "platform/listbox.h"
#include "platform/windowsetup.h"

#include <QDir>
#include <QPushButton>

using namespace Qt::StringLiterals;

GlyphEditorWindow::GlyphEditorWindow(const Frame& frame)
{
    Platform::setUpWindow(this,
                          {.title = u"Glyph adjustments"_s, .size = frame.size, .dialog = true});
    setModal(true);
    whiten(this);
    // The controls must exist before the activation handler is set, because Event_Activate reads
    // the canvas size.
    CreateControls(frame);
    Platform::onActivation(this, Platform::ActivateOn::ShowOrActivation,
                           [this] { Event_Activate(); });
}

void GlyphEditorWindow::whiten(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    // A child widget does not paint its palette's Window colour unless this is on.
    widget->setAutoFillBackground(true);
}

void GlyphEditorWindow::CreateControls(const Frame& frame)
{
    Canvas1 = new GlyphDrawing(frame.rules, this);
    Platform::place(Canvas1, frame.canvas.x(), frame.canvas.y(), frame.canvas.width(),
                    frame.canvas.height());

    const auto makeButton = [this, &frame](const QString& text, std::size_t place) {
        auto* button = new QPushButton(text, this);
        // In a dialog, an auto-default button becomes the default when it gets the focus; turning
        // that off keeps Return with Done.
        button->setAutoDefault(false);
        Platform::place(button, frame.buttonLefts[place], frame.buttonTop, 80, 20);
        return button;
    };
    PushButton1 = makeButton(u"Done"_s, 0);
    PushButton1->setDefault(true);
    PushButton2 = makeButton(u"Cancel"_s, 1);
    PushButton3 = makeButton(u"Next"_s, 2);
    PushButton4 = makeButton(u"Prev"_s, 3);

    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Action(); });
    // The window's keys: they reach the handler before the focused button
    // moves the focus with them.
    const auto keyDown = [this](const QString& key) { return Event_KeyDown(key); };
    KeyDownFilter::install(this, keyDown);
    for (QPushButton* button : {PushButton1, PushButton2, PushButton3, PushButton4})
        KeyDownFilter::install(button, keyDown);
}

// Activation can come again, for instance on return from another window. Only the first one draws,
// since a further showGlyph would drop guide moves not yet saved.
void GlyphEditorWindow::Event_Activate()
{
    if (activated)
        return;
    activated = true;
    cw = Canvas1->width();
    ch = Canvas1->height();
    Drawpics();
}

// True means the key was used. With no guide picked nudge gives false, and the arrow key is left
// to its usual effect.
bool GlyphEditorWindow::Event_KeyDown(const QString& key)
{
    if (key == KeyDownFilter::kLeftArrow)
        return Canvas1->nudge(-1);
    if (key == KeyDownFilter::kRightArrow)
        return Canvas1->nudge(1);
    return false;
}

// mtpimgs must be set before this call. A picture that fails to load stays null, and the canvas
// then leaves the marker out.
void GlyphEditorWindow::loadMarkers(const QString& marker, const QString& pickedMarker)
{
    hat.load(QDir(mtpimgs).filePath(marker));
    redhat.load(QDir(mtpimgs).filePath(pickedMarker));
    Canvas1->setMarkers(hat, redhat);
}

void GlyphEditorWindow::showGlyph(const QString& path, const MathFonts::GuidePlacement& placement)
{
    // A picture that cannot be read stays null: the canvas shows nothing.
    pic1.load(path);
    Canvas1->showGlyph(pic1, placement);
}

// Changes the list although it is const, as only the window itself stays unchanged. target must be
// the row whose glyph is on the canvas, or the moves would land in another glyph's cells. Cell 0
// is column 1 of the list. The moves are not reset here; that happens when the next glyph is
// shown.
std::array<QString, 4> GlyphEditorWindow::commitRow(ListBox* list) const
{
    std::array<QString, 4> cells;
    for (int cell = 0; cell < 4; ++cell)
        cells[std::size_t(cell)] = list->cell(target, cell + 1);
    const std::array<QString, 4> committed =
        MathFonts::committedCells(cells, Canvas1->guides().moves());
    for (int cell = 0; cell < 4; ++cell)
        list->setCell(target, cell + 1, committed[std::size_t(cell)]);
    return committed;
}

void GlyphEditorWindow::PushButton1_Action()
{
    // Saved first, so that the build works with the row as just edited.
    Save();
    accept();
    // The build runs while the opener still waits for the editor.
    build();
}

void GlyphEditorWindow::PushButton2_Action()
{
    // Skips Save for the row on show. Rows already saved through Next or Prev are not put back,
    // and no build is started.
    reject();
}

void GlyphEditorWindow::PushButton3_Action()
{
    step(1);
}

void GlyphEditorWindow::PushButton4_Action()
{
    step(-1);
}

// Save has to run before target changes, because commitRow writes to the row target names.
// Drawpics comes last, so that it draws the new row.
void GlyphEditorWindow::step(int rows)
{
    Save();
    target = MathFonts::steppedRow(target, rows, rowCount());
    Drawpics();
}
