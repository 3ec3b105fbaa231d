#include "core/lsrsections.h"

#include "platform/treewalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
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

// What a walk lists: the names in each folder (keyed by the folder's path)
// and the folders entered, as the file system's bytes.
struct Listing {
    QHash<QByteArray, std::vector<QByteArray>> children;
    QSet<QByteArray> entered;
};

// The folder sections of one walk, from folder down, each folder's names in
// byte order, as ls gives them.
void emitSections(const QByteArray& folder, const QByteArray& parent, Listing& listing,
                  const LsrRawSink& sink)
{
    const auto found = listing.children.find(folder);
    std::vector<QByteArray> names;
    if (found != listing.children.end())
        names = std::move(*found);
    std::sort(names.begin(), names.end());
    LsrRawSection section{parent, {names.begin(), names.end()}};
    sink(section);
    const QByteArray prefix = parent == "/" ? parent : parent + '/';
    QByteArray path = folder + '/'; // each name's path in turn, in one buffer
    const qsizetype length = path.size();
    for (const QByteArray& name : names) {
        path.resize(length);
        path.append(name);
        if (listing.entered.contains(path))
            emitSections(path, prefix + name, listing, sink);
    }
}

// Hands sink the sections as text.
LsrRawSink asText(const LsrSink& sink)
{
    return [&sink](const LsrRawSection& raw) {
        LsrSection section;
        section.parent = raw.parent.isNull() ? QString() : QString::fromUtf8(raw.parent);
        section.entries.reserve(qsizetype(raw.entries.size()));
        for (const QByteArrayView entry : raw.entries)
            section.entries << QString::fromUtf8(entry);
        sink(section);
    };
}

} // namespace

bool readLsrBytes(const QString& path, QByteArray& bytes, QString* error)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        *error = u"cannot read %1 (%2)"_s.arg(path, file.errorString());
        return false;
    }
    return true;
}

QByteArrayView lsrBody(QByteArrayView bytes)
{
    qsizetype position = 0;
    nextLine(bytes, position); // the banner
    return bytes.sliced(position);
}

void forEachLsrSection(QByteArrayView body, const LsrRawSink& sink)
{
    qsizetype position = 0;
    LsrRawSection section;
    while (position < body.size()) {
        const QByteArrayView heading = nextLine(body, position);
        if (heading.isEmpty())
            continue; // a stray empty line between sections
        section.parent = parentOf(heading);
        section.entries.clear();
        while (position < body.size()) {
            const QByteArrayView entry = nextLine(body, position);
            if (entry.isEmpty())
                break;
            section.entries.push_back(entry);
        }
        sink(section);
    }
}

std::vector<QByteArrayView> splitLsrBody(QByteArrayView body, int parts)
{
    std::vector<QByteArrayView> pieces;
    qsizetype start = 0;
    for (int part = 1; part < parts; ++part) {
        // The first empty line at or after the even share: the line after it
        // is read as a heading, as it would be after that line in one piece.
        // (Lines that end in CR LF give no cut; the piece just grows.)
        const qsizetype share = std::max(start, body.size() * part / parts);
        const qsizetype empty = body.indexOf(QByteArrayView("\n\n"), share);
        if (empty < 0)
            break;
        pieces.push_back(body.sliced(start, empty + 2 - start));
        start = empty + 2;
    }
    pieces.push_back(body.sliced(start));
    return pieces;
}

bool readLsrFile(const QString& path, const LsrRawSink& sink, QString* error)
{
    QByteArray bytes;
    if (!readLsrBytes(path, bytes, error))
        return false;
    forEachLsrSection(lsrBody(bytes), sink);
    return true;
}

bool readLsrFile(const QString& path, const LsrSink& sink, QString* error)
{
    return readLsrFile(path, asText(sink), error);
}

bool listTreeAsLsr(const QString& root, const LsrRawSink& sink, QString* error)
{
    const QFileInfo top(root);
    if (!top.isDir() || !top.isReadable() || !top.isExecutable()) {
        *error = u"cannot read the folder %1"_s.arg(root);
        return false;
    }
    // One walk takes every name that ls lists (none beginning with ".") and
    // enters every folder it lists, links to folders excepted. The names are
    // kept here, by folder, so the walk itself keeps no paths.
    Listing listing;
    Platform::TreeWalk walk;
    walk.wanted = [&listing](const Platform::WalkEntry& entry) {
        if (entry.name.startsWith('.'))
            return false;
        const QByteArrayView folder = entry.path.first(entry.path.size() - entry.name.size() - 1);
        auto found = listing.children.find(QByteArray::fromRawData(folder.data(), folder.size()));
        if (found == listing.children.end())
            found = listing.children.insert(folder.toByteArray(), {});
        found->push_back(entry.name.toByteArray());
        return false;
    };
    walk.enter = [&listing](const Platform::WalkEntry& entry) {
        if (entry.name.startsWith('.'))
            return false;
        listing.entered.insert(entry.path.toByteArray());
        return true;
    };
    const QString folder = QDir::cleanPath(top.absoluteFilePath());
    Platform::walkTrees({folder}, walk);
    emitSections(QFile::encodeName(folder), "/", listing, sink);
    return true;
}

bool listTreeAsLsr(const QString& root, const LsrSink& sink, QString* error)
{
    return listTreeAsLsr(root, asText(sink), error);
}
