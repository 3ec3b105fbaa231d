#pragma once
// Copying a folder's tree inside the program: one pass over the source that
// makes each folder and has the kernel copy each file's bytes, with no
// process started and every name looked up in its own folder only.
#include <QString>
#include <QStringList>

namespace Platform {

struct TreeCopy {
    bool copied = false;   // every folder and ordinary file below the source was copied
    QString error;         // else the first failure: the path below the source (or the
                           // source's or target's own) and why
    int errorCode = 0;     // and the system's error number for it
    QStringList notCopied; // links and special files, as paths below the source, in byte order
};

// Copies everything below folder, hidden items included, into target, an
// existing folder that holds none of the names: folders and ordinary files
// with their permissions (less the umask), not their times. A named folder
// that is a link is followed; links inside (never followed) and special
// files are not copied but listed. Stops at the first failure.
TreeCopy copyTreeContents(const QString& folder, const QString& target);

} // namespace Platform
