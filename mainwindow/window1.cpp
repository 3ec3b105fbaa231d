// The main window's settings, its open and first-activation events, the set-up
// of the "Current Setup" tab and the actions of the administrator check box and
// the two buttons below the tab panel. The controls are built in
// window1_layout.cpp.
#include "mainwindow/window1.h"

#include "mainwindow/mainwindowface.h"

#include "core/bprefs.h"
#include "core/init.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/programhooks.h"
#include "core/scanresult.h"
#include "core/texenv.h"
#include "mainwindow/prefswindow.h"
#include "platform/listbox.h"
#include "platform/tabpanel.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QPointer<class Window1> mainWindow;

// The help tags name the personal trees as the user reads them.
QString permanentTreeTag()
{
    return Module1::tildePath(Module1::permanentTree());
}

QString impermanentTreeTag()
{
    return Module1::tildePath(Module1::impermanentTree());
}

bool usesAdminAccess()
{
    return Module1::isadmin && BPrefs::intValue(PrefKey::useadmin.name) == 1;
}

} // namespace

Window1::Window1()
{
    Layout();
    CreateControls();
    connectControls();
    // On activation only: the start-up scan runs after the first showing and
    // before the set-up.
    Platform::onActivation(this, Platform::ActivateOn::Activation, [this] { Event_Activate(); });
}

Window1::~Window1() = default;

void Window1::Layout()
{
    // An ordinary document window without close box or zoom button; the
    // menu bar comes later (attachMenuBar).
    Platform::setUpWindow(this, {.title = u"Kernwick"_s, .size = {751, 601}, .closeBox = false});
    // The controls are placed in the content area below the menu bar.
    central = new QWidget(this);
    setCentralWidget(central);
    central->resize(751, 601);
}

void Window1::attachMenuBar(QMenuBar* bar)
{
    setMenuBar(bar);
    // The content area keeps its size below the menu bar.
    const int menuHeight = bar->isNativeMenuBar() ? 0 : bar->sizeHint().height();
    resize(751, 601 + menuHeight);
}

void Window1::connectControls()
{
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1_Action(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connectPathLists();
    connectMapLists();
    connect(PushButton12, &QPushButton::clicked, this, [this] { PushButton12_Action(); });
    connectInstallTab();
    connectDiffsTab();
}

void Window1::setTreeTags()
{
    RadioButton2[1]->setToolTip(permanentTreeTag());
    RadioButton2[3]->setToolTip(impermanentTreeTag());
}

void Window1::showInstallLocations()
{
    RadioButton2[0]->setVisible(Module1::UseAdmin || !Module1::isadmin);
    MainWindow::offerSystemTree(RadioButton2[0], Module1::UseAdmin, {});
    RadioButton2[1]->setVisible(!Module1::UseAdmin);
}

void Window1::selectUsableInstallLocation()
{
    RadioButton2[Module1::UseAdmin ? 0 : 1]->setChecked(true);
}

void Window1::Event_Open()
{
    toplevel = {u"tex"_s,     u"fonts"_s,  u"metafont"_s, u"metapost"_s, u"bibtex"_s,
                u"scripts"_s, u"doc"_s,    u"source"_s,   u"web2c"_s,    u"mft"_s,
                u"dvips"_s,   u"tex4ht"_s, u"texdoc"_s,   u"local"_s,    u"config"_s,
                u"context"_s, u"mft"_s,    u"vtex"_s,     u"omega"_s};
}

void Window1::Event_Activate()
{
    if (activated)
        return;
    // Set first: the dialogs of the set-up activate the window again.
    activated = true;
    Setupwin();
    TabPanel1->setValue(1);
    Listbox1[0]->setFocus();
}

void Window1::closeEvent(QCloseEvent* event)
{
    // No close box: the window closes only when the program quits.
    if (closingForQuit)
        event->accept();
    else
        event->ignore();
}

void Window1::Setupwin()
{
    showScan(Module1::scan);
    const bool personalMaps = Module1::inPersonalTree(Module1::psfonts);
    StaticText8->setText(u"• The map file in use is within a "_s +
                         (personalMaps ? u"user tree."_s : u"system tree."_s) +
                         u" It must have been constructed using updmap"_s +
                         (personalMaps ? u"."_s : u"-sys."_s));
    if (Module1::isadmin) {
        StaticText4->setText(u"• Your account allows administrator access to system areas."_s);
        CheckBox1->show();
        // Runs the check box's action when this changes its value.
        CheckBox1->setChecked(BPrefs::intValue(PrefKey::useadmin.name) == 1);
    } else {
        StaticText4->setText(u"• You do NOT have administrator access to system areas."_s);
        CheckBox1->hide();
    }
    // Also when the box kept its value and its action did not run; a
    // location the user chose earlier stays chosen.
    showInstallLocations();
    if (!std::ranges::any_of(RadioButton2, &QRadioButton::isChecked))
        selectUsableInstallLocation();
    Setcaption();
    StaticText10->setText(Module1::texliveyear);
    // The year follows the sentence it ends, whatever the font's widths.
    const int sentence = StaticText9->fontMetrics().horizontalAdvance(StaticText9->text());
    StaticText9->resize(sentence, StaticText9->height());
    StaticText10->move(StaticText9->x() + sentence, StaticText10->y());
    // The scan has found the personal trees by now.
    setTreeTags();
    if (CheckBox1->isChecked() && personalMaps) {
        Ui::message(u"• ALERT: Your font maps are not in the system areas, but you have "
                    "administrative access. This is not optimal. See documentation."_s);
    }
    if (Module1::psfontsalert) {
        Ui::message(u"• ALERT: The active pdftex.map is not the most recent generated. You may "
                    "have used updmap at some time before you (or perhaps tlmgr) used "
                    "updmap-sys. You should delete the older version."_s);
    }
    listSearchPath();
    findupdmap();
    dirty1 = false;
    if (Module1::prefsflag) {
        Module1::prefsflag = false;
        showprefs();
    }
}

void Window1::listSearchPath()
{
    const QList<Module1::SearchPathRow> rows =
        Module1::searchPathRows(Module1::texmf, Module1::texmflist, Module1::texmfnames);
    for (const Module1::SearchPathRow& tree : rows) {
        const int row = Listbox2->addRow(tree.tree);
        Listbox2->setCell(row, 1, tree.variable);
    }
}

void Window1::Refresh()
{
    Clearitems();
    Module1::init();
    // A scan that found TeX unusable has begun the program's end.
    if (Module1::programHooks.quitRequested && Module1::programHooks.quitRequested())
        return;
    Setupwin();
}

void Window1::Clearitems()
{
    for (ListBox* list : Listbox1)
        list->deleteAllRows();
    for (ListBox* list : {Listbox2, Listbox3, Listbox4, Listbox5, Listbox6})
        list->deleteAllRows();
    StaticText8->clear();
    StaticText20->clear();
}

void Window1::Setcaption()
{
    const bool admin = usesAdminAccess();
    PushButton6->setText(admin ? u"From personal trees to system tree"_s
                               : u"From impermanent to permanent personal tree"_s);
    CheckBox2->setVisible(admin);
}

void Window1::CheckBox1_Action()
{
    const bool checked = CheckBox1->isChecked();
    BPrefs::setValue(PrefKey::useadmin.name, checked ? 1 : 0);
    Module1::UseAdmin = Module1::isadmin && checked;
    showInstallLocations();
    selectUsableInstallLocation();
    RadioButton1[0]->setVisible(Module1::UseAdmin);
    Setcaption();
    BPrefs::Save();
}

void Window1::showprefs()
{
    Ui::runModal(PrefsWindow());
}

void Window1::PushButton1_Action()
{
    showprefs();
}

void Window1::PushButton2_Action()
{
    Module1::quitProgram();
}

class Window1* Window1()
{
    if (!mainWindow) {
        mainWindow = new class Window1;
        Platform::registerWindow(mainWindow);
        mainWindow->Event_Open();
        mainWindow->show();
    }
    return mainWindow;
}

bool mainWindowExists()
{
    return !mainWindow.isNull();
}
