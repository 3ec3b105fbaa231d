#include "core/joblog.h"

#include "core/crashnote.h"
#include "core/module1.h"
#include "platform/textbytes.h"
#include "platform/ui.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

const QString kLogName = u"logfile.txt"_s;
constexpr int kLogMode = 0644;

bool isBlank(const QString& line)
{
    return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

// The part of the name after the last ".", the whole name when it has none.
QString extensionOf(const QString& name)
{
    return name.mid(name.lastIndexOf(u'.') + 1);
}

bool containsExtension(const QString& folder, const QStringList& wanted)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            if (containsExtension(entry.filePath(), wanted))
                return true;
        } else if (wanted.contains(extensionOf(entry.fileName()), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool makelogfile(const Platform::WorkFolder& folder)
{
    // Its name, for texts: the log itself is opened through the handle.
    logfile = QDir(folder.shownPath()).filePath(kLogName);
    if (logtos)
        return true;
    auto file = std::make_unique<QFile>();
    // Beside scripts the program runs, as root too: whatever the umask, no
    // one else may write what it tells of them. The umask may take more.
    if (!Platform::openJobFile(folder, kLogName, Platform::JobFile::Append, file.get(), kLogMode))
        return false;
    logtos = std::move(file);
    noteJobLog(logfile);
    return true;
}

bool makelogfile(const QString& folder)
{
    QString refusal;
    const Platform::WorkFolder checked = Platform::jobParent(folder, &refusal);
    if (!checked.isNull())
        makelogfile(checked);
    // Named as the caller names the folder, which may be a link to it.
    logfile = QDir(folder).filePath(kLogName);
    if (checked.isNull() && !logtos)
        Ui::message(!refusal.isEmpty() ? refusal
                                       : u"Could not open the log file "_s + logfile +
                                             u": there is no folder "_s + folder);
    return logtos != nullptr;
}

void addtolog()
{
    if (!logtos)
        return;
    logtos->write(logs.toUtf8() + '\n');
    logtos->flush();
}

void endjoblog()
{
    if (!logtos)
        return;
    logtos->close();
    logtos.reset();
}

QStringList readLines(const QString& file)
{
    if (!QFileInfo(file).isFile())
        return {};
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    QString text = Platform::textOfBytes(input.readAll());
    text.replace("\r\n"_L1, "\n"_L1);
    text.replace(u'\r', u'\n');
    QStringList fileLines = text.split(u'\n');
    while (!fileLines.isEmpty() && isBlank(fileLines.last()))
        fileLines.removeLast();
    return fileLines;
}

void readfile(const QString& file)
{
    lines = readLines(file);
}

bool searchfolder(const QString& folder, const QString& extensions)
{
    return containsExtension(folder, extensions.split(u'\t'));
}

} // namespace Module1
