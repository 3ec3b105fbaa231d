#pragma once
// The one walk of folder trees that every search by name uses. It reads the
// folders' entries with their types, so that an entry costs no status call
// unless it is a link, and hands each entry's name to the caller's test
// before a path is made of it.
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <functional>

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
    QStringList paths;      // in byte order; a folder named twice gives its paths twice
    QStringList unreadable; // the folders that could not be read, with the reason
    bool cutShort = false;  // the deadline stopped the walk
};

// Walks the trees below folders. A named folder that is a link is followed;
// relative ones are taken from the current folder; missing or empty ones
// give nothing and are no failure.
WalkResult walkTrees(const QStringList& folders, const TreeWalk& walk = {});

// Whether name matches pattern as find's -iname compares them ("*", "?" and
// "[...]" are wild cards; case ignored).
bool nameMatches(const QByteArray& pattern, const WalkEntry& entry);

} // namespace Platform
