/*
 * Builds the installer window, wires its controls to the handlers and keeps the small state they
 * share, such as the clicked row and the path of the script template. The constructor creates the
 * controls first, because the handlers use their pointers. The buttons start disabled, and a font
 * folder dropped on the list begins the work that enables them. The first activation checks that
 * the template exists, and closing the window ends the job's log. Two helpers here, for logging
 * and for querying a font, also serve the intake of a dropped folder.
 */
#include "installers/opentype/otfinstwindow.h"

#include "core/joblog.h"
#include "core/module1.h"
#include "core/toolrun.h"
#include "installers/opentype/fontinfomenuwindow.h"
#include "installers/opentype/otfinstwindow_parts.h"
#include "mainwindow/escapeguard.h"
#include "platform/filedrop.h"
#include "platform/geometry.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/stripe.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The step names in this text are the captions CreateControls gives the buttons, so a renamed
// button needs its name changed here too.
const QString kHelp =
    u"\u2022 This window provides an interface to the otfinst Python script with which a family "
    "of otf fonts (PostScript flavor only) may be transformed into a family of TeX fonts, "
    "complete with vf, tfm, enc, map, fd and sty file. This program modifies the script "
    "according to the entries made below. \n"
    "\u2022 The scale factor affects only the .fd files. The value -1 will match the XHeight to "
    "CMR, -2 to TR. \n"
    "\u2022 IMPORTANT: Clear out your impermanent personal folder first, using Install on the "
    "main window.\n"
    "\u2022 Create a folder containing only a family of otf files, drop the folder on the "
    "listbox below and fill out the required information. If the Berry name of the typeface is "
    "blank, you will have to provide it to the program. (The Known Fonts menu item may be "
    "helpful.) After editing, create the modified script(s) by pressing Prepare. \"Run "
    "otfinst\" causes each script to run in a terminal window, \"Install\" moves the resulting "
    "files into your preferred texmf tree, and \"updmap\" finishes the job."_s;

QLabel* label(const QString& text, QWidget* parent, int left, int top, int width, int height)
{
    QLabel* control = new QLabel(text, parent);
    Platform::place(control, left, top, width, height);
    return control;
}

QLineEdit* field(const QString& help, QWidget* parent, int left, int top, int width)
{
    QLineEdit* control = new QLineEdit(parent);
    control->setToolTip(help);
    Platform::place(control, left, top, width, 22);
    return control;
}

// Starts disabled, so a step cannot be clicked before the code that prepares for it enables its
// button: an accepted drop enables "Prepare", and a successful "Install" enables "updmap".
QPushButton* button(const QString& text, QWidget* parent, int left, int top, int width, int height)
{
    QPushButton* control = new QPushButton(text, parent);
    // In a dialog, Enter pressed in a line edit clicks an auto-default button; switching this off
    // keeps typing in the fields from starting a step.
    control->setAutoDefault(false);
    control->setEnabled(false);
    Platform::place(control, left, top, width, height);
    return control;
}

} // namespace
namespace OtfinstWindowParts {

// The text stays in Module1::logs after the call, and the intake shows it from there with
// Ui::message(Module1::logs). Another call between the two would replace the text the user sees.
void log(const QString& text)
{
    Module1::logs = text;
    Module1::addtolog();
}

// Passes the options first and the font's path last, as in otfinfo -q -t folder/name.otf. The
// result is taken from the shared Module1::sh, so it is fetched right after the run. An empty
// return can mean a failed run or one without a result; callers cannot tell them apart.
QString otfinfo(const QString& folder, const QStringList& options, const QString& font, bool report)
{
    const bool ok =
        Module1::runTool(Platform::texProgram(u"otfinfo"_s),
                         options + QStringList{QDir(folder).filePath(font)}, folder, report);
    return ok ? Module1::sh.result : QString();
}

} // namespace OtfinstWindowParts

otfinstWindow::otfinstWindow()
{
    Platform::setUpWindow(this, {.title = u"oftinst Window"_s, .size = {676, 445}});
    // Listbox1 is still null at this point; the condition reads it only when it is called, which
    // must not happen before CreateControls has run.
    Module1::guardEscape(this, [this] { return Listbox1->rowCount() > 0; });
    CreateControls();
    Event_Open();
    // This can fire many times in the window's life; Event_Activate itself limits its work to the
    // first.
    Platform::onActivation(this, Platform::ActivateOn::ShowOrActivation,
                           [this] { Event_Activate(); });
    connect(this, &QDialog::finished, this, [this] { Event_Close(); });
}

// Positions are absolute and fit the 676 by 445 size set in the constructor: the list starts at 2
// and is 670 wide, leaving 4 at the right. Qt's default Tab order follows the order of creation,
// so moving a block here also changes how Tab travels.
void otfinstWindow::CreateControls()
{
    using namespace Platform::Anchors;

    StaticText1 = label(kHelp, this, 4, 4, 668, 169);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Listbox1 = new ListBox(this);
    Listbox1->setColumnWidths(u"100%"_s);
    Listbox1->setToolTip(u"Drop folder of otf fonts above"_s);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StripeDelegate::install(Listbox1);
    Platform::place(Listbox1, 2, 178, 670, 127);
    // The drop handler goes on the viewport because that child widget, not the list around it,
    // covers the rows and receives the mouse and drag events there.
    connect(FileDrop::install(Listbox1->viewport()), &FileDrop::dropped, this,
            [this](const QStringList& paths) { Listbox1_DropObject(paths); });
    connect(Listbox1, &ListBox::cellClicked, this,
            [this](int row, int) { Listbox1_CellClick(row); });
    connect(Listbox1, &ListBox::constructContextualMenu, this,
            [this](QMenu* menu, const QPoint&) { Listbox1_ConstructContextualMenu(menu); });
    connect(Listbox1, &ListBox::contextualMenuAction, this,
            [this](QAction* item) { Listbox1_ContextualMenuAction(item); });

    PushButton1 = button(u"Run otfinst"_s, this, 565, 364, 94, 19);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    PushButton2 = button(u"Install"_s, this, 565, 391, 94, 19);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    PushButton3 = button(u"updmap"_s, this, 565, 419, 94, 19);
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });

    StaticText2 = label(u"Encoding(s):"_s, this, 3, 313, 83, 20);
    // The three arrays run in parallel, and their length must match CheckBox1 in the header.
    // Event_Activate ticks index 1, so the order matters too.
    const std::array<const char*, 3> encodings = {"OT1", "T1+TS1", "LY1"};
    const std::array<int, 3> lefts = {83, 135, 214};
    const std::array<int, 3> widths = {51, 74, 50};
    for (std::size_t i = 0; i < encodings.size(); ++i) {
        CheckBox1[i] = new QCheckBox(QLatin1String(encodings[i]), this);
        Platform::place(CheckBox1[i], lefts[i], i == 0 ? 314 : 313, widths[i], 20);
    }

    StaticText3 = label(u"Scale factor:"_s, this, 279, 313, 83, 20);
    TextField1 =
        field(u"Will be applied if not blank and different from 1.0"_s, this, 359, 310, 48);
    StaticText4 = label(u"Typeface family name:"_s, this, 4, 366, 146, 20);
    TextField2 = field({}, this, 153, 364, 256);
    StaticText5 = label(u"Berry name:"_s, this, 419, 364, 78, 20);
    TextField3 = field(u"3 letter code"_s, this, 499, 364, 46);
    StaticText6 =
        label(u"Folder (relative to texmfhome) for fd and sty files:"_s, this, 4, 339, 312, 20);
    TextField4 = field(u"eg, /tex/latex/<short name of font>/"_s, this, 321, 338, 224);
    // textChanged also fires when code sets the text, so this runs when readFontNames fills the
    // field and when startOver clears a filled one, not just on typing.
    connect(TextField4, &QLineEdit::textChanged, this, [this] { fdFieldChanged(); });
    StaticText7 = label(u"Vendor:"_s, this, 4, 392, 52, 20);
    TextField5 = field(u"Leave blank to accept value from otf"_s, this, 57, 390, 111);
    StaticText8 = label(u"Log: "_s, this, 4, 419, 33, 20);
    PushButton4 = button(u"Prepare"_s, this, 565, 337, 94, 19);
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Action(); });

    CheckBox2 = new QCheckBox(u"PostScript flavored"_s, this);
    // The box only displays what readFlavour found; disabling it stops the user from changing it,
    // while setChecked still works from code.
    CheckBox2->setEnabled(false);
    Platform::place(CheckBox2, 179, 391, 146, 20);

    StaticText9 = label({}, this, 411, 311, 261, 20);
    StaticText9->setStyleSheet(u"color: #B0006C"_s);
    StaticText10 = label({}, this, 41, 419, 456, 20);
    PushButton6 = button(u"Test"_s, this, 337, 390, 80, 20);
    connect(PushButton6, &QPushButton::clicked, this, [this] { PushButton6_Action(); });

    Platform::anchor(StaticText1, LTR);
    Platform::anchor(Listbox1, LTRB);
    // A braced list in a range-based for needs one element type, hence the casts of the different
    // controls to QWidget*.
    for (QWidget* w : {static_cast<QWidget*>(PushButton1), static_cast<QWidget*>(PushButton2),
                       static_cast<QWidget*>(PushButton3), static_cast<QWidget*>(PushButton4),
                       static_cast<QWidget*>(CheckBox2)})
        Platform::anchor(w, RB);
    for (QWidget* w : {static_cast<QWidget*>(StaticText7), static_cast<QWidget*>(TextField5),
                       static_cast<QWidget*>(StaticText8), static_cast<QWidget*>(StaticText10),
                       static_cast<QWidget*>(PushButton6)})
        Platform::anchor(w, Qt::LeftEdge | Qt::BottomEdge);
}

void otfinstWindow::Event_Open()
{
    breakpts = Otfinst::markers();
}

void otfinstWindow::Event_Activate()
{
    if (activated)
        return;
    // Set before the message below, so an activation that arrives while the message is open
    // returns at once instead of showing it again.
    activated = true;
    CheckBox1[1]->setChecked(true);
    // Only the path is kept here. parsepy opens the file anew at each drop that gets that far, so
    // it reads the template as it is then and reports its own read errors.
    origpy = QDir(Platform::appFolder()).filePath(u"otfinst.py"_s);
    if (!QFileInfo::exists(origpy)) {
        Ui::message(u"The file otfinst.py was not found in the same file as this application. "
                    "Cannot continue."_s);
        // Closed once the activation that showed it has finished.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void otfinstWindow::Event_Close()
{
    Module1::endjoblog();
}

// The remembered row is the one the contextual menu's action uses later; until the first click it
// is 0, the first row.
void otfinstWindow::Listbox1_CellClick(int row)
{
    mrow = row;
}

void otfinstWindow::Listbox1_ConstructContextualMenu(QMenu* menu)
{
    OtfInfo::addFontInfoActions(menu);
}

// The result tells what showFontInfo returned, but the connection made in CreateControls ignores
// it.
bool otfinstWindow::Listbox1_ContextualMenuAction(QAction* item)
{
    return OtfInfo::showFontInfo(item, Listbox1, mrow, fontfolder);
}

// The function hides the class of the same name, so the type has to be written with the word
// class, here and in the body.
class otfinstWindow* otfinstWindow()
{
    // A QPointer turns null when its window is deleted, so a later call does not get a dangling
    // pointer.
    static QPointer<class otfinstWindow> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class otfinstWindow; });
}
