/*
 * Runs the window that loads a master folder and picks the text fonts for a MathTime build. A
 * dropped or remembered folder goes to processmaster, which clears the window and then restores
 * metrics, settings and adjustments; gettfms fills the font list from a Berry name. Files pass
 * through the shared buffer Module1::lines, so what one read delivers must be parsed before the
 * next. needMetrics and needglyphs record what is still due, and ready holds Listbox2_Change back
 * while the code itself alters the list.
 */
#include "mathfonts/mathtime/mathtimewin.h"

#include "catalogue/treesearch.h"
#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "fontnames/fonttools.h"
#include "mathfonts/mathtime/adjustmentsfile.h"
#include "mathfonts/mathtime/glyphmetrics.h"
#include "mathfonts/mathtime/mathtimesettings.h"
#include "mathfonts/mathtime/textfontlookup.h"
#include "mathfonts/supporttree.h"
#include "platform/desktop.h"
#include "platform/filedrop.h"
#include "platform/geometry.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/stripe.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The TeX files of the measuring and test documents, which the installer puts
// into the personal tree.
const QStringList kSupportTexFiles = {u"genzmtglyphs.tex"_s, u"genzmtglyphsB.tex"_s,
                                      u"mt2testfile.tex"_s};

QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* label = new QLabel(text, parent);
    Platform::place(label, left, top, width, 20);
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& text, int left, int top, int width,
                        bool enabled)
{
    auto* button = new QPushButton(text, parent);
    // In a dialog a QPushButton is auto-default unless told otherwise, and would take the Enter
    // key while it has the focus. Only PushButton8 is made the default.
    button->setAutoDefault(false);
    button->setEnabled(enabled);
    Platform::place(button, left, top, width, 20);
    return button;
}

QLineEdit* makeField(QWidget* parent, int left, int top, int width)
{
    auto* field = new QLineEdit(parent);
    Platform::place(field, left, top, width, 22);
    return field;
}

} // namespace

// Event_Open comes last because it may load the remembered folder into the controls. Its result is
// stored, as a constructor cannot return it; the function MathtimeWin reads it through opened()
// and discards a window that failed.
MathtimeWin::MathtimeWin()
{
    Platform::setUpWindow(this, {.title = u"Mathtime fontinst"_s, .size = {758, 516}});
    needglyphs = true;
    needMetrics = true;
    CreateControls();
    Listbox1_Open();
    Listbox2_Open();
    connect(this, &QDialog::finished, this, [this] { Event_Close(); });
    Platform::onActivation(this, Platform::ActivateOn::Activation, [this] { Event_Activate(); });
    m_opened = Event_Open();
}

MathtimeWin::~MathtimeWin() = default;

void MathtimeWin::CreateControls()
{
    using namespace Platform::Anchors;

    Label1 = new QLabel(
        u"With this window you may make virtual fonts based on the mtpro2 Lite fonts, "
        "replacing the math italic letters and numerals and the bold math letters from an "
        "installed text font family. Create an initially empty master folder and drag it to "
        "the listbox below right. It will store the adjustments file and other settings for "
        "future runs. Then enter the Berry name for a font family and press OK. 'Process' "
        "will (re-)create the virtual fonts with the specified adjustments. \n"
        "It is strongly recommended to press 'Imitate mtpro2 spacing' immediately after the "
        "first run of Process, then double click on 'A-Italic' to bring up a visual glyph "
        "metrics editor. This is much faster than numerical editing."_s);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The text's height depends on the system's font: it scrolls when it
    // needs more than its place.
    auto* introduction = new QScrollArea(this);
    introduction->setFrameShape(QFrame::NoFrame);
    introduction->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the label take the width of the scroll area and wrap within it, instead of keeping a
    // size of its own.
    introduction->setWidgetResizable(true);
    introduction->viewport()->setAutoFillBackground(false);
    // Label1 was created without a parent; setWidget hands it to the scroll area, which then owns
    // it.
    introduction->setWidget(Label1);
    Platform::place(introduction, 20, 8, 718, 84);

    Listbox1 = new ListBox(this);
    Listbox1->setColumnWidths(u"24%,19%,19%,19%,19%"_s);
    Listbox1->setHeadings({u"Glyph"_s, u"left"_s, u"right"_s, u"subscript"_s, u"accent"_s});
    Listbox1->setItemDelegate(new AdjustmentDelegate(Listbox1));
    Platform::place(Listbox1, 20, 122, 340, 376);
    Label2 = makeLabel(this, u"Adjustments:"_s, 20, 98, 100);

    Listbox2 = new ListBox(this);
    Listbox2->setColumnWidths(u"100%"_s);
    Listbox2->setHeaderHidden(true);
    // Rows stay in the order they were added, which SetFields makes italic, roman, bold.
    Listbox2->setSortingEnabled(false);
    StripeDelegate::install(Listbox2);
    Platform::place(Listbox2, 380, 120, 358, 60);
    Label3 = makeLabel(this, u"Drag master folder to this box:"_s, 380, 98, 358);

    PushButton1 = makeButton(this, u"Process"_s, 380, 296, 80, false);
    CheckBox1[0] = new QCheckBox(u"Do not replace mtpro2 italic 'v'"_s, this);
    Platform::place(CheckBox1[0], 380, 348, 230, 20);
    CheckBox1[1] = new QCheckBox(u"or 'w'"_s, this);
    Platform::place(CheckBox1[1], 620, 348, 100, 20);

    Label4 = new QLabel(u"Enter the Berry name of an installed text font family:\r"_s, this);
    Label4->setWordWrap(true);
    Platform::place(Label4, 380, 218, 260, 40);
    Label5 = makeLabel(this, u"Left:"_s, 520, 396, 34);
    Label6 = makeLabel(this, u"Scale factor (default=1.0)"_s, 380, 452, 180);
    TextField4 = makeField(this, 566, 451, 60);
    PushButton3 = makeButton(this, u"Test"_s, 380, 322, 80, false);
    PushButton4 = makeButton(this, u"OK"_s, 654, 262, 60, false);
    TextField2 = makeField(this, 380, 188, 358);
    TextField2->setReadOnly(true);
    TextField1 = makeField(this, 380, 261, 80);
    TextField3 = makeField(this, 556, 395, 50);
    TextField3->setToolTip(u"Leave this at 50!!"_s);
    PushButton5 = makeButton(this, u"Show mt2"_s, 470, 322, 100, true);
    PushButton5->setToolTip(u"Display test for unmodified mtpro2"_s);
    PushButton6 = makeButton(this, u"Table"_s, 470, 296, 80, false);
    PushButton6->setToolTip(u"Show modified math italic in a table"_s);
    PushButton7 = makeButton(this, u"Install"_s, 560, 296, 80, false);
    PushButton8 = makeButton(this, u"Imitate mtpro2 spacing"_s, 130, 96, 180, false);
    PushButton8->setDefault(true);
    TextField5 = makeField(this, 664, 395, 50);
    TextField5->setToolTip(u"Leave this at 50!!"_s);
    Label7 = makeLabel(this, u"Right:"_s, 620, 396, 42);
    Label8 = makeLabel(this, u"Additional spacing:"_s, 380, 396, 136);
    CheckBox2 = new QCheckBox(u"Do not replace mtpro2 numbers"_s, this);
    Platform::place(CheckBox2, 380, 370, 260, 20);
    TextArea1 = new QPlainTextEdit(this);
    TextArea1->setReadOnly(true);
    Platform::place(TextArea1, 380, 478, 358, 30);
    PushButton9 = makeButton(this, u"Other substitutions"_s, 380, 424, 160, true);

    // textChanged also fires for changes made by code, so the OK button follows the name when
    // Clearall or SetFields alters it.
    connect(TextField1, &QLineEdit::textChanged, this, [this] { TextField1_TextChange(); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Action(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { pressprocess(); });
    connect(PushButton8, &QPushButton::clicked, this, [this] { PushButton8_Action(); });
    connect(PushButton9, &QPushButton::clicked, this, [this] { PushButton9_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    connect(PushButton5, &QPushButton::clicked, this, [this] { PushButton5_Action(); });
    connect(PushButton6, &QPushButton::clicked, this, [this] { PushButton6_Action(); });
    connect(PushButton7, &QPushButton::clicked, this, [this] { PushButton7_Action(); });
    // Selecting a row counts as a change too, not just editing its name; ready decides whether
    // either has an effect.
    connect(Listbox2, &QTreeWidget::itemSelectionChanged, this, [this] { Listbox2_Change(); });
    connect(Listbox2, &QTreeWidget::itemChanged, this, [this] { Listbox2_Change(); });
    // clicked: a user's click only, not the restoring of the settings.
    for (QCheckBox* box : CheckBox1)
        connect(box, &QCheckBox::clicked, this, [this] { CheckBox1_Action(); });
    connectGlyphList();

    Platform::anchor(Listbox2, LTR);
    Platform::anchor(TextField2, LTR);
}

// A check that fails ends the opening before masterfolder is touched. The remembered folder is
// loaded after all of them have passed, and its refusal by processmaster is no failure: the window
// then opens with no master folder.
bool MathtimeWin::Event_Open()
{
    dirty = 1;
    mtpimgs = QDir(Platform::appFolder()).filePath(u"img"_s);
    if (!QFileInfo(mtpimgs).isDir()) {
        Ui::message(u"Unable to locate folder 'img' in same folder as "_s +
                    QDir::toNativeSeparators(Platform::appFolder()) + u'.');
        return false;
    }
    oldstyfile = Module1::texFilePath(u"mtpro2.sty"_s);
    if (oldstyfile.isEmpty()) {
        Ui::message(u"Unable to locate mtpro2.sty in your TeX trees. Cannot continue."_s);
        return false;
    }
    if (Module1::texFilePath(u"mt2mitx.tfm"_s).isEmpty() ||
        Module1::texFilePath(u"mt2mbt.tfm"_s).isEmpty()) {
        Ui::message(u"The required tfm files: mt2mitx.tfm, mt2mbt.tfm are not installed. "
                    "Cannot continue."_s);
        return false;
    }
    // Found in the TeX trees or in the program's own support tree.
    for (const QString& file : kSupportTexFiles) {
        if (MathFonts::findSupportFile(file, Platform::appFolder()).isEmpty()) {
            Ui::message(u"Unable to locate "_s + file + u" in your TeX trees. Cannot continue."_s);
            return false;
        }
    }
    if (!readReferenceMetrics())
        return false;
    masterfolder.clear();
    if (BPrefs::HasKey(PrefKey::master.name)) {
        const QString remembered = BPrefs::textValue(PrefKey::master.name);
        // A remembered folder that is gone is skipped without a message. masterfolder stays empty,
        // so Event_Close writes nothing and the old preference survives until another folder is
        // loaded.
        if (!remembered.isEmpty() && QFileInfo::exists(remembered)) {
            masterfolder = remembered;
            processmaster();
        }
    }
    return true;
}

bool MathtimeWin::readReferenceMetrics()
{
    const QString vitals = QDir(Platform::appFolder()).filePath(u"mt2vitals.txt"_s);
    Module1::readfile(vitals);
    const std::optional<MathTime::GlyphMetrics> metrics =
        MathTime::parseGlyphMetrics(Module1::lines);
    if (!metrics) {
        Ui::message(u"Unable to read the mtpro2 metrics: "_s + QDir::toNativeSeparators(vitals) +
                    u" must hold 106 lines of four whole numbers."_s);
        return false;
    }
    mt2gw = metrics->width;
    mt2leftside = metrics->left;
    // The advance column goes into mt2sub, just as processmaster puts it into subpos, so the
    // mtpro2 and text columns pair up.
    mt2sub = metrics->advance;
    mt2ic = metrics->italic;
    return true;
}

// Activation recurs whenever the user comes back to the window; the flag lets initwin run the
// first time only.
void MathtimeWin::Event_Activate()
{
    if (activated)
        return;
    activated = true;
    initwin();
}

// Reached through the finished signal, and by a direct call for a window that failed its checks.
// Without a loaded folder the earlier preference is kept, not overwritten with an empty one.
void MathtimeWin::Event_Close()
{
    if (masterfolder.isEmpty())
        return;
    BPrefs::setValue(PrefKey::master.name, masterfolder);
    BPrefs::Save();
}

// Clearall reaches well beyond Listbox1, to the fields, the buttons and both lists, so
// CreateControls must have run before.
void MathtimeWin::Listbox1_Open()
{
    Clearall();
}

void MathtimeWin::Listbox2_Open()
{
    // The triggers work only on rows flagged as editable, which addTfmRow sees to.
    Listbox2->setEditTriggers(QAbstractItemView::DoubleClicked |
                              QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed);
    FileDrop* drop = FileDrop::install(Listbox2->viewport());
    connect(drop, &FileDrop::dropped, this,
            [this](const QStringList& items) { Listbox2_DropObject(items); });
}

void MathtimeWin::Listbox2_DropObject(const QStringList& items)
{
    // The window that took the drop stays where the user works.
    Desktop::instance().bringToFront(this);
    if (items.isEmpty())
        return;
    // Down until processmaster ends. Otherwise the rows that SetFields adds would reach
    // Listbox2_Change and mark metrics just read from the folder as due again.
    ready = false;
    if (!masterfolder.isEmpty() && !Ui::question(u"Replace with new data?"_s))
        return;
    // Cleared before the drop is checked: once the user has agreed to new data, a refused drop
    // leaves an empty window and not the previous job.
    Clearall();
    masterfolder = items.first();
    if (items.size() > 1) {
        Ui::message(u"You may drop only a single folder. Please start over."_s);
        dropMasterFolder();
        return;
    }
    if (!QFileInfo(masterfolder).isDir()) {
        Ui::message(u"You may drop only a single folder, not a file. Please start over."_s);
        dropMasterFolder();
        return;
    }
    processmaster();
}

void MathtimeWin::dropMasterFolder()
{
    masterfolder.clear();
    TextField2->clear();
    PushButton1->setEnabled(false); // a build needs a master folder
}

void MathtimeWin::TextField1_TextChange()
{
    // Only the length counts here: ptm with blanks around it trims to 3 characters and enables OK.
    // gettfms repeats this test and also checks the characters, because SetFields can call it
    // without the button.
    PushButton4->setEnabled(TextField1->text().trimmed().size() == 3);
}

void MathtimeWin::PushButton4_Action()
{
    if (!Ui::question(u"Regenerate text font list?"_s))
        return;
    // The list is emptied before the lookup, so it stays empty when gettfms gives up early,
    // instead of showing another family's fonts. With ready down the list's signals do nothing, so
    // the flags are set by hand, whatever the outcome.
    ready = false;
    Listbox2->deleteAllRows();
    gettfms();
    imitated = false;
    needMetrics = true;
    needglyphs = true;
    ready = true;
}

void MathtimeWin::Listbox2_Change()
{
    if (!ready)
        return;
    imitated = false;
    needMetrics = true;
    needglyphs = true;
}

void MathtimeWin::CheckBox1_Action()
{
    // Until a build has made a work folder there is nothing to measure, and a click merely changes
    // the box. Clearall resets tmpfolder, so this holds again after each load.
    if (masterfolder.isEmpty() || tmpfolder.isNull())
        return;
    MakeMetrics();
    Makeglyphs();
}

void MathtimeWin::initwin() {}

void MathtimeWin::ClearListbox1()
{
    Listbox1->deleteAllRows();
    // applyAdjustments addresses glyphs by row index, so all the rows must exist, in this order,
    // before it runs. Tree items are not editable by default, hence the flag.
    for (int row = 0; row < MathTime::kGlyphRows; ++row) {
        Listbox1->addRow(MathTime::rowLabel(row));
        QTreeWidgetItem* item = Listbox1->topLevelItem(row);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
}

// Leaves masterfolder, TextField2, CheckBox2, berryname and ready alone. processmaster relies on
// that, since it calls this with the new folder already in masterfolder; forgetting the folder is
// the separate step dropMasterFolder.
void MathtimeWin::Clearall()
{
    ClearListbox1();
    Listbox2->deleteAllRows();
    CheckBox1[0]->setChecked(false);
    CheckBox1[1]->setChecked(false);
    TextArea1->clear();
    TextField1->clear();
    TextField3->clear();
    TextField4->clear();
    TextField5->clear();
    // The steps of the last build go with its work folder; "Process" stays as
    // it was, for the master folder is kept.
    for (QPushButton* button : {PushButton3, PushButton4, PushButton6, PushButton7, PushButton8})
        button->setEnabled(false);
    tmpfolder = {};
    needMetrics = true;
    needglyphs = true;
    update();
}

// Expects masterfolder to be set. Clearing comes first because it marks metrics and pictures as
// due; what the folder holds may then lower those marks. ready is raised near the end, when the
// font list is filled.
void MathtimeWin::processmaster()
{
    Clearall();
    TextField2->setText(QDir::toNativeSeparators(masterfolder));
    master = MathFonts::MasterFolder::at(masterfolder);
    needglyphs = master.needGlyphs;
    needMetrics = true;
    if (!master.needMetrics) {
        Module1::readfile(master.metrics);
        // A damaged file counts as missing: the metrics are measured again.
        if (const auto metrics = MathTime::parseGlyphMetrics(Module1::lines)) {
            gw = metrics->width;
            leftside = metrics->left;
            subpos = metrics->advance;
            ic = metrics->italic;
            needMetrics = false;
        }
    }

    const QFileInfo settings(master.settings);
    if (settings.isDir()) {
        Ui::message(u"A folder named 'settings' interferes with saving the settings file. "
                    "Please delete it and start over"_s);
        // Undoes the partial load: Clearall marks the metrics as due again even if they were just
        // read, and dropMasterFolder empties the path and disables "Process".
        Clearall();
        dropMasterFolder();
        return;
    }
    // A new master folder has no settings yet: the fields then stay as Clearall left them, for the
    // user to fill in.
    if (settings.exists()) {
        Module1::readfile(master.settings);
        SetFields();
    }
    PushButton1->setEnabled(true);
    applyAdjustments();
    ready = true;
    PushButton8->setEnabled(Listbox2->rowCount() > 0);
    // The window that took the drop stays where the user works.
    Desktop::instance().bringToFront(this);
}

void MathtimeWin::applyAdjustments()
{
    Module1::readfile(master.adjustments);
    for (const MathTime::AdjustmentLine& line : MathTime::parseAdjustments(Module1::lines)) {
        for (int cell = 0; cell < 4; ++cell) {
            // A value that is absent leaves its cell empty, which keeps it distinct from a 0.
            // Column 0 holds the glyph's label, so values 0 to 3 go to columns 1 to 4, from "left"
            // to "accent".
            if (line.values[std::size_t(cell)])
                Listbox1->setCell(line.row, cell + 1,
                                  QString::number(*line.values[std::size_t(cell)]));
        }
    }
}

// Works on the lines processmaster has just read into Module1::lines. When they cannot be parsed,
// the list stays empty and the fields stay cleared, but the master folder remains loaded.
void MathtimeWin::SetFields()
{
    Listbox2->deleteAllRows();
    const std::optional<MathTime::Settings> settings = MathTime::parseSettings(Module1::lines);
    if (!settings) {
        Ui::message(u"The settings file of the master folder is incomplete and was not read: "_s +
                    QDir::toNativeSeparators(master.settings));
        return;
    }
    CheckBox1[0]->setChecked(settings->keepV);
    CheckBox1[1]->setChecked(settings->keepW);
    TextField3->setText(QString::number(settings->left));
    TextField5->setText(QString::number(settings->right));
    berryname = settings->family;
    TextField1->setText(settings->family);
    TextField4->setText(settings->scale);
    titfm = settings->italicTfm;
    trtfm = settings->romanTfm;
    btfm = settings->boldTfm;
    titfmf = settings->italicPath;
    trtfmf = settings->romanPath;
    btfmf = settings->boldPath;
    // Only fonts whose files still exist get a row, while the members keep all the names. With
    // just the bold file gone, the list has 2 rows and the question below is asked.
    for (const auto& [name, path] : {std::pair{titfm, titfmf}, {trtfm, trtfmf}, {btfm, btfmf}}) {
        if (QFileInfo(path).isFile())
            addTfmRow(name);
    }
    // A file without this line leaves the box as it stands, since Clearall does not reset it
    // either.
    if (settings->keepNumerals)
        CheckBox2->setChecked(*settings->keepNumerals);
    update();
    if (Listbox2->rowCount() == 3)
        return;
    if (Ui::question(u"The tfm list should have 3 rows. Regenerate from the Berry name?"_s)) {
        // Takes the name from TextField1, so the field must have been filled above; the rows found
        // so far are replaced if the lookup succeeds.
        gettfms();
    } else {
        PushButton1->setEnabled(false);
        PushButton3->setEnabled(false);
        PushButton4->setEnabled(false);
    }
}

// Changing the flags of a row already in the tree raises itemChanged, so Listbox2_Change is called
// for the added row. Callers keep ready false meanwhile, which makes that call do nothing.
void MathtimeWin::addTfmRow(const QString& name)
{
    const int row = Listbox2->addRow(name);
    QTreeWidgetItem* item = Listbox2->topLevelItem(row);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
}

void MathtimeWin::gettfms()
{
    const QString name = TextField1->text().trimmed();
    if (name.size() != 3) {
        Ui::message(u"The Berry name must have exactly 3 characters."_s);
        return;
    }
    // The name becomes part of a file pattern below, where a character such as * would match more
    // than one family.
    static const QRegularExpression lettersAndDigits(
        QRegularExpression::anchoredPattern(u"[A-Za-z0-9]{3}"_s));
    if (!lettersAndDigits.match(name).hasMatch()) {
        Ui::message(u"The Berry name may hold only letters and digits."_s);
        return;
    }
    berryname = name;
    // For ptm the pattern is *1ptm*.fd. It matches t1ptm.fd and ot1ptm.fd and, through the second
    // star, names with a suffix such as t1ptmx.fd.
    const QString found = Module1::kpsewhichx(u"*1"_s + berryname + u"*.fd"_s);
    if (found.trimmed().isEmpty()) {
        Ui::message(u"No .fd files installed for "_s + berryname);
        return;
    }
    const MathTime::FdSlots fdFiles = MathTime::pickFdFiles(found);
    // Single slots may be empty; the lookup stops only when no slot holds a file.
    if (std::all_of(fdFiles.begin(), fdFiles.end(), [](const QString& s) { return s.isEmpty(); })) {
        Ui::message(u"No suitable .fd file located in any encoding."_s);
        return;
    }
    const MathTime::TextFonts fonts = MathTime::readTextFonts(fdFiles);
    Listbox2->deleteAllRows();
    for (const QString& font : fonts.names)
        addTfmRow(font);
    if (const QString missing = MathTime::missingShapesMessage(fonts); !missing.isEmpty())
        Ui::message(missing);
    if (const QString unknown = MathTime::unknownNamesMessage(fonts); !unknown.isEmpty())
        Ui::message(unknown);
    if (fonts.several) {
        Ui::message(u"More than one possible match was found for some entries.\n"
                    "You may edit the tfm name(s) as necessary."_s);
    }
}

// The function hides the class of the same name, so the type has to be written with the word
// class. The QPointer turns null by itself when the window is destroyed, and the next call then
// makes a new one.
class MathtimeWin* MathtimeWin()
{
    static QPointer<class MathtimeWin> openWindow;
    if (openWindow)
        return openWindow;
    // Owned here until the checks have passed: a window that failed is deleted on return, a good
    // one is released to openOrCreate.
    auto window = std::make_unique<class MathtimeWin>();
    if (!window->opened()) {
        // Event_Open fails only before it loads a folder, so masterfolder is empty here and the
        // stored preference stays unchanged.
        window->Event_Close(); // closed by its checks: the ordinary close path
        return nullptr;
    }
    class MathtimeWin* opened =
        Platform::openOrCreate(openWindow, [&window] { return window.release(); });
    opened->show();
    return opened;
}
