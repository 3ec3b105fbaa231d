/*
 * Builds a modal dialog around one text area and moves the source list between that area and
 * Module1::sources. The constructor creates the controls before loading, since load() writes into
 * the text area. OK saves and then accepts, Cancel only rejects, so edits live in the text area
 * alone until save() runs.
 */
#include "fontnames/sourcewindow.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "fontnames/sourcelist.h"
#include "platform/geometry.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const char* const kExampleEntry = "{TEXMFDIST}/fonts/map/fontname/adobe.map";

// The four paragraphs of the help text; the example expands with this
// installation's distribution tree.
QString helpText()
{
    // The first example is shown with its placeholder, the second with the value
    // Module1::texmfdist has when the window is built.
    return u"You may enter a full path name, but it is better to use paths that "
           "start with {TEXMFDIST}, {TEXMFLOCAL} and so on, so that the year does "
           "not require changes. Eg,\n\n"_s +
           QString::fromLatin1(kExampleEntry) + u"\n\nwill expand (in 2010) to\n\n"_s +
           Module1::texmfdist + u"/fonts/map/fontname/adobe.map"_s;
}

QPushButton* button(const QString& text, QWidget* parent, int left)
{
    auto* button = new QPushButton(text, parent);
    // QDialog makes its push buttons auto-default, so Enter could press one of them; with this
    // off, neither button reacts to Enter as the dialog's default.
    button->setAutoDefault(false);
    Platform::place(button, left, 370, 80, 20);
    return button;
}

} // namespace

SourceWindow::SourceWindow()
{
    // Resizable, a minimise box but no close box: the buttons end it.
    Platform::setUpWindow(this, {.title = u"Source files for font names"_s,
                                 .size = {755, 402},
                                 .dialog = true,
                                 .closeBox = false});
    setModal(true);
    CreateControls();
    Event_Open();
}

void SourceWindow::CreateControls()
{
    using namespace Platform::Anchors;

    StaticText1 = new QLabel(u"Check the following files for known font names"_s, this);
    Platform::place(StaticText1, 5, 5, 584, 20);

    TextArea1 = new QPlainTextEdit(this);
    TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextArea1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The Tab key moves on to the buttons instead of typing a TAB, the character that separates
    // entries in the stored preference.
    TextArea1->setTabChangesFocus(true);
    Platform::place(TextArea1, 5, 33, 745, 155);

    StaticText2 = new QLabel(helpText(), this);
    StaticText2->setWordWrap(true);
    StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Platform::place(StaticText2, 5, 205, 745, 150);

    PushButton2 = button(u"Cancel"_s, this, 563);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    PushButton1 = button(u"OK"_s, this, 655);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    // Follows the buttons from left to right, although Cancel is created before OK.
    setTabOrder(TextArea1, PushButton2);
    setTabOrder(PushButton2, PushButton1);

    Platform::anchor(StaticText1, LT);
    Platform::anchor(TextArea1, LTRB);
    Platform::anchor(StaticText2, LRB);
    Platform::anchor(PushButton2, RB);
    Platform::anchor(PushButton1, RB);
}

void SourceWindow::Event_Open()
{
    load();
}

void SourceWindow::load()
{
    TextArea1->setPlainText(Module1::sources.join(u'\n'));
}

// Sets the preference before BPrefs::Save() so that the new value is the one written. Inner empty
// lines survive: "a", an empty line and "b" become three entries, stored with two TABs between "a"
// and "b". A text of blanks only stores an empty list.
void SourceWindow::save()
{
    const QStringList entries = SourceList::fromText(TextArea1->toPlainText());
    BPrefs::setValue(QString::fromLatin1(PrefKey::sourcemaps.name),
                     SourceList::toPreference(entries));
    BPrefs::Save(); // a failed write is reported there; the list still applies now
    Module1::sources = entries;
}

void SourceWindow::PushButton1_Action()
{
    save();
    accept();
}

void SourceWindow::PushButton2_Action()
{
    reject();
}

void SourceWindow::keyPressEvent(QKeyEvent* event)
{
    // Returning without calling the base class matters, because QDialog would answer Escape by
    // rejecting the dialog.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// The function hides the class of the same name, so the type must be written with "class" here.
// The QPointer turns null when the window is destroyed, so a later call does not get a dangling
// pointer.
class SourceWindow* SourceWindow()
{
    static QPointer<class SourceWindow> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class SourceWindow; });
}
