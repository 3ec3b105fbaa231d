/*
 * Shows a dialog of two labels and an "OK" button, reusing the open one if there is one. The
 * constructor sets up the window and then places the controls; the function at the end is the way
 * in that keeps to a single box.
 */
#include "mainwindow/aboutwindow.h"

#include "platform/geometry.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QString versionText()
{
    return u"Version %1.%2.%3"_s.arg(KERNWICK_VERSION_MAJOR)
        .arg(KERNWICK_VERSION_MINOR)
        .arg(KERNWICK_VERSION_PATCH);
}

const char* const kNotice =
    "Kernwick is free software: you may use it, copy it and pass it on.\n\n"
    "It is offered in the hope that it will be useful, but WITHOUT ANY WARRANTY; without even "
    "the implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. You use it "
    "at your own risk.";

// Callers give only the horizontal alignment, as the top is added here. The label belongs to
// parent, which deletes it.
QLabel* makeLabel(QWidget* parent, const QString& text, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setAutoFillBackground(true);
    return label;
}

} // namespace

AboutWindow::AboutWindow()
{
    Platform::setUpWindow(this, {.title = u"About Kernwick"_s, .size = {600, 400}, .dialog = true});
    CreateControls();
}

void AboutWindow::CreateControls()
{
    Label1 = makeLabel(this, u"Kernwick\n"_s + versionText(), Qt::AlignHCenter);
    // font() gives a copy, so the changes take effect only once it is set again.
    QFont titleFont = Label1->font();
    titleFont.setPointSize(18);
    titleFont.setBold(false);
    Label1->setFont(titleFont);
    // Left offset and width centre each control in the window's 600: 79 + 442 + 79 here, 76 + 448
    // + 76 and 260 + 80 + 260 below.
    Platform::place(Label1, 79, 40, 442, 93);

    Label2 = makeLabel(this, QString::fromUtf8(kNotice), Qt::AlignLeft);
    Platform::place(Label2, 76, 162, 448, 175);

    PushButton1 = new QPushButton(u"OK"_s, this);
    // Qt makes a button in a dialog auto-default unless told otherwise, and Return could then
    // press it.
    PushButton1->setAutoDefault(false);
    PushButton1->setDefault(false);
    Platform::place(PushButton1, 260, 366, 80, 20);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
}

void AboutWindow::PushButton1_Action()
{
    close();
}

void AboutWindow::keyPressEvent(QKeyEvent* event)
{
    // QDialog would close on Escape and press a default button on Return, so these keys are
    // accepted here and not passed on.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

class AboutWindow* AboutWindow()
{
    // The pointer turns null when the box is deleted, so a later call can make a new one. The type
    // is written with "class" because this function's name hides it.
    static QPointer<class AboutWindow> openBox;
    class AboutWindow* box = Platform::openOrCreate(openBox, [] { return new class AboutWindow; });
    box->show(); // visible once made
    return box;
}
