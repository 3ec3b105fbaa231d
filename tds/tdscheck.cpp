/*
 * Checks the top level of the staged folder in Module1::tmpfolder, removing stray files and
 * putting each doubt to the user through the report callback. The answer comes back in m_result,
 * where 1 means go on and any other value ends the run with false. The user may change the folder
 * while a report is open, so the main steps look it up and list it again after a go-ahead.
 */
#include "tds/tdscheck.h"

#include "core/module1.h"
#include "core/shell.h"
#include "platform/shq.h"
#include "platform/ui.h"
#include "tds/folderitems.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kChangesFirst = u"You may make changes before pressing Continue."_s;

bool isLsr(const QString& name)
{
    return name.compare("ls-R"_L1, Qt::CaseInsensitive) == 0;
}

} // namespace

TdsCheck::TdsCheck(Platform::WorkFolder documents, const QStringList& toplevel, int& result,
                   Report report)
    : m_documents(std::move(documents)), m_toplevel(toplevel), m_result(result),
      m_report(std::move(report))
{}

QString TdsCheck::deleteLsrCommand(const QString& workFolder, const QString& lsrName)
{
    return u"/usr/bin/sudo /bin/rm -f  "_s + shq(workFolder + u'/' + lsrName);
}

bool TdsCheck::run(const QString& name)
{
    m_name = name;
    if (!tidyTopLevel())
        return false;
    // An ordinary file was reported and accepted. The 1 is cleared afterwards so that it cannot
    // pass for the answer to a later report.
    if (m_result == 1) {
        if (!rereadWorkFolder())
            return false;
        m_result = 0;
    }
    QStringList names = Tds::subfolderNames(Module1::tmpfolder);
    if (!Tds::holdsMainFolder(names)) {
        if (!ask(u"A TDS should always contain a 'fonts' or a 'tex' subfolder at "
                 "the top level.\n"_s +
                 kChangesFirst))
            return false;
        if (!rereadWorkFolder())
            return false;
        m_result = 0;
        // The main folder test is not repeated: the user's go-ahead stands even if "fonts" and
        // "tex" are still absent.
        names = Tds::subfolderNames(Module1::tmpfolder);
    }
    return checkFolderNames(names);
}

bool TdsCheck::tidyTopLevel()
{
    for (const QFileInfo& item : Tds::folderItems(Module1::tmpfolder)) {
        if (item.isDir())
            continue;
        if (item.fileName().startsWith(u'.')) {
            QFile::remove(item.filePath());
        } else if (isLsr(item.fileName())) {
            deleteLsr(item.fileName());
        } else {
            // One report covers every ordinary file at the top.
            return ask(u"A TDS normally has only folders at the top level. Ordinary "
                       "files should be placed inside those folders. \n"_s +
                       kChangesFirst);
        }
    }
    return true;
}

void TdsCheck::deleteLsr(const QString& name)
{
    // A plain unlink comes first, so a password is needed only when permission is refused. Other
    // errors, such as a file already gone, end quietly.
    const QString path = Module1::tmpfolder + u'/' + name;
    if (::unlink(QFile::encodeName(path).constData()) == 0 || (errno != EACCES && errno != EPERM))
        return;
    if (Ui::riskyQuestion(u"OK to delete a  misplaced ls-R file in "_s + Module1::tmpfolder +
                          u"?\nA password will be required."_s))
        Module1::doSudo(Platform::Chain::cut(deleteLsrCommand(Module1::tmpfolder, name)));
}

// Case is ignored, so "Fonts" matches "fonts". Each unknown name gets its own report, and the
// first refusal stops the loop.
bool TdsCheck::checkFolderNames(const QStringList& names)
{
    for (const QString& name : names) {
        if (m_toplevel.contains(name, Qt::CaseInsensitive))
            continue;
        if (!ask(u"The folder name '"_s + name +
                 u"' is not normally used in the top level a TDS.\nPlease confirm "
                 "that this is indeed a TDS for a font. You may make changes "
                 "before pressing OK."_s))
            return false;
    }
    return true;
}

bool TdsCheck::rereadWorkFolder()
{
    // On failure Module1::tmpfolder is left empty, so callers must stop there.
    Module1::tmpfolder = m_documents.checkedFilePath(m_name);
    return !Module1::tmpfolder.isEmpty();
}

bool TdsCheck::ask(const QString& text)
{
    // The report must set m_result before it returns, as it is read straight after.
    m_report(text);
    return m_result == 1;
}
