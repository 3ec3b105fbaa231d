/*
 * Shows the lines of the font name sources that match a search text. Return in the field, the
 * Refresh button and the closing of the sources dialog all lead to refresh(), which passes the
 * text and the lists shared through Module1 to KnownFontSearch and replaces the result area's
 * text. The window keeps no results of its own, so each refresh searches afresh.
 */
#include "fontnames/fontdbwindow.h"

#include "core/module1.h"
#include "fontnames/knownfontsearch.h"
#include "fontnames/sourcewindow.h"
#include "platform/geometry.h"
#include "platform/keydownfilter.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const char* const kNoSearchText = "Type a name in \"Search for:\" to list the fonts that hold it.";

QLabel* label(const char* text, QWidget* parent, int left, int top, int width, int height)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    Platform::place(label, left, top, width, height);
    return label;
}

QPushButton* button(const char* text, QWidget* parent, int left, int top, int width, int height)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    // A QDialog's push buttons are auto-default, which would let Return press one of them. Here
    // Return belongs to the search field's handler.
    button->setAutoDefault(false);
    Platform::place(button, left, top, width, height);
    return button;
}

} // namespace

FontDBWindow::FontDBWindow()
{
    // A document window of fixed size with close and minimise boxes.
    Platform::setUpWindow(this,
                          {.title = u"Known fonts"_s, .size = {793, 499}, .resizable = false});
    CreateControls();
}

void FontDBWindow::CreateControls()
{
    StaticText1 =
        label("Information concerning the fonts below is gathered from TeXLive fontname files.",
              this, 6, 5, 522, 20);
    StaticText2 = label("TeX name", this, 6, 26, 75, 20);
    StaticText3 = label("PostScript name", this, 102, 26, 171, 20);
    StaticText4 = label("Name/ID used by Font Supplier", this, 406, 26, 342, 20);

    TextArea1 = new QPlainTextEdit(this);
    TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextArea1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Platform::place(TextArea1, 5, 51, 783, 390);

    StaticText5 = label("Search for:", this, 6, 442, 100, 20);

    TextField1 = new QLineEdit(this);
    Platform::place(TextField1, 6, 466, 146, 22);
    KeyDownFilter::install(TextField1,
                           [this](const QString& key) { return TextField1_KeyDown(key); });

    PushButton2 = button("Refresh", this, 185, 466, 112, 20);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    PushButton1 = button("Specify sources", this, 371, 466, 157, 20);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    // Each call links only two widgets, so the chain is built from front to back: results, search
    // field, Refresh, Specify sources.
    setTabOrder(TextArea1, TextField1);
    setTabOrder(TextField1, PushButton2);
    setTabOrder(PushButton2, PushButton1);
}

void FontDBWindow::PushButton1_Action()
{
    // The dialog edits Module1::sources; the results follow what it left.
    Ui::runModal(SourceWindow());
    // The search runs again however the dialog was closed, as its result is not looked at; with an
    // empty field this only shows the hint.
    refresh();
}

bool FontDBWindow::TextField1_KeyDown(const QString& key)
{
    // False lets the field handle the key as usual; true, after a search, keeps Return from going
    // further.
    if (key != KeyDownFilter::kReturn)
        return false;
    refresh();
    return true;
}

void FontDBWindow::PushButton2_Action()
{
    refresh();
}

void FontDBWindow::refresh()
{
    // Blanks at the ends are not searched for: " times " looks for "times", and a field of blanks
    // counts as empty.
    const QString text = TextField1->text().trimmed();
    if (text.isEmpty()) {
        // Every line would hold the empty text: list none and say why.
        TextArea1->setPlainText(QString::fromUtf8(kNoSearchText));
        return;
    }
    const QStringList lines =
        KnownFontSearch::search(Module1::sources, Module1::texmfnames, Module1::texmflist, text);
    // The whole text is replaced, so a search without matches empties the area instead of leaving
    // the earlier lines.
    TextArea1->setPlainText(lines.join(u'\n'));
}

class FontDBWindow* FontDBWindow()
{
    // QPointer turns null once the window is deleted, so the next call creates another instead of
    // using a dead pointer.
    static QPointer<class FontDBWindow> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class FontDBWindow; });
}
