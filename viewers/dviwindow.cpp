/*
 * A window that lists a DVI file dropped on it and saves that listing. A drop passes the path to
 * hold() and then runs processdvi(), which decodes the file into the model; toggling the check box
 * decodes the held file again with the other filter. Saving writes the model's listing, so the
 * saved file has the rows on show. The handlers share dvif, the path of the held file, which is
 * empty when there is none.
 */
#include "viewers/dviwindow.h"

#include "core/shell.h"
#include "platform/desktop.h"
#include "platform/filedrop.h"
#include "platform/folderaccess.h"
#include "platform/geometry.h"
#include "platform/stripe.h"
#include "platform/textbytes.h"
#include "platform/ui.h"
#include "platform/waitcursor.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"
#include "platform/workfolder.h"
#include "viewers/dvidecoder.h"
#include "viewers/dvilistingfile.h"
#include "viewers/dvilistmodel.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Shares of the visible width in percent. They add up to 100, so the columns fit without the
// horizontal scroll bar, which is switched off.
constexpr std::array<double, 3> kColumnPercents = {10, 15, 75};

} // namespace

DVIwindow::DVIwindow()
{
    Platform::setUpWindow(this, {.title = u"Drop DVI file on listbox"_s, .size = {600, 400}});
    CreateControls();
    Platform::onActivation(this, Platform::ActivateOn::ShowOrActivation,
                           [this] { Event_Activate(); });
}

void DVIwindow::CreateControls()
{
    using namespace Platform::Anchors;

    listModel = new DviListModel(this);
    Listbox1 = new QTreeView(this);
    Listbox1->setModel(listModel);
    Listbox1->setRootIsDecorated(false);
    Listbox1->setItemsExpandable(false);
    Listbox1->setUniformRowHeights(true); // a million rows scroll without measuring each
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Listbox1->setSortingEnabled(false);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->header()->setSectionsClickable(false); // rows stay in file order
    Listbox1->header()->setSectionsMovable(false);
    Listbox1->header()->setSectionResizeMode(QHeaderView::Fixed);
    Listbox1->header()->setStretchLastSection(false);
    Listbox1->header()->setMinimumSectionSize(1);
    StripeDelegate::install(Listbox1);
    Listbox1->viewport()->installEventFilter(this);
    Platform::place(Listbox1, 0, 0, 600, 360);
    connect(FileDrop::install(Listbox1->viewport()), &FileDrop::dropped, this,
            [this](const QStringList& paths) { Listbox1_DropObject(paths); });

    CheckBox1 = new QCheckBox(u"Show only font changes"_s, this);
    // Set before toggled is connected, so that this first change does not run CheckBox1_Action().
    CheckBox1->setChecked(true);
    Platform::place(CheckBox1, 20, 370, 200, 20);
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1_Action(); });

    PushButton1 = new QPushButton(u"Save"_s, this);
    // In a dialog a push button is an auto-default button unless told otherwise, and Enter in the
    // list could then press Save.
    PushButton1->setAutoDefault(false);
    PushButton1->setEnabled(false); // until a file is held
    Platform::place(PushButton1, 500, 370, 80, 20);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    setTabOrder(Listbox1, CheckBox1);
    setTabOrder(CheckBox1, PushButton1);

    Platform::anchor(Listbox1, LTRB);
    Platform::anchor(CheckBox1, Qt::LeftEdge | Qt::BottomEdge);
    Platform::anchor(PushButton1, RB);
    applyColumnWidths();
}

// Changes to dvif go through here, so that Save is enabled exactly while a file is held. An empty
// path lets go of the file.
void DVIwindow::hold(const QString& path)
{
    dvif = path;
    PushButton1->setEnabled(!dvif.isEmpty());
}

void DVIwindow::Listbox1_DropObject(const QStringList& paths)
{
    // The window that took the drop stays where the user works.
    Desktop::instance().bringToFront(this);
    if (paths.isEmpty())
        return;
    // Declining keeps the held file and its listing as they are.
    if (!dvif.isEmpty()) {
        if (!Ui::question(u"Examine new dvi?"_s))
            return;
        // The old file is let go before the new paths are checked, so a drop refused below leaves
        // no file held.
        hold({});
    }
    if (paths.size() > 1) {
        Ui::message(u"You may drop only a single file. Please start over."_s);
        return;
    }
    if (QFileInfo(paths.first()).isDir()) {
        Ui::message(u"You may drop only a single file, not a folder. Please start over."_s);
        return;
    }
    hold(paths.first());
    processdvi();
}

void DVIwindow::CheckBox1_Action()
{
    // A change before the first activation, or with no file held, lists nothing.
    if (activated && !dvif.isEmpty())
        processdvi();
}

void DVIwindow::PushButton1_Action()
{
    Savetofile();
}

void DVIwindow::Event_Activate()
{
    // Until this is set, CheckBox1_Action() does not decode anything.
    activated = true;
}

void DVIwindow::processdvi()
{
    const WaitCursor wait;
    // The old rows go first: a failed read then leaves an empty list, and the old listing need not
    // stay in memory beside the new one.
    listModel->clear();
    DviListing listing;
    QString error;
    // False means that the file could not be read. A file that ends inside an opcode still
    // succeeds, and its listing closes with a row that says so.
    if (!DviDecoder::decodeFile(dvif, CheckBox1->isChecked(), listing, &error)) {
        Ui::message(u"Cannot read %1: %2"_s.arg(QFileInfo(dvif).fileName(), error));
        // Comes after the message, which still takes the file name from dvif.
        hold({});
        return;
    }
    listModel->setListing(std::move(listing));
}

void DVIwindow::Savetofile()
{
    if (dvif.isEmpty())
        return;
    const QFileInfo held(dvif);
    QString folder = held.absolutePath();
    // Two cases lead to the folder chooser: the DVI file's folder is not writable, or it is
    // writable but open to other users. Only the second fills why, which is then shown above the
    // prompt.
    const bool writable = QFileInfo(folder).isWritable();
    // A folder that others may write to (/tmp, a shared folder) is written
    // into by no job: the listing goes where the user chooses instead.
    const QString why = writable && Platform::othersMayWrite(folder)
                            ? u"The listing is not saved beside the DVI file: other users may "
                              "write to its folder "_s +
                                  Platform::nameShownApart(folder) + u'.'
                            : QString();
    if (!writable || !why.isEmpty()) {
        // The chooser opens at Documents as the gateway hands it out.
        QString refusal;
        const QString prompt = u"Select target folder for output"_s;
        folder = Ui::chooseFolder(why.isEmpty() ? prompt : why + u'\n' + prompt,
                                  Platform::documents(&refusal).shownPath(),
                                  u"Select Folder to save into"_s);
        // No folder chosen ends the save before anything is written; the file stays held, so Save
        // can be pressed again.
        if (folder.isEmpty()) {
            Ui::message(u"Save aborted."_s);
            return;
        }
    }
    // The name comes from the DVI file even when another folder was chosen: "paper.dvi" is saved
    // there as "paper.sav".
    const QString name = DviListingFile::nameFor(held.fileName());
    QString problem;
    {
        const WaitCursor wait;
        // Writes the rows already in the model without reading the DVI file again. The folder is
        // checked inside, so a chosen one can be refused too, and the reason comes back as the
        // problem.
        problem = DviListingFile::save(listModel->listing(), folder, name);
    }
    Ui::message(problem.isEmpty() ? u"Saved as "_s + name : problem);
}

bool DVIwindow::eventFilter(QObject* watched, QEvent* event)
{
    // The visible width changes with the window and with the scroll bar.
    if (watched == Listbox1->viewport() && event->type() == QEvent::Resize)
        applyColumnWidths();
    // The resize is only observed; the event goes on to the base class and its answer is returned.
    return QDialog::eventFilter(watched, event);
}

void DVIwindow::applyColumnWidths()
{
    const int available = Listbox1->viewport()->width();
    // Rounding down keeps the sum within the visible width: 585 pixels give 58, 87 and 438, which
    // leaves 2 unused.
    for (int column = 0; column < int(kColumnPercents.size()); ++column)
        Listbox1->setColumnWidth(column, int(available * kColumnPercents[column] / 100.0));
}

// The function has the same name as the class and hides it, so the type has to be written as class
// DVIwindow here and in callers that see both.
class DVIwindow* DVIwindow()
{
    // A QPointer turns null when its window is destroyed, so a later call does not meet a dangling
    // pointer.
    static QPointer<class DVIwindow> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class DVIwindow; });
}
