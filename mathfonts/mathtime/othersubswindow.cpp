/*
 * Lets the user name a substitute font for single glyph rows and hands the result to the MathTime
 * window. The constructor sets up a table without rows; the first activation has the MathTime
 * window read the stored substitutions and copies them in. After that, changes only set dirty.
 * "Done" with dirty set saves the column, marks pictures and measurements as outdated and starts
 * the build chain, while "Cancel" closes and leaves file and flags alone.
 */
#include "mathfonts/mathtime/othersubswindow.h"

#include "mathfonts/mathtime/mathtimewin.h"
#include "mathfonts/mathtime/substitutions.h"
#include "mathfonts/measuringpictures.h"
#include "platform/atomicfile.h"
#include "platform/geometry.h"
#include "platform/listbox.h"
#include "platform/stripe.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The table's cells: stripes, the glyph column read-only.
class SubstituteDelegate : public StripeDelegate {
public:
    using StripeDelegate::StripeDelegate;

    // The editable flag holds for a whole row, so the glyph column is kept fixed here: without an
    // editor it cannot be typed in.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        return index.column() == 0 ? nullptr : StripeDelegate::createEditor(parent, option, index);
    }
};

} // namespace

OtherSubs::OtherSubs(class MathtimeWin* mathtime) : QDialog(mathtime), m_mathtime(mathtime)
{
    Platform::setUpWindow(this, {.title = u"Other substitutions"_s, .size = {600, 400}});
    CreateControls();
    Listbox1_Open();
    Platform::onActivation(this, Platform::ActivateOn::ShowOrActivation,
                           [this] { Event_Activate(); });
}

void OtherSubs::CreateControls()
{
    Label1 = new QLabel(
        u"The glyphs in a text italic font may not all be suitable for use in as math italic "
        "letters for a number of reasons. Some are too wide, and some may be easily confused "
        "with greek or other math symbols Watch out especially for f, l, v  (confict with nu) "
        "and y (conflict with gamma). \nYou may enter substitutes from other fonts in such "
        "cases."_s,
        this);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Platform::place(Label1, 5, 1, 590, 90);

    Listbox1 = new ListBox(this);
    Listbox1->setColumnWidths(u"50%,50%"_s);
    Listbox1->setHeadings({u"Glyph"_s, u"Substitute glyph from TFM:"_s});
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setDragEnabled(false);
    Listbox1->setItemDelegate(new SubstituteDelegate(Listbox1));
    Platform::place(Listbox1, 5, 103, 590, 262);

    PushButton1 = new QPushButton(u"Cancel"_s, this);
    Platform::place(PushButton1, 398, 372, 80, 20);
    PushButton2 = new QPushButton(u"Done"_s, this);
    Platform::place(PushButton2, 491, 372, 80, 20);
    // Push buttons in a QDialog are auto-default, so without this Enter could press one of them
    // while a name is being typed.
    for (QPushButton* button : {PushButton1, PushButton2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    connect(Listbox1, &QTreeWidget::itemSelectionChanged, this, [this] { Listbox1_Change(); });
    // An edited name counts as a change too, whatever the selection did.
    connect(Listbox1, &QTreeWidget::itemChanged, this, [this] { Listbox1_Change(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
}

void OtherSubs::Listbox1_Open()
{
    Listbox1->setEditTriggers(QAbstractItemView::DoubleClicked |
                              QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed);
}

void OtherSubs::Event_Activate()
{
    if (activated)
        return; // unsaved edits stay
    activated = true;
    m_mathtime->Readsubs();
    const MathTime::Substitutions& subs = m_mathtime->substitutions;
    // Filling the table would otherwise emit itemChanged and mark it as changed by the user.
    const QSignalBlocker quiet(Listbox1);
    Listbox1->deleteAllRows();
    for (int row = 0; row < MathTime::kGlyphRows; ++row) {
        Listbox1->addRow(MathTime::rowLabel(row));
        QTreeWidgetItem* item = Listbox1->topLevelItem(row);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    // subdict pairs a row with the key k, and tfmlst holds the name under k; rows missing from
    // subdict get no name.
    for (const auto& [row, k] : subs.subdict)
        Listbox1->setCell(row, 1, subs.tfmlst.value(k));
    dirty = 0;
}

void OtherSubs::Listbox1_Change()
{
    dirty = 1;
}

void OtherSubs::PushButton1_Action()
{
    close();
}

void OtherSubs::PushButton2_Action()
{
    if (dirty > 0) {
        if (!writeSubs())
            return; // the window stays open with the user's entries
        // Substitute glyphs change the letters that are measured and drawn.
        m_mathtime->needglyphs = true;
        m_mathtime->needMetrics = true;
        // Both flags must be set before this call, which passes them to the chain. Its outcome is
        // not looked at: the window closes either way, with "subs" already written.
        m_mathtime->pressprocess();
    }
    close();
}

bool OtherSubs::writeSubs()
{
    // Without a folder there is no place for "subs", and pressprocess() would return at once.
    if (m_mathtime->masterfolder.isEmpty()) {
        Ui::message(u"Drag a master folder to the MathTime window first."_s);
        return false;
    }
    if (!MathFonts::masterFolderWithoutLinks(m_mathtime->masterfolder))
        return false;
    // One entry for each glyph row, empty ones too, so that the position in the list tells the
    // row.
    QStringList cells;
    for (int row = 0; row < MathTime::kGlyphRows; ++row)
        cells << Listbox1->cell(row, 1);
    QString refused;
    // One refused name stops the whole write, and the file keeps its former contents.
    const std::optional<QByteArray> text = MathTime::formatSubstitutions(cells, &refused);
    if (!text) {
        Ui::message(MathTime::refusedSubstituteMessage(refused));
        return false;
    }
    QString error;
    const QString path = QDir(m_mathtime->masterfolder).filePath(u"subs"_s);
    if (!Platform::writeFileAtomically(path, *text, &error)) {
        Ui::message(u"Unable to write "_s + path + u": "_s + error);
        return false;
    }
    return true;
}

class OtherSubs* OtherSubs(class MathtimeWin* mathtime)
{
    // The pointer turns null by itself when the window is destroyed, so it does not dangle.
    // mathtime is used only when a window is created; one already open keeps its parent.
    static QPointer<class OtherSubs> openWindow;
    class OtherSubs* window =
        Platform::openOrCreate(openWindow, [mathtime] { return new class OtherSubs(mathtime); });
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
