#pragma once
// What lies below some folders before a job writes there, so that after the
// job failed or was stopped what it added can be taken back: no partly
// installed package stays behind unnamed.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace Platform {

class FolderSnapshot {
public:
    // Records the entries below folders (absolute, missing ones included: all
    // a job makes there is its own, as are the missing folders above them).
    // A relative folder, "/" and the home folder itself are never recorded,
    // nor taken back.
    explicit FolderSnapshot(const QStringList& folders);

    // Removes every file, link and folder below the folders that was not
    // there when the snapshot was taken (a missing folder included), then the
    // missing folders above them that the job left empty. A folder that is a
    // link now and was none then is not followed: the link goes when the
    // folder was missing, and is named otherwise. A folder that a link on its
    // way now leads elsewhere is not followed either, and is named. Returns
    // the paths the job leaves behind all the same: what could not be
    // removed, and the files that were there before and have changed since (a
    // file that became a folder among them).
    QStringList takeBack() const;

private:
    struct Stamp {
        qint64 size = 0;
        qint64 modified = 0; // milliseconds since the epoch
        bool folder = false;
    };
    struct Top {
        QString folder;
        QString location;      // where it lay, links resolved
        bool link = false;     // it was a link
        QStringList madeAbove; // the missing folders above it, the deepest first
    };
    static QHash<QString, Stamp> entries(const QStringList& folders);

    QList<Top> m_tops;
    QHash<QString, Stamp> m_before;
};

// The sentence that names the files a job left behind after takeBack; ""
// when it left none.
QString leftBehindText(const QStringList& left);

} // namespace Platform
