/*
 * Shows a small dialog with one pop-up menu of family names and passes the pick on to the afm2tfm
 * window. The constructor leaves the menu empty, so whoever obtains the dialog through the
 * accessor fills it before the user can choose.
 */
#include "installers/afm2tfm/choosefontfamilydialog.h"

#include "installers/afm2tfm/afm2tfmwin.h"
#include "platform/geometry.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

ChooseFontFamily::ChooseFontFamily()
{
    Platform::setUpWindow(this,
                          {.title = u"Choose Font Family"_s, .size = {330, 134}, .dialog = true});
    Label1 = new QLabel(u"The fonts in your folder have more than one possible Family Name. "
                        "Please choose the most suitable from the popup menu below."_s,
                        this);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Platform::place(Label1, 3, 4, 324, 52);

    PopupMenu1 = new QComboBox(this);
    Platform::place(PopupMenu1, 69, 71, 192, 20);

    // Neither the default nor the cancel button: Return does not press it.
    PushButton1 = new QPushButton(u"OK"_s, this);
    PushButton1->setAutoDefault(false);
    PushButton1->setDefault(false);
    Platform::place(PushButton1, 237, 103, 80, 20);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
}

void ChooseFontFamily::PushButton1_Action()
{
    // With nothing in the menu, currentText is empty and clears the field.
    afm2tfmWin()->TextField2->setText(PopupMenu1->currentText());
    accept();
}

class ChooseFontFamily* ChooseFontFamily()
{
    // The function hides the type of the same name, hence "class" before it. QPointer turns null
    // once the dialog is deleted, so no dangling pointer is kept between calls.
    static QPointer<class ChooseFontFamily> openDialog;
    return Platform::openOrCreate(openDialog, [] { return new class ChooseFontFamily; });
}
