#include "catalogue/duplicatereport.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {

constexpr int kFirstNumber = 1000;
constexpr int kLastNumber = 9999;
// Draws before the free numbers are searched in order.
constexpr int kDraws = 1000;

QString reportName(int number)
{
    return QStringLiteral("dups%1.txt").arg(number);
}

bool isTaken(const QDir& folder, int number)
{
    return QFileInfo::exists(folder.filePath(reportName(number)));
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
    for (int number = kFirstNumber; number <= kLastNumber; ++number) {
        if (!isTaken(dir, number))
            return reportName(number);
    }
    return {};
}

int DuplicateReport::drawNumber()
{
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

bool DuplicateReport::save(const QString& path, QString* error) const
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("Possible duplicate files in the texmf trees\n\n");
        if (!m_notes.isEmpty())
            file.write(m_notes + '\n');
        file.write(m_body);
        if (file.commit())
            return true;
    }
    *error = QStringLiteral("Cannot write the report %1: %2").arg(path, file.errorString());
    return false;
}
