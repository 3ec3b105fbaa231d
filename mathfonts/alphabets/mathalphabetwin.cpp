/*
 * Builds the window for one math alphabet job and carries the job from set-up to installation. The
 * constructor creates the controls and wires their signals; the first activation checks the
 * support files, then loads the remembered master folder through processmaster, as a dropped
 * folder is loaded too. The flag ready separates loading from editing: while it is false, changes
 * in the glyph list and the base font field are ignored. An edit raises dirty, which a
 * double-click on a letter reads to decide on a build. Test and Install work on tmpfolder, and
 * closing stores the master folder for the next opening.
 */
#include "mathfonts/alphabets/mathalphabetwin.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "core/usertreeslock.h"
#include "fontnames/fonttools.h"
#include "mainwindow/statusline.h"
#include "mathfonts/alphabets/alphabetinstall.h"
#include "mathfonts/alphabets/alphabetkinds.h"
#include "mathfonts/alphabets/basefont.h"
#include "mathfonts/alphabets/glyphtest.h"
#include "platform/desktop.h"
#include "platform/filedrop.h"
#include "platform/geometry.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/stripe.h"
#include "platform/treefolder.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

const QString kTestSheet = u"mt2testfileMA.tex"_s;

// Returns the widget with its own type, so that creating, placing and storing it fit into one
// expression.
template <class Widget> Widget* placed(Widget* widget, int left, int top, int width, int height)
{
    Platform::place(widget, left, top, width, height);
    return widget;
}

// The button starts disabled, so whoever creates one has to enable it when its step becomes
// possible. Without the autoDefault call, Return typed in a text field of this dialog could click
// a button.
QPushButton* makeButton(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* button = placed(new QPushButton(text, parent), left, top, width, 20);
    button->setAutoDefault(false);
    button->setEnabled(false);
    return button;
}

} // namespace

// The controls have to exist before the two list set-ups, which use the pointers that
// CreateControls fills. Event_Close hangs on QDialog::finished, so it runs however the dialog is
// ended.
MathAlphabetWin::MathAlphabetWin()
{
    Platform::setUpWindow(this, {.title = u"Add Math Alphabet"_s, .size = {741, 490}});
    CreateControls();
    Listbox1_Open();
    Listbox2_Open();
    connect(this, &QDialog::finished, this, [this] { Event_Close(); });
    Platform::onActivation(this, Platform::ActivateOn::ShowOrActivation,
                           [this] { Event_Activate(); });
}

MathAlphabetWin::~MathAlphabetWin() = default;

void MathAlphabetWin::CreateControls()
{
    Label1 = placed(
        new QLabel(
            u"The tools in this window allow you to create a virtual font from an installed "
            "LaTeX text font for use as a math alphabet such as script, calligraphic, "
            "blackboard bold or Fraktur. Create an empty master folder and drag it onto the box "
            "below right. It will be used only to store your settings and adjustments. After "
            "that, enter the name of the base tfm, select the appropriate 'Install as', press "
            "OK, and correct the names under which you want to save it and press Process. After "
            "each round of adjustments, you should test the effect, and make further "
            "adjustments, etc, etc.\nAfter pressing Install, you will have in your texmf trees a "
            "tfm/vf pair for your virtual font, plus a sty file allowing its invocation in your "
            "preamble. An fd file is also created allowing ad hoc use without the sty file."_s,
            this),
        3, 4, 735, 119);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Listbox1 = placed(new ListBox(this), 4, 163, 454, 283);
    Listbox1->setColumnWidths(u"12%,22%,22%,22%,22%"_s);
    Listbox1->setHeadings({u"Glyph"_s, u"left"_s, u"right"_s, u"subscript"_s, u"accent"_s});
    // A row's position stands for its letter: rowLetter(row) names it, and mrow hands the position
    // to the glyph editor. Sorted rows would break that link.
    Listbox1->setSortingEnabled(false);
    Listbox1->setItemDelegate(new AdjustmentDelegate(Listbox1));
    Label2 = placed(new QLabel(u"Adjustments:"_s, this), 3, 134, 92, 20);
    Listbox2 = placed(new ListBox(this), 471, 163, 260, 24);
    Listbox2->setColumnWidths(u"100%"_s);
    Listbox2->setHeaderHidden(true);
    Listbox2->setSortingEnabled(false);
    StripeDelegate::install(Listbox2);
    Label3 = placed(new QLabel(u"Drag master folder to this box:"_s, this), 471, 136, 202, 20);
    PushButton1 = makeButton(this, u"Process"_s, 471, 194, 87);
    PushButton2 = makeButton(this, u"Test"_s, 578, 194, 52);
    PushButton3 = makeButton(this, u"Install"_s, 651, 194, 80);
    Label4 = placed(new QLabel(u"Base font:"_s, this), 471, 226, 66, 20);
    TextField1 = placed(new QLineEdit(this), 539, 226, 145, 22);
    TextField1->setToolTip(u"Enter name of tfm (without '.tfm')"_s);

    GroupBox1 = placed(new QGroupBox(u"Install as:"_s, this), 468, 349, 242, 130);
    auto* kinds = new QButtonGroup(this);
    const QStringList kindCaptions = Alphabets::kindCaptions();
    // The loop below indexes this table and RadioButton1 by kind; both have four places, so kKinds
    // must not grow past 4 without them.
    const int kindTops[4] = {373, 400, 426, 452};
    for (int k = 0; k < Alphabets::kKinds; ++k) {
        // The places count from the window's corner although the group box is the parent: 473, 373
        // lies 5 to the right of and 24 below the box's corner at 468, 349.
        RadioButton1[k] =
            placed(new QRadioButton(kindCaptions.at(k), GroupBox1), 473, kindTops[k], 228, 20);
        kinds->addButton(RadioButton1[k], k);
        // A change of kind toggles two buttons, the one switched off and the one switched on;
        // testing the state lets the action run once, for the new kind. A button checked by code
        // triggers it as well.
        connect(RadioButton1[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                RadioButton1_Action(k);
        });
    }
    Label5 = placed(new QLabel(u"Name for  new font:"_s, this), 471, 301, 134, 20);
    TextField2 = placed(new QLineEdit(this), 611, 301, 120, 22);
    Label6 = placed(new QLabel(u"Name for  new sty:"_s, this), 471, 326, 134, 20);
    TextField3 = placed(new QLineEdit(this), 611, 326, 120, 22);
    PushButton4 = makeButton(this, u"OK"_s, 696, 226, 35);
    PushButton5 = makeButton(this, u"Clear all adjustments"_s, 103, 133, 153);
    // Clearing the adjustments needs no loaded job, so this button is usable from the start,
    // unlike the others from makeButton.
    PushButton5->setEnabled(true);
    TextField4 = placed(new QLineEdit(this), 702, 273, 29, 22);
    GroupBox2 = placed(new QGroupBox(u"Spacing method"_s, this), 468, 255, 233, 44);
    auto* methods = new QButtonGroup(this);
    const QStringList spacingCaptions = Alphabets::spacingCaptions();
    const int spacingPlaces[3][3] = {{470, 276, 67}, {546, 275, 93}, {643, 274, 58}};
    for (int m = 0; m < Alphabets::kSpacingMethods; ++m) {
        const auto& at = spacingPlaces[m];
        RadioButton2[m] =
            placed(new QRadioButton(spacingCaptions.at(m), GroupBox2), at[0], at[1], at[2], 20);
        methods->addButton(RadioButton2[m], m);
    }
    // One spacing method is preselected here. The kinds get no such default, and kind() then
    // answers 0.
    RadioButton2[0]->setChecked(true);
    TextArea1 = placed(new QPlainTextEdit(this), 3, 450, 455, 37);
    TextArea1->setReadOnly(true);
    TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    connect(TextField1, &QLineEdit::textChanged, this, [this] { TextField1_TextChange(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Action(); });
    connect(PushButton5, &QPushButton::clicked, this, [this] { ClearListbox1(); });

    using namespace Platform::Anchors;
    // The glyph list follows the window's height but keeps its width, while the fields on the
    // right take up added width. The OK button moves with the right edge and so stays beside the
    // stretching base font field.
    Platform::anchor(Listbox1, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);
    for (QWidget* stretching : {static_cast<QWidget*>(Listbox2), static_cast<QWidget*>(TextField1),
                                static_cast<QWidget*>(TextField2),
                                static_cast<QWidget*>(TextField3), static_cast<QWidget*>(Label3)})
        Platform::anchor(stretching, LTR);
    Platform::anchor(PushButton4, Qt::TopEdge | Qt::RightEdge);
}

void MathAlphabetWin::Listbox1_Open()
{
    for (int row = 0; row < 26; ++row) {
        QTreeWidgetItem* item = Listbox1->topLevelItem(Listbox1->addRow(Alphabets::rowLetter(row)));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    Listbox1->setEditTriggers(QAbstractItemView::DoubleClicked |
                              QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed);
    // Listbox1_DoubleClick takes no arguments and reads the place remembered here: column 0 leads
    // to the glyph editor, while a column from 1 on makes it return and leaves the cell to
    // in-place editing.
    connect(Listbox1, &ListBox::cellClicked, this, [this](int row, int column) {
        mrow = row;
        mcol = column;
    });
    // itemChanged also fires when code writes a cell. The test of ready keeps the filling of the
    // list during a load from counting as the user's edit.
    const auto changed = [this] {
        if (ready)
            dirty = 1;
    };
    connect(Listbox1, &QTreeWidget::itemChanged, this, changed);
    connect(Listbox1, &QTreeWidget::currentItemChanged, this, changed);
    connect(Listbox1, &ListBox::doubleClicked, this, [this] { Listbox1_DoubleClick(); });
    // The metrics editor works on one letter: without a selected row the
    // item is shown disabled.
    connect(Listbox1, &ListBox::constructContextualMenu, this, [this](QMenu* menu, const QPoint&) {
        QAction* item = menu->addAction(u"Show glyph with background"_s);
        item->setEnabled(!Listbox1->selectedItems().isEmpty());
        connect(item, &QAction::triggered, this, [this] { showGlyphMetrics(); });
    });
}

void MathAlphabetWin::Listbox2_Open()
{
    // The viewport is the part of the list that lies under the mouse and receives its drag events,
    // so the drop handler goes there and not on the list itself.
    FileDrop* drop = FileDrop::install(Listbox2->viewport());
    connect(drop, &FileDrop::dropped, this,
            [this](const QStringList& items) { Listbox2_DropObject(items); });
}

void MathAlphabetWin::Event_Activate()
{
    if (activated)
        return;
    // Set before the set-up starts: a message box shown by checkSupportFiles activates this window
    // again when it closes, and the set-up would otherwise run a second time.
    activated = true;
    initwin();
    invalidtfm = false;
    if (!checkSupportFiles()) {
        close();
        return;
    }
    if (BPrefs::HasKey(PrefKey::masterMA.name)) {
        const QString remembered = BPrefs::textValue(PrefKey::masterMA.name);
        // A remembered folder that has since been deleted or replaced by a file is passed over,
        // and the window opens without a job.
        if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) {
            masterfolder = remembered;
            processmaster();
        }
    }
}

// False comes only from a missing "img" folder, and Event_Activate then closes the window. Trouble
// with the test sheet, such as an unset TEXMFHOME, a lock held elsewhere or a failed copy, still
// gives true, so the window stays usable.
bool MathAlphabetWin::checkSupportFiles()
{
    const QDir appFolder(Platform::appFolder());
    mtpimgs = appFolder.filePath(u"img"_s);
    if (!QFileInfo(mtpimgs).isDir()) {
        Ui::message(u"Unable to locate folder 'img' in same folder as "_s +
                    QDir::toNativeSeparators(appFolder.path()) + u'.');
        return false;
    }
    // The test sheet goes into the personal tree when no tree holds it.
    if (Module1::texFilePath(kTestSheet).isEmpty()) {
        if (Module1::texmfhome.isEmpty()) {
            Ui::message(u"Unable to copy "_s + kTestSheet + u": no TEXMFHOME is set."_s);
            return true;
        }
        // Another job that writes the trees keeps the copy for a later opening.
        const Module1::UserTreesLock lock;
        if (!lock.held())
            return true;
        const QString folder = Module1::texmfhome + u"/tex/latex"_s;
        const QString copy = folder + u'/' + kTestSheet;
        // QFile::copy refuses to overwrite, so a file of that name which the search did not find
        // has to go first.
        QFile::remove(copy);
        // Readable by every user of the tree, whatever the umask and the
        // source's own mode.
        if (!Platform::makeTreeFolder(folder) ||
            !QFile::copy(appFolder.filePath(kTestSheet), copy) ||
            !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                             QFile::ReadOther))
            Ui::message(u"Unable to copy "_s +
                        QDir::toNativeSeparators(appFolder.filePath(kTestSheet)) + u" to "_s +
                        QDir::toNativeSeparators(folder));
    }
    return true;
}

// With no master folder the stored preference is left alone: after a refused drop, closing keeps
// the folder remembered earlier.
void MathAlphabetWin::Event_Close()
{
    if (masterfolder.isEmpty())
        return;
    BPrefs::setValue(PrefKey::masterMA.name, masterfolder);
    BPrefs::Save();
}

void MathAlphabetWin::Listbox2_DropObject(const QStringList& items)
{
    if (items.isEmpty())
        return;
    // The window that took the drop stays where the user works.
    Desktop::instance().bringToFront(this);
    // The question comes before anything is changed, so a "no" leaves the loaded job as it was.
    if (!masterfolder.isEmpty() && !Ui::question(u"Replace with new master folder?"_s))
        return;
    // Must precede Clearall, whose changes to the controls would otherwise be taken for user input
    // by the handlers that test ready.
    ready = false;
    Clearall();
    // Metrics and pictures of the former folder do not hold for the new one, so both count as
    // missing before processmaster loads it.
    needMetrics = true;
    needglyphs = true;
    // The path is taken before it is checked, so both refusals below have to go through
    // dropMasterFolder. By then the former job has been cleared, and a refused drop does not bring
    // it back.
    masterfolder = items.first();
    if (items.size() > 1) {
        Ui::message(u"You may drop only a single folder. Please start over."_s);
        dropMasterFolder();
    } else if (QFileInfo(masterfolder).isDir()) {
        processmaster();
    } else {
        Ui::message(u"You may drop only a single folder, not a file. Please start over."_s);
        dropMasterFolder();
    }
}

// The empty path also makes the next drop skip the replacement question and makes Event_Close
// write nothing.
void MathAlphabetWin::dropMasterFolder()
{
    masterfolder.clear();
    Listbox2->deleteAllRows();
}

void MathAlphabetWin::TextField1_TextChange()
{
    if (!ready)
        return;
    const QString typed = TextField1->text().trimmed();
    if (typed.isEmpty())
        return;
    // The name ends at the first dot: "cmr10.tfm" gives "cmr10".
    ttfmn = typed.section(u'.', 0, 0);
    // An answer without a value leaves the OK button in its present state; it is not the same as
    // false.
    if (const std::optional<bool> enabled = Alphabets::okEnabled(typed, ttfm))
        PushButton4->setEnabled(*enabled);
}

void MathAlphabetWin::RadioButton1_Action(int index)
{
    if (family.isEmpty())
        return;
    // Both fields get the same proposal, and choosing another kind overwrites names the user has
    // corrected. Without a family there is nothing to build a name from, and the fields stay
    // untouched.
    TextField2->setText(Alphabets::proposedName(family, index));
    TextField3->setText(Alphabets::proposedName(family, index));
}

int MathAlphabetWin::kind() const
{
    for (int k = 0; k < Alphabets::kKinds; ++k) {
        if (RadioButton1[k]->isChecked())
            return k;
    }
    return 0;
}

void MathAlphabetWin::PushButton4_Action()
{
    // Resettfm takes no argument and looks up ttfmn, so the name has to be stored first.
    ttfmn = TextField1->text().trimmed();
    Resettfm();
}

void MathAlphabetWin::PushButton2_Action()
{
    Alphabets::runGlyphTest(tmpfolder, TextField3->text(), kind());
}

void MathAlphabetWin::PushButton3_Action()
{
    const bool useAdmin = BPrefs::intValue(PrefKey::useadmin.name) == 1;
    // The status line is created before the lock because the lock is given its hook.
    const StatusLine status(TextArea1);
    // The program copies into TEXMFHOME itself; the local tree gets its copy
    // with administrator rights.
    const Module1::UserTreesLock lock(!useAdmin, status.updmapHooks().status);
    // Without the lock nothing is installed and no outcome is written here. Otherwise
    // installAlphabet runs first, as an argument, and ended then reports its result.
    if (lock.held())
        status.ended(u"Install"_s, Alphabets::installAlphabet(tmpfolder, useAdmin));
}

class MathAlphabetWin* MathAlphabetWin()
{
    // QPointer turns null when the window is deleted, so the next call creates a new one instead
    // of returning a dangling pointer.
    static QPointer<class MathAlphabetWin> openWindow;
    if (openWindow)
        return openWindow;
    class MathAlphabetWin* window =
        Platform::openOrCreate(openWindow, [] { return new class MathAlphabetWin(); });
    // Showing the window sets off Event_Activate, which may close it again; visibility can
    // therefore be judged only after this call.
    window->show();
    // A window whose set-up failed has closed itself.
    return window->isVisible() ? window : nullptr;
}
