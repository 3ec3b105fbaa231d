/*
 * Runs the fontinst installer's dialog, in which dropped fonts pass through Process, Make and
 * Install. A drop enables Process, and each step enables the next when it gets far enough; a new
 * drop or a new Process disables Make and Install again, so they never run on results of an
 * earlier set of files. Members carry the state between the steps: the files from the drops, the
 * work folder and full family name from Process, the family and prefix from Make. The steps hand
 * the real work to other classes and report in TextField2, whose text they extend as they go.
 */
#include "installers/fontinst/fontinstwindow.h"

#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "installers/fontinst/driverstep.h"
#include "installers/fontinst/familystaging.h"
#include "installers/fontinst/fontinstinstall.h"
#include "installers/fontinst/fontinstintake.h"
#include "installers/fontinst/makestep.h"
#include "mainwindow/escapeguard.h"
#include "mainwindow/mainwindowface.h"
#include "mainwindow/statusline.h"
#include "platform/desktop.h"
#include "platform/filedrop.h"
#include "platform/geometry.h"
#include "platform/listbox.h"
#include "platform/process.h"
#include "platform/stripe.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// The bullets are not ASCII, so this text has to be read with fromUtf8.
const char* const kExplanation =
    "\u2022 The tools available in this window allow you to automate the fontinst \\latinfamily "
    "macro for simple Type 1 families. For harder cases, see the help files "
    "fontinstallationguide.pdf, typeface.map and fontinst.pdf.\n"
    "\u2022 Each typeface needs its .pfb or .pfa font and the matching .afm file.\n"
    "\u2022 Drag the fonts and AFM files, or folders of them, into the list below (folders are "
    "flattened before processing).\n"
    "\u2022 Then press Process, Make and Install, in this order.";

// Shown through fromLatin1, so it has to stay within ASCII.
const char* const kInstructions =
    "Drop a folder of afm and pfb.pfa files (or loose files) onto the listbox. Press Process to "
    "construct fontinst scripts using the \\latinfamily macro.\n"
    "The fonts should have correct Berry names, so that fontinst knows what they contain. After "
    "a successful Process, press Make to run the fontinst scripts.\n"
    "Install moves the installed material into place, runs mktexlsr if required and then "
    "updmap-sys or updmap as appropriate.";

} // namespace

FontInstWindow::FontInstWindow()
{
    Platform::setUpWindow(this, {.title = u"Fontinst Helper"_s, .size = {753, 484}});
    // The condition reads Listbox1, which CreateControls makes only afterwards, so it must not be
    // evaluated before then.
    Module1::guardEscape(this, [this] { return Listbox1->rowCount() > 0; });
    CreateControls();
    Platform::onActivation(this, Platform::ActivateOn::ShowOrActivation,
                           [this] { Event_Activate(); });
    connect(this, &QDialog::finished, this, [this] { Event_Close(); });
}

void FontInstWindow::CreateControls()
{
    using namespace Platform::Anchors;

    StaticText1 = new QLabel(QString::fromUtf8(kExplanation), this);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Platform::place(StaticText1, 14, 8, 725, 96);
    Platform::anchor(StaticText1, LTR);

    Listbox1 = new ListBox(this);
    Listbox1->setColumnWidths(u"100%"_s);
    StripeDelegate::install(Listbox1);
    Platform::place(Listbox1, 14, 110, 725, 190);
    Platform::anchor(Listbox1, LTRB);
    // In a scroll area the viewport receives the drop events, so the handler is installed there
    // and not on the list itself.
    FileDrop* drop = FileDrop::install(Listbox1->viewport());
    connect(drop, &FileDrop::dropped, this,
            [this](const QStringList& items) { Listbox1_DropObject(items); });

    TextField2 = new QLineEdit(this);
    // Read-only for the user, but the steps read the text back and append to it, so it also stores
    // the status so far.
    TextField2->setReadOnly(true);
    Platform::place(TextField2, 14, 308, 725, 22);
    Platform::anchor(TextField2, LRB);

    // Index 0 is the supplier and index 1 the family, the order showNames and Make count on; the
    // rows lie at 342 and 372.
    const char* labels[] = {"Font supplier or foundry", "Font family name"};
    for (int i = 0; i < 2; ++i) {
        QLabel* label = new QLabel(QLatin1String(labels[i]), this);
        Platform::place(label, 14, 342 + 30 * i, 160, 22);
        Platform::anchor(label, Qt::LeftEdge | Qt::BottomEdge);
        (i == 0 ? StaticText3 : StaticText2) = label;
        TextField1[std::size_t(i)] = new QLineEdit(this);
        Platform::place(TextField1[std::size_t(i)], 180, 342 + 30 * i, 200, 22);
        Platform::anchor(TextField1[std::size_t(i)], Qt::LeftEdge | Qt::BottomEdge);
    }
    StaticText4 = new QLabel(u"Berry family prefix"_s, this);
    Platform::place(StaticText4, 14, 402, 160, 22);
    Platform::anchor(StaticText4, Qt::LeftEdge | Qt::BottomEdge);
    TextField3 = new QLineEdit(this);
    TextField3->setToolTip(u"3 letter code,. Eg, por"_s);
    Platform::place(TextField3, 180, 402, 60, 22);
    Platform::anchor(TextField3, Qt::LeftEdge | Qt::BottomEdge);

    CreateStepControls();
}

void FontInstWindow::CreateStepControls()
{
    const auto button = [this](const QString& caption, int left, int top) {
        QPushButton* pushButton = new QPushButton(caption, this);
        // Push buttons in a QDialog are auto-default, so without this Return in a name field would
        // press one of them.
        pushButton->setAutoDefault(false);
        Platform::place(pushButton, left, top, 90, 24);
        Platform::anchor(pushButton, Qt::LeftEdge | Qt::BottomEdge);
        return pushButton;
    };
    PushButton3 = button(u"Process"_s, 14, 444);
    PushButton4 = button(u"Make"_s, 112, 444);
    PushButton2 = button(u"Install"_s, 210, 444);
    PushButton1 = button(u"Explain"_s, 649, 444);
    PushButton5 = button(u"Test"_s, 551, 444);
    PushButton3->setEnabled(false);
    disarmLaterSteps();
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Action(); });
    connect(PushButton5, &QPushButton::clicked, this, [this] { PushButton5_Action(); });

    GroupBox1 = new QGroupBox(u"Install Location"_s, this);
    Platform::place(GroupBox1, 400, 336, 220, 96);
    Platform::anchor(GroupBox1, Qt::LeftEdge | Qt::BottomEdge);
    // places, tips and spots share one index, which must agree with the values System, Personal,
    // Other and Texlive used to address RadioButton2.
    const char* places[] = {"System", "Personal", "Other (for checking)", "texlive"};
    const QString tips[] = {Module1::texmflocal, Module1::texmfhome, QString(),
                            Module1::texmfvar + u" (impermanent)"_s};
    const QPoint spots[] = {{410, 356}, {510, 356}, {410, 380}, {410, 404}};
    for (int i = 0; i < 4; ++i) {
        // The common parent makes the radio buttons exclusive in Qt, so checking one unchecks the
        // others.
        QRadioButton* radio = new QRadioButton(QLatin1String(places[i]), GroupBox1);
        radio->setToolTip(tips[i]);
        Platform::place(radio, spots[i].x(), spots[i].y(), i == Other ? 160 : 100, 22);
        RadioButton2[std::size_t(i)] = radio;
    }

    CheckBox2 = new QCheckBox(u"Monowidth"_s, this);
    Platform::place(CheckBox2, 640, 342, 100, 22);
    Platform::anchor(CheckBox2, Qt::LeftEdge | Qt::BottomEdge);
}

void FontInstWindow::Event_Activate()
{
    // Only the first activation resets the window; otherwise coming back from another window would
    // empty the list and the names.
    if (activated)
        return;
    activated = true;
    initwin();
}

void FontInstWindow::initwin()
{
    Listbox1->deleteAllRows();
    TextField1[0]->clear();
    TextField1[1]->clear();
    TextField2->clear();
    TextField3->clear();
    RadioButton2[Other]->setChecked(true);
    // As in the main window's Install tab: only a user with rights may pick System.
    MainWindow::offerSystemTree(RadioButton2[System], true, Module1::texmflocal);
    PushButton3->setEnabled(false);
    disarmLaterSteps();
    // The method is read only here, on the first activation, so a later change of the preference
    // does not reach a window already set up.
    const int method = BPrefs::intValue(QString::fromLatin1(PrefKey::method.name));
    if (method == 1 || method == 2)
        RadioButton2[Personal]->setEnabled(false);
}

void FontInstWindow::PushButton1_Action()
{
    Ui::message(QString::fromLatin1(kInstructions));
}

void FontInstWindow::PushButton2_Action()
{
    // The step reports its own success; a false return, after a failure or a stop, gets its
    // closing text here.
    if (!install())
        StatusLine(TextField2).endedAfter(u"Install"_s, false);
}

void FontInstWindow::PushButton3_Action()
{
    // Process also returns false when the driver was written but is not ready, so this closing
    // text can follow the driver's own status.
    if (!process())
        StatusLine(TextField2).endedAfter(u"Process"_s, false);
}

void FontInstWindow::PushButton4_Action()
{
    if (!Make())
        StatusLine(TextField2).endedAfter(u"Make"_s, false);
}

void FontInstWindow::PushButton5_Action()
{
    Test();
}

void FontInstWindow::Listbox1_DropObject(const QStringList& items)
{
    if (items.isEmpty())
        return;
    FontinstIntake::takeDrop(files, items);
    // Whatever Process and Make produced before does not cover the files just added.
    disarmLaterSteps();
    PushButton3->setEnabled(true);
    // The rows are rebuilt from scratch because files still holds the earlier drops and the sort
    // may have put new names between old ones.
    Listbox1->deleteAllRows();
    for (const QString& row : FontinstIntake::rows(files))
        Listbox1->addRow(row);
    // Without a proposal the fields keep their contents, typed names included; with one they are
    // overwritten.
    if (const auto proposal = FontinstIntake::propose(files))
        showNames(proposal->prefix, proposal->supplier, proposal->family);
    // The window that took the drop stays where the user works.
    Desktop::instance().bringToFront(this);
}

void FontInstWindow::disarmLaterSteps()
{
    // Process is left as it is, so it can be repeated after a failure without a new drop.
    PushButton4->setEnabled(false);
    PushButton2->setEnabled(false);
}

void FontInstWindow::showNames(const QString& prefix, const QString& supplier,
                               const QString& familyField)
{
    TextField3->setText(prefix);
    TextField1[0]->setText(supplier);
    TextField1[1]->setText(familyField);
}

bool FontInstWindow::process()
{
    disarmLaterSteps();
    // The line names the work folder of this Process only: a refusal makes none.
    TextField2->clear();
    // Noted before staging, which may open a log: only a log that appears during this run is
    // remembered in m_log and closed with the window.
    const bool logOpen = bool(Module1::logtos);
    FamilyStaging staging(files);
    const bool staged = staging.run();
    if (!logOpen && Module1::logtos)
        m_log = Module1::logtos.get();
    // Taken over before the result is checked, so the line names the folder even when staging
    // failed after making it. If none was made, the member keeps the previous folder, which Make
    // and Install cannot reach while they are disabled.
    if (!staging.workFolder().isNull()) {
        workFolder = staging.workFolder();
        tmpfname = QFileInfo(workFolder.shownPath()).fileName();
        TextField2->setText(u"Created "_s + tmpfname + u" for fontinst"_s);
    }
    // The names found by staging replace those in the fields, and have to be there before the
    // driver step reads the prefix from TextField3.
    if (const auto& names = staging.names()) {
        showNames(names->prefix, names->supplier, names->family);
        FontFamilyFull = staging.familyFull();
    }
    if (!staged)
        return false;

    const DriverStep::Outcome outcome = DriverStep::run(
        workFolder, TextField3->text(), CheckBox2->isChecked(), staging.berryNamesBuilt());
    berryname = outcome.prefix;
    // Written and ready are separate outcomes: a driver that was written but is not ready still
    // leaves its expert setting and status here, while Make stays disabled.
    if (!outcome.written)
        return false;
    hasexpert = outcome.hasexpert;
    TextField2->setText(TextField2->text() + outcome.status);
    if (outcome.ready)
        PushButton4->setEnabled(true);
    return outcome.ready;
}

bool FontInstWindow::Make()
{
    // The window's own work folder, whatever another tool staged since.
    Module1::tmpfolder = workFolder.shownPath();
    // The name fields are read at this moment, so edits made after Process count, whereas
    // FontFamilyFull and hasexpert are still those Process stored. The first hook appends progress
    // to the status line; the second enables Install when MakeStep calls it, independently of the
    // result returned below.
    MakeStep make({workFolder, TextField1[0]->text(), TextField1[1]->text(), TextField3->text(),
                   FontFamilyFull, hasexpert},
                  files,
                  {[this](const QString& text) { TextField2->setText(TextField2->text() + text); },
                   [this] { PushButton2->setEnabled(true); }});
    const bool made = make.run();
    // Taken over whether or not Make succeeded. Install and Test use these members and not the
    // fields, so editing a name after Make has no effect on them until Make runs again.
    family = make.family();
    berryname = make.prefix();
    return made;
}

bool FontInstWindow::install()
{
    // The window's buttons, in their order; a folder chosen by the user is the fall-back.
    auto tree = Tds::Tree::Other;
    // The button labelled "texlive" selects the Impermanent tree, in keeping with its tip, which
    // shows texmfvar. With no button checked the tree stays Other.
    if (RadioButton2[std::size_t(System)]->isChecked())
        tree = Tds::Tree::System;
    else if (RadioButton2[std::size_t(Personal)]->isChecked())
        tree = Tds::Tree::Personal;
    else if (RadioButton2[std::size_t(Texlive)]->isChecked())
        tree = Tds::Tree::Impermanent;
    FontinstInstall installation(tree, workFolder, family, StatusLine(TextField2).installHooks());
    return installation.run();
}

void FontInstWindow::Test()
{
    // The test typesets for seconds: the windows paint on meanwhile.
    const Platform::BusyRuns busy(u"Test"_s);
    testFontinstFamily(berryname, family);
}

void FontInstWindow::Event_Close()
{
    // Only the log this window opened is closed; another tool's stays open.
    if (m_log && Module1::logtos.get() == m_log)
        Module1::endjoblog();
    // Forgotten in either case, so that a later log that happens to get the same address is not
    // taken for this window's own.
    m_log = nullptr;
}

// Function and class share a name, and the function hides the class in ordinary lookup, so the
// type has to be written with the keyword class here.
class FontInstWindow* FontInstWindow()
{
    // A QPointer becomes null when its window is deleted, so no stale address is left for the next
    // call.
    static QPointer<class FontInstWindow> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class FontInstWindow; });
}
