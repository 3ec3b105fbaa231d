/*
 * Shows one glyph row beside its reference picture and links the editor base class to the MathTime
 * window. Event_Open takes the picture folders from that window at construction; Drawpics then
 * turns its metrics and list cells into guide positions, Save passes its list to commitRow, and
 * build starts its process. Each use of the window first tests m_opener, a QPointer that becomes
 * null when the window is destroyed.
 */
#include "mathfonts/mathtime/glyphwindow.h"

#include "fontnames/afmmetrics.h"
#include "mathfonts/glyphdrawingwidget.h"
#include "mathfonts/mathtime/glyphedit.h"
#include "mathfonts/mathtime/glyphrows.h"
#include "mathfonts/mathtime/mathtimewin.h"
#include "platform/geometry.h"
#include "platform/listbox.h"
#include "platform/windowlist.h"

#include <QDir>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

const GlyphEditorWindow::Frame kFrame{.size = {658, 399},
                                      .canvas = {6, 40, 314, 303},
                                      .buttonTop = 370,
                                      .buttonLefts = {569, 477, 385, 293},
                                      .rules = MathTime::kEditorRules};

QLabel* makeLabel(QWidget* parent, const QString& text, Qt::Alignment alignment, int left, int top,
                  int width)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(alignment | Qt::AlignVCenter);
    Platform::place(label, left, top, width, 20);
    return label;
}

} // namespace

glyphwindow::glyphwindow() : GlyphEditorWindow(kFrame)
{
    CreateControls();
    Event_Open();
}

void glyphwindow::CreateControls()
{
    Canvas2 = new QWidget(this);
    whiten(Canvas2);
    Platform::place(Canvas2, 332, 40, 320, 303);
    m_reference = new QLabel(Canvas2);

    Label1 = makeLabel(this, u"Mtpro2"_s, Qt::AlignHCenter, 416, 8, 78);
    Label2 = makeLabel(this, u"Current font"_s, Qt::AlignHCenter, 85, 8, 117);
    Label3 = makeLabel(this, u"Untitled"_s, Qt::AlignLeft, 6, 345, 196);
}

void glyphwindow::Event_Open()
{
    m_opener = MathtimeWin();
    if (!m_opener)
        return;
    masterf = m_opener->masterfolder;
    mtpimgs = m_opener->mtpimgs;
    loadMarkers(u"mtpro2hat.png"_s, u"mtpro2redhat.png"_s);
}

int glyphwindow::rowCount() const
{
    return MathTime::kGlyphRows;
}

// Without a valid row the former name stays.
void glyphwindow::getchar()
{
    if (hasRow())
        glyphName = MathTime::editorGlyphName(target);
}

void glyphwindow::Drawpics()
{
    getchar();
    Label3->setText(glyphName);
    // The label is set before this return, so the name is shown even when the MathTime window is
    // gone.
    if (!m_opener || !hasRow())
        return;
    // A picture that cannot be read stays null: its canvas shows nothing.
    pic2.load(QDir(mtpimgs).filePath(MathTime::referencePictureName(target)));

    const auto row = std::size_t(target);
    MathTime::GlyphPlace glyph{.leftSide = m_opener->leftside[row],
                               .advance = m_opener->subpos[row],
                               .italic = m_opener->ic[row]};
    // Cells 1 to 4 must stand in the order guidePlacement unpacks them: Left, Right, Subscript,
    // Accent.
    for (int cell = 0; cell < 4; ++cell)
        glyph.adjustments[std::size_t(cell)] =
            Module1::leadingInteger(m_opener->Listbox1->cell(target, cell + 1));
    showGlyph(QDir(masterf).filePath(u"imgs/"_s + MathTime::glyphPictureName(target)),
              MathTime::guidePlacement(glyph));

    m_reference->setPixmap(pic2);
    // A picture larger than cw or ch gets a negative offset, so Canvas2 crops it evenly on both
    // sides.
    m_reference->setGeometry((cw - pic2.width()) / 2, (ch - pic2.height()) / 2, pic2.width(),
                             pic2.height());
    update();
}

void glyphwindow::Save()
{
    if (m_opener && hasRow())
        commitRow(m_opener->Listbox1);
}

void glyphwindow::build()
{
    if (m_opener)
        m_opener->process();
}

// The word class is needed wherever the type is meant, because the function hides it. The static
// QPointer does not own the window and becomes null once it is deleted.
class glyphwindow* glyphwindow()
{
    static QPointer<class glyphwindow> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class glyphwindow(); });
}
