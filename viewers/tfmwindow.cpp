/*
 * Runs the window in which a TFM name is picked, resolved and shown. Opening it makes a work
 * folder and builds the catalogue; Refreshlist then filters the catalogue into the menu, and
 * PopupMenu1_Change resolves the chosen row into the listing. The work folder tmpf ties the steps
 * together: the TFM, the VPLs, the PL and the test document all go there, and the buttons read or
 * typeset them from it. The folder is removed when the window finishes or is destroyed.
 */
#include "viewers/tfmwindow.h"

#include "catalogue/testdocument.h"
#include "core/module1.h"
#include "core/texenv.h"
#include "core/tfmworkfiles.h"
#include "maps/mapsearch.h"
#include "platform/atomicfile.h"
#include "platform/desktop.h"
#include "platform/geometry.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "platform/waitcursor.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"
#include "platform/workfolder.h"
#include "viewers/realfont.h"
#include "viewers/tfmresolver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStringListModel>

using namespace Qt::StringLiterals;

namespace {

const QString kFilterRule =
    u"You may use at most 2 * characters, and only at the beginning and end"_s;

QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* label = new QLabel(text, parent);
    Platform::place(label, left, top, width, 20);
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* button = new QPushButton(text, parent);
    // Push buttons in a QDialog are auto-default otherwise, and Return could press one.
    button->setAutoDefault(false);
    Platform::place(button, left, top, width, 20);
    return button;
}

// Whether folder is a work folder of this window's kind: "tmp" + seven digits
// directly in the temporary folder.
bool isOwnWorkFolder(const QString& folder)
{
    // The pattern is anchored, so "tmp0012345" passes while "tmp12" and "tmp00123456" do not. The
    // parents are compared as canonical paths, so a temporary folder reached through a symbolic
    // link still matches. A link in place of the folder itself is refused, since the result
    // decides a recursive removal.
    static const QRegularExpression name(QRegularExpression::anchoredPattern(u"tmp[0-9]{7}"_s));
    const QFileInfo info(folder);
    return info.isDir() && !info.isSymLink() && name.match(info.fileName()).hasMatch() &&
           QFileInfo(info.absolutePath()).canonicalFilePath() ==
               QFileInfo(Platform::temporaryFolder()).canonicalFilePath();
}

} // namespace

TFMWindow::TFMWindow()
{
    Platform::setUpWindow(this, {.title = u"Examine TFM"_s, .size = {618, 406}});
    CreateControls();
    // Connected before Event_Open makes the folder. The destructor calls Event_Close too, for a
    // window destroyed without having finished; the second call finds tmpf empty and does nothing.
    connect(this, &QDialog::finished, this, [this] { Event_Close(); });
    Event_Open();
}

TFMWindow::~TFMWindow()
{
    Event_Close();
}

void TFMWindow::CreateControls()
{
    using namespace Platform::Anchors;

    Label1 = new QLabel(
        u"The popup menu below shows the tfm files in your texmf trees. You may filter the "
        "items displayed by entering, eg, *tm* in the Filter editfield to display items "
        "containing tm. Similarly, tm* finds all items beginning with tm.\n"
        "A '\?\?\?\?' entry in the Real font listing indicates a TFM that cannot be resolved "
        "to a physical font file because there is an entry missing from the master map "
        "file."_s,
        this);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Platform::place(Label1, 20, 8, 578, 92);

    // Refreshlist replaces the rows through this model in one step instead of adding items to the
    // combo box one by one.
    m_names = new QStringListModel(this);
    PopupMenu1 = new QComboBox(this);
    // Tens of thousands of names: no measuring of every row.
    PopupMenu1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The size policy above takes the width hint from this count, not from the names.
    PopupMenu1->setMinimumContentsLength(20);
    PopupMenu1->setModel(m_names);
    if (auto* list = qobject_cast<QListView*>(PopupMenu1->view()))
        list->setUniformItemSizes(true);
    Platform::place(PopupMenu1, 20, 106, 578, 22);
    // Fires on a change of index, whether made by the user or by code, so Refreshlist has to block
    // it while it swaps the rows.
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, [this] { PopupMenu1_Change(); });

    Label2 = makeLabel(this, u"Filter:"_s, 20, 140, 44);
    TextField1 = new QLineEdit(this);
    // Lets eventFilter see the keys before the field does.
    TextField1->installEventFilter(this);
    Platform::place(TextField1, 66, 139, 150, 22);
    PushButton2 = makeButton(this, u"Refresh"_s, 228, 140, 80);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    CheckBox1 = new QCheckBox(u"Virtual font"_s, this);
    CheckBox1->setEnabled(false); // it shows; the user cannot change it
    Platform::place(CheckBox1, 324, 140, 120, 20);

    PushButton3 = makeButton(this, u"Show the PL"_s, 478, 170, 120);
    PushButton3->setEnabled(false);
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });

    Label3 = makeLabel(this, u"Real font listing:"_s, 20, 176, 200);
    Listbox1 = new ListBox(this);
    Listbox1->setColumnWidths(u"30%,35%,35%"_s);
    Listbox1->setHeadings({u"TFM"_s, u"PostScript name"_s, u"Actual font file"_s});
    // The user can drag the column borders.
    Listbox1->header()->setSectionResizeMode(QHeaderView::Interactive);
    Platform::place(Listbox1, 20, 198, 578, 164);

    PushButton1 = makeButton(this, u"Show font table"_s, 478, 374, 120);
    PushButton1->setEnabled(false); // until a name is resolved
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    Platform::anchor(Label1, LT);
    Platform::anchor(PopupMenu1, LTR);
    Platform::anchor(Listbox1, LTRB);
    Platform::anchor(PushButton1, RB);
}

void TFMWindow::Event_Open()
{
    // On failure tmpf stays empty and the window still opens; the PL and font table commands then
    // return at once.
    tmpf = Platform::makeWorkFolder(Platform::temporaryFolder());
    if (tmpf.isEmpty())
        Ui::message(u"Cannot make a work folder in "_s + Platform::temporaryFolder());
    trees = {Module1::texmfdist, Module1::texmflocal, Module1::texmfhome, Module1::texmfvar};
    // Index 0 is taken as present without a look at the disk; examinedTrees does not consult it
    // either. The other three must be named and be folders.
    treeexists[0] = true;
    for (std::size_t i = 1; i < trees.size(); ++i)
        treeexists[i] = !trees[i].isEmpty() && QFileInfo(trees[i]).isDir();

    tfmdb = std::make_unique<TfmCatalogue>();
    QString error;
    // The catalogue object is kept even when this fails. Its query then succeeds with no rows, so
    // a later refresh shows an empty menu and no message.
    if (!tfmdb->open(&error)) {
        if (!error.isEmpty())
            Ui::message(error);
        return;
    }
    buildCatalogue();
}

void TFMWindow::buildCatalogue()
{
    // Held until the function returns, as reading the trees can take a while.
    const WaitCursor wait;
    const std::vector<TfmCatalogue::Tree> sources =
        TfmCatalogue::examinedTrees(Module1::distributionTrees(), trees, treeexists);
    for (const QString& error : tfmdb->build(sources))
        Ui::message(error);
}

void TFMWindow::Event_Close()
{
    // Only the window's own work folder is ever removed.
    if (!tmpf.isEmpty() && isOwnWorkFolder(tmpf))
        QDir(tmpf).removeRecursively();
    // Also makes the commands that need the folder return early from now on.
    tmpf.clear();
}

void TFMWindow::Refreshlist()
{
    const WaitCursor wait;
    // Everything is emptied and disabled before the filter is checked, so a refused filter or a
    // failed query leaves no rows or enabled buttons from the previous list.
    Listbox1->deleteAllRows();
    CheckBox1->setChecked(false);
    PushButton1->setEnabled(false);
    PushButton3->setEnabled(false);
    {
        // Without the blocker, emptying the model would signal an index change and run
        // PopupMenu1_Change in the middle of the refresh.
        const QSignalBlocker blocker(PopupMenu1);
        m_names->setStringList({});
    }
    vflist.clear();

    const std::optional<QString> pattern = TfmCatalogue::likePattern(TextField1->text());
    if (!pattern) {
        Ui::message(kFilterRule);
        return;
    }
    std::vector<TfmCatalogue::Entry> rows;
    QString error;
    if (!tfmdb || !tfmdb->query(*pattern, rows, &error)) {
        if (!error.isEmpty())
            Ui::message(error);
        return;
    }
    QStringList names;
    names.reserve(qsizetype(rows.size()));
    vflist.reserve(qsizetype(rows.size()));
    // Both lists grow together, so row i of the menu has its mark at vflist[i]. PopupMenu1_Change
    // depends on that match.
    for (const TfmCatalogue::Entry& row : rows) {
        names << row.tfmname;
        vflist << row.vf;
    }
    {
        // The new model rows and the index call could each signal a change. Blocking them and
        // calling PopupMenu1_Change once below resolves the first row exactly once, even if the
        // index was 0 already.
        const QSignalBlocker blocker(PopupMenu1);
        m_names->setStringList(names);
        PopupMenu1->setCurrentIndex(names.isEmpty() ? -1 : 0);
    }
    if (!names.isEmpty()) {
        PopupMenu1_Change();
        CheckBox1->setChecked(vflist.at(0));
    }
}

void TFMWindow::PopupMenu1_Change()
{
    // showResolution only ever raises this flag, so it must be lowered for each new choice.
    nomapflag = false;
    const QString name = PopupMenu1->currentText();
    const int index = PopupMenu1->currentIndex();
    // Covers an empty menu and an index without a mark in vflist, which would otherwise be read
    // out of range.
    if (name.isEmpty() || index < 0 || index >= vflist.size()) {
        PushButton3->setEnabled(false);
        PushButton1->setEnabled(false);
        return;
    }
    // Taken by row rather than by name, since a name can fill several rows.
    const bool isVirtual = vflist.at(index);
    PushButton3->setEnabled(true);
    CheckBox1->setChecked(isVirtual);
    PushButton3->setText(isVirtual ? u"Show the VPL"_s : u"Show the PL"_s);

    const WaitCursor wait;
    if (!TfmWorkFiles::fetch(tmpf, name, u".tfm"_s)) {
        PushButton1->setEnabled(false); // TeX cannot find it: no font table
        return;
    }
    // The resolver lives only for this call, so capturing this is sound. The VPLs it makes stay in
    // tmpf, where PushButton3_Action picks them up.
    TfmResolver resolver([this](const QString& font) { return tfmdb->isVirtual(font); },
                         TfmResolver::fromWorkFolder(tmpf));
    const TfmResolver::Resolution resolution = resolver.resolve(name, isVirtual);
    tfmbase = resolution.tfmbase;
    vfbase = resolution.vfbase;
    showResolution(tfmbase);
    // One unresolved base font is enough to disable the font table: with two base fonts, of which
    // one has no map line, nomapflag is true.
    PushButton1->setEnabled(!nomapflag);
}

void TFMWindow::showResolution(const QStringList& baseFonts)
{
    Listbox1->deleteAllRows();
    for (const QString& font : baseFonts) {
        // Only the first map line found for the font counts, and the cells follow the order of the
        // headings set in CreateControls.
        const RealFont real = RealFont::fromMapLines(font, Module1::searchpdftexmap(font));
        const int row = Listbox1->addRow(real.tfm);
        Listbox1->setCell(row, 1, real.postScriptName);
        Listbox1->setCell(row, 2, real.fontFile);
        nomapflag = nomapflag || real.unresolved;
    }
}

void TFMWindow::PushButton1_Action()
{
    PrepareTest();
}

void TFMWindow::PushButton2_Action()
{
    Refreshlist();
}

void TFMWindow::PushButton3_Action()
{
    const QString name = PopupMenu1->currentText();
    if (name.isEmpty() || tmpf.isEmpty())
        return;
    QString file;
    // The two cases differ in when the file is made: a VPL exists since the name was chosen, while
    // a PL is made here on demand. Nothing opens if the file is not there.
    if (CheckBox1->isChecked()) {
        file = QDir(tmpf).filePath(name + u".vpl"_s); // from the last resolution
    } else {
        if (TfmWorkFiles::makePl(tmpf, name).exitCode != 0) {
            Ui::message(u"Error making pl---sorry."_s);
            return;
        }
        file = QDir(tmpf).filePath(name + u".pl"_s);
    }
    // The desktop services tell the user when no editor can open it.
    if (QFileInfo(file).isFile())
        Desktop::instance().open(file);
}

void TFMWindow::PrepareTest()
{
    const QString name = PopupMenu1->currentText().trimmed();
    if (name.isEmpty() || tmpf.isEmpty())
        return;
    QString error;
    // Has to succeed before the typesetting below, which is given the name "test" to match this
    // file.
    if (!Platform::writeFileAtomically(QDir(tmpf).filePath(u"test.tex"_s),
                                       TfmWorkFiles::fontTableDocument(name), &error)) {
        Ui::message(u"Cannot write test.tex: "_s + error);
        return;
    }
    TestDocument::typesetAndOpen(tmpf, u"test"_s);
}

bool TFMWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Return in the filter field refreshes and is not typed; other keys are.
    if (watched == TextField1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Covers the main Return key and the keypad's Enter. Returning true ends the event here,
        // so neither the field nor the dialog acts on the key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Refreshlist();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

class TFMWindow* TFMWindow()
{
    // QPointer turns null when the window is destroyed, so the static never keeps a dangling
    // address. The word class is needed because the function's own name hides the type.
    static QPointer<class TFMWindow> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class TFMWindow; });
}
