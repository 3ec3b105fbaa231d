/*
 * Shows on three tabs what otfinfo reports about one dropped OpenType font. A drop stores the font
 * in fontfolder and fontfilename, from which the queries work, then fills the name fields, the
 * script list with its features, and the table list. Selecting another script refills only the
 * feature list. A click on the font's row is kept in mrow for the contextual menu. The queries for
 * the tabs go through query(), whose text OtfInfo's functions split into rows.
 */
#include "installers/opentype/lcdftoolswindow.h"

#include "core/module1.h"
#include "core/toolrun.h"
#include "installers/opentype/fontinfomenuwindow.h"
#include "installers/opentype/fontintake.h"
#include "installers/opentype/otfinfoqueries.h"
#include "platform/filedrop.h"
#include "platform/geometry.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/stripe.h"
#include "platform/tabpanel.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

const QString kHelp =
    u"\u2022 This window provides an interface to otfinst from the LCDFtools package.\n"
    "\u2022 Drag a single otf (Opentype) font file onto the listbox below to obtain information "
    "about its properties. "_s;

QLabel* label(const QString& text, QWidget* parent, int left, int top, int width, int height)
{
    QLabel* control = new QLabel(text, parent);
    Platform::place(control, left, top, width, height);
    return control;
}

QLineEdit* readOnlyField(QWidget* parent, int left, int top, int width)
{
    QLineEdit* control = new QLineEdit(parent);
    control->setReadOnly(true);
    Platform::place(control, left, top, width, 22);
    return control;
}

ListBox* list(const QStringList& headings, const QString& widths, QWidget* parent, int left,
              int top, int width, int height)
{
    ListBox* control = new ListBox(parent);
    control->setColumnWidths(widths);
    control->setHeadings(headings);
    StripeDelegate::install(control);
    Platform::place(control, left, top, width, height);
    return control;
}

void fill(ListBox* list, const QList<OtfInfo::Row>& rows)
{
    // addRow puts the tag into the first column and returns the new row's number, which setCell
    // needs for the second. Features() later reads the script tag back from that first column.
    for (const OtfInfo::Row& row : rows)
        list->setCell(list->addRow(row.tag), 1, row.text);
}

} // namespace

lcdftoolsWindow::lcdftoolsWindow()
{
    Platform::setUpWindow(this, {.title = u"LCDFtools Window"_s, .size = {678, 420}});
    CreateControls();
}

void lcdftoolsWindow::CreateControls()
{
    using namespace Platform::Anchors;

    StaticText1 = label(kHelp, this, 4, 4, 670, 38);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Listbox1 = new ListBox(this);
    Listbox1->setColumnWidths(u"100%"_s);
    Listbox1->setToolTip(u"Drop folder of otf fonts above"_s);
    StripeDelegate::install(Listbox1);
    Platform::place(Listbox1, 2, 44, 672, 23);
    // The drop handler sits on the viewport because Qt delivers the drag and drop events of a
    // scrolling view there, not to the list itself.
    connect(FileDrop::install(Listbox1->viewport()), &FileDrop::dropped, this,
            [this](const QStringList& paths) { Listbox1_DropObject(paths); });
    connect(Listbox1, &ListBox::cellClicked, this,
            [this](int row, int) { Listbox1_CellClick(row); });
    connect(Listbox1, &ListBox::constructContextualMenu, this,
            [this](QMenu* menu, const QPoint&) { Listbox1_ConstructContextualMenu(menu); });
    connect(Listbox1, &ListBox::contextualMenuAction, this,
            [this](QAction* item) { Listbox1_ContextualMenuAction(item); });

    // The panel must exist before the next two calls, which build their controls on its pages.
    TabPanel1 = new TabPanel({u"Info"_s, u"Tables"_s, u"Features"_s}, this);
    Platform::place(TabPanel1, 11, 78, 656, 328);
    createInfoPage(TabPanel1->page(0));
    createListPages();

    Platform::anchor(StaticText1, LTR);
    Platform::anchor(Listbox1, LTRB);
}

void lcdftoolsWindow::createInfoPage(QWidget* page)
{
    Label1 = label(u"Flavor:"_s, page, 19, 116, 51, 20);
    GroupBox1 = new QGroupBox(page);
    Platform::place(GroupBox1, 81, 112, 210, 26);
    // Buttons with the same parent exclude each other, so checking one clears the other.
    // showTables relies on the order: index 0 is PostScript, 1 is TrueType.
    RadioButton1[0] = new QRadioButton(u"PostScript"_s, GroupBox1);
    Platform::place(RadioButton1[0], 87, 115, 93, 20);
    RadioButton1[1] = new QRadioButton(u"TrueType"_s, GroupBox1);
    Platform::place(RadioButton1[1], 192, 116, 89, 20);
    Label2 = label(u"PostScript Name:"_s, page, 19, 148, 112, 20);
    TextField1 = readOnlyField(page, 143, 146, 412);
    Label3 = label(u"Available script and language systems:"_s, page, 19, 180, 253, 20);
    Listbox2 = list({u"Abbrev."_s, u"Full"_s}, u"20%,80%"_s, page, 284, 180, 374, 214);
    // This signal also comes when code changes the selection, not only on a click, which is why
    // showScripts blocks it while it refills the list.
    connect(Listbox2, &QTreeWidget::itemSelectionChanged, this, [this] { Listbox2_Change(); });
    Label6 = label(u"Font Family:"_s, page, 306, 115, 81, 20);
    TextField2 = readOnlyField(page, 399, 114, 259);
}

void lcdftoolsWindow::createListPages()
{
    QWidget* tables = TabPanel1->page(1);
    Label4 = label(u"The font contains the following tables:"_s, tables, 17, 111, 248, 20);
    Listbox3 = list({u"Size"_s, u"Table Name"_s}, u"15%,85%"_s, tables, 275, 111, 386, 285);

    QWidget* features = TabPanel1->page(2);
    Label5 = label(u"The following GPOS and GSUB features are are associated with the selected "
                   "script/language:"_s,
                   features, 17, 109, 644, 20);
    Listbox4 = list({u"Abbrev,"_s, u"Explanation"_s}, u"12%,88%"_s, features, 48, 134, 582, 265);
}

QString lcdftoolsWindow::query(OtfInfo::Query which, const QString& file, bool report,
                               const QString& script) const
{
    // The font is passed with its full path, and script matters only for the Features query. The
    // output is left in the shared Module1::sh, so it is read right after the run. A failed run
    // gives "", which empties the field or list it was meant for.
    const bool ok = Module1::runTool(
        Platform::texProgram(u"otfinfo"_s),
        OtfInfo::arguments(which, QDir(fontfolder).filePath(file), script), fontfolder, report);
    return ok ? Module1::sh.result.trimmed() : QString();
}

void lcdftoolsWindow::Listbox1_DropObject(const QStringList& paths)
{
    const OtfInfo::DropCheck drop = OtfInfo::checkDrop(paths);
    // A refusal alone does not end the drop: the message is shown, and the font is still read if
    // checkDrop also names a file. Without a file nothing has been changed yet, so the previous
    // font stays on display.
    if (!drop.refusal.isEmpty())
        Ui::message(drop.refusal);
    if (drop.file.isEmpty())
        return;
    const QFileInfo font(drop.file);
    // Both members must be set before the first query below, since query() looks for the font in
    // fontfolder.
    fontfolder = font.absolutePath();
    fontfilename = font.fileName();

    Listbox1->deleteAllRows();
    Listbox1->addRow(fontfilename);
    TextField1->setText(query(OtfInfo::Query::PostScriptName, fontfilename, true));
    TextField2->setText(query(OtfInfo::Query::Family, fontfilename, true));
    showScripts();
    showTables();
}

void lcdftoolsWindow::showScripts()
{
    const QList<OtfInfo::Row> rows =
        OtfInfo::scriptRows(query(OtfInfo::Query::Scripts, fontfilename, true));
    {
        // Clearing the list and selecting a row would otherwise each call Listbox2_Change and run
        // otfinfo for an outdated state. The inner block ends the blocking before Features() is
        // called once for the final selection.
        const QSignalBlocker quiet(Listbox2);
        Listbox2->deleteAllRows();
        fill(Listbox2, rows);
        // A negative row means that the font lists no such script. Nothing is selected then, and
        // Features() falls back to "latn".
        if (const int latin = OtfInfo::latinRow(rows); latin >= 0)
            Listbox2->setCurrentItem(Listbox2->topLevelItem(latin));
    }
    // The features of the new font, whether or not the selection moved.
    Features();
}

void lcdftoolsWindow::showTables()
{
    // One run serves both the flavor and the table list, so the two cannot disagree.
    const QString tables = query(OtfInfo::Query::Tables, fontfilename, true);
    RadioButton1[Otfinst::hasCffTable(tables) ? 0 : 1]->setChecked(true);
    Listbox3->deleteAllRows();
    fill(Listbox3, OtfInfo::tableRows(tables));
}

void lcdftoolsWindow::Features()
{
    const QList<QTreeWidgetItem*> selected = Listbox2->selectedItems();
    // The first column of the selected row holds the script's tag, which otfinfo is given.
    const QString script = selected.isEmpty() ? u"latn"_s : selected.first()->text(0);
    Listbox4->deleteAllRows();
    fill(Listbox4,
         OtfInfo::featureRows(query(OtfInfo::Query::Features, fontfilename, true, script)));
}

void lcdftoolsWindow::Listbox2_Change()
{
    Features();
}

void lcdftoolsWindow::Listbox1_CellClick(int row)
{
    // The contextual menu's action carries no row, so the clicked one is remembered here.
    mrow = row;
}

void lcdftoolsWindow::Listbox1_ConstructContextualMenu(QMenu* menu)
{
    OtfInfo::addFontInfoActions(menu);
}

bool lcdftoolsWindow::Listbox1_ContextualMenuAction(QAction* item)
{
    // mrow is not reset by a new drop; showFontInfo checks it against the current rows and returns
    // false when it fits none.
    return OtfInfo::showFontInfo(item, Listbox1, mrow, fontfolder);
}

class lcdftoolsWindow* lcdftoolsWindow()
{
    // The function hides the class of the same name, hence the "class" before each use of the
    // type. The QPointer turns null when the window is deleted, so a later call makes a new window
    // instead of using a dangling pointer.
    static QPointer<class lcdftoolsWindow> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class lcdftoolsWindow; });
}
