/*
 * Builds the options dialog, fills it from the main window's updmapc and writes the choices back
 * on OK. The constructor creates the controls before connecting their signals; the values arrive
 * only at the first activation, through choicesOf. From then on the widgets hold the state, and a
 * toggle merely sets changed. OK collects the widgets into an UpdmapChoices for applyChoices,
 * while Cancel closes without touching updmapc. Array positions tie it together: check box i is
 * flag i, and radio button i is word i of kLw35Words.
 */
#include "maps/updmapchoiceswin.h"

#include "mainwindow/window1.h"
#include "maps/updmapchoices.h"
#include "platform/geometry.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

updmapchoicesWin::updmapchoicesWin()
{
    Layout();
    CreateControls();
    Platform::onActivation(this, Platform::ActivateOn::ShowOrActivation,
                           [this] { Event_Activate(); });
    for (QRadioButton* button : RadioButton1) {
        // Only the button that becomes selected acts, as a click on it does.
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                RadioButton1_Action();
        });
    }
    for (QCheckBox* box : CheckBox1)
        connect(box, &QCheckBox::toggled, this, [this] { CheckBox1_Action(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
}

void updmapchoicesWin::Layout()
{
    // A document window with close box and minimise button, no zoom button.
    Platform::setUpWindow(this, {.title = u"Basic choices for updmap.cfg"_s, .size = {566, 243}});
}

void updmapchoicesWin::CreateControls()
{
    // Each control in window coordinates: left, top, width, height.
    const struct {
        const char* option;
        int top;
    } checks[] = {{"dvipsPreferOutline", 14},
                  {"dvipsDownloadBase35", 107},
                  {"pdftexDownloadBase14", 137},
                  {"dvipdfmDownloadBase14", 167}};
    // The rows of checks must stay in the order of updmapc[1] to updmapc[4], because box i is read
    // and written as flags[i].
    for (std::size_t i = 0; i < CheckBox1.size(); ++i) {
        CheckBox1[i] = new QCheckBox(
            QLatin1String(checks[i].option) + u" (you should normally check this)"_s, this);
        Platform::place(CheckBox1[i], 13, checks[i].top, 543, 20);
    }
    GroupBox1 = new QGroupBox(u"Basic 35 Laserwriter fonts (URWkb is normally "
                              "safest as they are already in TeXLive)"_s,
                              this);
    Platform::place(GroupBox1, 10, 46, 546, 49);
    const struct {
        int left;
        int width;
        const char* tag;
    } radios[] = {
        {21, 64, "URW with vendor names--eg, n0190641.pfb"},
        {126, 77, "URW with berry names---eg, uhvbo8ac.pfb"},
        {222, 77, "ADOBE with vendor names---eg, hvnbo___.pfb.pfb"},
        {333, 99, "ADOBE with berry names---eg, phvbo8an.pfb"},
    };
    // Sharing GroupBox1 as parent makes the four buttons exclude one another. The rows of radios
    // must follow the order of kLw35Words.
    for (std::size_t i = 0; i < RadioButton1.size(); ++i) {
        RadioButton1[i] = new QRadioButton(QLatin1String(Module1::kLw35Words[i]), GroupBox1);
        Platform::place(RadioButton1[i], radios[i].left, 69, radios[i].width, 20);
        RadioButton1[i]->setToolTip(QLatin1String(radios[i].tag));
    }
    PushButton1 = new QPushButton(u"Cancel"_s, this);
    Platform::place(PushButton1, 375, 213, 80, 20);
    PushButton2 = new QPushButton(u"OK"_s, this);
    Platform::place(PushButton2, 464, 213, 80, 20);
    PushButton2->setDefault(true);
}

void updmapchoicesWin::Event_Activate()
{
    // A later activation, such as returning from another window, would otherwise overwrite choices
    // not yet confirmed with OK.
    if (activated)
        return;
    activated = true;
    // For example, "adobe" in updmapc[0] gives lw35 = 2 and checks RadioButton1[2]; an unknown
    // word gives -1 and leaves the radio buttons alone.
    const Module1::UpdmapChoices choices = Module1::choicesOf(Window1()->updmapc);
    if (choices.lw35 >= 0)
        RadioButton1[std::size_t(choices.lw35)]->setChecked(true);
    for (std::size_t i = 0; i < CheckBox1.size(); ++i)
        CheckBox1[i]->setChecked(choices.flags[i]);
    // Only the user's own clicks count, not the set-up's.
    changed = false;
}

void updmapchoicesWin::RadioButton1_Action()
{
    changed = true;
}

void updmapchoicesWin::CheckBox1_Action()
{
    changed = true;
}

void updmapchoicesWin::PushButton1_Action()
{
    // Escape and the close box close it the same way.
    close();
}

void updmapchoicesWin::PushButton2_Action()
{
    // lw35 starts at -1, so with no radio button checked applyChoices leaves updmapc[0] as it was.
    Module1::UpdmapChoices choices;
    for (std::size_t i = 0; i < RadioButton1.size(); ++i) {
        if (RadioButton1[i]->isChecked()) {
            choices.lw35 = int(i);
            break;
        }
    }
    for (std::size_t i = 0; i < CheckBox1.size(); ++i)
        choices.flags[i] = CheckBox1[i]->isChecked();
    // The keyword class is needed because the function Window1 hides the type of the same name.
    class Window1* window = Window1();
    Module1::applyChoices(window->updmapc, choices);
    // Toggling a box and toggling it back still counts as a change, since nothing compares the
    // values.
    if (changed) {
        Ui::message(u"Some options have changed. Press 'Save' when you return to main window."_s);
        window->updmapcchanged = true;
    }
    close();
}

void updmapchoicesWin::showNonModal()
{
    show();
    raise();
    activateWindow();
}

class updmapchoicesWin* updmapchoicesWin()
{
    // QPointer becomes null when the dialog is deleted, so no dangling pointer is kept between
    // calls.
    static QPointer<class updmapchoicesWin> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class updmapchoicesWin; });
}
