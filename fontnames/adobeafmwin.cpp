/*
 * Builds a dialog that fills itself on its first activation and runs one HTTP fetch at a time. A
 * cell click stores the row in mrow; the double-click handler reads that row, joins its hidden ID
 * and AFM name with the address field, and hands the URL to an HttpDownload. m_download doubles as
 * the busy flag: it is set when a fetch begins and emptied in downloadEnded, which the finished
 * signal calls. The address is read from the preferences in load() and written back when the
 * dialog finishes.
 */
#include "fontnames/adobeafmwin.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "fontnames/adobeafm.h"
#include "fontnames/httpdownload.h"
#include "platform/geometry.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// The row's font ID, kept out of sight.
constexpr int kIdRole = Qt::UserRole;
constexpr int kAfmColumn = 2;

} // namespace

AdobeAFMWin::AdobeAFMWin()
{
    Platform::setUpWindow(this, {.title = u"Adobe AFM Downloads"_s, .size = {713, 444}});
    CreateControls();
    Platform::onActivation(this, Platform::ActivateOn::ShowOrActivation,
                           [this] { Event_Activate(); });
    // However the window closes (close box, Escape, quit), the address is kept.
    connect(this, &QDialog::finished, this, [this] { Event_Close(); });
}

// Defined here and not in the header, because destroying the unique_ptr needs the complete
// HttpDownload type, which the header only declares.
AdobeAFMWin::~AdobeAFMWin() = default;

void AdobeAFMWin::CreateControls()
{
    using namespace Platform::Anchors;

    StaticText1 = new QLabel(u"Double-click on a line to retrieve afm file"_s, this);
    Platform::place(StaticText1, 10, 7, 629, 20);

    Listbox1 = new ListBox(this);
    Listbox1->setColumnWidths(u"14%,68%,18%"_s);
    Listbox1->setHeadings({u"Berry"_s, u"PSName"_s, u"AFM"_s});
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Platform::place(Listbox1, 10, 33, 693, 336);
    // doubleClicked passes no row here, so the handler depends on mrow, which this connection
    // keeps up to date.
    connect(Listbox1, &ListBox::cellClicked, this,
            [this](int row, int column) { Listbox1_CellClick(row, column); });
    connect(Listbox1, &ListBox::doubleClicked, this, [this] { Listbox1_DoubleClick(); });

    StaticText2 = new QLabel(u"from site:"_s, this);
    Platform::place(StaticText2, 9, 375, 66, 20);

    TextField1 = new QLineEdit(this);
    Platform::place(TextField1, 10, 401, 693, 22);

    Platform::anchor(StaticText1, LT);
    Platform::anchor(Listbox1, LTRB);
    Platform::anchor(StaticText2, Qt::LeftEdge | Qt::BottomEdge);
    Platform::anchor(TextField1, LRB);
}

void AdobeAFMWin::Event_Activate()
{
    // Activation can come many times in the life of a window. A second load() would append the
    // fonts again and overwrite an address the user has edited.
    if (activated)
        return;
    activated = true;
    load();
}

void AdobeAFMWin::load()
{
    TextField1->setText(BPrefs::textValue(QString::fromLatin1(PrefKey::AdobeAFMLink.name)));
    for (const AdobeAfm::Font& font : AdobeAfm::adobeFonts(Module1::db)) {
        const int row = Listbox1->addRow(font.berryName);
        Listbox1->setCell(row, 1, font.psName);
        Listbox1->setCell(row, kAfmColumn, font.afmName);
        // The ID sits in the data of column 0 under kIdRole; Listbox1_DoubleClick reads it back
        // with the same column and role.
        Listbox1->topLevelItem(row)->setData(0, kIdRole, font.id);
    }
}

void AdobeAFMWin::Listbox1_CellClick(int row, int /*column*/)
{
    mrow = row;
}

void AdobeAFMWin::Listbox1_DoubleClick()
{
    // mrow starts at 0, so the range check matters even before any click: with an empty list, row
    // 0 does not exist and topLevelItem below would have no item to give.
    if (downloading() || mrow < 0 || mrow >= Listbox1->rowCount())
        return;
    const QString afm = Listbox1->cell(mrow, kAfmColumn).trimmed();
    if (afm.size() < 5) { // ".afm" alone: the font has no file name
        Ui::message(u"No AFM to retrieve"_s);
        return;
    }
    const QString id = Listbox1->topLevelItem(mrow)->data(0, kIdRole).toString().trimmed();
    const QString base = TextField1->text().trimmed();
    const QString target = AdobeAfm::targetPath(Platform::homeFolder(), afm);

    // From this assignment on downloading() is true, so a further double-click returns at once
    // until downloadEnded has run.
    m_download = std::make_unique<HttpDownload>(AdobeAfm::downloadUrl(base, id, afm), target);
    // An AFM file sent without a length is whole when its last line is there.
    m_download->setCompleteEnding("EndFontMetrics");
    // Connected before start(), so that no end of the fetch can be missed. The target is captured
    // by value because the local is gone by the time the signal comes.
    connect(m_download.get(), &HttpDownload::finished, this,
            [this, target](bool ok) { downloadEnded(ok, target); });
    m_download->start();
}

void AdobeAFMWin::downloadEnded(bool ok, const QString& target)
{
    // The download object is still in its signal: it goes once that returns.
    const QString error = m_download->error();
    // release() empties m_download, so downloading() is false before the messages below appear.
    // The error text has to be read first, as the pointer is null afterwards.
    m_download.release()->deleteLater();
    if (!ok)
        Ui::message(u"Download failed!!"_s + (error.isEmpty() ? QString() : u'\n' + error));
    else if (Ui::question(u"Download succeeded---reveal file in file manager?"_s))
        Module1::ShowInFinder(target);
}

void AdobeAFMWin::Event_Close()
{
    // Stored under the key that load() reads; Save() follows so that the new value does not wait
    // for some later save.
    BPrefs::setValue(QString::fromLatin1(PrefKey::AdobeAFMLink.name), TextField1->text().trimmed());
    BPrefs::Save();
}

// The function hides the class of the same name, so the type has to be written with the word
// "class" here and below.
class AdobeAFMWin* AdobeAFMWin()
{
    // A QPointer turns null by itself when its window is deleted, so a later call does not meet a
    // dangling pointer.
    static QPointer<class AdobeAFMWin> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class AdobeAFMWin; });
}
