#include "core/lsrsections.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The next line of bytes from position (its line end removed); moves position
// past it.
QByteArrayView nextLine(QByteArrayView text, qsizetype& position)
{
    const qsizetype end = text.indexOf('\n', position);
    const qsizetype stop = end < 0 ? text.size() : end;
    QByteArrayView line = text.sliced(position, stop - position);
    position = end < 0 ? text.size() : end + 1;
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// The heading "./fonts/tfm:" names the folder "/fonts/tfm"; "./:" the top one.
QString parentOf(QByteArrayView heading)
{
    if (heading.size() < 2)
        return {};
    return QString::fromUtf8(heading.sliced(1, heading.size() - 2));
}

void listFolder(const QString& folder, const QString& parent, const LsrSink& sink)
{
    QFileInfoList items = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::vector<std::pair<QByteArray, QFileInfo>> sorted;
    sorted.reserve(std::size_t(items.size()));
    for (const QFileInfo& item : std::as_const(items))
        sorted.emplace_back(QFile::encodeName(item.fileName()), item);
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    LsrSection section{parent, {}};
    section.entries.reserve(qsizetype(sorted.size()));
    for (const auto& [bytes, item] : sorted)
        section.entries << item.fileName();
    sink(section);

    const QString prefix = parent == "/"_L1 ? parent : parent + u'/';
    for (const auto& [bytes, item] : sorted) {
        if (item.isDir() && !item.isSymLink())
            listFolder(item.filePath(), prefix + item.fileName(), sink);
    }
}

} // namespace

bool readLsrFile(const QString& path, const LsrSink& sink, QString* error)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        *error = u"cannot read %1 (%2)"_s.arg(path, file.errorString());
        return false;
    }

    const QByteArrayView text(bytes);
    qsizetype position = 0;
    nextLine(text, position); // the banner
    LsrSection section;
    while (position < text.size()) {
        const QByteArrayView heading = nextLine(text, position);
        if (heading.isEmpty())
            continue; // a stray empty line between sections
        section.parent = parentOf(heading);
        section.entries.clear();
        while (position < text.size()) {
            const QByteArrayView entry = nextLine(text, position);
            if (entry.isEmpty())
                break;
            section.entries << QString::fromUtf8(entry);
        }
        sink(section);
    }
    return true;
}

bool listTreeAsLsr(const QString& root, const LsrSink& sink, QString* error)
{
    const QFileInfo top(root);
    if (!top.isDir() || !top.isReadable() || !top.isExecutable()) {
        *error = u"cannot read the folder %1"_s.arg(root);
        return false;
    }
    listFolder(root, u"/"_s, sink);
    return true;
}
