/*
 * Lists the catalogued fd files in five columns, with a filter and a way to show a file in its
 * folder. The constructor reads only the number of rows; the list itself is filled by getfds at
 * the first activation, and again whenever the user searches. A click stores its row in mrow, and
 * the double click takes the path from that row. The search report is shown apart from this, in a
 * modal text window.
 */
#include "catalogue/catalogfdwindow.h"

#include "catalogue/fdtable.h"
#include "core/module1.h"
#include "core/shell.h"
#include "mainwindow/textwindow.h"
#include "platform/geometry.h"
#include "platform/keydownfilter.h"
#include "platform/listbox.h"
#include "platform/stripe.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Counted from 0, so 3 is the fourth heading, "Path". getfds writes this column and the double
// click reads it, so it must follow any change in the order of the headings.
constexpr int kPathColumn = 3;

} // namespace

CatalogfdWindow::CatalogfdWindow()
{
    // A resizable document window with close and minimise boxes, no zoom box.
    Platform::setUpWindow(this, {.title = u"Existing fd files"_s, .size = {607, 400}});
    // Must come before the activation hook and Event_Open, which use the list and the count field.
    CreateControls();
    Platform::onActivation(this, Platform::ActivateOn::ShowOrActivation,
                           [this] { Event_Activate(); });
    Event_Open();
}

void CatalogfdWindow::CreateControls()
{
    using namespace Platform::Anchors;
    constexpr Qt::Edges LB = Qt::LeftEdge | Qt::BottomEdge;

    Listbox1 = new ListBox(this);
    // One width for each heading, in the same order; together they make 100%.
    Listbox1->setColumnWidths(u"5%,8%,20%,50%,17%"_s);
    Listbox1->setHeadings({u"Enc"_s, u"Berry"_s, u"Parent"_s, u"Path"_s, u"Remarks"_s});
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StripeDelegate::install(Listbox1);
    Platform::place(Listbox1, 3, 5, 601, 354);
    connect(Listbox1, &ListBox::cellClicked, this,
            [this](int row, int column) { Listbox1_CellClick(row, column); });
    connect(Listbox1, &ListBox::doubleClicked, this, [this] { Listbox1_DoubleClick(); });

    StaticText2 = new QLabel(u"Find:"_s, this);
    Platform::place(StaticText2, 7, 374, 41, 20);

    TextField1 = new QLineEdit(this);
    Platform::place(TextField1, 49, 372, 175, 22);
    KeyDownFilter::install(TextField1,
                           [this](const QString& key) { return TextField1_KeyDown(key); });

    PushButton1 = new QPushButton(u"Go"_s, this);
    PushButton1->setAutoDefault(false);
    Platform::place(PushButton1, 228, 373, 46, 20);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    StaticText1 = new QLabel(u"Unique .fd files:"_s, this);
    Platform::place(StaticText1, 427, 373, 106, 20);

    TextField2 = new QLineEdit(this);
    Platform::place(TextField2, 539, 371, 48, 22);

    Platform::anchor(Listbox1, LTRB);
    for (QWidget* control : std::initializer_list<QWidget*>{StaticText2, TextField1, PushButton1})
        Platform::anchor(control, LB);
    Platform::anchor(StaticText1, RB);
    Platform::anchor(TextField2, RB);
}

// Runs once, from the constructor, so the number stays that of the whole table when a filter
// shortens the list.
void CatalogfdWindow::Event_Open()
{
    // A catalogue without its table (its creation failed) counts no row.
    TextField2->setText(QString::number(std::max(FdTable::count(Module1::mdb), 0)));
}

void CatalogfdWindow::Event_Activate()
{
    // The hook fires at later activations too. The flag lets only the first one through, so that
    // coming back to the window does not replace a filtered list with the full one.
    if (activated)
        return;
    activated = true;
    getfds(QString());
}

void CatalogfdWindow::getfds(const QString& filter)
{
    Listbox1->deleteAllRows();
    // A catalogue without its table lists nothing.
    for (const FdRow& row : FdTable::select(Module1::mdb, filter)) {
        const int index = Listbox1->addRow(row.enc);
        Listbox1->setCell(index, 1, row.berry);
        Listbox1->setCell(index, 2, row.parent);
        Listbox1->setCell(index, kPathColumn, row.path);
        Listbox1->setCell(index, 4, row.remarks);
    }
}

bool CatalogfdWindow::TextField1_KeyDown(const QString& key)
{
    // Return starts the same search as the Go button; for other keys false leaves the typing to
    // the field.
    if (key != KeyDownFilter::kReturn)
        return false;
    getfds(TextField1->text().trimmed());
    return true;
}

void CatalogfdWindow::PushButton1_Action()
{
    getfds(TextField1->text().trimmed());
}

void CatalogfdWindow::Listbox1_CellClick(int row, int /*column*/)
{
    mrow = row;
}

void CatalogfdWindow::Listbox1_DoubleClick()
{
    // mrow can be out of date, as getfds does not reset it: after a click on row 9, a filter may
    // leave only 4 rows, and the double click then does nothing.
    if (mrow < 0 || mrow >= Listbox1->rowCount())
        return;
    Module1::ShowInFinder(Listbox1->cell(mrow, kPathColumn));
}

class CatalogfdWindow* CatalogfdWindow()
{
    static QPointer<class CatalogfdWindow> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class CatalogfdWindow; });
}

void showFdReport(const QStringList& report)
{
    // A search with nothing to report opens no window. Otherwise the caller waits in runModal
    // until the report is closed.
    if (report.isEmpty())
        return;
    class TextWindow* window = TextWindow();
    // Lines joined by carriage returns, at which the text area breaks lines.
    window->TextArea1->setPlainText(report.join(u'\r'));
    Ui::runModal(window);
}
