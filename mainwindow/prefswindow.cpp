/*
 * Builds a dialog over the values in BPrefs. The constructor creates the controls, connects their
 * signals and then lets load fill them; Save checks the otftotfm path, writes the controls back
 * and accepts, while Cancel just rejects. The administrator box decides whether the two systemwide
 * methods can be seen, and the layout closes up when they are hidden. That box does not wait for
 * Save: a change goes to the main window's box at once. Asking for the dialog while one is open
 * gives that same one.
 */
#include "mainwindow/prefswindow.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "installers/opentype/otftotfmpath.h"
#include "mainwindow/window1.h"
#include "platform/geometry.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// The dialog that is open now; cleared when it finishes, so that a closed
// dialog waiting for deletion is never handed out again.
QPointer<class PrefsWindow> openDialog;

// Creates a control with its caption and places it in window coordinates.
template <typename Control>
Control* makeControl(QWidget* parent, const QString& caption, int left, int top, int width,
                     int height)
{
    auto* control = new Control(caption, parent);
    Platform::place(control, left, top, width, height);
    return control;
}

// A tree's web2c folder as the user reads it: the tree the scan found (or the
// distribution's usual place when the scan has not run), with the home folder
// written as "~".
QString web2cFolder(const QString& tree, const QString& usualTree)
{
    QString folder = (tree.isEmpty() ? usualTree : tree) + u"/web2c"_s;
    const QString home = Platform::homeFolder();
    // The slash is part of the comparison so that only whole folder names match. With home
    // /home/u, /home/u/texmf/web2c becomes ~/texmf/web2c, while /home/u2/texmf/web2c stays as it
    // is.
    if (!home.isEmpty() && folder.startsWith(home + u'/'))
        folder = u'~' + folder.mid(home.size());
    return folder;
}

// Put together at each call, so it shows the trees known at that moment. With texmfmain still
// empty, for example, the first folder reads /usr/share/texlive/texmf-dist/web2c.
QString explanationText()
{
    return u"Instead of storing the contents of your active updmap.cfg file, you "
           "save two files, one showing what you have removed and the other "
           "showing what has been added relative to the standard distribution "
           "updmap.cfg  (in "_s +
           web2cFolder(Module1::texmfmain, u"/usr/share/texlive/texmf-dist"_s) +
           u"). Your active copy is normally found in "_s +
           web2cFolder(Module1::texmfsysconfig, u"/etc/texmf"_s) + u" (systemwide version) or "_s +
           web2cFolder(Module1::texmfconfig, u"~/.texlive<year>/texmf-config"_s) +
           u" (personal version.) Use of a personal version is unwise unless you "
           "lack administrator access."_s;
}

// Stored texts are kept as typed, only without surrounding white space.
QString trimmedText(const QLineEdit* field)
{
    return field->text().trimmed();
}

// load compares these stored flags with 1, so any other stored number reads as off.
int flag(bool on)
{
    return on ? 1 : 0;
}

} // namespace

PrefsWindow::PrefsWindow()
{
    Platform::setUpWindow(this, {.title = u"Preferences"_s, .size = {754, 492}});
    CreateControls();
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1_Action(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    // Runs after the connections, so ticking CheckBox1 in load already calls CheckBox1_Action,
    // which shows the systemwide methods and sets the main window's box. The controls that handler
    // touches must exist by then.
    load();
}

void PrefsWindow::CreateControls()
{
    CheckBox1 = makeControl<QCheckBox>(
        this, u" I wish to exercise my administrator access rights (recommended)"_s, 27, 18, 442,
        20);
    GroupBox1 = makeControl<QGroupBox>(this, u"Method for updating the master font map"_s, 23, 52,
                                       711, 135);
    // The buttons are children of the group, which makes them exclusive among themselves and
    // independent of the sudo pair. Their numbers still count from the window's corner: 39, 80
    // lies 16 to the right of and 28 below the group's own corner at 23, 52.
    RadioButton1[0] = makeControl<QRadioButton>(
        GroupBox1, u"Personal only using updmap (use only if you lack administrator access)"_s, 39,
        80, 679, 25);
    RadioButton1[1] = makeControl<QRadioButton>(
        GroupBox1, u"Systemwide using sudo -H updmap-sys (recommended---compatible with tlmgr)"_s,
        39, 117, 679, 25);
    RadioButton1[2] = makeControl<QRadioButton>(
        GroupBox1,
        u"Systemwide using sudo updmap-sys (may not be entirely compatible with tlmgr)"_s, 39, 154,
        679, 25);
    StaticText2 =
        makeControl<QLabel>(this, u"Difference file for enabled maps:"_s, 23, 275, 226, 20);
    TextField1 = makeControl<QLineEdit>(this, QString(), 255, 274, 479, 22);
    TextField2 = makeControl<QLineEdit>(this, QString(), 255, 241, 479, 22);
    StaticText3 =
        makeControl<QLabel>(this, u"Difference file for disabled maps:"_s, 23, 242, 226, 20);
    StaticText4 = makeControl<QLabel>(
        this,
        u"The use of difference files is strongly recommended. In particular, they "
        "allow you to return to your previous font setup after a major TeX Live "
        "update, and they allow you to move your font setup readily to other "
        "machines."_s,
        23, 306, 711, 39);
    StaticText4->setWordWrap(true);
    StaticText5 = makeControl<QLabel>(
        this,
        u"Use of 'sudo -H updmap-sys' is strongly recommended, but requires that all "
        "font map files in your personal TeX trees be moved into TEXMFLOCAL. This "
        "program can help move such files."_s,
        24, 197, 710, 42);
    StaticText5->setWordWrap(true);
    GroupBox2 = makeControl<QGroupBox>(this, u"Invoking sudo commands"_s, 23, 352, 711, 78);
    RadioButton2[0] = makeControl<QRadioButton>(
        GroupBox2, u"After authentication, run in a non-interactive shell"_s, 39, 379, 679, 20);
    RadioButton2[1] = makeControl<QRadioButton>(
        GroupBox2,
        u"Run interactively in a terminal window, showing each command and its "
        "output (recommended)"_s,
        39, 404, 679, 20);
    PushButton1 = makeControl<QPushButton>(this, u"Save"_s, 654, 462, 80, 20);
    PushButton2 = makeControl<QPushButton>(this, u"Cancel"_s, 551, 462, 80, 20);
    PushButton3 = makeControl<QPushButton>(this, u"Explain difference files"_s, 551, 342, 183, 20);
    CheckBox2 = makeControl<QCheckBox>(this, u"Use supplier name Fontsite, not Softmaker"_s, 23,
                                       436, 303, 20);
    Label1 = makeControl<QLabel>(this, u"Path to your otftotfm:"_s, 23, 462, 142, 20);
    TextField3 = makeControl<QLineEdit>(this, QString(), 177, 461, 327, 22);
    TextField3->setToolTip(u"normally "_s + Platform::texProgram(u"otftotfm"_s));
    CheckBox3 =
        makeControl<QCheckBox>(this, u"Ignore updmap.cfg option settings"_s, 491, 18, 243, 20);
    CheckBox3->setToolTip(u"Don't check during startup"_s);

    // Return always means Save, whichever button has the focus; Escape is
    // the dialog's own reject, the same as Cancel.
    PushButton1->setDefault(true);
    PushButton2->setAutoDefault(false);
    PushButton3->setAutoDefault(false);

    QWidget* const focusOrder[] = {CheckBox1,   RadioButton1[0], RadioButton1[1], RadioButton1[2],
                                   TextField1,  TextField2,      RadioButton2[0], RadioButton2[1],
                                   PushButton1, PushButton2,     PushButton3,     CheckBox2,
                                   TextField3,  CheckBox3};
    // setTabOrder links one pair at a time, so the 14 controls need 13 calls in sequence. A new
    // control joins the chain by its place in the array.
    for (size_t i = 1; i < std::size(focusOrder); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);
}

void PrefsWindow::showSystemMethods(bool shown)
{
    RadioButton1[1]->setVisible(shown);
    RadioButton1[2]->setVisible(shown);
    StaticText5->setVisible(shown);
    // Hidden, the two methods and their note leave no empty band: the group
    // ends below the personal method, and what follows it moves up.
    const QRect personal = Platform::designedGeometry(RadioButton1[0]);
    // The lifts come from the designed positions, not the present ones, so repeated calls compute
    // the same amounts. By the numbers in CreateControls, methods is 154 - 80 = 74 and noteBand is
    // 241 - 197 = 44. Hidden, everything from the note down is lifted by 118, which takes
    // TextField2 from 241 to 123; shown, both lifts are 0.
    const QRect systemwide = Platform::designedGeometry(RadioButton1[1]);
    const int methods = Platform::designedGeometry(RadioButton1[2]).bottom() - personal.bottom();
    const QRect note = Platform::designedGeometry(StaticText5);
    const int noteBand = Platform::designedGeometry(TextField2).top() - note.top();
    Platform::liftBelow(GroupBox1, systemwide.top(), shown ? 0 : methods);
    Platform::liftBelow(this, note.top(), shown ? 0 : methods + noteBand);
}

void PrefsWindow::load()
{
    // The stored wish alone is not enough: without administrator rights the box stays off even
    // when 1 is stored.
    CheckBox1->setChecked(BPrefs::intValue(PrefKey::useadmin.name) == 1 && Module1::isadmin);

    const int method = BPrefs::intValue(PrefKey::method.name);
    // Keeps the index inside the three buttons: -1 becomes 0, a number above 2 such as 7 becomes
    // 1, the recommended method, and 0 to 2 stand.
    int index = method < 0 ? 0 : (method > 2 ? 1 : method);
    // A new box starts unticked, and setChecked(false) then emits no toggled signal, so
    // CheckBox1_Action does not run and the methods must be hidden here. Index 0 keeps a hidden
    // method from being selected, whatever number is stored.
    if (!CheckBox1->isChecked()) {
        showSystemMethods(false);
        index = 0;
    }
    RadioButton1[index]->setChecked(true);

    // Without a stored key the box keeps the state it has, which is unticked in a new window.
    if (BPrefs::HasKey(PrefKey::ignoreupdmap.name))
        CheckBox3->setChecked(BPrefs::intValue(PrefKey::ignoreupdmap.name) == 1);

    // TextField2 stands above TextField1 and holds the file for disabled maps. save uses the same
    // pairing; changing it in one place only would swap the two files.
    TextField2->setText(BPrefs::textValue(PrefKey::disablefile.name));
    TextField1->setText(BPrefs::textValue(PrefKey::enablefile.name));
    TextField3->setText(BPrefs::textValue(PrefKey::otftotfm.name));

    const int sudo = BPrefs::intValue(PrefKey::sudo.name);
    // Limited to the two buttons in the same way: -1 gives 0 and 5 gives 1.
    RadioButton2[sudo < 0 ? 0 : (sudo > 1 ? 1 : sudo)]->setChecked(true);

    CheckBox2->setChecked(BPrefs::intValue(PrefKey::useFontsite.name) == 1);
}

void PrefsWindow::CheckBox1_Action()
{
    const bool checked = CheckBox1->isChecked();
    showSystemMethods(checked);
    // A hidden method must not stay selected: Save would store a choice the
    // user can no longer see.
    if (!checked)
        RadioButton1[0]->setChecked(true);
    // The main window's box runs its own handler, which stores "useadmin" and
    // saves at once; Cancel does not take this back.
    Window1()->CheckBox1->setChecked(checked);
}

void PrefsWindow::save()
{
    const bool admin = CheckBox1->isChecked();
    // Written here directly, because setChecked on the main window's box emits nothing when that
    // box already has this state, and its handler would then not run.
    BPrefs::setValue(PrefKey::useadmin.name, flag(admin));
    Window1()->CheckBox1->setChecked(admin);
    BPrefs::setValue(PrefKey::ignoreupdmap.name, flag(CheckBox3->isChecked()));

    // The buttons exclude each other, so the first ticked one is the choice; its index is the
    // number load reads back. With none ticked, the personal method, 0, is stored.
    int method = 0;
    for (int i = 0; i < int(RadioButton1.size()); ++i) {
        if (RadioButton1[i]->isChecked()) {
            method = i;
            break;
        }
    }
    BPrefs::setValue(PrefKey::method.name, method);

    BPrefs::setValue(PrefKey::disablefile.name, trimmedText(TextField2));
    BPrefs::setValue(PrefKey::enablefile.name, trimmedText(TextField1));
    BPrefs::setValue(PrefKey::otftotfm.name, trimmedText(TextField3));
    BPrefs::setValue(PrefKey::sudo.name, RadioButton2[0]->isChecked() ? 0 : 1);
    BPrefs::setValue(PrefKey::useFontsite.name, flag(CheckBox2->isChecked()));

    // Setcaption reads "useadmin" from the store, so it comes after the values.
    Window1()->Setcaption();
    // Stands after the last setValue; a new preference belongs above it.
    BPrefs::Save();
}

// The path is tested before anything is stored, so a problem skips both save and accept. A field
// that is empty or holds only blanks skips the test and is stored as an empty text.
void PrefsWindow::PushButton1_Action()
{
    // A wrong otftotfm path is told here, where it is typed; the window stays open.
    if (const QString path = trimmedText(TextField3); !path.isEmpty()) {
        if (const QString problem = Otfinst::otftotfmProblem(path); !problem.isEmpty()) {
            Ui::message(problem);
            return;
        }
    }
    save();
    accept();
}

void PrefsWindow::PushButton2_Action()
{
    reject();
}

void PrefsWindow::PushButton3_Action()
{
    Ui::message(explanationText());
}

// The function hides the class of the same name, so the type has to be written with the word
// "class" in front, here and wherever else the plain name would mean the function.
class PrefsWindow* PrefsWindow()
{
    return Platform::openOrCreate(openDialog, [] { return new class PrefsWindow; });
}
