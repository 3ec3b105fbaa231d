#include "core/lsrsections.h"

#include "platform/treewalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// The next line of bytes from position (its line end removed); moves position
// past it.
QByteArrayView nextLine(QByteArrayView text, qsizetype& position)
{
    if (position >= text.size())
        return {};
    const char* start = text.data() + position;
    const auto* end =
        static_cast<const char*>(std::memchr(start, '\n', std::size_t(text.size() - position)));
    const qsizetype length = end ? end - start : text.size() - position;
    position = end ? position + length + 1 : text.size();
    QByteArrayView line(start, length);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// The heading "./fonts/tfm:" names the folder "/fonts/tfm"; "./:" the top one.
QByteArrayView parentOf(QByteArrayView heading)
{
    if (heading.size() < 2)
        return {};
    return heading.sliced(1, heading.size() - 2);
}

// The folder sections of one walk, from folder down: the names listed in
// each folder (children, keyed by the folder's path) and the folders entered.
void emitSections(const QString& folder, const QString& parent,
                  const QHash<QString, QStringList>& children, const QSet<QString>& entered,
                  const LsrSink& sink)
{
    LsrSection section{parent, children.value(folder)};
    sink(section);
    const QString prefix = parent == "/"_L1 ? parent : parent + u'/';
    for (const QString& name : std::as_const(section.entries)) {
        const QString path = folder + u'/' + name;
        if (entered.contains(path))
            emitSections(path, prefix + name, children, entered, sink);
    }
}

} // namespace

bool readLsrFile(const QString& path, const LsrRawSink& sink, QString* error)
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
    LsrRawSection section;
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
            section.entries.push_back(entry);
        }
        sink(section);
    }
    return true;
}

bool readLsrFile(const QString& path, const LsrSink& sink, QString* error)
{
    LsrSection section;
    return readLsrFile(path, LsrRawSink([&section, &sink](const LsrRawSection& raw) {
                           section.parent =
                               raw.parent.isNull() ? QString() : QString::fromUtf8(raw.parent);
                           section.entries.clear();
                           for (const QByteArrayView entry : raw.entries)
                               section.entries << QString::fromUtf8(entry);
                           sink(section);
                       }),
                       error);
}

bool listTreeAsLsr(const QString& root, const LsrSink& sink, QString* error)
{
    const QFileInfo top(root);
    if (!top.isDir() || !top.isReadable() || !top.isExecutable()) {
        *error = u"cannot read the folder %1"_s.arg(root);
        return false;
    }
    // One walk takes every name that ls lists (none beginning with ".") and
    // enters every folder it lists, links to folders excepted.
    QSet<QString> entered;
    Platform::TreeWalk walk;
    walk.wanted = [](const Platform::WalkEntry& entry) { return !entry.name.startsWith('.'); };
    walk.enter = [&entered](const Platform::WalkEntry& entry) {
        if (entry.name.startsWith('.'))
            return false;
        entered.insert(QFile::decodeName(entry.path.toByteArray()));
        return true;
    };
    const QString folder = QDir::cleanPath(top.absoluteFilePath());
    // In byte order, so each folder's names come in the order ls gives them.
    QHash<QString, QStringList> children;
    for (const QString& path : Platform::walkTrees({folder}, walk).paths) {
        const qsizetype slash = path.lastIndexOf(u'/');
        children[path.left(slash)] << path.mid(slash + 1);
    }
    emitSections(folder, u"/"_s, children, entered, sink);
    return true;
}
