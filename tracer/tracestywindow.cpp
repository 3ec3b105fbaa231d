/*
 * Drives the tracer window from the typed font commands to the report. go() clears the last
 * result, stores and parses the commands, then lets prepareFolder() and packagesFound() veto the
 * trace; parsesty() turns the controls into TraceOptions and showTrace() copies the outcome into
 * the window. The sample and the file search work on what showTrace() leaves behind: the defaults
 * of pass 0 in the members, and the problem files in Module1::theresult.
 */
#include "tracer/tracestywindow.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "mainwindow/textwindow.h"
#include "platform/geometry.h"
#include "platform/namedjobfolder.h"
#include "platform/plainname.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"
#include "tracer/custominputdialog.h"
#include "tracer/packageintake.h"
#include "tracer/samplerequest.h"
#include "tracer/stysearch.h"
#include "tracer/texlookup.h"
#include "tracer/tracerun.h"
#include "tracer/windowescape.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace {

constexpr Qt::Edges kRightTop = Qt::RightEdge | Qt::TopEdge;
constexpr Qt::Edges kLeftBottom = Qt::LeftEdge | Qt::BottomEdge;

QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* label = new QLabel(text, parent);
    Platform::place(label, left, top, width, 20);
    return label;
}

} // namespace

TraceSty::TraceSty()
{
    Platform::setUpWindow(this, {.title = u"Trace .sty"_s, .size = {692, 496}});
    CreateControls();
    Platform::onActivation(this, Platform::ActivateOn::ShowOrActivation,
                           [this] { Event_Activate(); });
    // Event_Activate() builds the menu from mathalpha, which is filled here, so this must happen
    // before the first activation.
    Event_Open();
}

void TraceSty::CreateControls()
{
    StaticText2 = makeLabel(this, u"Temp files (optional)"_s, 318, 464, 144);
    TextField2 = new QLineEdit(this);
    Platform::place(TextField2, 466, 463, 120, 22);

    TextArea1 = new QPlainTextEdit(this);
    Platform::place(TextArea1, 20, 204, 652, 248);

    PushButton1 = new QPushButton(u"Go"_s, this);
    Platform::place(PushButton1, 596, 464, 76, 20);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    GroupBox1 = new QGroupBox(this);
    Platform::place(GroupBox1, 20, 104, 150, 92);
    const QStringList families = {u"Roman"_s, u"Sans Serif"_s, u"Typewriter"_s};
    for (int i = 0; i < 3; ++i) {
        // The index is also the value of TraceOptions::family, so the order of the three buttons
        // must stay as it is.
        RadioButton1[i] = new QRadioButton(families.at(i), GroupBox1);
        Platform::place(RadioButton1[i], 32, 112 + 26 * i, 130, 20);
    }

    PushButton2 = new QPushButton(u"Search for problem file"_s, this);
    Platform::place(PushButton2, 20, 464, 180, 20);
    // Push buttons in a dialog are auto-default, so one with the focus would take the Enter key;
    // switching that off here and for Sample leaves Enter to Go.
    PushButton2->setAutoDefault(false);
    PushButton2->hide();
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    StaticText3 = makeLabel(this, u"Font commands:->"_s, 20, 14, 120);
    TextArea2 = new QPlainTextEdit(this);
    Platform::place(TextArea2, 144, 12, 528, 80);
    TextArea2->setToolTip(u"Eg, \\usepackage[os]{mathpazo}"_s);
    TextArea2->setTabChangesFocus(true);
    connect(TextArea2, &QPlainTextEdit::textChanged, this, [this] { TextArea2_TextChange(); });

    CheckBox1 = new QCheckBox(u"Track all font shapes"_s, this);
    Platform::place(CheckBox1, 190, 108, 180, 20);

    PopupMenu1 = new QComboBox(this);
    Platform::place(PopupMenu1, 492, 134, 180, 24);

    StaticText1 = makeLabel(this, u"Trace math alphabet"_s, 492, 108, 180);

    PushButton3 = new QPushButton(u"Sample"_s, this);
    Platform::place(PushButton3, 190, 140, 90, 20);
    PushButton3->setAutoDefault(false);
    PushButton3->setEnabled(false);
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });

    Platform::anchor(TextArea2, Platform::Anchors::LTR);
    Platform::anchor(StaticText1, kRightTop);
    Platform::anchor(PopupMenu1, kRightTop);
    Platform::anchor(TextArea1, Platform::Anchors::LTRB);
    Platform::anchor(PushButton2, kLeftBottom);
    Platform::anchor(StaticText2, Platform::Anchors::RB);
    Platform::anchor(TextField2, Platform::Anchors::RB);
    Platform::anchor(PushButton1, Platform::Anchors::RB);
}

void TraceSty::Event_Open()
{
    // The position in this list is the menu row that TraceOptions::mathRow carries: row 0 asks for
    // no math pass, and row 1 has to stay Custom to match kCustomRow. From row 2 on the text
    // itself goes into the document, so row 3 typesets $\mathcal{A}$.
    mathalpha = {QString(),       u"Custom"_s,   u"\\mathbb"_s, u"\\mathcal"_s,
                 u"\\mathfrak"_s, u"\\mathit"_s, u"\\mathscr"_s};
}

void TraceSty::Event_Activate()
{
    // The window is activated again whenever the user comes back to it; a second run would
    // overwrite the typed commands and add the menu rows twice.
    if (activated)
        return;
    activated = true;
    // HasKey() keeps a stored but empty name apart from one that was never stored, and only the
    // latter gets the default. The font commands below fall back to their default in both cases.
    tempname = BPrefs::HasKey(PrefKey::temp.name) ? BPrefs::textValue(PrefKey::temp.name)
                                                  : QString::fromLatin1(PrefKey::temp.byDefault);
    TextField2->setText(tempname);
    RadioButton1[0]->setChecked(true);
    QString commands = BPrefs::textValue(PrefKey::fontsty.name);
    if (commands.isEmpty())
        commands = QString::fromLatin1(PrefKey::fontsty.byDefault);
    TextArea2->setPlainText(PackageIntake::splitLines(commands).join(u'\n'));
    const QSignalBlocker blocker(PopupMenu1);
    PopupMenu1->addItems(mathalpha);
    PopupMenu1->setCurrentIndex(0);
}

void TraceSty::PushButton1_Action()
{
    go();
}

void TraceSty::TextArea2_TextChange()
{
    // A sample always belongs to the font commands that were traced.
    PushButton3->setEnabled(false);
}

void TraceSty::PushButton3_Action()
{
    const auto request =
        SampleRequest::make(MainRmDefault, MainEncDefault, TextArea2->toPlainText());
    if (const auto* refusal = std::get_if<QString>(&request)) {
        Ui::message(*refusal);
        return;
    }
    SampleRequest::generate(std::get<SampleRequest::Request>(request));
}

void TraceSty::PushButton2_Action()
{
    const QString problemFiles = Module1::theresult.toString();
    if (problemFiles.isEmpty())
        return;
    // showTrace() joined the names with tabs, so a name with spaces or commas still comes back
    // whole.
    const QStringList names = problemFiles.split(u'\t');
    const QString found = StySearch::searchProblemFiles(names);
    const QString listed = names.join(u", "_s);
    if (found.isEmpty()) {
        Ui::message(u"No files found: "_s + listed);
        return;
    }
    Module1::showtext(found);
    TextWindow()->setWindowTitle(u"Search results for "_s + listed);
}

void TraceSty::reset()
{
    MainRmDefault.clear();
    MainEncDefault.clear();
    PushButton3->setEnabled(false);
    PushButton2->hide();
    TextArea1->clear();
    // repaint() draws at once, while update() would wait for the event loop; the old report is
    // gone from the screen before the checks and runs begin.
    repaint();
    rmdefault.clear();
}

void TraceSty::go()
{
    reset();
    const QString commands = TextArea2->toPlainText();
    if (commands.isEmpty()) {
        Ui::message(u"At minimum, a \\usepackage{<font sty file>} must be entered "
                    "before pressing 'Go'"_s);
        return;
    }
    // Kept before any check, so that a refused text is not lost.
    BPrefs::setValue(PrefKey::fontsty.name, commands);
    BPrefs::Save();

    const PackageIntake::Names packages = PackageIntake::packageNames(commands);
    if (!packages.error.isEmpty()) {
        Ui::message(packages.error);
        return;
    }
    // The order matters: the trace runs in tempf, which prepareFolder() sets, and && keeps the
    // package search from starting once the folder was refused.
    if (prepareFolder() && packagesFound(packages.names))
        parsesty(packages.names);
}

bool TraceSty::prepareFolder()
{
    const QString name = PackageIntake::folderName(TextField2->text());
    if (!Platform::isPlainName(name)) {
        Ui::message(u"The temp folder name "_s + name +
                    u" must name a folder directly in your Documents folder."_s);
        return false;
    }
    // Case is ignored, so with tempname Temp a typed temp changes nothing and the folder is still
    // called Temp. A new name is stored even if a later check refuses the folder.
    if (name.compare(tempname, Qt::CaseInsensitive) != 0) {
        BPrefs::setValue(PrefKey::temp.name, name);
        BPrefs::Save();
        tempname = name;
    }
    // TeX reads its input from this folder first: it is one the program made,
    // or one of the user's that no other user may write to, so that nobody
    // else can put a file of the same name as a package in it.
    QString refusal;
    const Platform::WorkFolder parent = Platform::documents(&refusal);
    if (parent.isNull()) {
        Ui::message(!refusal.isEmpty() ? refusal
                                       : u"Your Documents folder cannot be used for the temp "
                                         "folder: it is no folder."_s);
        return false;
    }
    const QString inDocuments = parent.checkedFilePath(tempname);
    if (inDocuments.isEmpty())
        return false;
    // QFileInfo follows links, so a link to a folder passes this test and is left to
    // ownNamedJobFolder(), as is a name that does not exist yet.
    const QFileInfo found(inDocuments);
    if (found.exists() && !found.isDir()) {
        Ui::message(u"The file "_s + name +
                    u" in your Documents folder should be a folder, not a file. "
                    "Please delete it or enter a new temp folder name."_s);
        return false;
    }
    tempf = Platform::ownNamedJobFolder(parent, tempname, &refusal);
    if (tempf.isNull()) {
        Ui::message(!refusal.isEmpty() ? refusal
                                       : u"Unable to create the folder "_s +
                                             QDir(parent.shownPath()).filePath(tempname));
        return false;
    }
    return true;
}

bool TraceSty::packagesFound(const QStringList& packages)
{
    // Stops at the first package TeX cannot find, so one Go brings up at most one search and one
    // message. An empty list passes.
    for (const QString& name : packages) {
        // LaTeX trims the name it loads.
        if (Tracer::texFinds(name.trimmed() + u".sty"_s))
            continue;
        const StySearch::NotFound search = StySearch::searchMissingPackage(name);
        TextArea1->setPlainText(search.diskPaths);
        Ui::message(search.message);
        return false;
    }
    return true;
}

void TraceSty::parsesty(const QStringList& /*packages: the documents carry the whole text*/)
{
    TraceOptions options;
    options.fontCommands = TextArea2->toPlainText();
    for (int i = 0; i < 3; ++i) {
        if (RadioButton1[i]->isChecked())
            options.family = i;
    }
    options.allShapes = CheckBox1->isChecked();
    options.mathRow = PopupMenu1->currentIndex();
    options.mathAlphabet = mathalpha.value(options.mathRow);
    // The dialog writes custom, so it has to be finished before the next line copies it. If custom
    // is empty, lastPass() ends the trace at pass 3; for other rows the document ignores it.
    if (options.mathRow == TraceDocument::kCustomRow)
        Ui::runModal(CustomInput());
    options.custom = custom;

    showTrace(TraceRun::run(tempf, options));
}

void TraceSty::showTrace(const TraceState& trace)
{
    // A stopped trace has nothing to report or to sample.
    if (trace.stopped) {
        // reset() has already disabled Sample and hidden the search button, and both stay that way
        // here.
        TextArea1->setPlainText(u"The trace was stopped."_s);
        return;
    }
    rmdefault = trace.lastDefaults.rm;
    encdefault = trace.lastDefaults.enc;
    sfdefault = trace.lastDefaults.sf;
    ttdefault = trace.lastDefaults.tt;
    // These two come from pass 0, those above from the last pass analysed. If pass 0 found T1 and
    // the LY1 pass came last, encdefault is LY1 while the sample still uses T1.
    MainRmDefault = trace.mainRmDefault;
    MainEncDefault = trace.mainEncDefault;
    if (trace.showsearch) {
        PushButton2->show();
        // Written together with showing the button, so the button does not appear without the
        // names of this trace.
        Module1::theresult = trace.problemfiles.join(u'\t');
    }
    TextArea1->setPlainText(trace.reportrows.join(u'\n'));
    PushButton3->setEnabled(true);
    update();
}

void TraceSty::keyPressEvent(QKeyEvent* event)
{
    // QDialog closes on Escape in its own keyPressEvent(), so the key must be taken first; other
    // keys go on to it, including the Enter that presses Go.
    if (!Tracer::swallowEscape(event))
        QDialog::keyPressEvent(event);
}

class TraceSty* TraceSty()
{
    // The function hides the class name, hence the word class before it. QPointer turns null when
    // the window is deleted, so the next call does not meet a dangling pointer.
    static QPointer<class TraceSty> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class TraceSty; });
}
