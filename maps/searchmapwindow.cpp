/*
 * Builds the map search dialog and runs the search it starts. Return in the text field and the
 * "Start" button both lead to go(), which hands the text and the two choices to searchmaps(). That
 * function works through the stages in the calling thread, shows the growing report in the text
 * window after each group of them, and finally closes the dialog through g_openDialog, the one
 * link between the search and the window.
 */
#include "maps/searchmapwindow.h"

#include "mainwindow/textwindow.h"
#include "maps/mapsearchstages.h"
#include "platform/geometry.h"
#include "platform/keydownfilter.h"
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

// A QPointer turns null when the dialog is destroyed, so searchmaps() can test it. The word
// "class" is needed because the accessor function of the same name hides the type.
QPointer<class searchmapwindow> g_openDialog;

} // namespace

searchmapwindow::searchmapwindow()
{
    Platform::setUpWindow(this, {.title = u"Search fonts maps"_s,
                                 .size = {548, 231},
                                 .dialog = true,
                                 .minimiseBox = false});
    setModal(true);
    CreateControls();
}

void searchmapwindow::CreateControls()
{
    StaticText1 =
        new QLabel(u"This tool allows you to search font map file contents for the text you "
                   "specify. You should start your search with 'Case sensitive' checked. "_s,
                   this);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = StaticText1->font();
    bold.setBold(true);
    StaticText1->setFont(bold);
    Platform::place(StaticText1, 3, 5, 525, 55);

    StaticText2 = new QLabel(u"for text:"_s, this);
    Platform::place(StaticText2, 14, 164, 57, 20);

    TextField1 = new QLineEdit(this);
    Platform::place(TextField1, 82, 162, 446, 22);
    KeyDownFilter::install(TextField1,
                           [this](const QString& key) { return TextField1_KeyDown(key); });

    PushButton1 = new QPushButton(u"Start"_s, this);
    PushButton1->setDefault(true);
    Platform::place(PushButton1, 450, 197, 80, 20);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    // Escape is the dialog's cancel key, as "Cancel" is its button.
    PushButton2 = new QPushButton(u"Cancel"_s, this);
    // An auto-default button becomes the default while it has the focus; without this, "Cancel"
    // would take that role from "Start".
    PushButton2->setAutoDefault(false);
    Platform::place(PushButton2, 345, 197, 80, 20);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    GroupBox1 = new QGroupBox(u"Search:"_s, this);
    Platform::place(GroupBox1, 12, 72, 243, 76);
    const std::array<const char*, 2> places{"texmf trees only", "texmf trees plus home directory"};
    const std::array<int, 2> widths{152, 236};
    for (int i = 0; i < 2; ++i) {
        RadioButton1[std::size_t(i)] =
            new QRadioButton(QString::fromLatin1(places[std::size_t(i)]), GroupBox1);
        Platform::place(RadioButton1[std::size_t(i)], 19, 95 + 25 * i, widths[std::size_t(i)], 20);
        RadioButton1_Open(i);
    }

    StaticText3 = new QLabel(this);
    StaticText3->setStyleSheet(u"color: rgb(194, 0, 5);"_s);
    Platform::place(StaticText3, 12, 197, 321, 20);

    CheckBox1 = new QCheckBox(u"Case-sensitive search"_s, this);
    Platform::place(CheckBox1, 285, 88, 243, 20);
    CheckBox1_Open();

    // Each call links one pair, so the chain must stay unbroken: a new control needs a link from
    // its predecessor and one to its successor.
    setTabOrder(TextField1, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, RadioButton1[0]);
    setTabOrder(RadioButton1[0], RadioButton1[1]);
    setTabOrder(RadioButton1[1], CheckBox1);
}

bool searchmapwindow::TextField1_KeyDown(const QString& key)
{
    if (key != KeyDownFilter::kReturn)
        return false;
    go();
    // Reporting the key as handled keeps it from the default button, which would call go() a
    // second time.
    return true;
}

void searchmapwindow::PushButton1_Action()
{
    go();
}

void searchmapwindow::PushButton2_Action()
{
    close();
}

void searchmapwindow::RadioButton1_Open(int index)
{
    // Called for each button as it is created; at index 0 the second button does not exist yet, so
    // only the first may be touched here.
    if (index == 0)
        RadioButton1[0]->setChecked(true);
}

void searchmapwindow::CheckBox1_Open()
{
    CheckBox1->setChecked(false);
}

void searchmapwindow::go()
{
    StaticText3->setText(u"Searching ..."_s);
    // The search blocks the event loop, so the status text has to be painted now; setText() alone
    // only schedules it.
    repaint();
    setCursor(Qt::WaitCursor);
    // Must stay the last step, since searchmaps() closes the dialog before it returns.
    Module1::searchmaps(TextField1->text().trimmed(), RadioButton1[1]->isChecked() ? 1 : 0,
                        CheckBox1->isChecked() ? 1 : 0);
}

class searchmapwindow* searchmapwindow()
{
    return Platform::openOrCreate(g_openDialog, [] { return new class searchmapwindow; });
}

namespace Module1 {

void searchmaps(const QString& text, int wholeHome, int caseSensitive)
{
    // The flag is turned round here: the dialog passes 1 for a case-sensitive search, while the
    // stages expect true for ignoring case.
    const MapSearchStages search(mapSearchPlaces(), text, caseSensitive == 0);
    // The innermost call runs first, so the active map leads, followed by the other copies and the
    // impermanent tree.
    QString report =
        search.impermanentTreeSection(search.otherMapSections(search.activeMapSection()));
    showtext(report);
    TextWindow()->setWindowTitle(u"Searching for "_s + search.quotedText());
    TextWindow()->repaint();

    // The report is moved in and assigned back, so each showtext() gets the whole text so far, not
    // just the new section.
    report = search.systemTreeSection(std::move(report));
    showtext(report);
    TextWindow()->repaint();

    report = search.personalSection(wholeHome != 0, std::move(report));
    showtext(report);

    // The search can also run with no dialog open; otherwise the wait cursor set by go() is taken
    // back before closing.
    if (g_openDialog) {
        g_openDialog->unsetCursor();
        g_openDialog->close();
    }
    TextWindow()->setWindowTitle(u"Finished search in maps for "_s + search.quotedText());
    TextWindow()->repaint();
}

} // namespace Module1
