/*
 * Builds a small search dialog by hand and runs one wildcard search of the TeX trees from it.
 * Return in the text field and the OK button both end in go(), which reads the pattern, shows the
 * result in the text window and closes the dialog; Cancel only closes it. The accessor function at
 * the end keeps track of the open dialog, so that callers share one.
 */
#include "catalogue/kpsewhichwin.h"

#include "catalogue/treesearch.h"
#include "mainwindow/textwindow.h"
#include "platform/geometry.h"
#include "platform/keydownfilter.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

kpsewhichwin::kpsewhichwin()
{
    Platform::setUpWindow(this, {.title = u"Search TeX Trees"_s, .size = {578, 142}});
    CreateControls();
}

void kpsewhichwin::CreateControls()
{
    StaticText1 =
        new QLabel(u"This tool searches for matching filenames only in your TeX trees. It's a "
                   "little like kpsewhich, but with the wildcard * permitted. "_s,
                   this);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Platform::place(StaticText1, 6, 5, 566, 44);

    StaticText2 = new QLabel(u"Search term:"_s, this);
    Platform::place(StaticText2, 8, 71, 87, 20);

    TextField1 = new QLineEdit(this);
    Platform::place(TextField1, 107, 69, 436, 22);
    // The handler's result tells the filter whether the key is used up.
    KeyDownFilter::install(TextField1,
                           [this](const QString& key) { return TextField1_KeyDown(key); });

    // Escape is QDialog's cancel key and closes the window as "Cancel" does.
    PushButton1 = new QPushButton(u"Cancel"_s, this);
    // Otherwise Cancel would become the default button on taking the focus, and Return would press
    // it instead of OK.
    PushButton1->setAutoDefault(false);
    Platform::place(PushButton1, 381, 106, 80, 20);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    PushButton2 = new QPushButton(u"OK"_s, this);
    PushButton2->setDefault(true);
    Platform::place(PushButton2, 473, 106, 80, 20);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    setTabOrder(TextField1, PushButton1);
    setTabOrder(PushButton1, PushButton2);
}

bool kpsewhichwin::TextField1_KeyDown(const QString& key)
{
    if (key != KeyDownFilter::kReturn)
        return false;
    // Return has to be consumed after this: passed on to the dialog, it would press the default
    // button and run go() again.
    go();
    return true;
}

void kpsewhichwin::PushButton1_Action()
{
    close();
}

void kpsewhichwin::PushButton2_Action()
{
    go();
}

void kpsewhichwin::go()
{
    // A pattern of blanks only is trimmed to nothing, so the window closes without a search.
    const QString pattern = TextField1->text().trimmed();
    if (!pattern.isEmpty()) {
        // The paths come one per line, which is this platform's line end too.
        // showtext turns a text window left in Save mode into a viewer, so the
        // list never lands in that window's file.
        Module1::showtext(Module1::kpsewhichx(pattern));
    }
    close();
}

class kpsewhichwin* kpsewhichwin()
{
    // The pointer becomes null by itself when the window is deleted, so it never dangles between
    // calls. The word "class" is needed because the function's name hides the type's.
    static QPointer<class kpsewhichwin> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class kpsewhichwin; });
}
