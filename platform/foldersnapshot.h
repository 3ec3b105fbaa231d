#pragma once
// What lies below some folders before a job writes there, so that after the
// job failed or was stopped the files its commands wrote can be taken back by
// path: no partly installed package stays behind unnamed, and nothing that
// others put in those folders meanwhile is touched.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace Platform {

// What a take-back could not take back.
struct LeftBehind {
    QStringList left;    // written by the job and still there
    QStringList changed; // there before the job, which wrote to them
    bool isEmpty() const { return left.isEmpty() && changed.isEmpty(); }
};

class FolderSnapshot {
public:
    // Records the entries below folders (absolute, missing ones included, as
    // are the missing folders above them). A relative folder, "/" and the
    // home folder itself are never recorded, nor taken back into.
    explicit FolderSnapshot(const QStringList& folders);

    // Removes each of the paths the job's commands wrote that lies below one
    // of the folders and was not there when the snapshot was taken, then the
    // folders on their way that were missing then and are left empty.
    // Nothing else is removed: what appeared beside them stays. A path that
    // is a folder now, or whose folder a link now leads elsewhere, is not
    // followed; it is named among the left, as is one that could not be
    // removed or lies outside the folders. A path that was there before
    // cannot be taken back: it is named among the changed when it changed.
    LeftBehind takeBack(const QStringList& written) const;

    // Whether path lies below one of the folders, reached as it was when they
    // were recorded: no link on its way leads elsewhere since.
    bool holds(const QString& path) const;

private:
    struct Stamp {
        qint64 size = 0;
        qint64 modified = 0; // milliseconds since the epoch
        bool folder = false;
    };
    struct Top {
        QString folder;
        QString location;      // where it lay, links resolved
        QStringList madeAbove; // the missing folders above it, the deepest first
    };
    static QHash<QString, Stamp> entries(const QStringList& folders);
    static Stamp stamp(const QString& path);
    // The recorded folder that path (clean) lies below; nullptr when none.
    const Top* topOf(const QString& path) const;
    // topOf(path) when path is reached through it as it was recorded; nullptr
    // when not.
    const Top* reachedTopOf(const QString& path) const;
    // The folders on path's way below top (top included) that were missing
    // before, with those above top when top was.
    QStringList missingBefore(const Top& top, const QString& path) const;

    QList<Top> m_tops;
    QHash<QString, Stamp> m_before;
};

// The sentences that name what a job left behind after takeBack; "" when it
// left nothing.
QString leftBehindText(const LeftBehind& left);

} // namespace Platform
