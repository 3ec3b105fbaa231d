/*
 * Gathers the findings of a duplicate search in memory as UTF-8 text and writes them out in one
 * go. Notes and groups may be added in any order, since save puts all notes ahead of the groups.
 */
#include "catalogue/duplicatereport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFirstNumber = 1000;
constexpr int kLastNumber = 9999;
// Draws before the free numbers are searched in order.
constexpr int kDraws = 1000;

QString reportName(int number)
{
    return u"dups%1.txt"_s.arg(number);
}

bool isTaken(const QDir& folder, int number)
{
    const QFileInfo info(folder.filePath(reportName(number)));
    // exists() follows links and is false for a dangling one, hence the second test.
    return info.exists() || info.isSymLink();
}

} // namespace

QString DuplicateReport::chooseName(const QString& folder, const std::function<int()>& draw)
{
    const QDir dir(folder);
    for (int i = 0; i < kDraws; ++i) {
        const int number = draw();
        if (!isTaken(dir, number))
            return reportName(number);
    }
    // Draws can repeat and miss a free number; this pass tries each once, so an empty result means
    // none was free.
    for (int number = kFirstNumber; number <= kLastNumber; ++number) {
        if (!isTaken(dir, number))
            return reportName(number);
    }
    return {};
}

int DuplicateReport::drawNumber()
{
    // bounded() excludes its upper end, so + 1 lets 9999 be drawn.
    return QRandomGenerator::global()->bounded(kFirstNumber, kLastNumber + 1);
}

void DuplicateReport::addNote(const QString& line)
{
    m_notes += line.toUtf8() + '\n';
}

void DuplicateReport::addGroup(const QStringList& paths)
{
    for (const QString& path : paths)
        m_body += path.toUtf8() + '\n';
    m_body += '\n';
    ++m_groups;
}

bool DuplicateReport::save(const Platform::WorkFolder& folder, const QString& name,
                           QString* error) const
{
    QByteArray text = "Possible duplicate files in the texmf trees\n\n";
    if (!m_notes.isEmpty())
        text += m_notes + '\n';
    text += m_body;
    QFile file;
    if (!Platform::openJobFile(folder, name, Platform::JobFile::New, &file, error))
        return false;
    // Writes are buffered: flush() brings out an error such as a full disk while it can still be
    // reported.
    if (file.write(text) == text.size() && file.flush())
        return true;
    *error = u"Cannot write the report %1: %2"_s.arg(QDir(folder.shownPath()).filePath(name),
                                                     file.errorString());
    return false;
}
