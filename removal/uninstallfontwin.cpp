/*
 * Lets the user narrow a removal down from location to supplier to family, then carries it out.
 * Each choice refills the list after it, and choosing a family builds m_plan together with
 * srcdirs, rmlst, savef and, for a single map, mappath and mapname. Doit then runs, at once when
 * exactly one map was found and the save folder is ready, otherwise when Go is pressed. It checks
 * that the plan still matches the controls, settles the map and the save folder, and hands
 * everything to removeFamily.
 */
#include "removal/uninstallfontwin.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "mainwindow/window1.h"
#include "platform/geometry.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"
#include "removal/entrycheck.h"
#include "removal/familyfolders.h"
#include "removal/familyremoval.h"
#include "removal/removalplan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// settleMap recognises this row by its text, so the row and the comparison must use the same
// constant.
const QString kNoneOfThese = u"None of these"_s;

// Replaces the rows of a pop-up menu without running its change handler; no
// row is chosen.
void setRows(QComboBox* menu, const QStringList& rows)
{
    // Adding rows to an empty menu makes the first one current. Unblocked, filling the family list
    // would run PopupMenu2_Change for a family nobody chose, which can go as far as removing it.
    const QSignalBlocker blocker(menu);
    menu->clear();
    menu->addItems(rows);
    menu->setCurrentIndex(-1);
}

} // namespace

UninstallFontWin::UninstallFontWin()
{
    Platform::setUpWindow(this, {.title = u"Font Uninstaller"_s, .size = {600, 400}});
    // The controls must exist and be connected before the first activation, because Event_Activate
    // sets the buttons and relies on their handlers to fill the supplier list.
    CreateControls();
    Platform::onActivation(this, Platform::ActivateOn::ShowOrActivation,
                           [this] { Event_Activate(); });
}

void UninstallFontWin::CreateControls()
{
    Label1 = new QLabel(u"This tool allows you to pick a font family installed in either the "
                        "system (texmflocal) or one of your personal texmf folders, and remove it "
                        "to a location outside the texmf forest. The only files not removed are "
                        "encoding files, which may serve multiple font families."_s,
                        this);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Platform::place(Label1, 20, 10, 560, 56);

    GroupBox1 = new QGroupBox(this);
    Platform::place(GroupBox1, 100, 72, 200, 40);
    const char* places[] = {"System", "Personal"};
    for (int i = 0; i < 2; ++i) {
        QRadioButton* button = new QRadioButton(QLatin1String(places[i]), GroupBox1);
        Platform::place(button, 110 + 95 * i, 82, 90, 20);
        // A switch toggles both buttons, and only the one that becomes checked acts. Index 0 is
        // the system and 1 the personal trees, as Fillout expects.
        connect(button, &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked)
                RadioButton1_Action(i);
        });
        RadioButton1[std::size_t(i)] = button;
    }

    PopupMenu1 = new QComboBox(this);
    Platform::place(PopupMenu1, 130, 128, 250, 24);
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, [this] { PopupMenu1_Change(); });
    Label2 = new QLabel(u"Supplier:"_s, this);
    Platform::place(Label2, 20, 130, 100, 20);

    PopupMenu2 = new QComboBox(this);
    Platform::place(PopupMenu2, 130, 164, 250, 24);
    connect(PopupMenu2, &QComboBox::currentIndexChanged, this, [this] { PopupMenu2_Change(); });
    Label3 = new QLabel(u"Family Name:"_s, this);
    Platform::place(Label3, 20, 166, 100, 20);

    PopupMenu3 = new QComboBox(this);
    // No handler is connected to this menu: its row is read by settleMap when Go is pressed.
    Platform::place(PopupMenu3, 130, 212, 150, 24);
    Label4 = new QLabel(u"Choose map file:"_s, this);
    Platform::place(Label4, 20, 214, 105, 20);

    Label5 = new QLabel(u"Location:"_s, this);
    Platform::place(Label5, 20, 84, 75, 20);

    TextArea1 = new QTextEdit(this);
    TextArea1->setReadOnly(true);
    TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Platform::place(TextArea1, 54, 284, 492, 100);

    CheckBox1 = new QCheckBox(u"Save uninstalled files to a TDS"_s, this);
    Platform::place(CheckBox1, 330, 84, 250, 20);

    TextField1 = new QLineEdit(this);
    Platform::place(TextField1, 385, 212, 110, 22);
    Label6 = new QLabel(u"Specify name:"_s, this);
    Platform::place(Label6, 290, 214, 90, 20);

    PushButton1 = new QPushButton(u"Go"_s, this);
    // In a dialog, Enter presses an auto-default button, and this one starts a removal.
    PushButton1->setAutoDefault(false);
    Platform::place(PushButton1, 510, 212, 70, 24);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    showMapControls(false, false);
}

// More than appearance: settleMap looks at which of these controls is shown to decide where the
// map name comes from. The two are never shown together.
void UninstallFontWin::showMapControls(bool choice, bool name)
{
    Label4->setVisible(choice);
    PopupMenu3->setVisible(choice);
    Label6->setVisible(name);
    TextField1->setVisible(name);
}

void UninstallFontWin::Event_Activate()
{
    // Later activations must not reset the location and the check box the user has set since.
    if (activated)
        return;
    activated = true;
    // The preference counts only together with administrator rights; otherwise "Personal" is
    // chosen and the refusal in RadioButton1_Action does not appear.
    const bool system =
        BPrefs::intValue(QString::fromLatin1(PrefKey::useadmin.name)) == 1 && Module1::isadmin;
    RadioButton1[system ? 0 : 1]->setChecked(true);
    CheckBox1->setChecked(true);
}

void UninstallFontWin::RadioButton1_Action(int index)
{
    if (index == 0 && !Module1::isadmin) {
        Ui::message(u"You do not have administrative privileges, and cannot "
                    "uninstall from system folders."_s);
        // Back to "Personal", whose suppliers the list still shows.
        const QSignalBlocker system(RadioButton1[0]);
        // Both buttons are blocked because checking one unchecks the other; a signal from
        // "Personal" would run this method again and empty the lists.
        const QSignalBlocker personal(RadioButton1[1]);
        RadioButton1[1]->setChecked(true);
        return;
    }
    // Fillout replaces the suppliers with signals blocked, so PopupMenu1_Change does not run and
    // the old families have to be cleared here.
    families.clear();
    setRows(PopupMenu2, {});
    Fillout(index);
}

QStringList UninstallFontWin::getsuppliers(const QString& tree) const
{
    // Suppliers and families are read from fonts/tfm alone, so a family without a folder there is
    // not offered even if it has other files.
    return FontRemoval::visibleSubfolders(tree, {u"fonts"_s, u"tfm"_s});
}

QStringList UninstallFontWin::getfamilies(const QString& tree, const QString& supplier) const
{
    return FontRemoval::visibleSubfolders(tree, {u"fonts"_s, u"tfm"_s, supplier});
}

void UninstallFontWin::Fillout(int index)
{
    suppliers.clear();
    for (const QString& tree : FontRemoval::treesOf(index == 0))
        suppliers << getsuppliers(tree);
    // Sorted after all trees are read, so that suppliers from both personal trees form one list.
    FontRemoval::sortWithoutCase(suppliers);
    setRows(PopupMenu1, suppliers);
}

void UninstallFontWin::PopupMenu1_Change()
{
    const QString supplier = PopupMenu1->currentText();
    families.clear();
    setRows(PopupMenu2, {});
    if (!supplier.isEmpty())
        Filloutfamilies(supplier);
}

void UninstallFontWin::Filloutfamilies(const QString& supplier)
{
    families.clear();
    for (const QString& tree : FontRemoval::treesOf(RadioButton1[0]->isChecked()))
        families << getfamilies(tree, supplier);
    FontRemoval::sortWithoutCase(families);
    setRows(PopupMenu2, families);
}

void UninstallFontWin::PopupMenu2_Change()
{
    const QString family = PopupMenu2->currentText();
    const QString supplier = PopupMenu1->currentText();
    const bool system = RadioButton1[0]->isChecked();
    // Dropped before anything else, so that the early return below leaves no plan for Go to act
    // on.
    m_plan.reset();
    srcdirs = FontRemoval::treesOf(system);
    // No family shown: nothing to plan, and nothing to remove.
    if (family.isEmpty())
        return;
    // Without a save folder (none chosen, or refused) the plan stands, and
    // "Go" asks for one again.
    savef = CheckBox1->isChecked() ? FontRemoval::prepareSaveFolder() : Platform::WorkFolder();
    const bool saveReady = !CheckBox1->isChecked() || !savef.isNull();
    rmlst = FontRemoval::removalEntries(supplier, family);
    // Hidden before the choice is made: when Doit runs for a single map, settleMap then finds
    // neither control shown and keeps the mappath and mapname set below.
    showMapControls(false, false);
    const QStringList found = FontRemoval::findFamilyMaps(srcdirs, family);
    // Must be set before the switch, since Doit refuses to run without a plan that matches the
    // controls.
    m_plan = Plan{system, supplier, family};
    switch (FontRemoval::mapChoice(found)) {
    case FontRemoval::MapChoice::RemoveTheOne:
        mappath = found.first();
        mapname = QFileInfo(mappath).fileName();
        if (saveReady)
            Doit();
        else
            TextArea1->setPlainText(FontRemoval::noSaveFolderStatus(family));
        break;
    case FontRemoval::MapChoice::TypeAName:
        TextArea1->setPlainText(FontRemoval::noMapStatus(family));
        showMapControls(false, true);
        break;
    case FontRemoval::MapChoice::ChooseOne: {
        TextArea1->setPlainText(FontRemoval::severalMapsStatus(family));
        const QSignalBlocker blocker(PopupMenu3);
        PopupMenu3->clear();
        PopupMenu3->addItem(kNoneOfThese);
        // The full path travels as the row's data, because maps from two trees can show the same
        // file name.
        for (const QString& path : found)
            PopupMenu3->addItem(QFileInfo(path).fileName(), path);
        PopupMenu3->setCurrentIndex(-1);
        showMapControls(true, false);
        break;
    }
    }
}

void UninstallFontWin::PushButton1_Action()
{
    Doit();
}

bool UninstallFontWin::planIsCurrent() const
{
    // Choosing another supplier empties the family menu, so a plan made for the former one no
    // longer matches; switching the location is caught by the first comparison.
    return m_plan && m_plan->system == RadioButton1[0]->isChecked() &&
           m_plan->supplier == PopupMenu1->currentText() &&
           m_plan->family == PopupMenu2->currentText();
}

bool UninstallFontWin::settleMap()
{
    // isVisibleTo asks whether the control would show with its window, so the answer does not
    // depend on the window itself being visible. No chosen row counts as "None of these".
    if (PopupMenu3->isVisibleTo(this)) {
        const QString shown = PopupMenu3->currentText();
        const bool none = shown.isEmpty() || shown == kNoneOfThese;
        mapname = none ? QString() : shown;
        mappath = none ? QString() : PopupMenu3->currentData().toString();
    } else if (TextField1->isVisibleTo(this)) {
        const FontRemoval::TypedMap typed =
            FontRemoval::findTypedMap(TextField1->text(), RadioButton1[0]->isChecked());
        // Returning false stops Doit before it asks for a save folder or removes anything.
        if (typed.refused) {
            Ui::message(FontRemoval::notPlainMapMessage(typed.name));
            return false;
        }
        mapname = typed.name;
        mappath = typed.path;
        if (!typed.status.isEmpty())
            TextArea1->setPlainText(typed.status);
    }
    return true;
}

void UninstallFontWin::Doit()
{
    if (!planIsCurrent()) {
        Ui::message(u"Choose a supplier and a family first."_s);
        return;
    }
    if (!settleMap())
        return;
    // Read again here because the box may have changed since the family was chosen. If it was off
    // then and is on now, savef is still empty and the folder is asked for; if it is off now, an
    // empty handle is passed and no copy is made.
    const bool save = CheckBox1->isChecked();
    if (save && savef.isNull()) {
        // Told why when there is none again.
        savef = FontRemoval::prepareSaveFolder();
        if (savef.isNull())
            return;
    }
    // The values follow the field order of Request; several neighbours are strings, so a swapped
    // pair would still compile.
    const QString closing =
        FontRemoval::removeFamily({RadioButton1[0]->isChecked(), srcdirs, PopupMenu1->currentText(),
                                   PopupMenu2->currentText(), rmlst,
                                   save ? savef : Platform::WorkFolder(), mapname, mappath});
    // removeFamily has already told the user why nothing was deleted, so the text and the main
    // window stay as they are.
    if (closing.isEmpty())
        return;
    // Appended, so that a status settleMap has just written, such as which of several maps is
    // deleted, stays readable.
    TextArea1->setPlainText(TextArea1->toPlainText() + u'\n' + closing);
    // The main window's map lists follow the changed maps and configuration.
    Window1()->Refresh();
}

class UninstallFontWin* UninstallFontWin()
{
    // The QPointer becomes null when the window is destroyed, so the next call can create a new
    // one. "class" is needed because this function has the same name as the type.
    static QPointer<class UninstallFontWin> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class UninstallFontWin; });
}
