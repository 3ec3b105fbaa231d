/*
 * Runs the FontSite window from set-up to test. Construction builds the controls and reads the
 * catalogue; go() then installs the chosen family into the chosen tree and, when that succeeds,
 * prepares a test document, after which a second button typesets and shows it. The link between
 * the two is the pair work and fontshort, which go() stores and processtest() reads. The flag
 * m_running is set during both long jobs and holds back the Escape key, and the red status line
 * reports how each of them ended.
 */
#include "installers/afm2tfm/grabfsfontwin.h"

#include "core/module1.h"
#include "core/usertreeslock.h"
#include "installers/afm2tfm/fontsiteinstall.h"
#include "installers/afm2tfm/fontsitesetup.h"
#include "installers/afm2tfm/fontsitetest.h"
#include "mainwindow/escapeguard.h"
#include "mainwindow/statusline.h"
#include "platform/desktop.h"
#include "platform/geometry.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTextEdit>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kExplanation =
    u"This allows you to install one font family from the Fontsite 500 CD, provided you have "
    "downloaded the support files and support is available for this font family. Choose a "
    "family from the menu below and press Go.\n"
    "Installing into texmf-var is meant for testing: the files in that folder are deleted "
    "first, without being saved.\n"
    "The support files work best in T1 encoding (ligatures are often missing in OT1 and "
    "LY1), and math accents used as operators can cause problems."_s;

} // namespace

GrabFSFont::GrabFSFont()
{
    Platform::setUpWindow(
        this, {.title = u"Grab Font Family from Fontsite 500 CD"_s, .size = {600, 400}});
    CreateControls();
    Module1::holdEscapeWhileRunning(this, [this] { return m_running; });
    // The target buttons are set up on first activation and not here, so this has to be connected
    // before the window is shown.
    Platform::onActivation(this, Platform::ActivateOn::ShowOrActivation,
                           [this] { Event_Activate(); });
    // The result is kept because a constructor cannot return it; the opening function at the end
    // asks for it and drops the window when the set-up failed.
    m_opened = Event_Open();
}

void GrabFSFont::CreateControls()
{
    StaticText1 = new QLabel(kExplanation, this);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Platform::place(StaticText1, 10, 8, 580, 112);

    StaticText2 = new QLabel(u"Fontsite 500 font families available:"_s, this);
    Platform::place(StaticText2, 10, 126, 280, 20);
    PopupMenu1 = new QComboBox(this);
    Platform::place(PopupMenu1, 10, 148, 280, 26);
    // Connected before the menu has entries, so filling it would already call the handler; initFS
    // blocks the signal for that time.
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, [this] { PopupMenu1_Change(); });

    StaticText3 = new QLabel(u"Install in:"_s, this);
    Platform::place(StaticText3, 10, 186, 280, 20);
    GroupBox1 = new QGroupBox(this);
    Platform::place(GroupBox1, 10, 206, 280, 92);
    // The order is fixed: go() and Event_Activate() address these buttons by index, with 0 for the
    // local tree, 1 for the home tree and 2 for texmf-var.
    const char* targets[] = {"texmf-local", "texmf-home", "texmf-var (impermanent)"};
    for (std::size_t i = 0; i < RadioButton1.size(); ++i) {
        RadioButton1[i] = new QRadioButton(QLatin1String(targets[i]), GroupBox1);
        Platform::place(RadioButton1[i], 22, 214 + 26 * int(i), 250, 22);
        // A click on a member, not its being cleared by another's.
        connect(RadioButton1[i], &QRadioButton::clicked, this, [this] { RadioButton1_Action(); });
    }

    PushButton3 = new QPushButton(u"Show text sample in Latin Modern"_s, this);
    Platform::place(PushButton3, 10, 312, 280, 26);
    StaticText5 = new QLabel(u"Font family successfully installed"_s, this);
    StaticText5->setStyleSheet(u"color: rgb(159, 0, 4)"_s);
    StaticText5->setVisible(false);
    Platform::place(StaticText5, 10, 364, 380, 26);

    StaticText4 = new QLabel(u"Font family properties:"_s, this);
    Platform::place(StaticText4, 310, 126, 280, 20);
    TextArea1 = new QTextEdit(this);
    Platform::place(TextArea1, 310, 148, 280, 204);

    PushButton2 = new QPushButton(u"Show test"_s, this);
    // Stays hidden until an installation has also written its test document.
    PushButton2->setVisible(false);
    Platform::place(PushButton2, 400, 364, 90, 26);
    PushButton1 = new QPushButton(u"Go"_s, this);
    PushButton1->setDefault(true);
    Platform::place(PushButton1, 500, 364, 90, 26);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
}

bool GrabFSFont::Event_Open()
{
    return initFS();
}

// Does its work once. Without the flag, each return to the window would put the target back to
// texmf-var and undo the user's choice.
void GrabFSFont::Event_Activate()
{
    if (activated)
        return;
    activated = true;
    RadioButton1[2]->setChecked(true);
    // An administrator loses the texmf-home button and any other user the texmf-local one, so two
    // targets remain; the gap is then closed up.
    RadioButton1[Module1::isadmin ? 1 : 0]->setVisible(false);
    Platform::closeUpHidden({RadioButton1.begin(), RadioButton1.end()}, Qt::Vertical);
}

bool GrabFSFont::initFS()
{
    const std::optional<FontSite::Setup> setup = FontSite::setUp();
    if (!setup)
        return false;
    srcT = setup->support;
    srcF = setup->typeOne;
    catalogue = setup->catalogue.families;
    {
        // The first entry added to an empty menu becomes the current one and would signal a change
        // for every such fill; the block keeps that back until the list is complete.
        const QSignalBlocker blocker(PopupMenu1);
        for (const FontSite::Family& family : std::as_const(catalogue))
            PopupMenu1->addItem(family.name);
    }
    // Has to be set before PopupMenu1_Change() is called below, which does nothing until then.
    started = true;
    // An empty catalogue does not count as a failed set-up: the window opens, says so and keeps Go
    // disabled.
    if (catalogue.isEmpty()) {
        showOutcome(u"The support files describe no font family."_s);
        PushButton1->setEnabled(false);
    } else {
        PopupMenu1->setCurrentIndex(0);
        // Called directly because row 0 is already current after the filling, so setting it again
        // sends no signal and the properties would stay blank.
        PopupMenu1_Change();
    }
    return true;
}

void GrabFSFont::PopupMenu1_Change()
{
    if (!started)
        return;
    const int row = PopupMenu1->currentIndex();
    // The row is -1 when nothing is selected, which clears the text instead of reading outside the
    // list.
    TextArea1->setPlainText(row >= 0 ? catalogue.at(row).properties : QString());
    hideOutcome();
}

void GrabFSFont::RadioButton1_Action()
{
    hideOutcome();
}

void GrabFSFont::PushButton1_Action()
{
    go();
}

void GrabFSFont::PushButton2_Action()
{
    processtest();
}

void GrabFSFont::PushButton3_Action()
{
    const QString sample = Platform::appFolder() + u"/lmodernknu.pdf"_s;
    // The same message covers a missing sample and one that could not be opened.
    if (!QFileInfo(sample).isFile() || !Desktop::instance().open(sample))
        Ui::message(u"Cannot find lmodernknu.pdf in the application folder"_s);
}

void GrabFSFont::go()
{
    const int row = PopupMenu1->currentIndex();
    if (!started || row < 0)
        return;
    hideOutcome();
    // Restored on every way out of the function, including the early return when the lock is not
    // held.
    const QScopedValueRollback running(m_running, true);
    // Only the members shown can be checked.
    const auto tree = RadioButton1[0]->isChecked()   ? Tds::Tree::System
                      : RadioButton1[1]->isChecked() ? Tds::Tree::Personal
                                                     : Tds::Tree::Impermanent;
    // Held to the last step: another job that writes the trees keeps this
    // one from writing anything.
    const Module1::UserTreesLock lock(Tds::writesUserTrees(tree, FontSiteInstall::mapMethod(tree)),
                                      [this](const QString& text) { showOutcome(text); });
    if (!lock.held())
        return;
    // The copies and TeX runs take seconds: the windows paint on meanwhile.
    const Platform::BusyRuns busy(u"Go"_s);
    FontSiteInstall installation({catalogue.at(row), srcT, srcF, tree},
                                 StatusLine(StaticText5).updmapHooks());
    const FontSiteInstall::Outcome outcome = installation.run();
    // Taken over whatever the outcome, as long as a work folder was made, and before the switch,
    // because preparetest() reads both members. A run that stopped earlier leaves the previous
    // values in place, but the test button is hidden by then.
    if (!installation.work().isNull()) {
        work = installation.work();
        fontshort = installation.names().shortName;
    }
    switch (outcome) {
    case FontSiteInstall::Outcome::Installed:
        if (preparetest(installation.names().cdFolder)) {
            showOutcome(u"Installation finished, test file prepared."_s);
            PushButton2->setVisible(true);
        } else {
            // The family is installed and its map enabled: only the test
            // document is missing, and its own message said why. "failed"
            // would send the user to install a family that TeX already has.
            showOutcome(u"Installation finished, no test file prepared."_s);
        }
        break;
    // run() has already told the user the cause, so this line just states the result.
    case FontSiteInstall::Outcome::Stopped:
        showOutcome(u"Installation failed."_s);
        break;
    case FontSiteInstall::Outcome::NoMap:
        // Without the map file no family can be installed from these support files, so the window
        // goes away.
        close();
        break;
    case FontSiteInstall::Outcome::Declined:
        showOutcome(u"Nothing installed: the files in texmf-var were kept."_s);
        break;
    // The refusal has been explained in a message, and the status line stays hidden.
    case FontSiteInstall::Outcome::Refused:
        break;
    }
}

// The name passed in is the CD folder name from the installation, while the catalogue entry is
// looked up again from the menu; the selection must therefore still be the row that go()
// installed. With no selection, value() yields an empty Family instead of failing.
bool GrabFSFont::preparetest(const QString& name)
{
    // Read and written only in the folder the installation made.
    return FontSite::prepareTest(
        {work, fontshort, name, catalogue.value(PopupMenu1->currentIndex())});
}

void GrabFSFont::processtest()
{
    // The typesetting takes seconds: the windows paint on meanwhile and take
    // no clicks, so "Show test" and the outcome stay.
    const QScopedValueRollback running(m_running, true);
    const Platform::BusyRuns busy(u"Show test"_s);
    // The folder is checked again at this point, since time may have passed since the
    // installation. An empty path skips the runs and is reported like a failed one.
    const QString folder = work.checkedPath();
    const bool shown = !folder.isEmpty() && FontSite::showTest(folder, fontshort);
    showOutcome(StatusLine::endText(u"Show test"_s, shown));
}

// Hides the test button along with the text, so choosing another family or target also withdraws
// the test of the previous installation.
void GrabFSFont::hideOutcome()
{
    PushButton2->setVisible(false);
    StaticText5->setVisible(false);
}

// Leaves the test button alone; go() shows it separately after a prepared test.
void GrabFSFont::showOutcome(const QString& text)
{
    StaticText5->setText(text);
    StaticText5->setVisible(true);
}

// Function and class share one name, so the type has to be written with "class" in front wherever
// the function is in scope.
class GrabFSFont* GrabFSFont()
{
    // The QPointer turns null by itself when the window is destroyed, and the next call then
    // builds a new one; otherwise the open window is shown again.
    static QPointer<class GrabFSFont> openWindow;
    if (!openWindow) {
        auto window = std::make_unique<class GrabFSFont>();
        // The unique_ptr still owns the window here, so returning destroys it before it was ever
        // shown. After a good set-up, release() below gives up that ownership.
        if (!window->opened())
            return nullptr; // closed by its set-up, which said why
        Platform::openOrCreate(openWindow, [&window] { return window.release(); });
    }
    openWindow->show();
    return openWindow;
}
