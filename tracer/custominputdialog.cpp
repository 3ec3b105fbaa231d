#include "tracer/custominputdialog.h"

#include "platform/geometry.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"
#include "tracer/tracestywindow.h"
#include "tracer/windowescape.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

CustomInput::CustomInput()
{
    Platform::setUpWindow(
        this, {.title = u"Custom input"_s, .size = {490, 205}, .resizable = false, .dialog = true});
    CreateControls();
}

void CustomInput::CreateControls()
{
    PushButton1 = new QPushButton(u"Go"_s, this);
    Platform::place(PushButton1, 390, 165, 80, 20);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    PushButton2 = new QPushButton(u"Cancel"_s, this);
    Platform::place(PushButton2, 298, 165, 80, 20);
    PushButton2->setAutoDefault(false);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    StaticText1 =
        new QLabel(u"Enter below a single math character command. Eg, \\mathbf{\\alpha}, (you "
                   "may need \\usepackage{bm} for this to be understood), or \\mathj to check "
                   "if there is a dotless j."_s,
                   this);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Platform::place(StaticText1, 20, 14, 450, 80);

    TextField1 = new QLineEdit(this);
    Platform::place(TextField1, 20, 110, 450, 22);
    TextField1->setFocus();

    setTabOrder(TextField1, PushButton2);
    setTabOrder(PushButton2, PushButton1);
}

void CustomInput::PushButton1_Action()
{
    TraceSty()->custom = TextField1->text().trimmed();
    close();
}

void CustomInput::PushButton2_Action()
{
    TraceSty()->custom.clear();
    close();
}

void CustomInput::keyPressEvent(QKeyEvent* event)
{
    if (!Tracer::swallowEscape(event))
        QDialog::keyPressEvent(event);
}

class CustomInput* CustomInput()
{
    static QPointer<class CustomInput> openDialog;
    return Platform::openOrCreate(openDialog, [] { return new class CustomInput; });
}
