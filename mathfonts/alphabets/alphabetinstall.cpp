#include "mathfonts/alphabets/alphabetinstall.h"

#include "core/module1.h"
#include "core/shell.h"
#include "platform/namequery.h"
#include "platform/treefolder.h"
#include "platform/ui.h"
#include "tds/stagedtree.h"
#include "tds/treeinstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Alphabets {

namespace {

// Copies every file below tds to the same place below target, making the
// folders on the way; false after telling which file could not be copied.
bool copyTreeInto(const QString& tds, const QString& target)
{
    // The copies keep the modes given here, and the folders made get a
    // tree's: whatever the umask, nothing installed is writable by others.
    if (!Tds::normaliseModes(tds)) {
        Ui::message(u"The permissions of the tree in "_s + tds +
                    u" could not be set: nothing was copied into "_s + target + u'.');
        return false;
    }
    const QDir source(tds);
    for (const QString& file : Platform::nameQuery({tds}, u"*"_s).paths) {
        const QString copy = QDir(target).filePath(source.relativeFilePath(file));
        if (!Platform::makeTreeFolder(QFileInfo(copy).path()) ||
            (QFileInfo(copy).isFile() && !QFile::remove(copy)) || !QFile::copy(file, copy)) {
            Ui::message(u"Unable to copy "_s + QDir::toNativeSeparators(file) + u" to "_s +
                        QDir::toNativeSeparators(copy));
            return false;
        }
    }
    return true;
}

} // namespace

bool installAlphabet(const Platform::WorkFolder& workFolder, bool useAdmin)
{
    const QString tds = workFolder.isNull() ? QString() : workFolder.checkedFilePath(u"TDS"_s);
    if (!workFolder.isNull() && tds.isEmpty())
        return false;
    if (!QFileInfo(tds).isDir()) {
        Ui::message(u"No TDS found in "_s + QFileInfo(workFolder.shownPath()).fileName() +
                    u" -cannot perform the installation."_s);
        return false;
    }
    if (!useAdmin)
        return copyTreeInto(tds, Module1::texmfhome);
    // The copy and mktexlsr go over in one hand-over: the user is asked once,
    // and a failed copy stops mktexlsr.
    const Tds::TreeInstall install(Tds::installTarget(Tds::Tree::System), {},
                                   u"the math alphabet"_s);
    // Root reads the tree only from the folder the build made.
    const Platform::Chain lines = install.copySteps(workFolder, u"TDS"_s);
    return !lines.isEmpty() && Module1::runPrivilegedChain(
                                   lines, Module1::HandOverWay::ByPreference, install.installs());
}

} // namespace Alphabets
