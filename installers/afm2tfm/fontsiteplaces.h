#pragma once
// Where the FontSite support files and the user's copy of the FontSite 500 CD
// lie: a place remembered from an earlier run is tried first, then the home
// folder is searched by name.
#include <QString>
#include <QStringList>

namespace FontSite {

struct Place {
    enum class Found { Yes, NoFile, NoLayout };
    Found found = Found::NoFile; // NoFile: no file of the name; NoLayout: none in place
    QString file;                // "fs500tex.info-1" or "FontSite 500 CD.pdf" as found
    QString folder;              // the support root, or the CD's "Type 1" folder
};

// The first of the info files whose folder's parent holds a folder "fonts":
// the support root.
Place supportPlace(const QStringList& infoFiles);
// The first of the CD files beside which a folder "Type 1" lies.
Place cdPlace(const QStringList& cdFiles);

// The remembered file when it is still in place, else the files of that name
// in the home folder (case ignored), in order; then as above.
Place findSupport(const QString& remembered);
Place findCd(const QString& remembered);

} // namespace FontSite
