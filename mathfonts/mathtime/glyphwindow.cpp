#include "mathfonts/mathtime/glyphwindow.h"

#include "fontnames/afmmetrics.h"
#include "mathfonts/glyphdrawingwidget.h"
#include "mathfonts/mathtime/glyphedit.h"
#include "mathfonts/mathtime/glyphrows.h"
#include "mathfonts/mathtime/mathtimewin.h"
#include "platform/geometry.h"
#include "platform/listbox.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QPushButton* makeButton(QWidget* parent, const QString& text, int left)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    Platform::place(button, left, 370, 80, 20);
    return button;
}

QLabel* makeLabel(QWidget* parent, const QString& text, Qt::Alignment alignment, int left, int top,
                  int width)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(alignment | Qt::AlignVCenter);
    Platform::place(label, left, top, width, 20);
    return label;
}

void whiten(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

glyphwindow::glyphwindow()
{
    Platform::setUpWindow(this,
                          {.title = u"Glyph adjustments"_s, .size = {658, 399}, .dialog = true});
    setModal(true);
    whiten(this);
    CreateControls();
    Platform::onActivation(this, Platform::ActivateOn::ShowOrActivation,
                           [this] { Event_Activate(); });
    Event_Open();
}

void glyphwindow::CreateControls()
{
    Canvas1 = new GlyphDrawing(MathTime::kEditorRules, this);
    Platform::place(Canvas1, 6, 40, 314, 303);
    Canvas2 = new QWidget(this);
    whiten(Canvas2);
    Platform::place(Canvas2, 332, 40, 320, 303);
    m_reference = new QLabel(Canvas2);

    Label1 = makeLabel(this, u"Mtpro2"_s, Qt::AlignHCenter, 416, 8, 78);
    Label2 = makeLabel(this, u"Current font"_s, Qt::AlignHCenter, 85, 8, 117);
    Label3 = makeLabel(this, u"Untitled"_s, Qt::AlignLeft, 6, 345, 196);

    PushButton1 = makeButton(this, u"Done"_s, 569);
    PushButton1->setDefault(true);
    PushButton2 = makeButton(this, u"Cancel"_s, 477);
    PushButton3 = makeButton(this, u"Next"_s, 385);
    PushButton4 = makeButton(this, u"Prev"_s, 293);

    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Action(); });
    installEventFilter(this);
    for (QPushButton* button : {PushButton1, PushButton2, PushButton3, PushButton4})
        button->installEventFilter(this);
}

void glyphwindow::Event_Open()
{
    m_opener = MathtimeWin();
    if (!m_opener)
        return;
    masterf = m_opener->masterfolder;
    mtpimgs = m_opener->mtpimgs;
    // A marker that cannot be read stays null and is not drawn.
    hat.load(QDir(mtpimgs).filePath(u"mtpro2hat.png"_s));
    redhat.load(QDir(mtpimgs).filePath(u"mtpro2redhat.png"_s));
    Canvas1->setMarkers(hat, redhat);
}

void glyphwindow::Event_Activate()
{
    if (activated)
        return;
    activated = true;
    cw = Canvas1->width();
    ch = Canvas1->height();
    Drawpics();
}

bool glyphwindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && Event_KeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool glyphwindow::Event_KeyDown(int key)
{
    if (key == Qt::Key_Left)
        return Canvas1->nudge(-1);
    if (key == Qt::Key_Right)
        return Canvas1->nudge(1);
    return false;
}

void glyphwindow::getchar()
{
    if (target >= 0 && target < MathTime::kGlyphRows)
        glyphName = MathTime::editorGlyphName(target);
}

void glyphwindow::Drawpics()
{
    getchar();
    Label3->setText(glyphName);
    if (!m_opener || target < 0 || target >= MathTime::kGlyphRows)
        return;
    // A picture that cannot be read stays null: its canvas shows nothing.
    pic2.load(QDir(mtpimgs).filePath(MathTime::referencePictureName(target)));
    pic1.load(QDir(masterf).filePath(u"imgs/"_s + MathTime::glyphPictureName(target)));

    const auto row = std::size_t(target);
    MathTime::GlyphPlace glyph{.leftSide = m_opener->leftside[row],
                               .advance = m_opener->subpos[row],
                               .italic = m_opener->ic[row]};
    for (int cell = 0; cell < 4; ++cell)
        glyph.adjustments[std::size_t(cell)] =
            Module1::leadingInteger(m_opener->Listbox1->cell(target, cell + 1));
    Canvas1->showGlyph(pic1, MathTime::guidePlacement(glyph));

    m_reference->setPixmap(pic2);
    m_reference->setGeometry((cw - pic2.width()) / 2, (ch - pic2.height()) / 2, pic2.width(),
                             pic2.height());
    update();
}

void glyphwindow::Save()
{
    if (!m_opener || target < 0 || target >= MathTime::kGlyphRows)
        return;
    std::array<QString, 4> cells;
    for (int cell = 0; cell < 4; ++cell)
        cells[std::size_t(cell)] = m_opener->Listbox1->cell(target, cell + 1);
    const std::array<QString, 4> committed =
        MathFonts::committedCells(cells, Canvas1->guides().moves());
    for (int cell = 0; cell < 4; ++cell)
        m_opener->Listbox1->setCell(target, cell + 1, committed[std::size_t(cell)]);
}

void glyphwindow::PushButton1_Action()
{
    Save();
    accept();
    // The build runs while the opener still waits for the editor.
    if (m_opener)
        m_opener->process();
}

void glyphwindow::PushButton2_Action()
{
    reject();
}

void glyphwindow::PushButton3_Action()
{
    step(1);
}

void glyphwindow::PushButton4_Action()
{
    step(-1);
}

void glyphwindow::step(int rows)
{
    Save();
    target = MathFonts::steppedRow(target, rows, MathTime::kGlyphRows);
    Drawpics();
}

class glyphwindow* glyphwindow()
{
    static QPointer<class glyphwindow> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class glyphwindow(); });
}
