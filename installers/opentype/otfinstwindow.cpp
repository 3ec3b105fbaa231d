#include "installers/opentype/otfinstwindow.h"

#include "catalogue/makesample.h"
#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/kpsewhich.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "core/toolrun.h"
#include "installers/opentype/fontintake.h"
#include "installers/opentype/scriptpreparation.h"
#include "installers/opentype/supportcheck.h"
#include "installers/opentype/testsheet.h"
#include "installers/opentype/xheightscale.h"
#include "mainwindow/textwindow.h"
#include "platform/atomicfile.h"
#include "platform/filedrop.h"
#include "platform/geometry.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/privileged.h"
#include "platform/stripe.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString kHelp =
    u"\u2022 This window provides an interface to the otfinst Python script with which a family "
    "of otf fonts (PostScript flavor only) may be transformed into a family of TeX fonts, "
    "complete with vf, tfm, enc, map, fd and sty file. This program modifies the script "
    "according to the entries made below. \n"
    "\u2022 The scale factor affects only the .fd files. The value -1 will match the XHeight to "
    "CMR, -2 to TR. \n"
    "\u2022 IMPORTANT: Clear out your impermanent personal folder first, using Install on the "
    "main window.\n"
    "\u2022 Create a folder containing only a family of otf files, drop the folder on the "
    "listbox below and fill out the required information. If the Berry name of the typeface is "
    "blank, you will have to provide it to the program. (The Known Fonts menu item may be "
    "helpful.) After editing, create the modified script(s) by pressing Prepare. \"Run "
    "otfinst\" causes each script to run in a terminal window, \"Install\" moves the resulting "
    "files into your preferred texmf tree, and \"updmap\" finishes the job."_s;

void log(const QString& text)
{
    Module1::logs = text;
    Module1::addtolog();
}

QLabel* label(const QString& text, QWidget* parent, int left, int top, int width, int height)
{
    QLabel* control = new QLabel(text, parent);
    Platform::place(control, left, top, width, height);
    return control;
}

QLineEdit* field(const QString& help, QWidget* parent, int left, int top, int width)
{
    QLineEdit* control = new QLineEdit(parent);
    control->setToolTip(help);
    Platform::place(control, left, top, width, 22);
    return control;
}

QPushButton* button(const QString& text, QWidget* parent, int left, int top, int width, int height)
{
    QPushButton* control = new QPushButton(text, parent);
    control->setAutoDefault(false);
    control->setEnabled(false);
    Platform::place(control, left, top, width, height);
    return control;
}

// otfinfo run on a font of the dropped folder; the output, or "" after the
// failure was shown (report) or silently.
QString otfinfo(const QString& folder, const QStringList& options, const QString& font, bool report)
{
    const bool ok =
        Module1::runTool(Platform::texProgram(u"otfinfo"_s),
                         options + QStringList{QDir(folder).filePath(font)}, folder, report);
    return ok ? Module1::sh.result : QString();
}

} // namespace

otfinstWindow::otfinstWindow()
{
    Platform::setUpWindow(this, {.title = u"oftinst Window"_s, .size = {676, 445}});
    CreateControls();
    Event_Open();
    Platform::onActivation(this, Platform::ActivateOn::ShowOrActivation,
                           [this] { Event_Activate(); });
    connect(this, &QDialog::finished, this, [this] { Event_Close(); });
}

void otfinstWindow::CreateControls()
{
    using namespace Platform::Anchors;

    StaticText1 = label(kHelp, this, 4, 4, 668, 169);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Listbox1 = new ListBox(this);
    Listbox1->setColumnWidths(u"100%"_s);
    Listbox1->setToolTip(u"Drop folder of otf fonts above"_s);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StripeDelegate::install(Listbox1);
    Platform::place(Listbox1, 2, 178, 670, 127);
    connect(FileDrop::install(Listbox1->viewport()), &FileDrop::dropped, this,
            [this](const QStringList& paths) { Listbox1_DropObject(paths); });
    connect(Listbox1, &ListBox::cellClicked, this,
            [this](int row, int) { Listbox1_CellClick(row); });
    connect(Listbox1, &ListBox::constructContextualMenu, this,
            [this](QMenu* menu, const QPoint&) { Listbox1_ConstructContextualMenu(menu); });
    connect(Listbox1, &ListBox::contextualMenuAction, this,
            [this](QAction* item) { Listbox1_ContextualMenuAction(item); });

    PushButton1 = button(u"Run otfinst"_s, this, 565, 364, 94, 19);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    PushButton2 = button(u"Install"_s, this, 565, 391, 94, 19);
    PushButton3 = button(u"updmap"_s, this, 565, 419, 94, 19);

    StaticText2 = label(u"Encoding(s):"_s, this, 3, 313, 83, 20);
    const std::array<const char*, 3> encodings = {"OT1", "T1+TS1", "LY1"};
    const std::array<int, 3> lefts = {83, 135, 214};
    const std::array<int, 3> widths = {51, 74, 50};
    for (std::size_t i = 0; i < encodings.size(); ++i) {
        CheckBox1[i] = new QCheckBox(QLatin1String(encodings[i]), this);
        Platform::place(CheckBox1[i], lefts[i], i == 0 ? 314 : 313, widths[i], 20);
    }

    StaticText3 = label(u"Scale factor:"_s, this, 279, 313, 83, 20);
    TextField1 =
        field(u"Will be applied if not blank and different from 1.0"_s, this, 359, 310, 48);
    StaticText4 = label(u"Typeface family name:"_s, this, 4, 366, 146, 20);
    TextField2 = field({}, this, 153, 364, 256);
    StaticText5 = label(u"Berry name:"_s, this, 419, 364, 78, 20);
    TextField3 = field(u"3 letter code"_s, this, 499, 364, 46);
    StaticText6 =
        label(u"Folder (relative to texmfhome) for fd and sty files:"_s, this, 4, 339, 312, 20);
    TextField4 = field(u"eg, /tex/latex/<short name of font>/"_s, this, 321, 338, 224);
    StaticText7 = label(u"Vendor:"_s, this, 4, 392, 52, 20);
    TextField5 = field(u"Leave blank to accept value from otf"_s, this, 57, 390, 111);
    StaticText8 = label(u"Log: "_s, this, 4, 419, 33, 20);
    PushButton4 = button(u"Prepare"_s, this, 565, 337, 94, 19);
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Action(); });

    CheckBox2 = new QCheckBox(u"PostScript flavored"_s, this);
    CheckBox2->setEnabled(false);
    Platform::place(CheckBox2, 179, 391, 146, 20);

    StaticText9 = label({}, this, 411, 311, 261, 20);
    StaticText9->setStyleSheet(u"color: #B0006C"_s);
    StaticText10 = label({}, this, 41, 419, 456, 20);
    PushButton6 = button(u"Test"_s, this, 337, 390, 80, 20);
    connect(PushButton6, &QPushButton::clicked, this, [this] { PushButton6_Action(); });

    Platform::anchor(StaticText1, LTR);
    Platform::anchor(Listbox1, LTRB);
    for (QWidget* w : {static_cast<QWidget*>(PushButton1), static_cast<QWidget*>(PushButton2),
                       static_cast<QWidget*>(PushButton3), static_cast<QWidget*>(PushButton4),
                       static_cast<QWidget*>(CheckBox2)})
        Platform::anchor(w, RB);
    for (QWidget* w : {static_cast<QWidget*>(StaticText7), static_cast<QWidget*>(TextField5),
                       static_cast<QWidget*>(StaticText8), static_cast<QWidget*>(StaticText10),
                       static_cast<QWidget*>(PushButton6)})
        Platform::anchor(w, Qt::LeftEdge | Qt::BottomEdge);
}

void otfinstWindow::Event_Open()
{
    breakpts = Otfinst::markers();
    docf = Platform::documentsFolder();
}

void otfinstWindow::Event_Activate()
{
    if (activated)
        return;
    activated = true;
    CheckBox1[1]->setChecked(true);
    origpy = QDir(Platform::appFolder()).filePath(u"otfinst.py"_s);
    if (!QFileInfo::exists(origpy)) {
        Ui::message(u"The file otfinst.py was not found in the same file as this application. "
                    "Cannot continue."_s);
        // Closed once the activation that showed it has finished.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void otfinstWindow::Event_Close()
{
    Module1::endjoblog();
}

void otfinstWindow::Listbox1_DropObject(const QStringList& paths)
{
    StaticText10->clear();
    Module1::kernwickToFront();
    for (int i = 0; i < paths.size(); ++i) {
        if (i == 1) {
            Ui::message(u"You are permitted to drop only a single folder"_s);
            return;
        }
        fontfolder = paths.at(i);
        if (QFileInfo(fontfolder).isDir()) {
            if (!ImportPieces())
                fontfolder.clear();
        } else {
            Ui::message(u"You cannot drop individual files---just a single folder"_s);
            fontfolder.clear();
        }
    }
    if (fontfolder.isEmpty())
        return;

    Module1::makelogfile(docf);
    log(u"%%%%%% new program run %%%"_s);
    StaticText10->setText(Module1::tildePath(QDir(docf).filePath(u"logfile.txt"_s)));
    log(QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s));
    log(u"Dropped font folder "_s + fontfolder);
    listFonts();
    if (!removeLeftovers())
        return;
    log(u"%% end of font list"_s);
    if (!parsepy() || fontfilename.isEmpty())
        return;
    readFontNames();
    proposeBerryAndScale();
    readFlavour();
    checkVendorMap();
    PushButton4->setEnabled(true);
    StaticText9->setText(u"Ready to run 'Prepare'"_s);
}

void otfinstWindow::listFonts()
{
    Listbox1->deleteAllRows();
    log(u"%%Looking for .otf files---"_s);
    fontfilename = Otfinst::otfNames(fontfolder);
    for (const QString& name : std::as_const(fontfilename)) {
        Listbox1->addRow(name);
        log(name);
    }
}

bool otfinstWindow::removeLeftovers()
{
    if (fontfilename.isEmpty())
        return true;
    const QString found =
        Module1::doshellkpsew(QStringList{u"--"_s} + Otfinst::leftoverNames(fontfilename));
    if (found.isEmpty())
        return true;
    const Otfinst::Leftovers leftovers = Otfinst::sortLeftovers(found.split(u'\n'));
    const QString text = Otfinst::leftoverQuestion(leftovers);
    if (leftovers.personal.isEmpty() && leftovers.privileged.isEmpty()) {
        Ui::message(text);
        return true;
    }
    if (!Ui::question(text))
        return true;
    for (const QString& path : leftovers.personal) {
        if (!QFile::remove(path)) {
            Ui::message(u"Error removing pfb files. Bailing out."_s);
            return false;
        }
    }
    if (leftovers.privileged.isEmpty())
        return true;
    Module1::doSudo(Otfinst::privilegedRemoveCommand(leftovers.privileged));
    if (Module1::sudoStatus != 0) {
        Ui::message(u"Error removing pfb files. Bailing out."_s);
        return false;
    }
    QStringList updates;
    for (const QString& tree : leftovers.privilegedTrees)
        updates << Otfinst::mktexlsrCommand(tree);
    Module1::doSudo(updates.join(u'\t'));
    return true;
}

bool otfinstWindow::ImportPieces()
{
    if (Module1::searchfolder(fontfolder, u"otf"_s))
        return true;
    Ui::message(u"There are no .otf files in the folder you dropped."_s);
    return false;
}

bool otfinstWindow::parsepy()
{
    QFile file(origpy);
    QString error;
    std::optional<Otfinst::Template> tpl;
    if (!file.open(QIODevice::ReadOnly))
        error = u"Cannot read "_s + origpy + u": "_s + file.errorString();
    else
        tpl = Otfinst::parseTemplate(QString::fromUtf8(file.readAll()), &error);
    if (!tpl) {
        Ui::message(error);
        close();
        return false;
    }
    pypieces = tpl->pieces;
    berrytable = tpl->berryTable;
    scaletable = tpl->scaleTable;
    return true;
}

void otfinstWindow::readFontNames()
{
    const QString info = otfinfo(fontfolder, {u"--info"_s}, fontfilename.first(), true);
    if (!info.isEmpty()) {
        const Otfinst::FontNames names = Otfinst::parseFontInfo(info);
        if (!names.family.isEmpty())
            fontfamily = names.family;
        if (!names.vendorUrl.isEmpty())
            vendor = Otfinst::parseurl(names.vendorUrl);
        if (!names.vendorId.isEmpty())
            vendorId = names.vendorId;
    }
    shortname = Otfinst::shortform(fontfamily);
    TextField4->setText(u"/tex/latex/"_s + shortname + u'/');
    TextField2->setText(fontfamily);
    TextField5->setText(vendor);
}

void otfinstWindow::proposeBerryAndScale()
{
    const int berry = Otfinst::findRow(berrytable, fontfamily);
    if (berry >= 0) {
        TextField3->setText(berrytable.at(berry).value);
    } else {
        log(u"The font family '"_s + fontfamily + u"' has no berry name specified in otfinst.py"_s +
            u"\nYou must find this 3 character code and enter it manually."_s);
        Ui::message(Module1::logs);
    }
    const int scale = Otfinst::findRow(scaletable, fontfamily);
    if (scale >= 0)
        TextField1->setText(scaletable.at(scale).value);
}

void otfinstWindow::readFlavour()
{
    isPS =
        Otfinst::hasCffTable(otfinfo(fontfolder, {u"-q"_s, u"-t"_s}, fontfilename.first(), true));
    CheckBox2->setChecked(isPS);
}

QString otfinstWindow::runVendor() const
{
    return vendor.isEmpty() ? Otfinst::scriptVendor(vendorId) : vendor;
}

void otfinstWindow::checkVendorMap()
{
    const QString v = runVendor();
    if (!Otfinst::isPlainComponent(v))
        return;
    // otftotfm keeps a vendor's map in a folder of the vendor's name.
    const QDir dvips(Module1::texmfvar + u"/fonts/map/dvips"_s);
    QString path = dvips.filePath(v + u'/' + v + u".map"_s);
    if (!QFileInfo(path).isFile())
        path = dvips.filePath(v + u".map"_s);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    const QStringList keys = Otfinst::mapFamilyKeys(QString::fromUtf8(bytes));
    if (!keys.isEmpty()) {
        log(u"There is an existing map file in "_s + path +
            u"\nThe new map information will be appended to this file. If its contents have "
            "already been enabled, you should delete the file so as to prevent duplication of "
            "entries."_s);
        Ui::message(Module1::logs);
        if (keys.size() == 1) {
            const QString saved = Otfinst::shortform(keys.first());
            log(u"There appears to be just one font family in the map file---"_s + keys.first() +
                u"\nSave its contents as "_s + saved + u".map?"_s);
            if (Ui::question(Module1::logs)) {
                QString error;
                const QString target = dvips.filePath(v + u'/' + saved + u".map"_s);
                if (!Otfinst::isPlainComponent(saved) || !QDir().mkpath(dvips.filePath(v)) ||
                    !Platform::writeFileAtomically(target, bytes, &error))
                    Ui::message(u"Could not save "_s + target + u' ' + error);
            }
        } else {
            log(u"There is more than one font family involved. You should manually separate the "
                "items into appropriately named .map files."_s);
            Ui::message(Module1::logs);
        }
    }
    if (Ui::question(u"View contents of existing map file?"_s))
        Module1::showtext(QString::fromUtf8(bytes));
}

void otfinstWindow::PushButton4_Action()
{
    PushButton6->setEnabled(false);
    const QString berry = TextField3->text().trimmed();
    if (berry.size() != 3) {
        Ui::message(
            u"You must provide the 3 character Berry name for this font before proceeding."_s);
        return;
    }
    log(u"Using Berry name="_s + berry);
    log(u"Using vendor name: "_s + TextField5->text().trimmed());
    fontfamily = TextField2->text().trimmed();
    log(u"Using family name: "_s + fontfamily);
    shortname = Otfinst::shortform(fontfamily);
    if (!checkNames(berry))
        return;
    const QStringList encodings = Otfinst::encodingList(
        CheckBox1[0]->isChecked(), CheckBox1[1]->isChecked(), CheckBox1[2]->isChecked());
    if (encodings.isEmpty()) {
        Ui::message(u"You must select at least one encoding"_s);
        return;
    }
    log(u"Using encodings="_s + encodings.join(u','));
    if (!prepareFdFolder())
        return;

    const QString folder = Otfinst::makeScriptFolder(docf, berry);
    if (folder.isEmpty()) {
        Ui::message(u"Error trying to create folder "_s +
                    QDir(docf).filePath(u"otfinst-"_s + berry + u"-NNNN"_s));
        return;
    }
    srcfolder = folder;
    log(u"Created folder "_s + srcfolder + u" for otfinst scripts"_s);
    moveLogTo(srcfolder);
    StaticText10->setText(srcfolder);

    const int row = Otfinst::findRow(berrytable, fontfamily);
    if (row >= 0)
        berrytable[row].value = berry;
    else
        berrytable << Otfinst::TableRow{fontfamily, berry};
    const QString otftotfm = BPrefs::textValue(PrefKey::otftotfm.name);
    const Otfinst::CopyValues values{otftotfm.isEmpty() ? PrefKey::otftotfmDefault() : otftotfm,
                                     Otfinst::folderValue(TextField4->text()),
                                     berrytable,
                                     TextField5->text().trimmed(),
                                     fontfamily,
                                     scaleText()};
    encbnd = int(encodings.size()) - 1;
    for (int k = 0; k <= encbnd; ++k)
        log(u"Creating otfinst"_s + QString::number(k));
    log(u"Making otfinst* files executable."_s);
    QString error;
    if (!Otfinst::writeScripts(srcfolder, {pypieces, berrytable, scaletable}, encodings, values,
                               &error)) {
        Ui::message(u"Could not write the otfinst scripts: "_s + error);
        return;
    }
    PushButton1->setEnabled(true);
    PushButton2->setEnabled(true);
    PushButton3->setEnabled(true);
    StaticText9->setText(u"Ready to run 'Run otfinst'"_s);
}

void otfinstWindow::PushButton1_Action()
{
    installed = false;
    StaticText9->setText(u"Running otfinst script(s)"_s);
    repaint();
    const QString shown = Module1::texmfhome + TextField4->text();
    log(u"Starting to run all otfinst* files"_s);
    log(u"This should create .fd and .sty files in "_s + shown +
        u" and other font support files in "_s + Module1::texmfvar);
    // Each script has finished when its hand-over returns.
    for (int k = 0; k <= encbnd; ++k) {
        const HandOverResult run =
            Privileged::instance().terminal(Otfinst::scriptCommand(srcfolder, k, fontfolder));
        const QString failure = Module1::handOverFailure(run.outcome);
        if (!failure.isEmpty() || run.status != 0) {
            Ui::message(u"Bailing out! The script otfinst"_s + QString::number(k) +
                        (failure.isEmpty() ? u" ended with status %1."_s.arg(run.status)
                                           : u" did not run: "_s + failure));
            return;
        }
    }
    const QString folder =
        QDir::cleanPath(Module1::texmfhome + u'/' + TextField4->text().trimmed());
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    const QString fault = Otfinst::checkSupportFiles(entries, shortname, shown);
    if (!fault.isEmpty()) {
        Ui::message(fault);
        return;
    }
    for (QPushButton* next : {PushButton2, PushButton3, PushButton4, PushButton6})
        next->setEnabled(true);
    StaticText9->setText(u"Ready to run 'Test' or 'Install'"_s);
    repaint();
}

void otfinstWindow::PushButton6_Action()
{
    const Otfinst::SheetArguments sheet = Otfinst::sheetArguments(
        TextField3->text(), TextField4->text(), TextField5->text(), installed, Module1::texmfvar,
        CheckBox1[0]->isChecked(), CheckBox1[1]->isChecked(), CheckBox1[2]->isChecked());
    if (!sheet.error.isEmpty()) {
        Ui::message(sheet.error);
        return;
    }
    Module1::makesample(sheet.berry, sheet.package, sheet.mapfile, sheet.encoding);
}

bool otfinstWindow::checkNames(const QString& berry)
{
    const QString vendorName = TextField5->text().trimmed();
    for (const QString& name : {berry, shortname, vendorName}) {
        if (name.isEmpty() && name == vendorName)
            continue;
        if (!Otfinst::isPlainComponent(name)) {
            Ui::message(u"The name '"_s + name +
                        u"' cannot name a folder: use letters, digits, '.', '_' and '-' only."_s);
            return false;
        }
    }
    return true;
}

bool otfinstWindow::prepareFdFolder()
{
    const QString typed = TextField4->text();
    const QString shown = Module1::texmfhome + typed;
    log(u"Trying to set localfontsdir to "_s + shown);
    const QString folder = QDir::cleanPath(Module1::texmfhome + u'/' + typed.trimmed());
    if (Module1::texmfhome.isEmpty() || !Module1::pathIsUnder(folder, Module1::texmfhome)) {
        log(u"Cannot create folder ${TEXMFHOME}"_s + typed);
        Ui::message(Module1::logs);
        return false;
    }
    const QDir dir(folder);
    if (!dir.exists()) {
        log(u"Creating localfontsdir"_s);
        QDir().mkpath(folder);
        return true;
    }
    if (dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return true;
    log(u"There are already files in "_s + shown +
        u"\nRemove them so they don't interfere with installation?"_s);
    if (!Ui::question(Module1::logs))
        return true;
    // Only a folder of a family's own is emptied: never TEXMFHOME or its top folders.
    if (!Otfinst::mayEmptyFdFolder(folder, Module1::texmfhome))
        Ui::message(u"The files in "_s + folder +
                    u" stay: it is not a folder at least two levels inside TEXMFHOME."_s);
    else if (!Otfinst::removePlainFiles(folder))
        Ui::message(u"Could not remove every file in "_s + folder);
    return true;
}

void otfinstWindow::moveLogTo(const QString& folder)
{
    Module1::endjoblog();
    const QString moved = QDir(folder).filePath(u"logfile.txt"_s);
    if (!Module1::logfile.isEmpty() && QFileInfo::exists(Module1::logfile))
        QFile::rename(Module1::logfile, moved);
    Module1::makelogfile(folder);
}

QString otfinstWindow::scaleText()
{
    const QString typed = TextField1->text().trimmed();
    if (typed == u"-1"_s || typed == u"-2"_s) {
        const Otfinst::ScaleFactor factor =
            Otfinst::computeScale(fontfolder, fontfilename, typed == u"-2"_s ? 2 : 1);
        if (factor.text.isEmpty()) {
            Ui::message(u"No scale factor was computed, and 1.0 is used: "_s + factor.error);
            return u"1.0"_s;
        }
        TextField1->setText(factor.text);
        return factor.text;
    }
    if (typed.isEmpty() || typed == u"1"_s || typed == u"1.0"_s || typed == u"1."_s)
        return u"1.0"_s;
    return typed;
}

void otfinstWindow::Listbox1_CellClick(int row)
{
    mrow = row;
}

void otfinstWindow::Listbox1_ConstructContextualMenu(QMenu* menu)
{
    menu->addAction(u"Font info"_s)->setData(1);
    menu->addAction(u"Font features"_s)->setData(2);
}

bool otfinstWindow::Listbox1_ContextualMenuAction(QAction* item)
{
    if (mrow < 0 || mrow >= Listbox1->rowCount())
        return false;
    const QString font = Listbox1->cell(mrow, 0).trimmed();
    if (font.isEmpty())
        return false;
    const int tag = item->data().toInt();
    if (tag == 1 || tag == 2) {
        const QString option = tag == 1 ? u"--info"_s : u"--features"_s;
        Ui::message(otfinfo(fontfolder, {option}, font, false));
    }
    return true;
}

class otfinstWindow* otfinstWindow()
{
    static QPointer<class otfinstWindow> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class otfinstWindow; });
}
