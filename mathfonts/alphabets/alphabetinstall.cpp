#include "mathfonts/alphabets/alphabetinstall.h"

#include "core/module1.h"
#include "core/shell.h"
#include "platform/ui.h"
#include "tds/treemovecommands.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Alphabets {

namespace {

// Copies every file below tds to the same place below target, making the
// folders on the way; false after telling which file could not be copied.
bool copyTreeInto(const QString& tds, const QString& target)
{
    const QDir source(tds);
    QDirIterator it(tds, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString copy = QDir(target).filePath(source.relativeFilePath(file));
        if (!QDir().mkpath(QFileInfo(copy).path()) ||
            (QFileInfo(copy).isFile() && !QFile::remove(copy)) || !QFile::copy(file, copy)) {
            Ui::message(u"Unable to copy "_s + QDir::toNativeSeparators(file) + u" to "_s +
                        QDir::toNativeSeparators(copy));
            return false;
        }
    }
    return true;
}

} // namespace

QString systemCopyCommand(const QString& tds, const QString& texmflocal)
{
    return Tds::copyToTargetCommand(tds, texmflocal, true);
}

QString systemListCommand(const QString& texmflocal)
{
    return Tds::mktexlsrCommand(texmflocal);
}

bool installAlphabet(const QString& workFolder, bool useAdmin)
{
    const QString tds = QDir(workFolder).filePath(u"TDS"_s);
    if (workFolder.isEmpty() || !QFileInfo(tds).isDir()) {
        Ui::message(u"No TDS found in "_s + QFileInfo(workFolder).fileName() +
                    u" -cannot perform the installation."_s);
        return false;
    }
    if (!useAdmin)
        return copyTreeInto(tds, Module1::texmfhome);
    Module1::doSudo(systemCopyCommand(tds, Module1::texmflocal));
    if (Module1::sudoStatus != 0) {
        Ui::message(u"The alphabet could not be copied into "_s + Module1::texmflocal +
                    u"; its file list was not renewed."_s);
        return false;
    }
    Module1::doSudo(systemListCommand(Module1::texmflocal));
    if (Module1::sudoStatus != 0) {
        Ui::message(u"mktexlsr could not renew the file list of "_s + Module1::texmflocal + u'.');
        return false;
    }
    return true;
}

} // namespace Alphabets
