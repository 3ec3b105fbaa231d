/*
 * Builds the installer window and drives its two steps. A dropped folder fills the rows and the
 * name fields; prepare() gathers them into one input, runs the staging and keeps the work folder
 * and map lines it gets back, and install() places that same folder in the tree chosen by the
 * radio buttons. The buttons carry the order of the steps: both start disabled, Prepare comes on
 * once fonts are listed, and Install only after a Prepare that completed. The drop, the context
 * menu and the two steps share their state through the window's members.
 */
#include "installers/afm2tfm/afm2tfmwin.h"

#include "core/module1.h"
#include "core/toolrun.h"
#include "core/usertreeslock.h"
#include "installers/afm2tfm/afm2tfminstall.h"
#include "installers/afm2tfm/afm2tfmprepare.h"
#include "mainwindow/escapeguard.h"
#include "mainwindow/statusline.h"
#include "mainwindow/window1.h"
#include "platform/filedrop.h"
#include "platform/geometry.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/stripe.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

const QString kExplanation =
    u"This is intended for installation of individual special-purpose text fonts such as "
    "script, openface, double-struck or fraktur. Drop a folder holding any number of closely "
    "related AFM files, optionally with matching PFB/A files, onto the listbox below. The file "
    "names must be Berry names, and all must share the same three-letter Berry ID. Prepare "
    "runs the scripts needed; Install places the resulting TDS.\n"
    "The default encoding suffices if you want only the glyphs in the normal ASCII positions; "
    "LY1 may be needed for more exotic glyphs.\n"
    "Options are passed to the afm2tfm command line: for example, -s .167 slants the font to "
    "the right by 1/6.\n"
    "Enter a DESIGNSIZE in pt for a font whose design size is not 10pt.\n"
    "RAW makes a raw font, as the basis of, say, a math alphabet; it is ignored with LY1."_s;

// Striped rows whose "Options" and "DESIGNSIZE (pt)" cells alone can be edited.
class CellDelegate : public StripeDelegate {
public:
    using StripeDelegate::StripeDelegate;

    // A tree item holds its editable flag for the whole row, so the limit to two columns has to be
    // made here. A null editor makes the view open none.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        if (index.column() != afm2tfmWin::Options && index.column() != afm2tfmWin::DesignSize)
            return nullptr;
        return StripeDelegate::createEditor(parent, option, index);
    }
};

} // namespace

afm2tfmWin::afm2tfmWin()
{
    Platform::setUpWindow(
        this, {.title = u"Add individual fonts"_s, .size = {698, 463}, .resizable = false});
    // The lambda reads Listbox1 only when it is called, so it can be registered before
    // CreateControls has made the list.
    Module1::guardEscape(this, [this] { return Listbox1->rowCount() > 0; });
    // Must precede Listbox1_Open, which sets up the list made here.
    CreateControls();
    Listbox1_Open();
    Platform::onActivation(this, Platform::ActivateOn::ShowOrActivation,
                           [this] { Event_Activate(); });
}

void afm2tfmWin::CreateControls()
{
    StaticText1 = new QLabel(kExplanation, this);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Platform::place(StaticText1, 4, 4, 690, 160);

    Listbox1 = new ListBox(this);
    Listbox1->setColumnWidths(u"40%,30%,20%,10%"_s);
    Listbox1->setHeadings({u"Filename"_s, u"Options"_s, u"DESIGNSIZE (pt)"_s, u"RAW"_s});
    Listbox1->setToolTip(u"Drop folder of otf fonts above"_s);
    Platform::place(Listbox1, 4, 176, 690, 92);

    TextField4 = new QLineEdit(this);
    TextField4->setReadOnly(true);
    TextField4->setStyleSheet(u"color: #792401"_s);
    Platform::place(TextField4, 4, 276, 690, 22);

    StaticText3 = new QLabel(u"Supplier:"_s, this);
    Platform::place(StaticText3, 25, 333, 120, 20);
    StaticText4 = new QLabel(u"Font family name:"_s, this);
    Platform::place(StaticText4, 25, 357, 120, 20);
    TextField1 = new QLineEdit(this);
    Platform::place(TextField1, 157, 331, 153, 22);
    TextField2 = new QLineEdit(this);
    Platform::place(TextField2, 157, 355, 153, 22);
    // textEdited comes from the user's typing and not from setText, so the names that the intake
    // fills in do not reach Checkfields; the intake enables Prepare itself.
    for (QLineEdit* field : {TextField1, TextField2})
        connect(field, &QLineEdit::textEdited, this, [this] { Checkfields(); });

    PushButton2 = new QPushButton(u"Prepare"_s, this);
    PushButton3 = new QPushButton(u"Install"_s, this);
    Platform::place(PushButton2, 416, 331, 80, 20);
    Platform::place(PushButton3, 508, 331, 80, 20);
    for (QPushButton* button : {PushButton2, PushButton3}) {
        // Push buttons in a QDialog are auto-default, and Enter pressed in a text field could
        // otherwise start a step.
        button->setAutoDefault(false);
        button->setEnabled(false);
    }
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });

    StaticText10 = new QLabel(this);
    Platform::place(StaticText10, 39, 437, 540, 20);
    StaticText11 = new QLabel(u"Log: "_s, this);
    Platform::place(StaticText11, 2, 437, 34, 20);

    // Radio buttons exclude one another within one parent, so the encoding and the destination
    // each need their own group box; otherwise choosing LY1 would clear the destination.
    GroupBox2 = new QGroupBox(this);
    Platform::place(GroupBox2, 397, 364, 203, 29);
    RadioButton2[0] = new QRadioButton(u"Default encoding"_s, GroupBox2);
    Platform::place(RadioButton2[0], 403, 370, 138, 20);
    RadioButton2[1] = new QRadioButton(u"LY1"_s, GroupBox2);
    Platform::place(RadioButton2[1], 541, 370, 50, 20);

    GroupBox3 = new QGroupBox(u"Destination"_s, this);
    Platform::place(GroupBox3, 25, 387, 260, 48);
    // The order is that of RadioButton3, whose indexes Event_Activate and install read as System,
    // Personal and texlive. The loop below runs over RadioButton3, so this table needs an entry
    // for each of its buttons.
    const struct {
        const char* text;
        int left;
        int width;
    } destinations[] = {{"System", 29, 77}, {"Personal", 113, 85}, {"texlive", 202, 77}};
    for (std::size_t i = 0; i < RadioButton3.size(); ++i) {
        RadioButton3[i] = new QRadioButton(QLatin1String(destinations[i].text), GroupBox3);
        Platform::place(RadioButton3[i], destinations[i].left, 409, destinations[i].width, 20);
    }
}

void afm2tfmWin::Listbox1_Open()
{
    Listbox1->setItemDelegate(new CellDelegate(Listbox1));
    Listbox1->setEditTriggers(QAbstractItemView::DoubleClicked |
                              QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed);
    // In a scrolling view the viewport is the widget under the mouse, so the drop handler is
    // installed there and not on the list itself.
    FileDrop* drop = FileDrop::install(Listbox1->viewport());
    connect(drop, &FileDrop::dropped, this,
            [this](const QStringList& items) { Listbox1_DropObject(items); });
    connect(Listbox1, &ListBox::cellClicked, this,
            [this](int row, int) { Listbox1_CellClick(row); });
    // The number set as data is what contextualMenuAction hands on, so the wording of an entry can
    // change freely, but its number must match Listbox1_ContextualMenuAction.
    connect(Listbox1, &ListBox::constructContextualMenu, this, [](QMenu* menu, const QPoint&) {
        menu->addAction(u"Font info"_s)->setData(1);
        menu->addAction(u"Font features"_s)->setData(2);
    });
    connect(Listbox1, &ListBox::contextualMenuAction, this,
            [this](QAction* action) { Listbox1_ContextualMenuAction(action->data().toInt()); });
}

// Activation comes again whenever the user returns to the window. The flag lets the defaults be
// set once, so that a later activation does not undo the user's choice of encoding or destination.
void afm2tfmWin::Event_Activate()
{
    if (activated)
        return;
    activated = true;
    RadioButton2[0]->setChecked(true);
    // Both conditions are needed for the system tree. Without them Personal is preselected, System
    // is hidden, and Personal and texlive are the choices left.
    const bool system = Module1::isadmin && Window1()->CheckBox1->isChecked();
    RadioButton3[system ? 0 : 1]->setChecked(true);
    RadioButton3[0]->setVisible(system);
    RadioButton3[1]->setVisible(!system);
    RadioButton3[2]->setVisible(!system);
    Platform::closeUpHidden({RadioButton3.begin(), RadioButton3.end()}, Qt::Horizontal);
}

bool afm2tfmWin::ly1() const
{
    return RadioButton2[1]->isChecked();
}

// The menu action carries only its number, so the row it applies to is remembered here.
void afm2tfmWin::Listbox1_CellClick(int row)
{
    mrow = row;
}

bool afm2tfmWin::Listbox1_ContextualMenuAction(int tag)
{
    // The remembered row can lie beyond the end once the list has been emptied or refilled with
    // fewer rows.
    if (mrow < 0 || mrow >= Listbox1->rowCount())
        return false;
    const QString name = Listbox1->cell(mrow, FileName).trimmed();
    if (name.isEmpty())
        return false;
    const QString option = tag == 1 ? u"--info"_s : u"--features"_s;
    // The leading "./" keeps a file name that begins with "-" from being read as an option by
    // otfinfo.
    const bool ran = Module1::runTool(Platform::texProgram(u"otfinfo"_s), {option, u"./"_s + name},
                                      fontfolder, false);
    Ui::fixedMessage(ran ? Module1::sh.result.trimmed() : QString());
    return true;
}

// Switches Prepare on but not off: a field emptied later leaves the button enabled, and the names
// are judged by Afm2tfmPrepare::checkInput when the step runs.
void afm2tfmWin::Checkfields()
{
    if (Listbox1->rowCount() > 0 && !TextField1->text().trimmed().isEmpty() &&
        !TextField2->text().trimmed().isEmpty())
        PushButton2->setEnabled(true);
}

void afm2tfmWin::PushButton2_Action()
{
    prepare();
}

void afm2tfmWin::PushButton3_Action()
{
    install();
}

// Builds the lists of the input per AFM, in the order of afmlist, because Afm2tfmPrepare matches
// them by index. The edited cells are read only now, so each Prepare takes the list as it stands
// at the click.
void afm2tfmWin::prepare()
{
    TextField4->clear();
    Afm2tfmPrepare::Input input;
    input.documents = docf;
    input.fonts = fonts;
    input.instpfb = instpfb;
    input.supplier = TextField1->text();
    input.family = TextField2->text();
    input.prefix = prefix;
    input.encoding = ly1() ? Afm2tfm::Encoding::LY1 : Afm2tfm::Encoding::Default;
    // The rows hold PFB and PFA files as well, so the index of an AFM is not its row. With the
    // rows a.afm, a.pfb and b.afm, the AFM with index 1 stands in row 2. The AFM's path gives its
    // place in fontfilepath, that place gives the file name, and the name gives the row.
    for (int i = 0; i < fonts.afmlist.size(); ++i) {
        const QString file =
            fonts.fontfilename.at(fonts.fontfilepath.indexOf(fonts.afmpaths.at(i)));
        int row = 0;
        while (row < Listbox1->rowCount() &&
               Listbox1->cell(row, FileName).trimmed().compare(file, Qt::CaseInsensitive) != 0)
            ++row;
        // When no row matches, row ends at rowCount and the item is null, hence the test before
        // its check state is read.
        QTreeWidgetItem* item = Listbox1->topLevelItem(row);
        input.rows << Afm2tfm::FontRow{fonts.afmlist.at(i), file, Listbox1->cell(row, Options),
                                       item && item->checkState(Raw) == Qt::Checked};
        input.designSizes << Listbox1->cell(row, DesignSize);
    }
    const Afm2tfmPrepare::Result result = Afm2tfmPrepare(input).run();
    // Taken over even from an incomplete run, so these members describe the last Prepare and not
    // the last good one.
    work = result.work;
    tmpfname = QFileInfo(work.shownPath()).fileName();
    maplines = result.maplines;
    // Install takes the work folder of this Prepare only: an incomplete one is never installed.
    PushButton3->setEnabled(result.complete);
    StatusLine(TextField4).ended(u"Prepare"_s, result.complete);
}

void afm2tfmWin::install()
{
    // The destination shown decides: "System" is checked only when it is the
    // one destination shown.
    const auto tree = RadioButton3[0]->isChecked()   ? Tds::Tree::System
                      : RadioButton3[1]->isChecked() ? Tds::Tree::Personal
                                                     : Tds::Tree::Impermanent;
    const StatusLine status(TextField4);
    // Emptied first, because after a failed run an empty line is taken to mean that nothing has
    // been reported yet.
    status.show({});
    // Held to the last step; refused, the work folder stays as Prepare left
    // it, and Install on.
    const Module1::UserTreesLock lock(Tds::writesUserTrees(tree, Afm2tfmInstall::mapMethod(tree)),
                                      status.updmapHooks().status);
    if (!lock.held())
        return;
    // The window's own work folder, whatever another tool staged since.
    Afm2tfmInstall installation({work, TextField1->text(), TextField2->text(), tree},
                                status.updmapHooks());
    // A finished install has said so through its hooks, and so has an
    // install that stopped part way ("no map is enabled").
    if (!installation.run()) {
        // Only prepare() enables this button again, so after a failed install a fresh work folder
        // has to be staged.
        PushButton3->setEnabled(false);
        if (status.text().isEmpty())
            status.ended(u"Install"_s, false);
    }
}

// The function hides the class of the same name, so the type has to be written with "class" in
// front. The static QPointer turns null when the window is deleted, and the next call then makes a
// new one.
class afm2tfmWin* afm2tfmWin()
{
    static QPointer<class afm2tfmWin> openWindow;
    class afm2tfmWin* window =
        Platform::openOrCreate(openWindow, [] { return new class afm2tfmWin; });
    window->show();
    return window;
}
