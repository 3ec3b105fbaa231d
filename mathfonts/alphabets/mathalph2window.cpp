/*
 * Shows one letter enlarged beside four amounts that can be typed or stepped. The amounts stay in
 * the fields until Refresh or Done has applyFields add them to the opener's glyph list, and a
 * build follows if some cell got an amount. Refresh then clears the fields and makes a new
 * preview; Cancel drops what is in the fields but does not take back what an earlier Refresh
 * added. Makeglyphpic leaves its result in pic, tx and ty, from which the canvas paints.
 */
#include "mathfonts/alphabets/mathalph2window.h"

#include "mathfonts/alphabets/glyphamounts.h"
#include "mathfonts/alphabets/glyphpreview.h"
#include "mathfonts/alphabets/mathalphabetwin.h"
#include "platform/geometry.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The canvas: the window's preview at its place, at its own size.
class PreviewCanvas : public QWidget {
public:
    PreviewCanvas(const class MathAlph2* window, QWidget* parent)
        : QWidget(parent), m_window(window)
    {
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_window->pic.isNull())
            return;
        QPainter painter(this);
        painter.drawPixmap(m_window->tx, m_window->ty, m_window->pic);
    }

private:
    // Not owned: the canvas is a child of this window, so the window lasts at least as long as the
    // canvas.
    const class MathAlph2* m_window;
};

const QString kHelp =
    u"• Adjustments are relative to current positions in em units. Each small square on the "
    "screen represents 20 em units.\n"
    "• Adjust Left by 2 to increase the left side-bearing by 2em, increasing width by 2em.\n"
    "• Adjust Right by 2 to add 2em to IC.\n"
    "• Adjust Subscript by 2 to increase width by 2em and decrease IC by 2em.\n"
    "• Adjust Accent by 2 to move accent 2em to the right.\n"
    "• Adjustments to Left or Right should leave the subscript and accent positions unchanged "
    "relative to the glyph.\n"
    "• Press Refresh to regenerate the glyph with specified changes to metrics.\n"
    "• Fractional em values are rounded."_s;

QPushButton* makeButton(const QString& text, QWidget* parent, int left, int top, int width)
{
    auto* button = new QPushButton(text, parent);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a field would
    // then press one of them.
    button->setAutoDefault(false);
    Platform::place(button, left, top, width, 24);
    return button;
}

} // namespace

// As the dialog's parent, the opener also deletes it. glyphnum has to hold the letter's row before
// the window is first shown, since the first activation already makes a preview of that row.
MathAlph2::MathAlph2(class MathAlphabetWin* opener) : QDialog(opener), m_opener(opener)
{
    Platform::setUpWindow(
        this, {.title = u"Edit Glyph Metrics"_s, .size = {829, 589}, .resizable = false});
    rebuild = [this] {
        if (m_opener)
            m_opener->buildAfterEdit();
    };
    CreateControls();
    Platform::onActivation(this, Platform::ActivateOn::ShowOrActivation,
                           [this] { Event_Activate(); });
}

void MathAlph2::CreateControls()
{
    Canvas1 = new PreviewCanvas(this, this);
    Platform::place(Canvas1, 3, 3, 589, 586);

    const int rowTops[4] = {20, 56, 92, 128};
    // Pointers to the members let the loop fill four labels that have separate names.
    std::array<QLabel**, 4> labels = {&Label1, &Label2, &Label3, &Label4};
    const QStringList captions = {u"Left:"_s, u"Right:"_s, u"Subscript:"_s, u"Accent:"_s};
    for (int k = 0; k < 4; ++k) {
        *labels[k] = new QLabel(captions.at(k), this);
        Platform::place(*labels[k], 602, rowTops[k], 70, 22);
        PushButton1[k] = makeButton(u"<-"_s, this, 674, rowTops[k], 36);
        PushButton2[k] = makeButton(u"->"_s, this, 712, rowTops[k], 36);
        TextField1[k] = new QLineEdit(this);
        Platform::place(TextField1[k], 752, rowTops[k], 70, 22);
        // k is captured by value, so each button keeps its own row after the loop has moved on.
        connect(PushButton1[k], &QPushButton::clicked, this, [this, k] { PushButton1_Action(k); });
        connect(PushButton2[k], &QPushButton::clicked, this, [this, k] { PushButton2_Action(k); });
        // textChanged also fires for setText and clear, so the step buttons and Refresh update the
        // state of the Refresh button by the same path as typing.
        connect(TextField1[k], &QLineEdit::textChanged, this, [this] { TextField1_TextChange(); });
    }

    Label5 = new QLabel(kHelp, this);
    Label5->setWordWrap(true);
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Platform::place(Label5, 602, 168, 220, 370);

    PushButton5 = makeButton(u"Refresh"_s, this, 602, 553, 70);
    PushButton5->setEnabled(false);
    PushButton3 = makeButton(u"Cancel"_s, this, 677, 553, 70);
    PushButton4 = makeButton(u"Done"_s, this, 752, 553, 70);
    // Escape presses "Cancel": a dialog's reject closes it.
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Action(); });
    connect(PushButton5, &QPushButton::clicked, this, [this] { PushButton5_Action(); });
}

void MathAlph2::Event_Activate()
{
    if (activated)
        return;
    // Set before the preview starts, so that another activation during the run does not start a
    // second one.
    activated = true;
    Makeglyphpic();
}

void MathAlph2::PushButton1_Action(int index)
{
    TextField1[index]->setText(Alphabets::steppedAmount(TextField1[index]->text(), -2));
}

void MathAlph2::PushButton2_Action(int index)
{
    TextField1[index]->setText(Alphabets::steppedAmount(TextField1[index]->text(), 2));
}

void MathAlph2::TextField1_TextChange()
{
    Alphabets::FourTexts fields;
    for (int k = 0; k < 4; ++k)
        fields[k] = TextField1[k]->text();
    PushButton5->setEnabled(Alphabets::anyAmount(fields));
}

bool MathAlph2::applyFields()
{
    if (!m_opener)
        return false;
    ListBox* list = m_opener->Listbox1;
    Alphabets::FourTexts cells;
    Alphabets::FourTexts fields;
    for (int k = 0; k < 4; ++k) {
        cells[k] = list->cell(glyphnum, k + 1);
        fields[k] = TextField1[k]->text();
    }
    const Alphabets::AppliedAmounts applied = Alphabets::applyAmounts(cells, fields);
    // Cells whose text stays the same are not written, but that is not what the result reports: a
    // cell already at 2147483647 that is given 5 keeps its text and still counts as changed.
    for (int k = 0; k < 4; ++k) {
        if (applied.cells[k] != cells[k])
            list->setCell(glyphnum, k + 1, applied.cells[k]);
    }
    return applied.changed;
}

void MathAlph2::PushButton3_Action()
{
    close();
}

void MathAlph2::PushButton4_Action()
{
    const bool changed = applyFields();
    // The window goes first; its deletion waits for the event loop.
    const std::function<void()> build = rebuild;
    // The copied function still captures this window, so build() works only because the window
    // object outlives close().
    close();
    if (changed && build)
        build();
}

void MathAlph2::PushButton5_Action()
{
    const bool changed = applyFields();
    // The amounts are now part of the cells; left in the fields, they would be added again by the
    // next Refresh or Done.
    for (QLineEdit* field : TextField1)
        field->clear();
    // The build has to come before the preview, which draws from the newest work folder.
    if (changed && rebuild)
        rebuild();
    // Runs even when no cell changed, as after an amount of 0.3, and then draws the existing build
    // again.
    Makeglyphpic();
}

void MathAlph2::setStatus(const QString& text, bool append)
{
    if (!m_opener)
        return;
    QPlainTextEdit* status = m_opener->TextArea1;
    status->setPlainText(append ? status->toPlainText() + text : text);
    // Paints at once instead of at the next turn of the event loop, so the text is visible before
    // the programs start.
    status->repaint();
}

void MathAlph2::Makeglyphpic()
{
    if (!m_opener)
        return;
    // A preview that works leaves the status as it was (the build's report).
    const QString before = m_opener->TextArea1->toPlainText();
    setStatus(u"Running Makeglyphpic"_s, false);
    const Platform::WorkFolder documents =
        Platform::documents(u"Bailing out! Cannot locate the folder %1."_s);
    if (documents.isNull()) {
        setStatus(u"---FAILED"_s, true);
        return;
    }
    const QString made = Alphabets::makeGlyphPreview({.documents = documents,
                                                      .appFolder = Platform::appFolder(),
                                                      .styName = m_opener->TextField3->text(),
                                                      .kind = m_opener->kind(),
                                                      .row = glyphnum});
    QPixmap picture;
    // An empty path means that makeGlyphPreview has already shown the reason, so only a picture
    // that fails to load is reported here.
    if (!made.isEmpty() && !picture.load(made))
        Ui::message(u"Bailing out! Cannot read the picture "_s + QDir::toNativeSeparators(made));
    if (picture.isNull()) {
        // The status now reads "Running Makeglyphpic---FAILED". pic, tx and ty are not touched, so
        // the canvas keeps the last preview that worked.
        setStatus(u"---FAILED"_s, true);
        return;
    }
    setStatus(before, false);
    pic = picture;
    // Centred, cut equally on both sides when larger than the canvas.
    tx = (Canvas1->width() - pic.width()) / 2;
    // A picture 800 pixels high on the canvas of 586 gives ty = -107, which cuts 107 rows at the
    // top and 107 at the bottom.
    ty = (Canvas1->height() - pic.height()) / 2;
    Canvas1->update();
}

class MathAlph2* MathAlph2(class MathAlphabetWin* opener)
{
    // The guarded pointer turns null when the window is deleted, so a later call makes a new one.
    // opener counts only then; a window that is already open keeps the opener it has.
    static QPointer<class MathAlph2> openWindow;
    return Platform::openOrCreate(openWindow, [opener] { return new class MathAlph2(opener); });
}
