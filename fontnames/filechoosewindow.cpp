/*
 * Turns a typed or picked font name into an x-height and cap height on the window's result line.
 * Return, OK and Browse all end in go(), which parses the field, then closes the window, shows a
 * message or passes a file to measure(). There the extension decides between reading the file and
 * tracing two glyphs. Module1::tfmfolder, also kept as a preference, carries the last folder
 * browsed from one choice to the next.
 */
#include "fontnames/filechoosewindow.h"

#include "core/bprefs.h"
#include "core/filetypes1.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "fontnames/fontentry.h"
#include "fontnames/glyphtrace.h"
#include "fontnames/processfnt.h"
#include "platform/geometry.h"
#include "platform/keydownfilter.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const char* const kInstructions =
    "If the file is installed in a texmf tree, you may just enter the file name. (Correct case "
    "may be important as the search uses kpsewhich.) Alternatively, press 'Browse' to navigate "
    "to the file. ";

} // namespace

filechoose::filechoose()
{
    // Titled by the command that opens it.
    Platform::setUpWindow(this, {.size = {449, 204}, .resizable = false, .minimiseBox = false});
    CreateControls();
}

void filechoose::CreateControls()
{
    StaticText1 = new QLabel(QString::fromLatin1(kInstructions), this);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Platform::place(StaticText1, 5, 6, 439, 66);

    TextField1 = new QPlainTextEdit(this);
    TextField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Platform::place(TextField1, 5, 84, 439, 45);
    // The field is a multi-line editor, which would insert a line break on Return; the filter sees
    // the key first and starts the measuring instead.
    KeyDownFilter::install(TextField1,
                           [this](const QString& key) { return TextField1_KeyDown(key); });

    PushButton3 = new QPushButton(u"Browse"_s, this);
    // Push buttons in a QDialog are auto-default and take over as default when focused. With that
    // off here and on Cancel, OK stays the default button.
    PushButton3->setAutoDefault(false);
    Platform::place(PushButton3, 165, 139, 80, 20);
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });

    // Escape closes a dialog as the cancel button does.
    PushButton1 = new QPushButton(u"Cancel"_s, this);
    PushButton1->setAutoDefault(false);
    Platform::place(PushButton1, 257, 139, 80, 20);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    PushButton2 = new QPushButton(u"OK"_s, this);
    PushButton2->setDefault(true);
    Platform::place(PushButton2, 349, 139, 80, 20);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    StaticText2 = new QLabel(this);
    QPalette red = StaticText2->palette();
    red.setColor(QPalette::WindowText, QColor(194, 0, 5));
    StaticText2->setPalette(red);
    Platform::place(StaticText2, 7, 172, 238, 20);
}

void filechoose::PushButton1_Action()
{
    close();
}

void filechoose::PushButton2_Action()
{
    go();
}

void filechoose::PushButton3_Action()
{
    const QString chosen = Ui::chooseFile(u"Select a font/metric file (tfm, pfb, pfa, ttf, afm)"_s,
                                          Module1::tfmfolder, FileTypes1::Font().nameFilter());
    if (chosen.isEmpty())
        return;
    // go() reads only the field, so the chosen path has to be put there before the call. A path
    // that starts with "/" is then measured as it stands, without a search.
    TextField1->setPlainText(chosen);
    StaticText2->clear();
    // The next Browse starts in this folder; the preference is written as well as the variable, so
    // both hold the same value.
    Module1::tfmfolder = QFileInfo(chosen).absolutePath();
    BPrefs::setValue(PrefKey::PathToTFM.name, Module1::tfmfolder);
    repaint();
    go();
}

bool filechoose::TextField1_KeyDown(const QString& key)
{
    if (key != KeyDownFilter::kReturn)
        return false;
    go();
    return true;
}

void filechoose::go()
{
    using Kind = Module1::FontEntry::Kind;
    const Module1::FontEntry entry = Module1::parseFontEntry(TextField1->toPlainText());
    // The old heights go before the entry is judged, so a message or an extension that is not
    // measured leaves an empty line, not the previous font's result. The repaint shows this before
    // the lookup and measuring begin.
    StaticText2->clear();
    repaint();
    switch (entry.kind) {
    case Kind::Empty:
        close();
        return;
    case Kind::TwoPeriods:
        Ui::message(u"Can't have two periods in a tex filename"_s);
        return;
    // Typing "cmr10.tfm" searches for "cmr10", and an AFM file of that name is measured first if
    // there is one, as findFontFile tries ".afm" before ".tfm".
    case Kind::Name:
        // The trees are asked for each kind of file in turn; a typed
        // extension is not used for the search.
        if (const auto found = Module1::findFontFile(entry.name))
            measure(found->extension, found->path, entry.name);
        else
            Ui::message(Module1::unableToFindMessage(entry.name));
        return;
    case Kind::Path:
        measure(entry.extension, entry.path, entry.name);
        return;
    }
}

void filechoose::measure(const QString& extension, const QString& path, const QString& name)
{
    // An extension that is neither measured nor traced, the empty one included, falls through both
    // branches and shows nothing. An empty answer from processfnt also leaves the line as go()
    // cleared it.
    if (Module1::isMeasuredAsFile(extension)) {
        if (const QString heights = Module1::processfnt(extension, path); !heights.isEmpty())
            StaticText2->setText(heights);
    } else if (Module1::isTraced(extension)) {
        // A TFM is traced by its name, wherever the file lies.
        const int xHeight = Module1::traceht(u"x"_s, name);
        const int capHeight = Module1::traceht(u"B"_s, name);
        StaticText2->setText(Module1::heightsLabel(xHeight, capHeight));
    }
}

class filechoose* filechoose()
{
    // QPointer turns null when the window is deleted, so a later call makes a new one. The
    // function hides the class's name, hence "class" before each use of the type.
    static QPointer<class filechoose> openWindow;
    class filechoose* window =
        Platform::openOrCreate(openWindow, [] { return new class filechoose; });
    window->show();
    return window;
}
