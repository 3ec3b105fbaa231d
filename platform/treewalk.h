#pragma once
// The one walk of folder trees that every search by name uses. It reads the
// folders' entries with their types, so that an entry costs no status call
// unless it is a link, and hands each entry's name to the caller's test
// before a path is made of it.
#include <QByteArrayList>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>

namespace Platform {

struct WalkEntry {
    QByteArrayView path; // the whole path, in the file system's bytes
    QByteArrayView name; // its last component, ended by a NUL byte
    bool isFolder;       // a folder, or a link to one
    bool isLink;         // a symbolic link (whatever it points to)
    bool isSpecial;      // a pipe, socket or device: no file, folder or link
};

struct TreeWalk {
    // The entries taken. Every entry that is not a folder when unset.
    std::function<bool(const WalkEntry&)> wanted;
    // The folders entered, by their entry; every folder when unset. It is
    // asked only for folders that are no link: links found inside the trees
    // are never followed.
    std::function<bool(const WalkEntry&)> enter;
    // When it expires the walk stops and keeps what it found.
    QDeadlineTimer deadline{QDeadlineTimer::Forever};
};

struct WalkResult {
    QStringList paths; // in byte order; a folder named twice gives its paths twice
    // The same paths in the file system's bytes, which paths loses where a
    // name is no UTF-8: such bytes decode to U+FFFD.
    QByteArrayList pathBytes;
    QStringList unreadable; // the folders that could not be read, with the reason
    bool cutShort = false;  // the deadline stopped the walk
};

// Walks the trees below folders. A named folder that is a link is followed;
// relative ones are taken from the current folder; missing or empty ones
// give nothing and are no failure.
WalkResult walkTrees(const QStringList& folders, const TreeWalk& walk = {});

// The bytes of folder's absolute path, cleaned, as the walks read it.
std::string walkPath(const QString& folder);
// Whether path a comes before path b in the walks' order, that of their bytes.
inline bool byteOrder(const QByteArray& a, const QByteArray& b)
{
    return std::string_view(a.constData(), std::size_t(a.size())) <
           std::string_view(b.constData(), std::size_t(b.size()));
}

// Reads the entries of one folder, not those below it, and hands each to each
// (the path and name views are valid during the call only) until it returns
// false. folder is the folder's path in bytes; it is lengthened by each
// entry's name during the call and restored. A folder that vanished or is no
// folder gives no entries and is no failure; any other folder that cannot be
// read gives false and the reason in error.
bool readFolder(std::string& folder, const std::function<bool(const WalkEntry&)>& each,
                QString* error);

// Whether name matches pattern as find's -iname compares them ("*", "?" and
// "[...]" are wild cards; case ignored).
bool nameMatches(const QByteArray& pattern, const WalkEntry& entry);

} // namespace Platform
