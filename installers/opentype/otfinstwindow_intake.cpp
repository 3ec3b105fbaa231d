// The intake of a dropped font folder.
#include "installers/opentype/otfinstwindow.h"

#include "core/joblog.h"
#include "core/module1.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "core/usertreeslock.h"
#include "installers/opentype/fontintake.h"
#include "installers/opentype/otfinstwindow_parts.h"
#include "mainwindow/textwindow.h"
#include "platform/desktop.h"
#include "platform/listbox.h"
#include "platform/ui.h"
#include "platform/workfolder.h"
#include "tds/treemovecommands.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using OtfinstWindowParts::log;

void otfinstWindow::Listbox1_DropObject(const QStringList& paths)
{
    StaticText10->clear();
    // The window that took the drop stays where the user works.
    Desktop::instance().bringToFront(this);
    disarmSteps();
    fontfolder.clear();
    for (int i = 0; i < paths.size(); ++i) {
        if (i == 1) {
            Ui::message(u"You are permitted to drop only a single folder"_s);
            fontfolder.clear();
            break;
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
    if (fontfolder.isEmpty()) {
        startOver();
        return;
    }

    const Platform::WorkFolder documents =
        Platform::documents(u"The log cannot be written in %1: it is no folder."_s);
    if (documents.isNull()) {
        startOver();
        return;
    }
    Module1::makelogfile(documents);
    log(u"%%%%%% new program run %%%"_s);
    showLogPlace(Module1::tildePath(QDir(documents.shownPath()).filePath(u"logfile.txt"_s)));
    log(QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s));
    log(u"Dropped font folder "_s + fontfolder);
    listFonts();
    if (!fontfilename.isEmpty() && !readFlavour())
        return;
    if (!removeLeftovers())
        return;
    log(u"%% end of font list"_s);
    if (!parsepy() || fontfilename.isEmpty())
        return;
    readFontNames();
    proposeBerryAndScale();
    checkVendorMap();
    PushButton4->setEnabled(true);
    StaticText9->setText(u"Ready to run 'Prepare'"_s);
}

void otfinstWindow::disarmSteps()
{
    for (QPushButton* step : {PushButton4, PushButton1, PushButton2, PushButton3, PushButton6})
        step->setEnabled(false);
    srcfolder = {};
    fdFolder.clear();
    writtenFolders.clear();
    encbnd = 0;
    installed = false;
    installVendor.clear();
    StaticText9->clear();
}

void otfinstWindow::startOver()
{
    disarmSteps();
    fontfolder.clear();
    fontfilename.clear();
    Listbox1->deleteAllRows();
    fontfamily.clear();
    shortname.clear();
    vendor.clear();
    vendorId.clear();
    for (QLineEdit* field : {TextField1, TextField2, TextField3, TextField4, TextField5})
        field->clear();
    isPS = false;
    CheckBox2->setChecked(false);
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
    if (!Ui::riskyQuestion(text))
        return true;
    // The personal copies go in the program: the job holds the trees' lock.
    const Module1::UserTreesLock lock(!leftovers.personal.isEmpty());
    if (!lock.held())
        return false;
    for (const QString& path : leftovers.personal) {
        if (!QFile::remove(path)) {
            Ui::message(u"Error removing pfb files. Bailing out."_s);
            return false;
        }
    }
    if (leftovers.privileged.isEmpty())
        return true;
    // The removal and the ls-R of the trees it changed go over at once; once
    // the removal has begun, the ls-R follows it whatever a Stop says.
    Platform::Chain removal{
        {Otfinst::privilegedRemoveCommand(leftovers.privileged), Platform::StopRule::Commits}};
    for (const QString& tree : leftovers.privilegedTrees)
        removal.andThen({Tds::mktexlsrCommand(tree)});
    Module1::doSudo(removal);
    if (Module1::sudoStatus != 0) {
        Ui::message(u"Error removing pfb files. Bailing out."_s);
        return false;
    }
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
    // This family's own names: a name the font lacks is not the last family's.
    fontfamily.clear();
    vendor.clear();
    vendorId.clear();
    const QString info =
        OtfinstWindowParts::otfinfo(fontfolder, {u"--info"_s}, fontfilename.first(), true);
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
        // The previous family's name would make Prepare write this family under it.
        TextField3->clear();
        log(u"The font family '"_s + fontfamily + u"' has no berry name specified in otfinst.py"_s +
            u"\nYou must find this 3 character code and enter it manually."_s);
        Ui::message(Module1::logs);
    }
    const int scale = Otfinst::findRow(scaletable, fontfamily);
    if (scale >= 0)
        TextField1->setText(scaletable.at(scale).value);
}

bool otfinstWindow::readFlavour()
{
    isPS = Otfinst::hasCffTable(
        OtfinstWindowParts::otfinfo(fontfolder, {u"-q"_s, u"-t"_s}, fontfilename.first(), true));
    CheckBox2->setChecked(isPS);
    if (isPS)
        return true;
    // otftotfm would make fonts of it that pdfTeX refuses to embed
    // ("OTF fonts must be included entirely"), after every step said done.
    log(u"The font "_s + fontfilename.first() +
        u" is not PostScript flavored (it has no CFF table): pdfTeX cannot use the fonts "
        "otfinst would make of it. Drop a folder of PostScript-flavored OpenType fonts."_s);
    Ui::message(Module1::logs);
    startOver();
    StaticText9->setText(u"Refused: not PostScript-flavored fonts"_s);
    return false;
}

QString otfinstWindow::runVendor() const
{
    const QString typed = TextField5->text().trimmed();
    return typed.isEmpty() ? Otfinst::scriptVendor(vendorId) : typed;
}

namespace {

// Keeps a copy of a vendor map's one family as name + ".map" in Documents,
// which is not below TEXMFVAR's maps: "Install" takes the one map it finds
// there as the new family's, and "updmap" removes TEXMFVAR's fonts. The file
// is read and written through the gateway: a Documents others may write to is
// refused, and a link or anything but a plain file at the name is neither
// followed nor opened: the user is told that the map was not saved, and
// what has its name. A different file of that name is not replaced. What
// to tell the user when it was not saved, or "".
QString saveFamilyMap(const QString& name, const QByteArray& bytes)
{
    const QString file = name + u".map"_s;
    QString refusal;
    const Platform::WorkFolder folder = Platform::documents(&refusal);
    if (folder.isNull())
        return !refusal.isEmpty()
                   ? refusal
                   : u"Could not save "_s + file + u" in your Documents folder: it is no folder."_s;
    const QString target = QDir(folder.shownPath()).filePath(file);
    const auto notSaved = [&target](const QString& why) {
        return u"Could not save "_s + target + u": "_s + why;
    };
    if (!Otfinst::isPlainComponent(name))
        return notSaved(u"the name cannot name a file."_s);
    QFile saved;
    if (Platform::openJobFile(folder, file, Platform::JobFile::New, &saved, &refusal)) {
        if (saved.write(bytes) != bytes.size() || !saved.flush())
            return notSaved(saved.errorString());
        return {};
    }
    // Something has the name: the same text is the family's map saved before.
    if (!Platform::openJobFile(folder, file, Platform::JobFile::Read, &saved, &refusal)) {
        // Looked at only to tell why; nothing is opened through the name.
        const QFileInfo there(target);
        if (there.isSymLink())
            return notSaved(u"a symbolic link has that name, and it is not followed."_s);
        if (there.exists() && !there.isFile())
            return notSaved(u"something that is no plain file (a FIFO, a folder or a device) "
                            "has that name."_s);
        return refusal;
    }
    return saved.readAll() == bytes
               ? QString()
               : notSaved(u"a different file of that name is there already."_s);
}

} // namespace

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
                if (const QString error = saveFamilyMap(saved, bytes); error.isEmpty())
                    log(u"Saved the contents of "_s + path + u" as "_s + saved +
                        u".map in your Documents folder"_s);
                else
                    Ui::message(error);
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
