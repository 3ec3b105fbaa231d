/*
 * Gathers what the FontSite window needs in a fixed order: the support place, the second info file
 * beside the first, the CD place, then the parsing of both texts. Both places run through locate,
 * which takes its messages and its two search functions from a Search record, so they differ in
 * data alone. A place or second info file that is not found ends the set-up with a message, while
 * entries too short to read are merely logged.
 */
#include "installers/afm2tfm/fontsitesetup.h"

#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "installers/afm2tfm/fontsiteplaces.h"
#include "platform/ui.h"
#include "platform/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace FontSite {

namespace {

// The texts of one of the two places.
struct Search {
    QLatin1StringView key; // the preference that remembers the file
    QString file;          // the file's name
    QString question;      // nothing found by name
    QString noAnswer;      // the user chose nothing
    QString notInPlace;    // found, but not in its layout
    Place (*find)(const QString& remembered);
    Place (*placeOf)(const QStringList& files);
};

// The place, remembered when it changed; nothing after telling the user.
std::optional<Place> locate(const Search& search)
{
    const QString remembered = BPrefs::textValue(search.key);
    Place place = search.find(remembered);
    if (place.found == Place::Found::NoFile) {
        // A no to the question leaves the path empty, so it ends in the same message as choosing
        // nothing.
        const QString chosen =
            Ui::question(search.question)
                ? Ui::chooseFile(u"Choose "_s + search.file, QDir::homePath(), search.file)
                : QString();
        if (chosen.isEmpty()) {
            Ui::message(search.noAnswer);
            return std::nullopt;
        }
        // A file picked by hand has to pass the same layout rule as one that was found.
        place = search.placeOf({chosen});
    }
    if (place.found != Place::Found::Yes) {
        Ui::message(search.notInPlace);
        return std::nullopt;
    }
    // Reached only with a complete place, so a failed search leaves the remembered path alone, and
    // an unchanged one needs no save.
    if (place.file != remembered) {
        BPrefs::setValue(search.key, place.file);
        BPrefs::Save();
    }
    return place;
}

QString textOf(const QString& path)
{
    // A file that cannot be opened reads as empty text.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void logSkipped(const QStringList& names)
{
    if (names.isEmpty())
        return;
    // A log that was already open is written to but left open for its owner; one opened here is
    // closed again below.
    const bool open = Module1::logtos != nullptr;
    if (!open) {
        const Platform::WorkFolder documents =
            Platform::documents(u"The log cannot be written in %1: it is no folder."_s);
        // Without a usable folder the names go unlogged and the set-up still goes on.
        if (documents.isNull())
            return;
        Module1::makelogfile(documents);
    }
    for (const QString& name : names) {
        Module1::logs = u"fs500tex: the description of \""_s + name +
                        u"\" is too short to read; it is left out."_s;
        Module1::addtolog();
    }
    if (!open)
        Module1::endjoblog();
}

} // namespace

std::optional<Setup> setUp()
{
    const std::optional<Place> support =
        locate({PrefKey::fontsiteInfo.name, u"fs500tex.info-1"_s,
                u"Cannot find file fs500tex.info-1 that should be part of the fontsite support "
                "folder. Search manually?"_s,
                u"Perhaps you need to download the files---see documentation."_s,
                u"Unable to find Fontsite support files. Please download them to your hard drive "
                "and start again."_s,
                findSupport, supportPlace});
    if (!support)
        return std::nullopt;
    // The second info file is not searched for: it has to lie beside the first, however that one
    // was found.
    const QString info2 = QFileInfo(support->file).path() + u"/fs500tex.info-2"_s;
    if (!QFileInfo(info2).isFile()) {
        Ui::message(u"Did not find file fs500tex.info-2 in sam folder as fs500tex.info-1. "
                    "Please rectify."_s);
        return std::nullopt;
    }
    // The support place is saved by now, so giving up on the CD does not lose it for the next run.
    const std::optional<Place> cd =
        locate({PrefKey::fontsiteCD.name, u"FontSite 500 CD.pdf"_s,
                u"Cannot find file 'FontSite 500 CD.pdf' that should be part of the fontsite CD. "
                "Search manually?"_s,
                u"Perhaps you need to purchase the font CD---see documentation."_s,
                u"Unable to find Fontsite 500 CD. Please copy the CD to your hard drive and start "
                "again."_s,
                findCd, cdPlace});
    if (!cd)
        return std::nullopt;
    Setup setup{support->folder, cd->folder, readCatalogue(textOf(support->file), textOf(info2))};
    logSkipped(setup.catalogue.skipped);
    return setup;
}

} // namespace FontSite
